// The reader's limits, each at its bound and one past it: nesting depth, file size and the
// pixel size of a picture.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <fstream>
#include <functional>

#include "tests/support/test_images.h"
#include "tramvel/formfile/form_file.h"
#include "tramvel/formfile/loader.h"
#include "tramvel/formfile/pictures.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/headless/headless.h"
#include "tramvel/pane/wizard_pane.h"

namespace tramvel::formfile {
namespace {

namespace fs = std::filesystem;

// Takes form files up to each limit and one step past it, in both directions. The reading tests
// build JSON text around one pane and pass it to parseForm or readForm, and the picture tests go
// on to loadForm with a headless form. Text past a limit throws a FormError, while a picture past
// its limit only costs its own entry. The writing tests start from a FormDocument instead and
// expect writeForm to throw a SaveError and leave the target alone. These classes are the ones the
// reading calls are given.
const host::ControlClass kClasses[] = {WizardControl::controlClass(), WizardPane::controlClass()};

// A form with one pane whose "X" entry is the given JSON value; the value starts on line 3
// at nesting level 4 (document, controls, control, properties).
std::string paneWith(const std::string& value) {
  // The value goes in as raw JSON, unescaped. Other tests search for the exact text "X": and the
  // space after it, so its spelling and spacing must stay.
  return "{\"format\": \"tramvel-form\", \"version\": 1,\n\"form\": {\"name\": \"frmLimits\"},\n"
         "\"controls\": [{\"class\": \"Tramvel.WizardPane\", \"name\": \"P\", \"properties\": "
         "{\"X\": " +
         value + "}}]}";
}
// Must change together with paneWith: with a limit of 64 it leaves 60 levels for the value.
constexpr int kLevelsAboveTheValue = 4;

Position positionOf(const std::string& text, size_t offset) {
  Position p;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n')
      ++p.line, p.column = 1;
    else
      ++p.column;
  }
  return p;
}

struct Nesting {
  const char* name;
  std::string open, close;  // one level
};
// GoogleTest finds this by overload and prints the case's name instead of the bytes of the struct.
void PrintTo(const Nesting& n, std::ostream* os) { *os << n.name; }

class NestingLimit : public ::testing::TestWithParam<Nesting> {
 protected:
  // The 0 in the middle adds no level: two levels give [[0]] or {"a":{"a":0}}.
  std::string nested(int levels) const {
    std::string s;
    for (int i = 0; i < levels; ++i) s += GetParam().open;
    s += "0";
    for (int i = 0; i < levels; ++i) s += GetParam().close;
    return s;
  }
};

TEST_P(NestingLimit, SixtyFourLevelsReadAndSixtyFiveAreRefusedWhereTheyStart) {
  // 64 - 4 = 60 levels, so the innermost container stands exactly at the limit.
  int inside = kMaxDepth - kLevelsAboveTheValue;
  FormDocument doc = parseForm(paneWith(nested(inside)), "deep.form.json", kClasses);
  ASSERT_EQ(doc.controls.size(), 1u);
  ASSERT_TRUE(doc.controls[0].properties);
  EXPECT_TRUE(doc.controls[0].properties->find("X"));

  std::string text = paneWith(nested(inside + 1));
  // The 5 skips the key, its colon and the space, to land on the first opening.
  size_t value = text.find("\"X\": ") + 5;
  // Sixty openings come before the one too many, so it starts 60 bytes into the value for lists
  // and 300 for objects, whose opening is 5 bytes long.
  Position at = positionOf(text, value + GetParam().open.size() * static_cast<size_t>(inside));
  try {
    parseForm(text, "deep.form.json", kClasses);
    FAIL() << "65 levels were read";
  } catch (const FormError& e) {
    ASSERT_TRUE(e.at());
    EXPECT_EQ(e.at()->line, at.line);
    EXPECT_EQ(e.at()->column, at.column);
    EXPECT_EQ(std::string(e.what()), "deep.form.json:" + std::to_string(at.line) + ":" +
                                         std::to_string(at.column) +
                                         ": not JSON: nesting deeper than 64 levels");
  }
}

INSTANTIATE_TEST_SUITE_P(Containers, NestingLimit,
                         ::testing::Values(Nesting{"lists", "[", "]"},
                                           Nesting{"objects", "{\"a\":", "}"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- File size -----------------------------------------------------------------------------

// A valid form padded with trailing white space to exactly `bytes`.
std::string formOfSize(size_t bytes) {
  std::string text = paneWith("1");
  // White space after the document is valid JSON, so the extra byte in the refused case changes
  // nothing but the size. `bytes` must be at least the length of the unpadded form, or resize
  // would cut it.
  text.resize(bytes, ' ');
  return text;
}

struct SizeCase {
  const char* name;
  bool fromFile;  // readForm, or parseForm on text already read
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class SizeLimit : public ::testing::TestWithParam<SizeCase> {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so the template has to be a modifiable string.
    std::string tmpl = (fs::temp_directory_path() / "tramvel-limits-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
  }
  void TearDown() override { fs::remove_all(dir); }

  FormDocument read(const std::string& text) const {
    // No file is written on this path; the name only has to show up in the error message.
    if (!GetParam().fromFile) return parseForm(text, dir / "big.form.json", kClasses);
    // The stream is a temporary that closes at the end of the statement, so the whole text is on
    // disk before readForm opens it.
    std::ofstream(dir / "big.form.json", std::ios::binary) << text;
    return readForm(dir / "big.form.json", kClasses);
  }
  fs::path dir;
};

TEST_P(SizeLimit, SixtyFourMebibytesReadAndOneByteMoreIsRefused) {
  FormDocument doc = read(formOfSize(kMaxFormBytes));
  EXPECT_EQ(doc.name, "frmLimits");
  EXPECT_EQ(doc.controls.size(), 1u);
  try {
    read(formOfSize(kMaxFormBytes + 1));
    FAIL() << "a file past the limit was read";
  } catch (const FormError& e) {
    // A file refused for its size is reported at 1:1, as no single place in it is at fault.
    EXPECT_EQ(std::string(e.what()),
              (dir / "big.form.json").string() + ":1:1: file is larger than 64 MiB");
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, SizeLimit,
                         ::testing::Values(SizeCase{"readForm", true},
                                           SizeCase{"parseForm", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Picture size --------------------------------------------------------------------------

struct PictureCase {
  const char* name;
  const char* format;
  // 16 bits a side are enough for the 16385 that the refusal test asks for.
  std::function<testing::Bytes(uint16_t w, uint16_t h)> make;
};
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

const PictureCase kPictureCases[] = {
    {"png", "png", [](uint16_t w, uint16_t h) { return testing::wholePng(w, h); }},
    {"bmp", "bmp", [](uint16_t w, uint16_t h) { return testing::wholeBmp(w, h); }},
    {"gif", "gif", [](uint16_t w, uint16_t h) { return testing::wholeGif(w, h); }},
    {"jpeg", "jpeg", [](uint16_t w, uint16_t h) { return testing::wholeJpeg(w, h); }},
    // An icon entry can only say up to 256 pixels; a PNG inside it says the real size.
    {"ico", "ico", [](uint16_t w, uint16_t h) { return testing::wholeIco(w, h); }},
};

// load() keeps the host and form in the fixture so that a test can look at the pane after it
// returns; each call replaces both.
class PictureLimit : public ::testing::TestWithParam<PictureCase> {
 protected:
  // Loads a form whose pane has the picture as its Image, at run time.
  std::vector<SkippedEntry> load(uint16_t w, uint16_t h) {
    auto bytes = GetParam().make(w, h);
    std::string value = std::string("{\"picture\": {\"format\": \"") + GetParam().format +
                        "\", \"data\": \"" + encodeBase64(bytes) + "\"}}";
    std::string text = paneWith("1");
    // The 6 is the length of "X": 1, the entry that is swapped out. PaneIndex goes in beside the
    // picture so that a test can tell a skipped entry from a pane that was not loaded.
    text.replace(text.find("\"X\": 1"), 6, "\"PaneIndex\": 1, \"Image\": " + value);
    FormDocument doc = parseForm(text, "pictures.form.json", kClasses);
    host = headless::Host::create();
    form = host->createForm(doc.name, true);
    return loadForm(doc, *form);
  }
  std::shared_ptr<host::Picture> image() const {
    // The cast holds because paneWith makes P a WizardPane.
    return static_cast<WizardPane&>(*form->control("P")).Image();
  }
  std::shared_ptr<headless::Host> host;
  std::shared_ptr<headless::Form> form;
};

TEST_P(PictureLimit, SixteenThousandThreeHundredEightyFourPixelsASideLoad) {
  // A whole side's length; 16384 x 16384 would pass the memory that showing a picture takes.
  for (auto [w, h] : {std::pair<uint16_t, uint16_t>{16384, 2}, {2, 16384}}) {
    auto skipped = load(w, h);
    // The message is evaluated only when the check fails, so skipped[0] is read only if there is
    // an entry.
    EXPECT_TRUE(skipped.empty()) << skipped[0].entry << ": " << skipped[0].error->what();
    ASSERT_TRUE(image());
    EXPECT_EQ(image()->widthPx(), w);
    EXPECT_EQ(image()->heightPx(), h);
  }
}

TEST_P(PictureLimit, OnePixelMoreOnEitherSideSkipsTheEntryAndSaysWhy) {
  // The other side is a single pixel, so the area is tiny and only the length of one side can be
  // the cause. Both orders are tried because width and height must each be checked.
  for (auto [w, h] : {std::pair<uint16_t, uint16_t>{16385, 1}, {1, 16385}}) {
    auto skipped = load(w, h);
    // Stops here on any other count, since the lines below read the first entry.
    ASSERT_EQ(skipped.size(), 1u) << w << " x " << h;
    EXPECT_EQ(skipped[0].control, "P");
    EXPECT_EQ(skipped[0].entry, "Image");
    ASSERT_TRUE(skipped[0].error);
    EXPECT_EQ(skipped[0].error->number(), errc::InvalidPicture);
    EXPECT_EQ(skipped[0].error->source(), "formfile");
    EXPECT_EQ(skipped[0].error->description(), "Invalid picture: " + std::to_string(w) + " x " +
                                                   std::to_string(h) +
                                                   " pixels is larger than 16384 a side");
    // The rest of the pane loaded.
    EXPECT_EQ(static_cast<WizardPane&>(*form->control("P")).PaneIndex(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureLimit, ::testing::ValuesIn(kPictureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Controls ---------------------------------------------------------------------------------

// One limit for the whole tree: controls inside a container count as those on the form do.
TEST(ControlLimit, TwoHundredThousandControlsLoadAndOneMoreIsRefusedWhereItStarts) {
  auto form = [](size_t panes, bool nested) {
    std::string text = R"({"format": "tramvel-form", "version": 1, "form": {"name": "F"},
"controls": [)";
    text.reserve(panes * 48 + 128);
    for (size_t i = 1; i <= panes; ++i) {
      // When nested, P2 is the first entry of P1's list and takes no comma. The comma comes before
      // the line break, which keeps every later pane at column 1.
      if (i > 2 || (i == 2 && !nested)) text += ",";
      if (i > 1) text += "\n";
      text += R"({"class": "Tramvel.WizardPane", "name": "P)" + std::to_string(i) + "\"";
      text += nested && i == 1 ? R"(, "controls": [)" : "}";
    }
    // The nested form closes P1's list and P1 before the outer list and the document.
    return text + (nested ? "]}]}" : "]}");
  };
  for (bool nested : {false, true}) {
    SCOPED_TRACE(nested ? "inside the first pane" : "on the form");
    FormDocument doc = parseForm(form(kMaxControls, nested), "big.form.json", kClasses);
    EXPECT_EQ(doc.controls.size(), kMaxControls);
    // Nested controls come back in the same flat list as the rest; only `container` tells them
    // apart, and it is empty for a control on the form.
    EXPECT_EQ(doc.controls.back().container, nested ? "P1" : "");
    try {
      parseForm(form(kMaxControls + 1, nested), "big.form.json", kClasses);
      FAIL() << "read";
    } catch (const FormError& e) {
      ASSERT_TRUE(e.at());
      EXPECT_EQ(e.at()->line, 2 + static_cast<uint32_t>(kMaxControls));
      EXPECT_EQ(e.at()->column, 1);
      EXPECT_EQ(e.message(), "a form holds at most 200000 controls; this is control 200001");
    }
  }
}

// ---- What the writer refuses ------------------------------------------------------------------

// A save never writes what the reader refuses: it fails and the old file stays.
class WriterLimit : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tramvel-writer-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    target = dir / "w.form.json";
    // Not a form at all; it is only compared byte for byte after a refused save.
    std::ofstream(target) << "old content";
  }
  void TearDown() override { fs::remove_all(dir); }

  // A form whose one control holds the pictures.
  static FormDocument withPictures(const std::vector<std::shared_ptr<host::Picture>>& pictures) {
    FormDocument d;
    d.name = "frmWriter";
    // emplace() creates the property bag and returns a reference into `d`, used only before `d` is
    // returned. With no pictures the pane still gets an empty bag.
    auto& bag =
        d.controls.emplace_back(ControlEntry{WizardPane::controlClass(), "P", 0, 0, 100, 100, {}})
            .properties.emplace();
    // Entries are numbered from 1, which is where P.Picture1 in the expected messages comes from.
    for (size_t i = 0; i < pictures.size(); ++i)
      bag.WriteProperty("Picture" + std::to_string(i + 1), host::Variant::ofObject(pictures[i]));
    return d;
  }
  // Needs the directory as SetUp left it, so call it before any save that succeeds in the same
  // test.
  void expectRefused(const FormDocument& d, const std::string& why) {
    try {
      writeForm(target, d);
      // Unlike FAIL(), this does not return, so the checks of the old file still run.
      ADD_FAILURE() << "saved";
    } catch (const SaveError& e) {
      EXPECT_EQ(std::string(e.what()), target.string() + ": " + why);
    }
    std::ifstream in(target);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "old content");
    // The target must be the only entry, so a failed save may not leave a partly written file
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  }

  fs::path dir, target;
};

TEST_F(WriterLimit, PicturesWithinTheirLimitThatMakeTheFormTooLargeFailTheSave) {
  // Each within the picture file limit; their text together past the form's.
  std::vector<uint8_t> bytes = testing::png(1, 1);
  // Zeros after the image bring it to 25 MiB. Base64 makes 4 characters of 3 bytes, about 33.3 MiB
  // of text: two pass 64 MiB, one does not. The same object is used twice and still counts twice.
  bytes.resize(size_t{25} << 20);
  auto big = host::Picture::make(host::PictureFormat::Png, bytes, 1, 1);
  expectRefused(withPictures({big, big}),
                "the form would take more than 64 MiB, the most a form file may hold");
  // One of them fits.
  writeForm(target, withPictures({big}));
  // Reading the file back shows that what the writer lets through, the reader takes.
  EXPECT_EQ(readForm(target, kClasses).controls.size(), 1u);
}

TEST_F(WriterLimit, APictureTheReaderWouldSkipFailsTheSave) {
  // Picture::make takes the size as given, so the refusal has to come from the save.
  auto wide = host::Picture::make(host::PictureFormat::Png, testing::png(16385, 1), 16385, 1);
  expectRefused(withPictures({wide}),
                "P.Picture1 cannot be saved: Invalid picture: 16385 x 1 pixels is larger than "
                "16384 a side");
  // PNG bytes labelled as GIF: the save compares the label with the data.
  auto wrong = host::Picture::make(host::PictureFormat::Gif, testing::png(1, 1), 1, 1);
  expectRefused(withPictures({wrong}),
                "P.Picture1 cannot be saved: Invalid picture: the data is a png image, not gif");
}

TEST_F(WriterLimit, NamesPlacesAndCountsTheReaderRefusesFailTheSave) {
  auto pane = [](std::string name) {
    return ControlEntry{WizardPane::controlClass(), std::move(name), 0, 0, 100, 100, {}};
  };
  struct Case {
    const char* name;
    // Puts one fault into a document that could otherwise be saved.
    std::function<void(FormDocument&)> spoil;
    std::string why;
  };
  const Case cases[] = {
      {"FormName", [](FormDocument& d) { d.name = "frm 1"; },
       "the form's name \"frm 1\" is not a name"},
      {"ControlName", [&](FormDocument& d) { d.controls.push_back(pane("1st")); },
       "the control name \"1st\" is not a name"},
      {"SameName", [&](FormDocument& d) { d.controls.push_back(pane("P")); },
       "a second control named P"},
      {"Place", [](FormDocument& d) { d.controls[0].left = NAN; },
       "control P: \"left\" is not a finite number"},
      {"Size", [](FormDocument& d) { d.width = INFINITY; },
       "the form: \"width\" is not a finite number"},
      {"Controls",
       [&](FormDocument& d) {
         // The document already holds P, so adding 200000 makes 200001.
         for (size_t i = 1; i <= kMaxControls; ++i)
           d.controls.push_back(pane("Q" + std::to_string(i)));
       },
       "the form has 200001 controls; a form file holds at most 200000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh document for each case, so that faults do not add up and hide one another.
    FormDocument d = withPictures({});
    c.spoil(d);
    expectRefused(d, c.why);
  }
}

}  // namespace
}  // namespace tramvel::formfile
