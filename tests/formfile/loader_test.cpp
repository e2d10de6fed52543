// Loading form files into a host's form and saving them back: the order of the host's calls,
// round trips entry by entry, and the entries that loading skipped.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/numbering_cases.h"
#include "tests/support/test_images.h"
#include "tramvel/formfile/loader.h"
#include "tramvel/formfile/pictures.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/headless/headless.h"
#include "tramvel/host/guard.h"
#include "tramvel/pane/wizard_pane.h"

namespace tramvel::formfile {
namespace {

using host::Variant;

const host::ControlClass kClasses[] = {WizardControl::controlClass(), WizardPane::controlClass()};

// A control that writes down each host call it gets, with its place at that moment.
std::vector<std::string> calls;

class Spy final : public host::UserControl {
 public:
  using UserControl::UserControl;
  static const host::ClassInfo& info() {
    static const host::InterfaceInfo iface{"_Spy", "", "", {}};
    static const host::ClassInfo cls{
        "Spy", "Test.Spy", "", host::ClassKind::Control, "", 0, &iface, nullptr, 100, 50};
    return cls;
  }
  const host::ClassInfo& Class() const override { return info(); }
  void InitProperties() override { note("InitProperties"); }
  void ReadProperties(host::PropertyBag& bag) override {
    note("ReadProperties " + bag.ReadProperty("Tag").toString());
  }
  void WriteProperties(host::PropertyBag& bag) override {
    bag.WriteProperty("Tag", Variant::ofString("t"));
  }
  void Resize() override { note("Resize"); }
  void Show() override { note("Show"); }

 private:
  void note(const std::string& what) {
    auto ext = site().Extender();
    calls.push_back(std::string(ext->Name()) + " " + what + " at " +
                    host::formatNumber(ext->Left()));
  }
};

const host::ControlClass kSpy{
    &Spy::info(), [](std::shared_ptr<host::Site> s) -> std::shared_ptr<host::UserControl> {
      return std::make_shared<Spy>(std::move(s));
    }};

std::string spyForm() {
  return R"({"format": "tramvel-form", "version": 1, "form": {"name": "F", "caption": "Spied"},
    "controls": [
      {"class": "Test.Spy", "name": "A", "left": 30, "top": 0, "properties": {"Tag": "saved"}},
      {"class": "Test.Spy", "name": "B", "left": 60, "top": 0}]})";
}

TEST(Loader, SettingsComeBeforePlacesAndNothingIsResizedUntilTheFormOpens) {
  calls.clear();
  const host::ControlClass classes[] = {kSpy};
  FormDocument doc = parseForm(spyForm(), "spy.form.json", classes);
  auto host = headless::Host::create();
  auto form = host->createForm(doc.name, true, 15);
  EXPECT_TRUE(loadForm(doc, *form).empty());
  EXPECT_EQ(calls,
            (std::vector<std::string>{"A ReadProperties saved at 0", "B InitProperties at 0"}));
  EXPECT_EQ(form->Caption(), "Spied");
  // Twips in the file, container units on a form of 15 twips a unit.
  EXPECT_EQ(form->extender("B")->Left(), 4.0f);
  EXPECT_EQ(form->extender("A")->Width(), 100.0f / 15);

  calls.clear();
  form->Open();
  EXPECT_EQ(calls, (std::vector<std::string>{"A Resize at 2", "B Resize at 4", "A Show at 2",
                                             "B Show at 4"}));
  FormDocument back = captureForm(*form);
  ASSERT_EQ(back.controls.size(), 2u);
  EXPECT_EQ(back.controls[1].left, 60.0f);
  EXPECT_EQ(back.controls[0].width, 100.0f);
}

// ---- Round trips ----------------------------------------------------------------------------

std::string entryText(const PropertyBag::Entry& e) {
  Json j = encodeValue(e.value.value);
  // Pictures are compared by their bytes; handles differ between loads by design.
  return e.name + "=" + j.dump();
}

