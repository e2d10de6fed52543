// Containers' controls in form files: nested "controls" lists, the checks of the standard
// controls' entries, and a byte-stable round trip.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "tramvel/formfile/form_file.h"
#include "tramvel/formfile/loader.h"
#include "tramvel/formfile/pictures.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/headless/headless.h"
#include "tramvel/pane/wizard_pane.h"
#include "tramvel/standard/standard.h"

namespace tramvel::formfile {
namespace {

std::vector<host::ControlClass> classes() {
  std::vector<host::ControlClass> all{WizardControl::controlClass(), WizardPane::controlClass()};
  for (const auto& c : standard::classes()) all.push_back(c);
  return all;
}

std::string form(const std::string& controls) {
  return "{\"format\": \"tramvel-form\", \"version\": 1,\n"
         "\"form\": {\"name\": \"frmTest\", \"caption\": \"Test\", \"width\": 6780, \"height\": "
         "4905},\n\"controls\": [\n" +
         controls + "]}";
}

// A pane with one control inside it, on the fifth line.
std::string onPane(const std::string& inner) {
  return form("{\"class\": \"Tramvel.WizardPane\", \"name\": \"WizardPane1\", \"controls\": [\n" +
              inner + "]}\n");
}

struct Refusal {
  const char* name;
  std::string text;
  const char* expected;  // what() after the path
};

class ContentRefusal : public ::testing::TestWithParam<Refusal> {};

// The text is parsed from memory, so no file has to exist at the path; it must only come back at
// the start of the message.
TEST_P(ContentRefusal, NamesTheControlWithFileLineAndColumn) {
  try {
    parseForm(GetParam().text, "dir/c.form.json", classes());
    FAIL() << "accepted";
  } catch (const FormError& e) {
    EXPECT_EQ(std::string(e.what()), std::string("dir/c.form.json:") + GetParam().expected);
  }
}

// The position is where the offending value starts, not its key: unknown_property points at true
// in column 68, while the key "Checked" starts in column 57. A Label is refused for having a
// "controls" entry at all, even with an empty list. Names must differ across depths too, so a
// frame cannot carry the name of the pane around it.
INSTANTIATE_TEST_SUITE_P(
    Entries, ContentRefusal,
    ::testing::Values(
        Refusal{"unknown_class", onPane("{\"class\": \"Slider\", \"name\": \"sld\"}"),
                "5:11: unknown control class \"Slider\""},
        Refusal{"unknown_property",
                onPane("{\"class\": \"CheckBox\", \"name\": \"chkDocs\", \"properties\": "
                       "{\"Checked\": true}}"),
                "5:68: control chkDocs (CheckBox): unknown property \"Checked\""},
        Refusal{"wrong_type",
                onPane("{\"class\": \"CheckBox\", \"name\": \"chkDocs\", \"properties\": "
                       "{\"Value\": \"yes\"}}"),
                "5:66: control chkDocs (CheckBox): \"Value\" must be an integer, not \"yes\""},
        Refusal{"string_for_boolean",
                onPane("{\"class\": \"TextBox\", \"name\": \"txt\", \"properties\": "
                       "{\"Locked\": 1}}"),
                "5:62: control txt (TextBox): \"Locked\" must be true or false, not 1"},
        Refusal{"inside_a_control_that_cannot_contain",
                onPane("{\"class\": \"Label\", \"name\": \"lbl\", \"controls\": []}"),
                "5:47: control lbl: a Label cannot contain controls"},
        Refusal{"controls_not_a_list",
                onPane("{\"class\": \"Frame\", \"name\": \"fra\", \"controls\": {}}"),
                "5:47: control fra: \"controls\" must be a list"},
        Refusal{"a_name_twice_at_two_depths",
                onPane("{\"class\": \"Frame\", \"name\": \"WizardPane1\"}"),
                "5:28: a second control named WizardPane1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The entry Mystery would be refused on a CheckBox, as in unknown_property above, but on a pane it
// must pass parseForm. The form is not loaded, so the test covers the parse alone.
TEST(FormFileContent, AFormWithoutContentAndAWizardControlsUnknownEntryLoadAsBefore) {
  // The wizard's controls keep taking what they do not know, for check to report.
  auto doc = parseForm(form("{\"class\": \"Tramvel.WizardPane\", \"name\": \"P\", "
                            "\"properties\": {\"Mystery\": 1}}"),
                       "x.form.json", classes());
  ASSERT_EQ(doc.controls.size(), 1u);
  EXPECT_EQ(doc.controls[0].container, "");
}

// The text is loaded, saved, loaded from that save and saved again. The two saves are compared
// with each other, since the handwritten text is not laid out as the writer lays it out.
TEST(FormFileContent, NestedControlsRoundTripByteForByte) {
  const std::string text = form(
      "{\"class\": \"Tramvel.WizardControl\", \"name\": \"WizardControl1\"},\n"
      "{\"class\": \"Tramvel.WizardPane\", \"name\": \"WizardPane1\", \"controls\": [\n"
      "  {\"class\": \"Frame\", \"name\": \"fra\", \"left\": 120, \"top\": 480,\n"
      "   \"properties\": {\"Caption\": \"&Parts\"}, \"controls\": [\n"
      "    {\"class\": \"CheckBox\", \"name\": \"chk\", \"properties\": {\"Value\": 1}},\n"
      "    {\"class\": \"OptionButton\", \"name\": \"opt\"}]},\n"
      "  {\"class\": \"ComboBox\", \"name\": \"cbo\", \"properties\": {\"Style\": 2, "
      "\"List\": \"a\\nb\", \"ListIndex\": 1}},\n"
      "  {\"class\": \"TextBox\", \"name\": \"txt\", \"properties\": {\"MultiLine\": true, "
      "\"Text\": \"x\", \"PasswordChar\": \"\", \"MaxLength\": 9}}]},\n"
      "{\"class\": \"ProgressBar\", \"name\": \"bar\", \"properties\": {\"Value\": 30}}\n");
  auto host = headless::Host::create();
  auto load = [&](const std::string& t) {
    auto doc = parseForm(t, "r.form.json", classes());
    auto f = host->createForm(doc.name, true);
    // An empty result means that loadForm skipped no entry. Without this check an entry lost in
    // the first load would be missing from both saves, and they would still be equal.
    EXPECT_TRUE(loadForm(doc, *f).empty());
    return f;
  };
  auto first = load(text);
  EXPECT_EQ(first->find("chk")->container()->Name(), "fra");
  EXPECT_EQ(first->find("cbo")->container()->Name(), "WizardPane1");
  EXPECT_EQ(first->find("bar")->container(), nullptr);
  // Text is not in the file for this control. It follows from the list, where the line break
  // separates the items a and b, and from ListIndex 1, which counts from 0 and so picks b.
  EXPECT_EQ(host::getProperty(*first->control("cbo"), "Text").toString(), "b");
  EXPECT_EQ(host::getProperty(*first->control("txt"), "MultiLine").toBoolean(), host::True);
  std::string saved = formatForm(captureForm(*first));
  // Each level of nesting adds four spaces: a control of the form stands at 4, the frame in the
  // pane at 8 and the check box in the frame at 12, with its keys at 14. The match shows that the
  // nesting was written and not flattened.
  EXPECT_NE(saved.find("\"controls\": [\n            {\n              \"class\": \"CheckBox\""),
            std::string::npos)
      << saved;
  std::string again = formatForm(captureForm(*load(saved)));
  EXPECT_EQ(again, saved);
}

// The document is built by hand because a parsed one takes each container from the nesting and so
// cannot name a missing one. The save has to put such a control at the top level instead of
// dropping it.
TEST(FormFileContent, AControlWhoseContainerIsMissingIsSavedOnTheForm) {
  FormDocument doc;
  doc.name = "f";
  ControlEntry lost{standard::Label::controlClass(), "lbl", 0, 0, 100, 100, {}};
  lost.container = "Gone";
  doc.controls.push_back(lost);
  auto back = parseForm(formatForm(doc), "f.form.json", classes());
  ASSERT_EQ(back.controls.size(), 1u);
  EXPECT_EQ(back.controls[0].name, "lbl");
  EXPECT_EQ(back.controls[0].container, "");
}

// ---- Picture references and unusable entries of every class ----------------------------------

// A copy of a form whose pictures cannot be used keeps every reference on a save, in every
// class that loads pictures, at any depth, and each is listed with what is wrong with it; a
// value no control can use is listed on a standard control as on a pane.
TEST(FormFileContent, UnusableEntriesAreListedAndPictureReferencesKeptInEveryClass) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at once from sharing a folder.
  const fs::path dir = fs::temp_directory_path() / ("tramvel-content-" + std::to_string(getpid()));
  // Leftovers of a run that stopped early under the same id would make mkfifo and create_symlink
  // fail.
  fs::remove_all(dir);
  fs::create_directories(dir / "images" / "folder");
  ASSERT_EQ(::mkfifo((dir / "images" / "fifo.png").c_str(), 0644), 0);
  // The target is relative to the link's own folder, so the link points at itself.
  fs::create_symlink("loop.png", dir / "images" / "loop.png");
  struct Reference {
    const char* file;
    int32_t number;
    const char* description;
  };
  // Each row gives the path as the form writes it, the error number and the full message. A
  // missing file has its own number; paths that leave the folder or lead to something other than a
  // regular file share PathFileAccess.
  const Reference references[] = {
      {"images/missing.png", errc::FileNotFound, "Picture file \"images/missing.png\" not found"},
      {"/etc/passwd", errc::PathFileAccess,
       "Picture file \"/etc/passwd\" is an absolute path; it must be relative to the form's "
       "folder"},
      {"../out.png", errc::PathFileAccess,
       "Picture file \"../out.png\" lies outside the form's folder"},
      {"images/fifo.png", errc::PathFileAccess,
       "Picture file \"images/fifo.png\" is a FIFO, not a regular file"},
      {"images/folder", errc::PathFileAccess,
       "Picture file \"images/folder\" is a folder, not a picture file"},
      {"images/loop.png", errc::PathFileAccess,
       "Picture file \"images/loop.png\" is a loop of symbolic links"},
  };
  for (const Reference& r : references) {
    SCOPED_TRACE(r.file);
    const std::string ref = "{\"picture\": {\"file\": \"" + std::string(r.file) + "\"}}";
    std::string text = form(R"(
{"class": "Tramvel.WizardControl", "name": "W", "properties": {"Picture": REF}},
{"class": "Tramvel.WizardPane", "name": "P", "properties": {"PaneIndex": 1, "Image": REF},
 "controls": [{"class": "Frame", "name": "fra", "controls": [
   {"class": "Image", "name": "img", "properties": {"Picture": REF, "Stretch": true}},
   {"class": "Label", "name": "lbl", "properties": {"Font": {"font": {"bogus": 1}}}}]}]},
{"class": "Image", "name": "bad", "properties": {
   "Stretch": {"variant": "Boolean", "value": "x"},
   "Picture": {"picture": {"format": "png", "data": "!!"}}}})");
    // Puts the reference in at the three REF marks. The search starts from the beginning each time
    // and ends because the reference does not itself contain REF.
    for (size_t at; (at = text.find("REF")) != std::string::npos;) text.replace(at, 3, ref);
    auto host = headless::Host::create();
    auto doc = parseForm(text, dir / "r.form.json", classes());
    auto loaded = host->createForm(doc.name, false);
    auto skipped = loadForm(doc, *loaded);
    std::vector<std::string> listed;
    for (const auto& e : skipped)
      listed.push_back(e.control + "." + e.entry + ": " +
                       (e.error ? std::to_string(e.error->number()) + " " + e.error->description()
                                : std::string("unread")));
    const std::string picture = std::to_string(r.number) + " " + r.description;
    // The order is that of the file, going into containers on the way: W, P, then img and lbl
    // inside P's frame, then bad. Both entries of bad are listed, so one unusable entry does not
    // keep the next from being tried.
    EXPECT_EQ(listed, (std::vector<std::string>{
                          "W.Picture: " + picture, "P.Image: " + picture, "img.Picture: " + picture,
                          "lbl.Font: 13 Unsupported value: a font has name, size, bold, italic, "
                          "underline, strikethrough, weight, charset",
                          "bad.Stretch: 13 Unsupported value: a Boolean value is a 16-bit integer",
                          "bad.Picture: 481 Invalid picture: the data is not base64"}));

    std::string saved = formatForm(captureForm(*loaded));
    auto json = Json::parse(saved);
    EXPECT_EQ(json["controls"][0]["properties"]["Picture"], Json::parse(ref));
    EXPECT_EQ(json["controls"][1]["properties"]["Image"], Json::parse(ref));
    // The indexes lead from the pane to its frame to the image. The whole object is compared, so
    // an extra entry would fail the test as much as a missing one.
    const Json& img = json["controls"][1]["controls"][0]["controls"][0]["properties"];
    EXPECT_EQ(img, Json::parse("{\"Picture\": " + ref + ", \"Stretch\": true}"));
    // A picture drawn into it since is saved in the reference's place.
    auto again = host->createForm(doc.name, false);
    // The path gives the same folder, so the references fail in the same way, and a second save
    // must not change the file.
    auto redoc = parseForm(saved, dir / "r.form.json", classes());
    loadForm(redoc, *again);
    EXPECT_EQ(formatForm(captureForm(*again)), saved);
    // Assigning a picture, here an empty one, has to displace the kept reference. The empty
    // picture leaves nothing to save, so the entry is gone from the file.
    host::putProperty(*again->control("img"), "Picture",
                      host::Variant::ofObject(host::Picture::empty()));
    auto cleared = Json::parse(formatForm(captureForm(*again)));
    EXPECT_FALSE(
        cleared["controls"][1]["controls"][0]["controls"][0]["properties"].contains("Picture"));
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tramvel::formfile
