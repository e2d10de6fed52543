// The design view's code view: opened at the selected control's handler, saved beside the
// form, renamed with its control.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include "tests/support/sample_folder.h"
#include "tramvel/designer/design.h"
#include "tramvel/designer/property_browser_p.h"
#include "tramvel/qtapp/load.h"
#include "wizard_fixture.h"

namespace tramvel {
namespace {

namespace fs = std::filesystem;

using testing::slurp;

// The sample form with its code and pictures, in a folder of the test's own.
class CodeView : public ::testing::Test {
 protected:
  void SetUp() override {
    host = qt::Host::create();
    host->setTwipsPerPixel(15);
  }
  void TearDown() override {
    view.reset();
    qt::flushDeletes();
  }
  void open(const fs::path& file) {
    view.reset();
    qt::flushDeletes();
    view = std::make_unique<qt::DesignView>(
        [&](QWidget* parent) { return qt::loadForm(*host, file, false, parent); }, file);
    view->onError = [this](const std::string& m) { errors.push_back(m); };
    view->show();
  }
  // A form without code, as a new one is.
  void openNew() {
    view.reset();
    qt::flushDeletes();
    file = dir / "new.form.json";
    view = std::make_unique<qt::DesignView>(
        [&](QWidget* parent) {
          auto f = host->createForm("frmNew", false, 1, parent);
          test::fillWizard(*f, 2);
          return f;
        },
        file);
    view->onError = [this](const std::string& m) { errors.push_back(m); };
    view->show();
  }
  std::string code() const { return view->codeEditor()->toPlainText().toStdString(); }
  // The text before the cursor's line ends, from the start of its line.
  std::string lineOfCursor() const {
    QTextCursor c = view->codeEditor()->textCursor();
    return c.block().text().left(c.positionInBlock()).toStdString();
  }