std::vector<std::string> entries(const FormDocument& doc) {
  std::vector<std::string> out;
  for (const auto& c : doc.controls) {
    out.push_back(c.name + " @ " + host::formatNumber(c.left) + "," + host::formatNumber(c.top) +
                  " " + host::formatNumber(c.width) + "x" + host::formatNumber(c.height));
    for (const auto& e : c.properties->entries) out.push_back(c.name + "." + entryText(e));
  }
  return out;
}

class RoundTrip : public ::testing::TestWithParam<bool> {};

TEST_P(RoundTrip, SaveLoadSaveKeepsEveryEntryOfBothControls) {
  bool userMode = GetParam();
  auto host = headless::Host::create();
  auto form = host->createForm("frmTrip", false);
  form->SetCaption("Trip");
  form->SetFormSize(6780, 4905);
  auto add = [&](const host::ControlClass& cls, const std::string& name, float left, float top) {
    auto c = form->AddControl(cls, name);
    c->InitProperties();
    form->PlaceControl(name, left, top, cls.info->designWidth, cls.info->designHeight);
    form->ResizeControl(name);
    return c;
  };
  auto frame = std::static_pointer_cast<WizardControl>(
      add(WizardControl::controlClass(), "WizardControl1", 120, 120));
  auto p1 = std::static_pointer_cast<WizardPane>(
      add(WizardPane::controlClass(), "WizardPane1", 2355, 285));
  auto p2 = std::static_pointer_cast<WizardPane>(
      add(WizardPane::controlClass(), "WizardPane2", 285, 285));
  // Settings away from their defaults, of every kind a bag holds.
  frame->SetBackButtonCaption(
      "< Zur\xC3\xBC"
      "ck \"quoted\"");
  frame->SetImage(makePicture(testing::wholePng(7, 9), host::PictureFormat::Png));
  frame->SetBackColor(0x00FF8000);
  frame->SetNextButtonPaneIndex(-5);
  frame->SetStretch(host::False);
  auto font = host::Font::make("Tahoma", 9.75);
  font->italic = true;
  frame->SetFont(font);
  p1->SetCaption("Welcome");
  p1->SetImage(makePicture(testing::wholeBmp(3, 2), host::PictureFormat::Bmp));
  p1->SetIsFinishPane(host::True);
  p2->SetStyle(1);
  p2->SetPaneIndex(7);
  p2->SetForeColor(0x80000008);
  p2->SetImage(host::Picture::empty());

  FormDocument first = captureForm(*form);
  std::string text = formatForm(first);
  FormDocument read = parseForm(text, "trip.form.json", kClasses);
  auto host2 = headless::Host::create();
  auto form2 = host2->createForm(read.name, userMode);
  auto skipped = loadForm(read, *form2);
  for (const auto& s : skipped)
    ADD_FAILURE() << s.control << "." << s.entry << ": "
                  << (s.error ? s.error->what() : "not read");
  FormDocument second = captureForm(*form2);

  EXPECT_EQ(second.name, "frmTrip");
  EXPECT_EQ(second.caption, "Trip");
  auto a = entries(first), b = entries(second);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
  EXPECT_EQ(first.controls[0].properties->entries.size(), 25u);
  EXPECT_EQ(first.controls[1].properties->entries.size(), 21u);
  EXPECT_EQ(formatForm(second), text);
}

INSTANTIATE_TEST_SUITE_P(DesignAndRunTime, RoundTrip, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "RunTime" : "DesignTime"; });

// ---- What loading skipped ---------------------------------------------------------------------

