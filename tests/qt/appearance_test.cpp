// Colours, fonts and pictures as the Qt host shows them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <fstream>

#include "qt_fixture.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/host/error.h"
#include "tramvel/qt/appearance.h"
#include "tramvel/qt/qt_host.h"

namespace tramvel::qt {
namespace {

// Checks how the Qt host turns the host model's colours, fonts and pictures into Qt's own. Colours
// are compared with palette roles and fonts with what QFontInfo resolves, so the font tests depend
// on the faces installed where they run. Tests that change the application's font do so through a
// guard that puts the old one back, because that font is shared by the whole process. Picture
// tests build their input in memory or in a temporary folder, good input first, then input that
// must be refused.
struct SystemCase {
  uint32_t colour;
  QPalette::ColorRole role;
};
class SystemColours : public ::testing::TestWithParam<SystemCase> {};

TEST_P(SystemColours, MapToThePalette) {
  // Both sides of the comparison read the same palette, so the test checks which role a colour
  // picks, not the shade the desktop gives it.
  QPalette p = QApplication::palette();
  EXPECT_EQ(toQColor(GetParam().colour, p), p.color(QPalette::Active, GetParam().role));
}

// Each value has its top bit set and an index in the low byte: 0x8000000F has index 0x0F and must
// come out as the Button role.
INSTANTIATE_TEST_SUITE_P(Frame, SystemColours,
                         ::testing::Values(SystemCase{0x8000000F, QPalette::Button},
                                           SystemCase{0x80000010, QPalette::Dark},
                                           SystemCase{0x80000012, QPalette::ButtonText},
                                           SystemCase{0x80000014, QPalette::Light},
                                           SystemCase{0x8000000E, QPalette::HighlightedText},
                                           SystemCase{0x80000005, QPalette::Base}));

TEST(Colours, PlainValuesAreBlueGreenRed) {
  QPalette p;
  EXPECT_EQ(toQColor(0x000000FF, p), QColor(255, 0, 0));
  EXPECT_EQ(toQColor(0x00808080, p), QColor(128, 128, 128));
  EXPECT_EQ(toQColor(0x00FF0000, p), QColor(0, 0, 255));
  // Red 1 goes to the low byte, green 2 to the next and blue 3 to the third, which gives
  // 0x00030201.
  EXPECT_EQ(fromQColor(QColor(1, 2, 3)), 0x00030201u);
  // An index past the table does not crash and gives a colour of the palette.
  EXPECT_EQ(toQColor(0x800000FF, p), p.color(QPalette::Window));
}

TEST(Fonts, TheAmbientFontMapsToAnInstalledFaceThatFitsTheButtons) {
  QFont f = toQFont(*host::Font::make("MS Sans Serif", 8.25));
  EXPECT_TRUE(QFontInfo(f).family().startsWith("DejaVu Sans"))
      << QFontInfo(f).family().toStdString();
  // QFontMetrics counts the ampersand as a character, so the caption measures a little wider than
  // it shows.
  QFontMetrics m(f);
  // cmdNext is 1125 x 345 twips: 75 x 23 pixels at 96 DPI.
  EXPECT_LT(m.horizontalAdvance("&Finish"), 75 - 8);
  // Of the button's 23 pixels 6 are left for its frame, so a line must be less than 17 high.
  EXPECT_LT(m.height(), 23 - 6);
}

// The application's font for the span of a test.
class AppFont {
 public:
  explicit AppFont(const QFont& f) : old_(QApplication::font()) { QApplication::setFont(f); }
  // Runs also when an ASSERT leaves the test early, so later tests find the font they started
  // with.
  ~AppFont() { QApplication::setFont(old_); }