  testing::SampleFolder folder{"codeview", {"setup.form.json", "setup.lua"}};
  const fs::path dir = folder.dir, sample = folder.form();
  fs::path file;
  std::shared_ptr<qt::Host> host;
  std::unique_ptr<qt::DesignView> view;
  std::vector<std::string> errors;
};

TEST_F(CodeView, OpensAtTheSelectedControlsHandlerAndWritesItWhenMissing) {
  open(sample);
  const std::string lua = slurp(dir / "setup.lua");
  view->select("txtFolder");
  view->viewCode();
  EXPECT_TRUE(view->codeEditor()->isVisible());
  EXPECT_EQ(code(), lua);
  EXPECT_EQ(lineOfCursor(), "function txtFolder_Change()");
  EXPECT_FALSE(view->isDirty());

  struct Case {
    const char* control;
    std::string handler;
  };
  const Case cases[] = {
      {"chkDocs", "chkDocs_Click"},
      {"WizardPane1", "WizardPane1_Validate"},
      {"WizardControl1", "WizardControl1_BeforePaneChange"},
      {"", "frmSetup_Load"},
  };
  for (const Case& c : cases) {
    view->select(c.control);
    view->viewCode();
    EXPECT_EQ(lineOfCursor(), "function " + c.handler + "(e)") << c.control;
  }
  // Each written once, at the end; opened again, none is written twice.
  view->select("chkDocs");
  view->viewCode();
  EXPECT_EQ(code(), lua +
                        "\nfunction chkDocs_Click(e)\nend\n"
                        "\nfunction WizardPane1_Validate(e)\nend\n"
                        "\nfunction WizardControl1_BeforePaneChange(e)\nend\n"
                        "\nfunction frmSetup_Load(e)\nend\n");
  EXPECT_TRUE(view->isDirty());
  EXPECT_TRUE(errors.empty());
}

TEST_F(CodeView, SavingWritesTheCodeBesideTheFormAndReopeningShowsIt) {
  open(sample);
  view->select("txtFolder");
  view->viewCode();
  QTest::keyClick(view->codeEditor(), Qt::Key_Return);
  QTest::keyClicks(view->codeEditor(), "print(txtFolder.Text)");
  const std::string typed = code();
  EXPECT_NE(typed.find("function txtFolder_Change()\nprint(txtFolder.Text)\n"), std::string::npos);
  ASSERT_TRUE(view->isDirty());
  ASSERT_TRUE(view->save());
  EXPECT_FALSE(view->isDirty());
  EXPECT_EQ(slurp(dir / "setup.lua"), typed);

  // Saved to another folder, the form takes its code along, unchanged or not.
  fs::create_directory(dir / "copy");
  ASSERT_TRUE(view->saveAs(dir / "copy" / "setup.form.json", true));
  EXPECT_EQ(slurp(dir / "copy" / "setup.lua"), typed);

  open(dir / "copy" / "setup.form.json");
  EXPECT_EQ(code(), typed);
  EXPECT_FALSE(view->isDirty());
  EXPECT_TRUE(errors.empty());
}

TEST_F(CodeView, AFormWithoutCodeGetsItsCodeFileOnlyOnceThereIsCode) {
  openNew();
  ASSERT_TRUE(view->save());
  EXPECT_FALSE(fs::exists(dir / "new.lua"));
  EXPECT_EQ(slurp(file).find("\"code\""), std::string::npos);

  // Not a file the designer wrote: the code takes a name of its own.
  std::ofstream(dir / "new.lua") << "-- someone else's\n";
  view->select("WizardPane1");
  view->viewCode();
  ASSERT_TRUE(view->save());
  EXPECT_EQ(slurp(dir / "new.lua"), "-- someone else's\n");
  EXPECT_EQ(slurp(dir / "new-2.lua"), "function WizardPane1_Validate(e)\nend\n");
  EXPECT_NE(slurp(file).find("\"code\": \"new-2.lua\""), std::string::npos) << slurp(file);

  open(file);
  EXPECT_EQ(code(), "function WizardPane1_Validate(e)\nend\n");
  EXPECT_TRUE(errors.empty());
}

TEST_F(CodeView, AFailedSaveLeavesTheFormAndItsCodeAsTheyWere) {
  open(sample);
  const std::string form = slurp(sample), lua = slurp(dir / "setup.lua");
  view->select("chkDocs");
  view->viewCode();
  // The form cannot be written over a folder: neither file changes, the code is still to save.
  fs::create_directory(dir / "taken.form.json");
  EXPECT_FALSE(view->saveAs(dir / "taken.form.json", false));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(slurp(sample), form);
  EXPECT_EQ(slurp(dir / "setup.lua"), lua);
  EXPECT_FALSE(fs::exists(dir / "taken.lua"));
  EXPECT_TRUE(view->isDirty());
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  // The code's file cannot be written: the form stays as it was too.
  fs::remove(dir / "setup.lua");
  fs::create_directory(dir / "setup.lua");
  errors.clear();
  EXPECT_FALSE(view->save());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("setup.lua"), std::string::npos) << errors[0];
  EXPECT_EQ(slurp(sample), form);
}

TEST_F(CodeView, RenamingAControlRenamesItsHandlersAndUndoRenamesThemBack) {
  open(sample);
  const std::string lua = slurp(dir / "setup.lua");
  ASSERT_NE(lua.find("function txtFolder_Change()"), std::string::npos);
  view->select("txtFolder");
  auto* browser = view->window()->findChild<qt::PropertyBrowser*>("properties");
  ASSERT_NE(browser, nullptr);
  ASSERT_TRUE(browser->commit("Name", host::Variant::ofString("txtDir")));
  EXPECT_EQ(view->selected(), "txtDir");
  EXPECT_NE(code().find("function txtDir_Change()"), std::string::npos);
  EXPECT_EQ(code().find("txtFolder_Change"), std::string::npos);
  // The control's other uses in the code are not handlers.
  EXPECT_NE(code().find("txtFolder.Text"), std::string::npos);
  EXPECT_TRUE(view->isDirty());
  view->editor().undo();
  EXPECT_EQ(code(), lua);

  // A pane keeps its content and its place in the form's order; a name taken is refused.
  view->editor().rename("WizardPane2", "paneFolder");
  EXPECT_NE(code().find("function paneFolder_Validate(e)"), std::string::npos);
  EXPECT_EQ(view->form().find("txtFolder")->container()->Name(), "paneFolder");
  ASSERT_TRUE(view->save());
  const std::string saved = slurp(sample);
  EXPECT_LT(saved.find("\"paneFolder\""), saved.find("\"WizardPane3\""));
  EXPECT_GT(saved.find("\"txtFolder\""), saved.find("\"paneFolder\""));
  errors.clear();
  view->select("txtFolder");
  EXPECT_FALSE(browser->commit("Name", host::Variant::ofString("chkDocs")));
  EXPECT_FALSE(browser->commit("Name", host::Variant::ofString("no name")));
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_TRUE(view->form().find("txtFolder"));
}

TEST_F(CodeView, ChangedCodeAloneMakesClosingAsk) {
  open(sample);
  view->select("txtFolder");
  view->viewCode();
  QTest::keyClicks(view->codeEditor(), " ");
  ASSERT_FALSE(view->form().dirty);
  bool asked = false;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      asked = true;
      box->button(QMessageBox::Cancel)->click();
    }
  });
  EXPECT_FALSE(view->window()->close());
  EXPECT_TRUE(asked);
}

}  // namespace
}  // namespace tramvel