TEST(Loader, ReportsEachPresentEntryThatLoadingSkippedInFileOrder) {
  std::string png = encodeBase64(testing::png(20000, 1));
  std::string text = R"({"format": "tramvel-form", "version": 1, "form": {"name": "F"},
    "controls": [
      {"class": "Tramvel.WizardControl", "name": "W", "properties": {
         "BackColor": "red", "CurrentPaneIndex": 2, "Unknown": 1, "NextButtonPaneIndex": 1e10}},
      {"class": "Tramvel.WizardPane", "name": "P", "properties": {
         "Caption": "fine", "Image": {"picture": {"format": "png", "data": ")" +
                     png + R"("}},
         "Style": 40000, "PaneIndex": 3}}]})";
  FormDocument doc = parseForm(text, "s.form.json", kClasses);
  auto host = headless::Host::create();
  auto form = host->createForm("F", true);
  auto skipped = loadForm(doc, *form);

  struct Expected {
    const char* control;
    const char* entry;
    int32_t number;  // 0: never read
  };
  const Expected expected[] = {{"W", "BackColor", host::errc::TypeMismatch},
                               {"W", "Unknown", 0},
                               {"W", "NextButtonPaneIndex", host::errc::Overflow},
                               {"P", "Image", errc::InvalidPicture},
                               {"P", "Style", host::errc::Overflow}};
  ASSERT_EQ(skipped.size(), std::size(expected));
  for (size_t i = 0; i < skipped.size(); ++i) {
    EXPECT_EQ(skipped[i].control, expected[i].control);
    EXPECT_EQ(skipped[i].entry, expected[i].entry);
    EXPECT_EQ(skipped[i].error ? skipped[i].error->number() : 0, expected[i].number)
        << skipped[i].entry;
  }
  // The rest loaded; a skipped entry leaves its target as it was.
  auto& frame = static_cast<WizardControl&>(*form->control("W"));
  auto& pane = static_cast<WizardPane&>(*form->control("P"));
  EXPECT_EQ(frame.CurrentPaneIndex(), 2);
  EXPECT_EQ(frame.NextButtonPaneIndex(), 0);
  EXPECT_EQ(pane.Caption(), "fine");
  EXPECT_EQ(pane.PaneIndex(), 3);
  EXPECT_EQ(pane.Style(), 0);
  EXPECT_TRUE(!pane.Image() || pane.Image()->isEmpty());
}

TEST(Loader, LeavesTheCallersGuardObserverInPlace) {
  int seen = 0;
  auto previous = host::setGuardObserver(
      [&](std::string_view, std::string_view, const host::Error&) { ++seen; });
  FormDocument doc = parseForm(R"({"format": "tramvel-form", "version": 1, "form": {"name": "F"},
      "controls": [{"class": "Tramvel.WizardPane", "name": "P", "properties": {"Style": "x"}}]})",
                               "o.form.json", kClasses);
  auto host = headless::Host::create();
  auto form = host->createForm("F", true);
  EXPECT_EQ(loadForm(doc, *form).size(), 1u);
  host::Guard g("test");
  g.step([] { host::raise(5); });
  EXPECT_EQ(seen, 1);
  host::setGuardObserver(std::move(previous));
}

// ---- New panes of a load ----------------------------------------------------------------------

// Panes without settings number themselves one above the highest PaneIndex loaded before them,
// and each walks the controls before it once in all, not once for every later pane: the failing
// TypeName of the first pane is met by the first new pane's walk only.
TEST(Loader, NewPanesNumberThemselvesAndTheirWalksGoOnWhereTheLastEnded) {
  std::string text = R"({"format": "tramvel-form", "version": 1, "form": {"name": "F"},
    "controls": [
      {"class": "Tramvel.WizardPane", "name": "First", "properties": {"PaneIndex": 1}},
      {"class": "Tramvel.WizardPane", "name": "N1"},
      {"class": "Tramvel.WizardPane", "name": "N2"},
      {"class": "Tramvel.WizardPane", "name": "Ten", "properties": {"PaneIndex": 10}},
      {"class": "Tramvel.WizardPane", "name": "N3"},
      {"class": "Tramvel.WizardPane", "name": "Five", "properties": {"PaneIndex": 5}})";
  for (int i = 4; i <= 40; ++i)
    text += R"(, {"class": "Tramvel.WizardPane", "name": "N)" + std::to_string(i) + R"("})";
  text += "]}";
  FormDocument doc = parseForm(text, "n.form.json", kClasses);
  auto host = headless::Host::create();
  auto form = host->createForm("F", true);
  // A type name that cannot be read counts as a pane's.
  host->faults.arm("First.TypeName");
  int walksMeetingFirst = 0;
  auto previous =
      host::setGuardObserver([&](std::string_view procedure, std::string_view, const host::Error&) {
        if (procedure == "NextFreePaneIndex") ++walksMeetingFirst;
      });
  loadForm(doc, *form);
  host::setGuardObserver(std::move(previous));
  host->faults.clear();

  auto index = [&](const std::string& name) {
    return static_cast<WizardPane&>(*form->control(name)).PaneIndex();
  };
  EXPECT_EQ(index("N1"), 2);
  EXPECT_EQ(index("N2"), 3);
  EXPECT_EQ(index("N3"), 11);
  EXPECT_EQ(index("N4"), 12);
  EXPECT_EQ(index("N40"), 48);
  EXPECT_EQ(walksMeetingFirst, 1);

  // After the load a new pane walks the whole form again.
  auto late = form->AddControl(WizardPane::controlClass(), "Late");
  late->InitProperties();
  EXPECT_EQ(index("Late"), 49);
}

