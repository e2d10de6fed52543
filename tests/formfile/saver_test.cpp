// A save written straight from the form gives the very bytes of a save through a document of
// its controls (captureForm, then formatForm), for every form: the sample forms, generated ones,
// and controls that write a name twice, write what cannot be saved, or keep picture references.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "tests/support/slurp.h"
#include "tests/support/test_images.h"
#include "tramvel/formfile/form_file.h"
#include "tramvel/formfile/loader.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/headless/headless.h"
#include "tramvel/pane/wizard_pane.h"
#include "tramvel/standard/form_classes.h"
#include "tramvel/standard/standard.h"

namespace tramvel::formfile {
namespace {

namespace fs = std::filesystem;
using host::Variant;

// A control that writes what a test tells it to, in order.
using Writes = std::vector<std::pair<std::string, Variant>>;

class Scripted final : public host::UserControl {
 public:
  using UserControl::UserControl;
  static const host::ClassInfo& info() {
    static const host::InterfaceInfo iface{"_Scripted", "", "", {}};
    static const host::ClassInfo cls{
        "Scripted", "Test.Scripted", "", host::ClassKind::Control, "", 0, &iface, nullptr, 100, 50,
        true};
    return cls;
  }
  const host::ClassInfo& Class() const override { return info(); }
  void WriteProperties(host::PropertyBag& bag) override {
    for (const auto& [name, value] : writes) bag.WriteProperty(name, value);
  }
  Writes writes;
};

const host::ControlClass kScripted{
    &Scripted::info(), [](std::shared_ptr<host::Site> s) -> std::shared_ptr<host::UserControl> {
      return std::make_shared<Scripted>(std::move(s));
    }};

// Both saves of the form, each with its error when it fails.
std::string saved(const std::function<std::string()>& save) {
  try {
    return save();
  } catch (const SaveError& e) {
    return std::string("SaveError: ") + e.what();
  }
}

void expectSameSave(host::FormHost& form, const CaptureOptions& options = {}) {
  std::string document = saved([&] { return formatForm(captureForm(form, options)); });
  std::string straight = saved([&] { return saveText(form, options); });
  EXPECT_EQ(straight, document);
  // And both are what nlohmann writes of the same document.
  if (!straight.starts_with("SaveError")) {
    EXPECT_EQ(straight, Json::parse(straight).dump(2) + "\n");
  }
}

std::shared_ptr<headless::Form> loaded(const std::string& text, const fs::path& path,
                                       bool userMode) {
  std::vector<host::ControlClass> classes(formClasses().begin(), formClasses().end());
  classes.push_back(kScripted);
  auto doc = parseForm(text, path, classes);
  static auto host = headless::Host::create();
  auto form = host->createForm(doc.name, userMode);
  loadForm(doc, *form);
  return form;
}

using testing::slurp;

// The sample forms and the fuzzers' seeds, at design and at run time, saved where they were
// read, embedding their pictures, and in another folder (which embeds those that loaded).
TEST(SaveText, IsTheDocumentsTextForEverySampleForm) {
  const fs::path root = TRAMVEL_SOURCE_DIR;
  std::vector<fs::path> files = {root / "examples" / "setup.form.json",
                                 root / "examples" / "qt_wizard" / "account.form.json"};
  for (const auto& e : fs::directory_iterator(root / "fuzz" / "corpus" / "formfile"))
    if (e.path().string().ends_with(".form.json")) files.push_back(e.path());
  for (const fs::path& file : files) {
    for (bool userMode : {false, true}) {
      SCOPED_TRACE(file.string() + (userMode ? " at run time" : " at design time"));
      auto form = loaded(slurp(file), file, userMode);
      expectSameSave(*form);
      expectSameSave(*form, CaptureOptions{true, {}});
      expectSameSave(*form, CaptureOptions{false, fs::temp_directory_path()});
    }
  }
}

// Forms as a designer draws them, with every standard class on panes and in a frame, after
// the user changed some of their settings and moved controls in the form's order.
TEST(SaveText, IsTheDocumentsTextForGeneratedForms) {
  auto host = headless::Host::create();
  for (bool userMode : {false, true}) {
    SCOPED_TRACE(userMode ? "run time" : "design time");
    auto form = host->createForm("frmGen", userMode);
    form->SetCaption("Gen \"quoted\"\n\tcaption é");
    form->SetFormSize(6780.5f, 4905);
    form->AddControl(WizardControl::controlClass(), "WizardControl1")->InitProperties();
    form->PlaceControl("WizardControl1", 120, 120, 6540, 4485);
    int n = 0;
    for (int pane = 1; pane <= 4; ++pane) {
      std::string name = "WizardPane" + std::to_string(pane);
      form->AddControl(WizardPane::controlClass(), name)->InitProperties();
      form->PlaceControl(name, 2355, 285, 4110, 3420);
      std::string frame = "fra" + std::to_string(pane);
      form->AddControl(standard::Frame::controlClass(), frame)->InitProperties();
      form->SetContainer(frame, name);
      for (const host::ControlClass& cls : standard::classes()) {
        std::string child = "c" + std::to_string(++n);
        form->AddControl(cls, child)->InitProperties();
        form->SetContainer(child, n % 3 == 0 ? frame : name);
        form->PlaceControl(child, 120.25f * n, 120, 2000, 255);
        for (const char* caption : {"Caption", "Text"}) try {
            form->extender(child)->PutProperty(caption, Variant::ofString("T\\" + child));
          } catch (const host::Error&) {
          }
      }
    }
    expectSameSave(*form);
    // Another order of the form's controls, so that saved tab indexes differ from a load's.
    form->extender("c3")->ZOrder(0);
    form->extender("WizardPane2")->ZOrder(1);
    expectSameSave(*form);
    // What a save writes, loaded again and saved.
    auto again = loaded(saveText(*form), "gen.form.json", userMode);
    expectSameSave(*again);
  }
}

struct Scripts {
  const char* name;
  Writes writes;
};

class ScriptedSave : public ::testing::TestWithParam<Scripts> {};

// Whatever a control writes, the save straight from the form keeps its first place and last
// value for a name written twice, drops a load's tab index, and fails as the document's does.
TEST_P(ScriptedSave, IsTheDocumentsText) {
  auto host = headless::Host::create();
  auto form = host->createForm("frmScripted", false);
  form->AddControl(standard::Label::controlClass(), "lbl")->InitProperties();
  for (const char* name : {"A", "B"}) {
    auto control = std::static_pointer_cast<Scripted>(form->AddControl(kScripted, name));
    control->writes = GetParam().writes;
  }
  form->SetContainer("B", "A");
  expectSameSave(*form);
}

const Variant kFont = Variant::ofObject(host::Font::make("Arial", 8.25f));
const Variant kNaN = Variant::ofDouble(std::numeric_limits<double>::quiet_NaN());

INSTANTIATE_TEST_SUITE_P(
    Writes, ScriptedSave,
    ::testing::Values(
        Scripts{"Nothing", {}},
        Scripts{"EveryKind",
                {{"S", Variant::ofString("a\"b\\c\x01")},
                 {"I", Variant::ofInteger(-7)},
                 {"L", Variant::ofLong(2147483647)},
                 {"C", Variant::ofColour(0x8000000F)},
                 {"T", Variant::ofBoolean(host::True)},
                 {"Odd", Variant::ofBoolean(5)},
                 {"E", Variant()},
                 {"N", Variant::nothing()},
                 {"D", Variant::ofDouble(0.1)},
                 {"F", Variant::ofSingle(8.25f)},
                 {"Font", kFont}}},
        Scripts{"NameTwice",
                {{"A", Variant::ofLong(1)},
                 {"Font", kFont},
                 {"B", Variant::ofLong(2)},
                 {"A", Variant::ofString("again")},
                 {"C", Variant::ofLong(3)},
                 {"B", Variant::ofLong(4)},
                 {"A", Variant::ofLong(5)}}},
        Scripts{"UnsavableThenReplaced",
                {{"A", Variant::ofLong(1)},
                 {"X", kNaN},
                 {"B", Variant::ofLong(2)},
                 {"X", Variant::ofLong(3)}}},
        Scripts{"Unsavable", {{"A", Variant::ofLong(1)}, {"X", kNaN}, {"B", Variant::ofLong(2)}}},
        Scripts{"SavableThenUnsavable", {{"X", Variant::ofLong(1)}, {"X", kNaN}}},
        Scripts{"NotUtf8", {{"A", Variant::ofString("ok")}, {"B", Variant::ofString("\xFF")}}},
        Scripts{"NameNotUtf8", {{"A\xC3", Variant::ofLong(1)}}},
        Scripts{"LoadsTabIndex",
                {{"TabIndex", Variant::ofLong(0)},
                 {"A", Variant::ofLong(1)},
                 {"TabIndex", Variant::ofInteger(1)},
                 {"TabIndex", Variant::ofString("x")}}},
        Scripts{"LastTabIndexIsTheLoads",
                {{"TabIndex", Variant::ofLong(5)},
                 {"A", Variant::ofLong(1)},
                 {"TabIndex", Variant::ofLong(0)}}},
        Scripts{"OwnTabIndex",
                {{"TabIndex", Variant::ofLong(7)}, {"tabindex", Variant::ofLong(0)}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A control known to the form by name only is not saved.
TEST(SaveText, IsTheDocumentsTextAroundControlsItLeavesOut) {
  auto host = headless::Host::create();
  auto form = host->createForm("frmForeign", true);
  form->addForeign("Foreign1", "Other");
  form->AddControl(WizardPane::controlClass(), "WizardPane1")->InitProperties();
  form->AddControl(standard::Label::controlClass(), "lbl")->InitProperties();
  form->AddControl(standard::Frame::controlClass(), "fra")->InitProperties();
  form->SetContainer("lbl", "fra");
  expectSameSave(*form);
  EXPECT_EQ(saveText(*form).find("Foreign1"), std::string::npos);
}

// Names the reader refuses, and a form far too large, fail before anything is written, as
// the document's save fails.
TEST(SaveText, RefusesWhatTheDocumentsSaveRefuses) {
  auto host = headless::Host::create();
  auto form = host->createForm("frm Bad", false);
  form->AddControl(standard::Label::controlClass(), "lbl")->InitProperties();
  expectSameSave(*form);
  // The form's own fault is said before its controls'.
  form->PlaceControl("lbl", 0, std::numeric_limits<float>::quiet_NaN(), 10, 10);
  expectSameSave(*form);
  EXPECT_EQ(saved([&] { return saveText(*form); }),
            "SaveError: the form's name \"frm Bad\" is not a name");
  auto wide = host->createForm("frmWide", false);
  wide->AddControl(standard::Label::controlClass(), "lbl")->InitProperties();
  wide->PlaceControl("lbl", std::numeric_limits<float>::infinity(), 0, 10, 10);
  expectSameSave(*wide);
  auto big = host->createForm("frmBig", false);
  auto control = std::static_pointer_cast<Scripted>(big->AddControl(kScripted, "A"));
  control->writes = {{"Huge", Variant::ofString(std::string(kMaxFormBytes, 'x'))}};
  expectSameSave(*big);
}

// A picture file that the form names by reference is written back as the reference while the
// control still holds it, and as data once changed, or when saved elsewhere.
TEST(SaveText, IsTheDocumentsTextForPictureReferences) {
  const fs::path dir = fs::temp_directory_path() / ("tramvel-saver-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "images");
  {
    auto bytes = testing::wholePng(2, 2);
    std::ofstream(dir / "images" / "a.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  const std::string text = R"({"format": "tramvel-form", "version": 1, "form": {"name": "frmPic"},
    "controls": [
      {"class": "Tramvel.WizardControl", "name": "W", "properties": {
        "Picture": {"picture": {"file": "images/a.png"}}, "TabIndex": 0}},
      {"class": "Tramvel.WizardPane", "name": "P", "properties": {
        "PaneIndex": 1, "Image": {"picture": {"file": "images/missing.png"}}},
       "controls": [{"class": "Image", "name": "img", "properties": {
         "Picture": {"picture": {"file": "images/a.png"}}, "TabIndex": 0}}]}]})";
  auto form = loaded(text, dir / "p.form.json", false);
  expectSameSave(*form);
  expectSameSave(*form, CaptureOptions{true, {}});
  expectSameSave(*form, CaptureOptions{false, dir / "images"});
  form->extender("img")->PutProperty("Picture", Variant::nothing());
  expectSameSave(*form);
  fs::remove_all(dir);
}

// The straight save is atomic as the document's is: a save that fails leaves the old file.
TEST(SaveForm, LeavesTheOldFileWhenTheSaveFails) {
  const fs::path file =
      fs::temp_directory_path() / ("tramvel-saver-" + std::to_string(getpid()) + ".form.json");
  std::ofstream(file) << "old";
  auto host = headless::Host::create();
  auto form = host->createForm("frmSave", false);
  auto control = std::static_pointer_cast<Scripted>(form->AddControl(kScripted, "A"));
  control->writes = {{"X", kNaN}};
  try {
    saveForm(file, *form);
    ADD_FAILURE() << "saved";
  } catch (const SaveError& e) {
    EXPECT_EQ(std::string(e.what()),
              file.string() + ": A.X cannot be saved: a Double that is not a finite number");
  }
  EXPECT_EQ(slurp(file), "old");
  control->writes = {{"X", Variant::ofLong(1)}};
  saveForm(file, *form);
  EXPECT_EQ(slurp(file), saveText(*form));
  fs::remove(file);
}

}  // namespace
}  // namespace tramvel::formfile
