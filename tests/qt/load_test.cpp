// Form files on the Qt host: loading, refusals, atomic saving, the designer saving what its
// Properties dialog applied, and the play stage that render drives.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <QLineEdit>
#include <QTest>

#include "play/actions.h"
#include "play/qt/qt_stage.h"
#include "tests/qt/qt_fixture.h"
#include "tests/support/sample_folder.h"
#include "tramvel/designer/design.h"
#include "tramvel/formfile/form_file.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/host/error.h"
#include "tramvel/pane/wizard_pane.h"
#include "tramvel/qtapp/load.h"

namespace tramvel {
namespace {

namespace fs = std::filesystem;

using testing::slurp;

// The sample form with its pictures, copied into a folder of the test's own.
class FormFiles : public test::QtForm {
 protected:
  // The form holds the host: both go before what they left is deleted.
  void TearDown() override {
    host.reset();
    QtForm::TearDown();
  }
  // The stream is a temporary, so the file is flushed and closed before its path is returned. An
  // existing file of that name is overwritten, which lets the refusal cases share one.
  fs::path write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return dir / name;
  }
  // The result points into doc, which must outlive it. A missing control or property records a
  // failure and gives an empty Variant, so the caller can go on without a null check.
  const host::Variant& entry(const formfile::FormDocument& doc, const std::string& control,
                             const std::string& name) {
    for (const auto& c : doc.controls)
      if (c.name == control && c.properties)
        if (const auto* e = c.properties->find(name)) return e->value.value;
    static const host::Variant none;
    ADD_FAILURE() << control << "." << name << " is not in the file";
    return none;
  }

  // The folder must be declared before dir and sample, because members are initialized in
  // declaration order and both are read from it.
  testing::SampleFolder folder{"qtload"};
  const fs::path dir = folder.dir, sample = folder.form();
};

TEST_F(FormFiles, TheSampleLoadsInOrderUnopenedAndUnchanged) {
  // Starts at a value the check below rejects, so a callback that never ran would fail the test
  // too.
  size_t controlsBeforeLoad = 99;
  form = qt::loadForm(*host, sample, true, nullptr,
                      [&](qt::Form& f) { controlsBeforeLoad = f.Controls().size(); });
  EXPECT_EQ(controlsBeforeLoad, 0u);
  EXPECT_FALSE(form->isOpen());
  // Loading notifies "Stretch"; that is no change to save.
  EXPECT_FALSE(form->dirty);
  EXPECT_EQ(form->Caption(), "Tramvel Setup");
  // The wizard's controls in the file's order; each pane's content follows it.
  std::vector<std::string> names;
  // Leaves out the panes' own content, such as txtFolder, so that only the order of the frame and
  // its panes is compared.
  for (const auto& e : form->Controls())
    if (e->TypeName().starts_with("Wizard")) names.emplace_back(e->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"WizardControl1", "WizardPane1", "WizardPane2",
                                             "WizardPane3", "WizardPane4"}));
  EXPECT_EQ(form->find("txtFolder")->container()->Name(), "WizardPane2");
  // A control inside a frame on a pane reports the nearest container, not the pane.
  EXPECT_EQ(form->find("chkDocs")->container()->Name(), "fraComponents");
  form->Open();
  EXPECT_EQ(form->window()->size(), QSize(452, 327));
  auto& pane2 = static_cast<WizardPane&>(*form->control("WizardPane2"));
  EXPECT_EQ(pane2.Style(), 1);
}