// The same panes in a form file: the new panes' walks go on where the last one ended, and
// must number them as a walk over every pane would.
class LoadedNumbering : public ::testing::TestWithParam<testing::NumberingRow> {};

TEST_P(LoadedNumbering, NewPanesNumberThemselvesAsTheWalkDoes) {
  std::string text = R"({"format": "tramvel-form", "version": 1, "form": {"name": "F"},
    "controls": [{"class": "Tramvel.WizardControl", "name": "WizardControl1"})";
  int n = 0;
  for (const std::string& word : testing::words(GetParam().panes)) {
    text += R"(, {"class": "Tramvel.WizardPane", "name": "P)" + std::to_string(++n) + '"';
    if (word == "unset")
      text += R"(, "properties": {"Caption": "x"})";
    else if (word != "new")
      text += R"(, "properties": {"PaneIndex": )" + word + "}";
    text += "}";
  }
  text += "]}";
  for (bool userMode : {true, false}) {
    auto host = headless::Host::create();
    auto form = host->createForm("F", userMode);
    FormDocument doc = parseForm(text, "n.form.json", kClasses);
    loadForm(doc, *form);
    std::vector<int32_t> indexes;
    for (int i = 1; i <= n; ++i)
      indexes.push_back(
          static_cast<WizardPane&>(*form->control("P" + std::to_string(i))).PaneIndex());
    EXPECT_EQ(indexes, GetParam().indexes) << GetParam().panes << (userMode ? " run" : " design");
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, LoadedNumbering, ::testing::ValuesIn(testing::numberingRows()));

// ---- Picture files that are not there ---------------------------------------------------------

// A copy of a form without its pictures loads without them, and saving it writes each
// reference back as it was read while the control still goes without; a picture assigned
// since is saved instead.
TEST(Loader, PictureReferencesThatCannotBeResolvedAreKeptForTheSave) {
  std::string text = R"({"format": "tramvel-form", "version": 1, "form": {"name": "F"},
    "controls": [
      {"class": "Tramvel.WizardPane", "name": "A", "properties": {"PaneIndex": 1,
         "Image": {"picture": {"file": "images/missing.png", "format": "png"}}}},
      {"class": "Tramvel.WizardPane", "name": "B", "properties": {"PaneIndex": 2,
         "Image": {"picture": {"file": "../outside.png"}}}},
      {"class": "Tramvel.WizardPane", "name": "C", "properties": {"PaneIndex": 3,
         "Image": {"picture": {"file": "images/missing.png"}}}}]})";
  FormDocument doc = parseForm(text, "/nowhere/k.form.json", kClasses);
  auto host = headless::Host::create();
  auto form = host->createForm("F", false);
  auto skipped = loadForm(doc, *form);
  ASSERT_EQ(skipped.size(), 3u);
  ASSERT_EQ(form->keptSettings.size(), 3u);
  const host::KeptSetting& a = form->keptSettings[0];
  EXPECT_EQ(a.control, "A");
  EXPECT_EQ(a.entry, "Image");
  EXPECT_EQ(a.file, "images/missing.png");
  ASSERT_TRUE(a.error);
  EXPECT_EQ(a.error->number(), errc::FileNotFound);
  EXPECT_EQ(form->keptSettings[1].error->number(), errc::PathFileAccess);

  auto png = makePicture(testing::wholePng(2, 2), host::PictureFormat::Png);
  static_cast<WizardPane&>(*form->control("C")).SetImage(png);
  auto copy = Json::parse(formatForm(captureForm(*form)));
  // Cleared on purpose: the empty picture is saved.
  static_cast<WizardPane&>(*form->control("B")).SetImage(host::Picture::empty());
  EXPECT_EQ(Json::parse(formatForm(captureForm(*form)))["controls"][1]["properties"]["Image"],
            Json::parse(R"({"picture": null})"));
  auto saved = copy;
  EXPECT_EQ(saved["controls"][0]["properties"]["Image"],
            Json::parse(R"({"picture": {"file": "images/missing.png", "format": "png"}})"));
  EXPECT_EQ(saved["controls"][1]["properties"]["Image"],
            Json::parse(R"({"picture": {"file": "../outside.png"}})"));
  EXPECT_EQ(saved["controls"][2]["properties"]["Image"]["picture"]["format"], "png");
  EXPECT_TRUE(saved["controls"][2]["properties"]["Image"]["picture"].contains("data"));

  // Written back straight from the file too.
  EXPECT_EQ(Json::parse(formatForm(doc))["controls"][1]["properties"]["Image"],
            Json::parse(R"({"picture": {"file": "../outside.png"}})"));
}

