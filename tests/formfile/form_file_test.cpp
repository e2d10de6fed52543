// Form files as a whole: what is refused with file, line and column, and picture files that
// must stay inside the form's folder.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <fstream>

#include "tests/support/test_images.h"
#include "tramvel/formfile/form_file.h"
#include "tramvel/formfile/pictures.h"
#include "tramvel/formfile/values.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/pane/wizard_pane.h"

namespace tramvel::formfile {
namespace {

namespace fs = std::filesystem;

const host::ControlClass kClasses[] = {WizardControl::controlClass(), WizardPane::controlClass()};

std::string form(const std::string& controls) {
  return R"({"format": "tramvel-form", "version": 1,
"form": {"name": "frmTest", "caption": "Test", "width": 6780, "height": 4905},
"controls": [)" +
         controls + "]}";
}

// A temporary folder, removed with everything in it.
class TempDir {
 public:
  // mkdtemp replaces the X's in the buffer it is given and creates the folder, so the template
  // must be a writable string. path keeps its own copy after tmpl is gone.
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "tramvel-formfile-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  // remove_all deletes symbolic links without following them, so a link inside that points back up
  // to this folder does not lead it astray.
  ~TempDir() { fs::remove_all(path); }
  fs::path write(const std::string& name, const std::string& text) const {
    fs::path p = path / name;
    fs::create_directories(p.parent_path());
    // The stream is a temporary, flushed and closed at the end of this statement, so the file is
    // complete when the path is returned.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  fs::path write(const std::string& name, const testing::Bytes& b) const {
    return write(name, std::string(b.begin(), b.end()));
  }
  fs::path path;
};

struct Refusal {
  const char* name;
  std::string text;
  const char* expected;  // what() after the path
};

class FormRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(FormRefusal, NamesFileLineAndColumn) {
  try {
    parseForm(GetParam().text, "dir/test.form.json", kClasses);
    FAIL() << "accepted";
  } catch (const FormError& e) {
    EXPECT_EQ(std::string(e.what()), std::string("dir/test.form.json:") + GetParam().expected);
  }
}

// A missing entry is reported at 1:1, where the document starts, a wrong one at its value and a
// repeated key at the second key. Version 1.0 is refused although its value equals 1. In too_deep
// the document, the list of controls, the control and its properties make four levels, so 60 of
// the 61 brackets reach 64 and the last is refused: the first bracket is at column 79, the 61st at
// 139.
INSTANTIATE_TEST_SUITE_P(
    Documents, FormRefusal,
    ::testing::Values(
        Refusal{"bad_json", "{\"format\": }", "1:12: not JSON: unexpected character '}'"},
        Refusal{"not_an_object", "[1]", "1:1: not a form: the document is not a JSON object"},
        Refusal{"no_format", "{\"version\": 1}", "1:1: not a form: the document has no \"format\""},
        Refusal{"wrong_format", "{\"format\": \"other\", \"version\": 1}",
                "1:12: not a form: \"format\" is \"other\", not \"tramvel-form\""},
        Refusal{"wrong_version", "{\"format\": \"tramvel-form\",\n\"version\": 2}",
                "2:12: unknown version 2; this build reads version 1"},
        Refusal{"fraction_version", "{\"format\": \"tramvel-form\", \"version\": 1.0}",
                "1:39: unknown version 1.0; this build reads version 1"},
        Refusal{"no_controls",
                "{\"format\": \"tramvel-form\", \"version\": 1, \"form\": {\"name\": \"f\"}}",
                "1:1: the document has no \"controls\""},
        Refusal{"unknown_class", form("{\"class\": \"Other.Thing\", \"name\": \"X1\"}"),
                "3:24: unknown control class \"Other.Thing\""},
        Refusal{"duplicate_name",
                form("{\"class\": \"Tramvel.WizardPane\", \"name\": \"P\"},\n"
                     "{\"class\": \"Tramvel.WizardPane\", \"name\": \"P\"}"),
                "4:41: a second control named P"},
        Refusal{"bad_name", form("{\"class\": \"Tramvel.WizardPane\", \"name\": \"a.b\"}"),
                "3:54: the control name \"a.b\" is not a name"},
        Refusal{"place_not_number",
                form("{\"class\": \"Tramvel.WizardPane\", \"name\": \"P\", \"left\": \"10\"}"),
                "3:67: control P: \"left\" must be a number"},
        Refusal{"properties_not_object",
                form("{\"class\": \"Tramvel.WizardPane\", \"name\": \"P\", \"properties\": []}"),
                "3:73: control P: \"properties\" must be an object"},
        Refusal{"duplicate_entry",
                form("{\"class\": \"Tramvel.WizardPane\", \"name\": \"P\", \"properties\": "
                     "{\"Caption\": \"a\", \"Caption\": \"b\"}}"),
                "3:90: not JSON: duplicate key \"Caption\""},
        Refusal{
            "too_deep",
            form("{\"class\": \"Tramvel.WizardPane\", \"name\": \"P\", \"properties\": {\"X\": " +
                 std::string(61, '[') + std::string(61, ']') + "}}"),
            "3:139: not JSON: nesting deeper than 64 levels"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormFile, RefusesAFileOverTheSizeLimitWithoutReadingIt) {
  TempDir dir;
  fs::path p = dir.write("big.form.json", "");
  // One byte over the limit is the smallest size that must be refused.
  fs::resize_file(p, kMaxFormBytes + 1);  // sparse: nothing is written
  try {
    readForm(p, kClasses);
    FAIL();
  } catch (const FormError& e) {
    EXPECT_EQ(std::string(e.what()), p.string() + ":1:1: file is larger than 64 MiB");
  }
}

TEST(FormFile, SaysWhyAFileCannotBeOpened) {
  TempDir dir;
  try {
    readForm(dir.path / "missing.form.json", kClasses);
    FAIL();
  } catch (const FormError& e) {
    // Without a position, what() is the path, a colon and the message, with no line and column
    // between them.
    EXPECT_FALSE(e.at());
    EXPECT_EQ(std::string(e.what()), (dir.path / "missing.form.json").string() +
                                         ": cannot open: No such file or directory");
  }
  try {
    readForm(dir.path, kClasses);
    FAIL();
  } catch (const FormError& e) {
    EXPECT_EQ(e.message(), "cannot open: it is a directory, not a regular file");
  }
  // A FIFO is refused without waiting for a writer.
  fs::path fifo = dir.path / "fifo.form.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  try {
    readForm(fifo, kClasses);
    FAIL();
  } catch (const FormError& e) {
    EXPECT_EQ(e.message(), "cannot open: it is a FIFO, not a regular file");
  }
}

TEST(FormFile, ReadsControlsInOrderWithTheirEntriesInOrder) {
  FormDocument doc =
      parseForm(form(R"({"class": "Tramvel.WizardControl", "name": "W", "left": 120, "top": 120.5},
              {"class": "Tramvel.WizardPane", "name": "P", "properties": {"Z": 1, "A": "x"}})"),
                "t.form.json", kClasses);
  EXPECT_EQ(doc.name, "frmTest");
  EXPECT_EQ(doc.caption, "Test");
  ASSERT_EQ(doc.controls.size(), 2u);
  EXPECT_EQ(doc.controls[0].cls.info, &WizardControl::classInfo());
  // A control without "properties" in the file leaves this optional unset.
  EXPECT_FALSE(doc.controls[0].properties);
  EXPECT_EQ(doc.controls[0].top, 120.5f);
  // A control without a size has its class's size.
  EXPECT_EQ(doc.controls[0].width, WizardControl::classInfo().designWidth);
  ASSERT_TRUE(doc.controls[1].properties);
  ASSERT_EQ(doc.controls[1].properties->entries.size(), 2u);
  // Z stands before A in the file, which shows that the order is the file's and not an
  // alphabetical one.
  EXPECT_EQ(doc.controls[1].properties->entries[0].name, "Z");
  EXPECT_EQ(doc.controls[1].properties->entries[1].name, "A");
}

// A save writes each value as its JSON form and a place in twips as its number, exactly as
// nlohmann's dump(2) of that form: a file saved today reads as one saved before.
TEST(FormFile, SavesEachValueAsItsJsonForm) {
  using host::Variant;
  // Ends of ranges, text that needs escapes, and objects are covered. The lowest Long is written
  // as a subtraction because 2147483648 does not fit in a 32-bit int. The space after \x01 ends
  // that escape; without it the letters of caf would be read as more hex digits.
  const std::vector<std::pair<std::string, Variant>> values = {
      {"Empty", Variant()},
      {"Nothing", Variant::nothing()},
      {"True", Variant::ofBoolean(host::True)},
      {"False", Variant::ofBoolean(host::False)},
      {"OddBoolean", Variant::ofBoolean(5)},
      {"LowInteger", Variant::ofInteger(-32768)},
      {"HighLong", Variant::ofLong(2147483647)},
      {"LowLong", Variant::ofLong(-2147483647 - 1)},
      {"Colour", Variant::ofColour(0xFFFFFFFFu)},
      {"Single", Variant::ofSingle(0.1f)},
      {"Double", Variant::ofDouble(-2.5e-300)},
      {"Text", Variant::ofString("Tab\tquote\" back\\slash \x01 caf\xc3\xa9 \xe2\x82\xac")},
      {"NoText", Variant::ofString("")},
      {"Font", Variant::ofObject(host::Font::make("MS Sans Serif", 8.25))},
      {"OtherFont", Variant::ofObject([] {
         auto f = host::Font::make("Caf\xc3\xa9 \"Sans\"", 12);
         f->bold = f->underline = true;
         f->weight = 700;
         f->charset = -2;
         return f;
       }())},
  };
  FormDocument doc;
  doc.name = "frmTest";
  doc.width = 6780.5f;
  doc.height = -120;
  ControlEntry pane{WizardPane::controlClass(), "P", 0.25f, 1e16f, 100, 100, PropertyBag{}};
  for (const auto& [name, v] : values)
    pane.properties->entries.push_back({name, SavedValue{v, std::nullopt}, false});
  doc.controls.push_back(pane);
  const std::string text = formatForm(doc);
  const Json parsed = Json::parse(text);
  // Parsing the text and dumping it again must give the same bytes, which checks the indentation,
  // the escapes and the spelling of numbers at once.
  EXPECT_EQ(parsed.dump(2) + "\n", text);
  const Json& props = parsed["controls"][0]["properties"];
  for (const auto& [name, v] : values) EXPECT_EQ(props[name], encodeValue(v)) << name;
  EXPECT_EQ(parsed["form"]["width"], Json(6780.5));
  // 1e16 has no exact float value: 1e16f is 10000000272564224, so the expected number has to come
  // from the float too. 6780.5 above is exact in both types.
  EXPECT_EQ(parsed["controls"][0]["top"], Json(static_cast<double>(1e16f)));
  // A size that is no number is written as nlohmann writes it.
  doc.controls[0].properties->entries = {
      {"Font", SavedValue{Variant::ofObject(host::Font::make("A", std::nan(""))), std::nullopt},
       false}};
  // JSON has no NaN, and nlohmann's dump writes null for it.
  EXPECT_NE(formatForm(doc).find("\"size\": null,"), std::string::npos);
}

// ---- Picture files ------------------------------------------------------------------------

class PictureFiles : public ::testing::Test {
 protected:
  // The form's folder is form/, with outside.png beside it. Of the links in it, escape.png leads
  // to that outer file, inside.png back to the folder's own image, and up to the parent folder.
  void SetUp() override {
    dir.write("form/images/ok.png", testing::wholePng(2, 3));
    dir.write("outside.png", testing::wholePng(2, 3));
    fs::create_symlink(dir.path / "outside.png", dir.path / "form/escape.png");
    fs::create_symlink(dir.path / "form/images/ok.png", dir.path / "form/inside.png");
    fs::create_directory_symlink(dir.path, dir.path / "form/up");
  }
  // parseForm itself reads the picture, so no live form is needed. The path given to it sets the
  // folder that file is relative to; t.form.json need not exist. file goes into the JSON
  // unescaped, so it must not hold a quote or a backslash.
  SavedValue load(const std::string& file) {
    std::string text = form(R"({"class": "Tramvel.WizardPane", "name": "P", "properties":
        {"Image": {"picture": {"file": ")" +
                            file + R"("}}}})");
    FormDocument doc = parseForm(text, dir.path / "form/t.form.json", kClasses);
    return doc.controls[0].properties->entries[0].value;
  }
  TempDir dir;
};

TEST_F(PictureFiles, AreReadRelativeToTheFormsFolder) {
  // Dots and links are accepted as long as the path ends up inside the folder.
  for (const char* ok : {"images/ok.png", "./images/../images/ok.png", "inside.png"}) {
    SavedValue v = load(ok);
    // The description is evaluated only when the check fails, and then unusable is set.
    ASSERT_FALSE(v.unusable) << ok << ": " << v.unusable->description();
    EXPECT_EQ(v.value.toPicture()->heightPx(), 3) << ok;
  }
}

TEST_F(PictureFiles, OutsideTheFolderAreUnusable) {
  struct Case {
    std::string file;
    int32_t number;
  };
  // Both the written path and the place it leads to count: images/../../outside.png steps out by
  // its dots, up/outside.png through a link. The missing file alone has the number FileNotFound;
  // the folder images exists but is not a file.
  for (const Case& c :
       {Case{"../outside.png", errc::PathFileAccess},
        Case{"images/../../outside.png", errc::PathFileAccess},
        Case{(dir.path / "outside.png").string(), errc::PathFileAccess},
        Case{"escape.png", errc::PathFileAccess}, Case{"up/outside.png", errc::PathFileAccess},
        Case{"", errc::PathFileAccess}, Case{"images/missing.png", errc::FileNotFound},
        Case{"images", errc::PathFileAccess}}) {
    SavedValue v = load(c.file);
    ASSERT_TRUE(v.unusable) << c.file;
    EXPECT_EQ(v.unusable->number(), c.number) << c.file << ": " << v.unusable->description();
  }
}

TEST_F(PictureFiles, TheFormsOwnFolderIsNoPictureFile) {
  // Three ways to write the folder itself. The message repeats the path as written, not as
  // resolved.
  for (const char* file : {".", "images/..", "./"}) {
    SavedValue v = load(file);
    ASSERT_TRUE(v.unusable) << file;
    EXPECT_EQ(v.unusable->number(), errc::PathFileAccess) << file;
    EXPECT_EQ(v.unusable->description(), std::string("Picture file \"") + file +
                                             "\" names the form's folder, not a picture file");
  }
}

TEST_F(PictureFiles, MustHoldAnImageOfTheDeclaredFormat) {
  // The file is found and readable, so the error is about its content; the .png in its name does
  // not make it a picture.
  dir.write("form/fake.png", std::string("not an image"));
  SavedValue v = load("fake.png");
  ASSERT_TRUE(v.unusable);
  EXPECT_EQ(v.unusable->number(), errc::InvalidPicture);
  // load() writes no format, so this form is spelled out. ok.png loads in the test above, and
  // declaring it bmp is enough to make it unusable.
  std::string text = form(R"({"class": "Tramvel.WizardPane", "name": "P", "properties":
      {"Image": {"picture": {"file": "images/ok.png", "format": "bmp"}}}})");
  FormDocument doc = parseForm(text, dir.path / "form/t.form.json", kClasses);
  ASSERT_TRUE(doc.controls[0].properties->entries[0].value.unusable);
  EXPECT_EQ(doc.controls[0].properties->entries[0].value.unusable->description(),
            "Invalid picture: the data is a png image, not bmp");
}

}  // namespace
}  // namespace tramvel::formfile