TEST_F(FormFiles, AFileThatIsNotAFormIsRefusedWithItsPlace) {
  struct Case {
    const char* what;
    std::string text;
    int32_t number;
    std::string place;  // after the path
  };
  // The place is the line where reading stopped. The broken JSON has two line breaks before its
  // stray brace, hence 3; the unknown class comes after one, hence 2.
  const Case cases[] = {
      {"broken JSON", "{\n  \"format\": \"tramvel-form\",\n  \"version\": }",
       qt::errc::InvalidFileFormat, ":3:"},
      {"another format", "{\"format\": \"x\", \"version\": 1}", qt::errc::InvalidFileFormat, ":1:"},
      {"an unknown class",
       "{\"format\": \"tramvel-form\", \"version\": 1, \"form\": {\"name\": \"f\"},\n"
       " \"controls\": [{\"class\": \"Other.Thing\", \"name\": \"X\"}]}",
       qt::errc::InvalidFileFormat, ":2:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path file = write("bad.form.json", c.text);
    try {
      qt::loadForm(*host, file, true);
      ADD_FAILURE() << "loaded";
    } catch (const host::Error& e) {
      EXPECT_EQ(e.number(), c.number);
      EXPECT_EQ(e.source(), "Tramvel");
      // Searching backwards from position 0 can match only at the start, so this is a prefix test:
      // the message must open with the path and line.
      EXPECT_EQ(e.description().rfind(file.string() + c.place, 0), 0u) << e.description();
    }
  }
  try {
    qt::loadForm(*host, dir / "missing.form.json", true);
    ADD_FAILURE() << "loaded";
  } catch (const host::Error& e) {
    // A file that can't be opened has its own error number, and its path is followed by a colon
    // and a space, with no line number.
    EXPECT_EQ(e.number(), qt::errc::PathFileAccess);
    EXPECT_EQ(e.description().rfind((dir / "missing.form.json").string() + ": ", 0), 0u);
  }
}

// Fails the last step of an atomic save, the rename over the old file.
class RenameFails final : public formfile::FileLayer {
 public:
  std::string read(const fs::path& p, size_t limit) override {
    return formfile::systemFiles().read(p, limit);
  }
  std::unique_ptr<formfile::OutputFile> createBeside(const fs::path& target,
                                                     fs::path& created) override {
    return formfile::systemFiles().createBeside(target, created);
  }
  // The other calls go to the real file system, so by the time this throws the new file has really
  // been written beside the target, and the cleanup has something to remove.
  void rename(const fs::path&, const fs::path&) override {
    throw formfile::FileError(formfile::FileError::Kind::Rename, "rename failed: injected");
  }
  void remove(const fs::path& p) noexcept override { formfile::systemFiles().remove(p); }
};

TEST_F(FormFiles, SavingWritesWhatTheControlsHoldAndAFailedSaveKeepsTheOldFile) {
  form = qt::loadForm(*host, sample, false);
  form->Open();
  // Makes the form differ from the file, so a save that wrongly reached the target would show in
  // the comparison.
  form->extender("WizardPane3")->PutProperty("Caption", host::Variant::ofString("Ready."));

  std::string before = slurp(sample);
  RenameFails failing;
  try {
    qt::saveForm(*form, sample, failing);
    ADD_FAILURE() << "saved";
  } catch (const host::Error& e) {
    EXPECT_EQ(e.number(), qt::errc::PathFileAccess);
    EXPECT_NE(e.description().find(sample.string()), std::string::npos);
    EXPECT_NE(e.description().find("rename failed"), std::string::npos);
  }
  EXPECT_EQ(slurp(sample), before);
  size_t files = 0;
  for ([[maybe_unused]] const auto& f : fs::directory_iterator(dir)) ++files;
  // A third entry would be the file createBeside made, so this checks that the failed save removed
  // it.
  EXPECT_EQ(files, 2u) << "a temporary file was left behind";

  qt::saveForm(*form, sample);
  auto doc = formfile::readForm(sample, qt::formClasses());
  EXPECT_EQ(entry(doc, "WizardPane3", "Caption").toString(), "Ready.");
  EXPECT_EQ(entry(doc, "WizardPane2", "Style").toLong(), 1);
  // In twips: the window is 452 pixels wide, and at 15 twips to the pixel 452 * 15 = 6780.
  EXPECT_EQ(doc.width, 6780);
  EXPECT_EQ(doc.controls.size(), form->size());
}

TEST_F(FormFiles, TheDesignerSavesWhatThePropertiesDialogApplied) {
  auto view = std::make_unique<qt::DesignView>(
      [&](QWidget* parent) { return qt::loadForm(*host, sample, false, parent); }, sample);
  std::vector<std::string> errors;
  view->onError = [&](const std::string& m) { errors.push_back(m); };
  view->show();
  EXPECT_FALSE(view->form().dirty);

  view->select("WizardPane1");
  auto dialog = view->properties();
  ASSERT_NE(dialog, nullptr);
  dialog->onError = view->onError;
  dialog->show();
  auto* caption = dialog->pages()[0]->findChild<QLineEdit*>("txtCaption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text().toStdString().rfind("Welcome to the Tramvel Setup Wizard.", 0), 0u);
  caption->setFocus();
  // Typing replaces a selection; without this the new text would be added to the old caption.
  caption->selectAll();
  QTest::keyClicks(caption, "Hello from the designer");
  auto* index = dialog->pages()[0]->findChild<QLineEdit*>("txtPaneIndex");
  ASSERT_NE(index, nullptr);
  index->selectAll();
  QTest::keyClicks(index, "7");
  ASSERT_TRUE(dialog->applyChanges());
  EXPECT_TRUE(view->form().dirty);
  // The dialog is destroyed while the view and the form it edited still exist.
  dialog.reset();

  ASSERT_TRUE(view->save()) << (errors.empty() ? "" : errors[0]);
  EXPECT_FALSE(view->form().dirty);
  EXPECT_TRUE(errors.empty());
  auto doc = formfile::readForm(sample, qt::formClasses());
  EXPECT_EQ(entry(doc, "WizardPane1", "Caption").toString(), "Hello from the designer");
  EXPECT_EQ(entry(doc, "WizardPane1", "PaneIndex").toLong(), 7);
  // A pane that was not selected keeps its caption, so the dialog's changes went to WizardPane1
  // alone.
  EXPECT_EQ(entry(doc, "WizardPane2", "Caption").toString(),
            "Choose the components to install, then click Next.");
  // The view's error handler refers to errors, which is declared later and would otherwise be
  // destroyed before the view.
  view.reset();
}

TEST_F(FormFiles, TheQtStageClicksAsAUserAndSeesTheFocus) {
  std::ostringstream out;
  std::unique_ptr<play::QtStage> stage;
  std::unique_ptr<play::Runner> runner;
  // The callback runs before any control is loaded, so the stage and runner are attached to the
  // form from the start.
  form = qt::loadForm(*host, sample, true, nullptr, [&](qt::Form& f) {
    stage = std::make_unique<play::QtStage>(f.shared_from_this());
    runner = std::make_unique<play::Runner>(*stage, out, false);
  });
  form->Open();
  auto& w = static_cast<WizardControl&>(*form->control("WizardControl1"));
  // Focus is asked for by control: the frame answers with the button inside it that has the focus,
  // and a control without the focus gives null.
  EXPECT_EQ(stage->focused("WizardControl1"), &w.cmdNext());
  EXPECT_EQ(stage->focused("WizardPane1"), nullptr);

  // Drops what opening the form may have logged, so the checks below see only the clicks.
  out.str("");
  stage->click(w.cmdBack());  // disabled on the first step
  EXPECT_EQ(out.str(), "");
  std::vector<play::Action> actions = {play::parseAction("dblclick:WizardPane1.Label1"),
                                       play::parseAction("click:WizardControl1.cmdNext")};
  runner->runAll(actions);
  // The double click gives the first line and the click on Next the other four: the old pane
  // validates, the frame announces the change from 1 to 2, the new pane is repositioned, and the
  // frame reports the change done.
  EXPECT_EQ(out.str(),
            "WizardPane1.DblClick()\n"
            "WizardPane1.Validate(Cancel=False)\n"
            "WizardControl1.BeforePaneChange(OldPane=1, NewPane=2, Cancel=False)\n"
            "WizardPane2.Reposition()\n"
            "WizardControl1.AfterPaneChange(NewPane=2)\n");
  // The runner was built on the stage, so it goes first. The form outlives both, and must be left
  // with no event handler that could still call into them.
  runner.reset();
  stage.reset();
  EXPECT_FALSE(form->onEvent);
}

}  // namespace
}  // namespace tramvel
