// The design-time view: selection, the Properties dialog and its standard pages.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabWidget>
#include <QTest>

#include "tramvel/host/error.h"
#include "tramvel/qtapp/design.h"
#include "wizard_fixture.h"

namespace tramvel {
namespace {

class Design : public ::testing::Test {
 protected:
  void SetUp() override {
    host = qt::Host::create();
    host->setTwipsPerPixel(15);
    view = std::make_unique<qt::DesignView>(
        [this](QWidget* parent) {
          auto f = host->createForm("frmSetup", false, 1, parent);
          test::fillWizard(*f, 2);
          f->PlaceControl("WizardPane2", 6900, 120, 4110, 3420);
          return f;
        },
        // A folder that does not exist: saving this form must fail.
        "/nonexistent-tramvel-folder/unsaved.form.json");
    view->onError = [this](const std::string& m) { errors.push_back(m); };
    view->show();
  }
  void TearDown() override {
    view.reset();
    qt::flushDeletes();
  }
  std::shared_ptr<qt::Host> host;
  std::unique_ptr<qt::DesignView> view;
  std::vector<std::string> errors;
};

TEST_F(Design, ClickingAControlSelectsItWithoutClickingIt) {
  auto& w = static_cast<WizardControl&>(*view->form().control("WizardControl1"));
  int clicks = 0;
  w.OnCancelClick([&] { ++clicks; });
  QTest::mouseClick(qt::qtWidget(w.cmdCancel()), Qt::LeftButton);
  EXPECT_EQ(view->selected(), "WizardControl1");
  EXPECT_EQ(clicks, 0);
  auto& pane = static_cast<WizardPane&>(*view->form().control("WizardPane2"));
  QTest::mouseClick(qt::qtWidget(pane.Label1()), Qt::LeftButton);
  EXPECT_EQ(view->selected(), "WizardPane2");
  QTest::mouseClick(view->form().window(), Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(view->selected(), "");
  EXPECT_EQ(view->properties(), nullptr);
}

TEST_F(Design, KeysDoNotReachTheControlsAndNothingHasTheFocus) {
  QWidget* fw = view->form().window();
  EXPECT_EQ(fw->focusWidget(), nullptr);
  std::vector<std::string> events;
  view->form().onEvent = [&](std::string_view control, const host::ClassInfo&, int32_t dispid,
                             std::span<const host::Variant>) {
    events.push_back(std::string(control) + " " + std::to_string(dispid));
  };
  auto& w = static_cast<WizardControl&>(*view->form().control("WizardControl1"));
  QTest::keyClick(fw, Qt::Key_Escape);
  QTest::keyClick(fw, Qt::Key_Return);
  QTest::keyClick(qt::qtWidget(w.cmdNext()), Qt::Key_N, Qt::AltModifier);
  QTest::keyClick(qt::qtWidget(w.cmdBack()), Qt::Key_Space);
  EXPECT_EQ(events, std::vector<std::string>{});
  EXPECT_EQ(fw->focusWidget(), nullptr);
  view->form().onEvent = nullptr;
}

TEST_F(Design, StandardPagesComeInTheirOrderAndApplyByName) {
  view->select("WizardPane2");
  auto dialog = view->properties();
  ASSERT_NE(dialog, nullptr);
  std::vector<std::string> names;
  for (auto* p : dialog->pages()) names.push_back(p->objectName().toStdString());
  EXPECT_EQ(names, (std::vector<std::string>{"ppWizardPane", "StandardColor", "StandardFont",
                                             "StandardPicture"}));
  EXPECT_EQ(dialog->tabs()->tabText(0), "General");
  EXPECT_FALSE(dialog->canApply());

  auto& pane = static_cast<WizardPane&>(*view->form().control("WizardPane2"));
  auto* colour = dialog->pages()[1]->findChild<QLineEdit*>();
  colour->selectAll();
  QTest::keyClicks(colour, "&H000000FF&");
  auto* font = dialog->pages()[2];
  font->findChild<QCheckBox*>()->setChecked(true);  // Bold
  view->form().dirty = false;
  ASSERT_TRUE(dialog->canApply());
  EXPECT_TRUE(dialog->applyChanges());
  EXPECT_EQ(pane.BackColor(), 0x000000FFu);
  EXPECT_TRUE(pane.Font()->bold);
  EXPECT_TRUE(view->form().dirty);
  EXPECT_FALSE(dialog->canApply());
}

TEST_F(Design, ARefusedValueIsReportedAndKeepsTheOldOne) {
  view->select("WizardControl1");
  auto dialog = view->properties();
  dialog->onError = [this](const std::string& m) { errors.push_back(m); };
  auto& w = static_cast<WizardControl&>(*view->form().control("WizardControl1"));
  uint32_t before = w.BackColor();
  auto* colour = dialog->pages()[1]->findChild<QLineEdit*>();
  colour->selectAll();
  QTest::keyClicks(colour, "not a colour");
  EXPECT_FALSE(dialog->applyChanges());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("not a colour"), std::string::npos);
  EXPECT_EQ(w.BackColor(), before);
  EXPECT_TRUE(dialog->canApply());  // still to be applied
}

TEST_F(Design, TheGeneralPageEditsTheFrameThroughItsFields) {
  view->select("WizardControl1");
  auto dialog = view->properties();
  ASSERT_FALSE(dialog->pages().empty());
  qt::PropertyPage* general = dialog->pages()[0];
  EXPECT_EQ(general->objectName(), "ppWizardControl");
  dialog->show();
  auto* field = general->findChild<QLineEdit*>("txtCurrentPaneIndex");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), "1");
  dialog->grab().save(QStringLiteral(TRAMVEL_SCREENSHOT_DIR "/properties-general.png"));
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, "2");
  EXPECT_TRUE(dialog->canApply());
  EXPECT_TRUE(dialog->applyChanges());
  auto& w = static_cast<WizardControl&>(*view->form().control("WizardControl1"));
  EXPECT_EQ(w.CurrentPaneIndex(), 2);
  EXPECT_FALSE(dialog->canApply());
}

TEST_F(Design, SavingFailsLoudlyAndKeepsTheFormChanged) {
  view->form().dirty = true;
  EXPECT_FALSE(view->save());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/nonexistent-tramvel-folder/unsaved.form.json"), std::string::npos);
  EXPECT_TRUE(view->form().dirty);
}

}  // namespace
}  // namespace tramvel