 private:
  QFont old_;
};

TEST(Fonts, AFamilyTheDesktopLacksShowsInTheApplicationsFamilyAtTheStoredSize) {
  // Two families are tried, since a fallback fixed to one face would pass with that face alone.
  for (const char* family : {"DejaVu Sans", "DejaVu Serif"}) {
    SCOPED_TRACE(family);
    // 11 differs from the stored 8.25, so the size check below tells which of the two was taken.
    AppFont app(QFont(family, 11));
    for (const char* missing : {"MS Sans Serif", "No Such Face", "Sans Serif"}) {
      QFont f = toQFont(*host::Font::make(missing, 8.25));
      EXPECT_EQ(QFontInfo(f).family(), family) << missing;
      EXPECT_DOUBLE_EQ(f.pointSizeF(), 8.25) << missing;
    }
    // A family it has stays.
    EXPECT_EQ(QFontInfo(toQFont(*host::Font::make("DejaVu Sans Mono", 10))).family(),
              "DejaVu Sans Mono");
  }
}

TEST(Fonts, ControlsMadeNewTakeTheApplicationsFont) {
  AppFont app(QFont("DejaVu Serif", 11));
  auto host = Host::create();
  ASSERT_TRUE(host->ambientFont);
  EXPECT_EQ(host->ambientFont->name, "DejaVu Serif");
  EXPECT_DOUBLE_EQ(host->ambientFont->size, 11);
  auto form = host->createForm("frmNew", false);
  auto frame = std::static_pointer_cast<WizardControl>(
      form->AddControl(WizardControl::controlClass(), "WizardControl1"));
  frame->InitProperties();
  EXPECT_EQ(frame->Font()->name, "DejaVu Serif");
  EXPECT_EQ(QFontInfo(qtWidget(frame->cmdNext())->font()).family(), "DejaVu Serif");
  // The form is released before flushDeletes, while the host and the font guard still stand.
  form.reset();
  flushDeletes();
}

TEST(Fonts, AttributesCarryOver) {
  auto font = host::Font::make("DejaVu Serif", 12);
  font->bold = true;
  font->italic = true;
  font->underline = true;
  font->strikethrough = true;
  QFont f = toQFont(*font);
  EXPECT_EQ(QFontInfo(f).family(), "DejaVu Serif");
  EXPECT_DOUBLE_EQ(f.pointSizeF(), 12);
  EXPECT_GE(f.weight(), QFont::Bold);
  EXPECT_TRUE(f.italic());
  EXPECT_TRUE(f.underline());
  EXPECT_TRUE(f.strikeOut());
}

using test::pngBytes;

TEST(Pictures, DecodeWithinTheLimits) {
  // Width and height differ, so a swap of the two would show in the size check.
  QImage red(3, 2, QImage::Format_RGB32);
  red.fill(Qt::red);
  auto pic = host::Picture::make(host::PictureFormat::Png, pngBytes(red), 3, 2);
  QImage decoded = decodePicture(*pic);
  ASSERT_FALSE(decoded.isNull());
  EXPECT_EQ(decoded.size(), QSize(3, 2));
  EXPECT_TRUE(decodePicture(*host::Picture::empty()).isNull());

  // A header that claims more than the largest side is refused before any pixel is read.
  auto big = pngBytes(red);
  // Writes v with its highest byte first, as PNG stores integers: 20000 is 0x4E20 and becomes 00
  // 00 4E 20.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) big[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  // IHDR's data starts at byte 16, after the 8-byte signature and the chunk's 4-byte length and
  // 4-byte type.
  put32(16, 20000);  // IHDR width
  put32(20, 20000);  // IHDR height
  EXPECT_TRUE(
      decodePicture(*host::Picture::make(host::PictureFormat::Png, big, 20000, 20000)).isNull());
  EXPECT_TRUE(
      decodePicture(*host::Picture::make(host::PictureFormat::Png, {1, 2, 3}, 1, 1)).isNull());
}

TEST(Pictures, FilesLoadOrFailWithTheirErrors) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::filesystem::path base = dir.path().toStdString();
  QImage img(4, 5, QImage::Format_RGB32);
  img.fill(Qt::blue);
  ASSERT_TRUE(img.save(QString::fromStdString((base / "a.bmp").string()), "BMP"));
  auto pic = loadPictureFile(base / "a.bmp");
  EXPECT_EQ(pic->format(), host::PictureFormat::Bmp);
  EXPECT_EQ(pic->widthPx(), 4);
  EXPECT_EQ(pic->heightPx(), 5);
  EXPECT_GT(pic->Handle(), 0);

  {
    // The inner scope closes the stream, so the text is in the file before it is loaded.
    std::ofstream junk(base / "junk.png");
    junk << "not a picture";
  }
  struct Case {
    const char* file;
    int32_t number;
  };
  // A file that is not there and one that does not decode must stay apart by their error numbers.
  for (const Case& c : {Case{"missing.png", 53}, Case{"junk.png", 481}}) {
    try {
      loadPictureFile(base / c.file);
      // Reached when nothing was thrown; without it a load that wrongly succeeds would pass.
      ADD_FAILURE() << c.file;
    } catch (const host::Error& e) {
      EXPECT_EQ(e.number(), c.number) << c.file;
      EXPECT_EQ(e.source(), "Tramvel");
      EXPECT_NE(e.description().find(c.file), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace tramvel::qt