// A picture loaded from a file named in the form is saved as the same reference while the
// control holds it unchanged; a picture assigned since is embedded, and embedPictures embeds all.
TEST(Loader, PictureFilesThatLoadedAreSavedAsTheirReferencesUntilChanged) {
  auto folder =
      std::filesystem::temp_directory_path() /
      ("tramvel-refs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
       std::to_string(getpid()));
  std::filesystem::create_directories(folder / "images");
  {
    auto bytes = testing::wholePng(2, 2);
    std::ofstream(folder / "images" / "side.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  std::string text = R"({"format": "tramvel-form", "version": 1, "form": {"name": "F"},
    "controls": [
      {"class": "Tramvel.WizardPane", "name": "A", "properties": {"PaneIndex": 1,
         "Image": {"picture": {"file": "images/side.png"}}}},
      {"class": "Tramvel.WizardPane", "name": "B", "properties": {"PaneIndex": 2,
         "Image": {"picture": {"file": "images/side.png", "format": "png"}}}}]})";
  FormDocument doc = parseForm(text, folder / "k.form.json", kClasses);
  auto host = headless::Host::create();
  auto form = host->createForm("F", false);
  EXPECT_TRUE(loadForm(doc, *form).empty());
  auto image = [&](const CaptureOptions& o, int i) {
    return Json::parse(formatForm(captureForm(*form, o)))["controls"][i]["properties"]["Image"];
  };
  EXPECT_EQ(image({}, 0), Json::parse(R"({"picture": {"file": "images/side.png"}})"));
  EXPECT_EQ(image({}, 1),
            Json::parse(R"({"picture": {"file": "images/side.png", "format": "png"}})"));
  EXPECT_TRUE(image({.embedPictures = true, .folder = {}}, 0)["picture"].contains("data"));
  // Saved beside the file it came from, through another spelling of the folder, the
  // reference stays; saved elsewhere, the reference would lead nowhere and the picture goes in.
  EXPECT_EQ(
      image({.embedPictures = false, .folder = folder / "images" / ".."}, 1)["picture"]["file"],
      "images/side.png");
  EXPECT_TRUE(
      image({.embedPictures = false, .folder = folder / "images"}, 1)["picture"].contains("data"));

  static_cast<WizardPane&>(*form->control("A"))
      .SetImage(makePicture(testing::wholePng(3, 3), host::PictureFormat::Png));
  EXPECT_TRUE(image({}, 0)["picture"].contains("data"));
  EXPECT_EQ(image({}, 1)["picture"]["file"], "images/side.png");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tramvel::formfile
