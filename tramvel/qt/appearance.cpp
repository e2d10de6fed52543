// Colours, fonts and pictures of the Qt host.

#include "tramvel/qt/appearance.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <QBuffer>
#include <QByteArray>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>

#include "tramvel/host/error.h"

namespace tramvel::qt {

namespace {

// Converts host colours, fonts and pictures to Qt's types and back. Colours go by bit layout and a
// palette table, and fonts field by field, starting from the application's font. Both picture
// functions read a memory buffer through a Qt image reader under the same side and allocation
// limits, but decodePicture returns the pixels or a null image, while loadPictureFile keeps the
// file's own bytes and raises host errors. The only state kept between calls is a cache of which
// font families the desktop has.
constexpr uint32_t kSystemBit = 0x80000000;

// The group is stored beside the role because some indexes differ only in it: 2 and 3 are both
// Highlight, one Active and one Inactive.
struct SystemColour {
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};
// The host's system colour indexes, in index order, as palette roles.
constexpr std::array<SystemColour, 25> kSystemColours{{
    {QPalette::Active, QPalette::Mid},                // 0 scroll bar
    {QPalette::Active, QPalette::Dark},               // 1 desktop
    {QPalette::Active, QPalette::Highlight},          // 2 active title bar
    {QPalette::Inactive, QPalette::Highlight},        // 3 inactive title bar
    {QPalette::Active, QPalette::Window},             // 4 menu bar
    {QPalette::Active, QPalette::Base},               // 5 window background
    {QPalette::Active, QPalette::Shadow},             // 6 window frame
    {QPalette::Active, QPalette::WindowText},         // 7 menu text
    {QPalette::Active, QPalette::Text},               // 8 window text
    {QPalette::Active, QPalette::HighlightedText},    // 9 title bar text
    {QPalette::Active, QPalette::Window},             // 10 active border
    {QPalette::Inactive, QPalette::Window},           // 11 inactive border
    {QPalette::Active, QPalette::Mid},                // 12 application workspace
    {QPalette::Active, QPalette::Highlight},          // 13 highlight
    {QPalette::Active, QPalette::HighlightedText},    // 14 highlighted text
    {QPalette::Active, QPalette::Button},             // 15 button face
    {QPalette::Active, QPalette::Dark},               // 16 button shadow
    {QPalette::Disabled, QPalette::Text},             // 17 grey text
    {QPalette::Active, QPalette::ButtonText},         // 18 button text
    {QPalette::Inactive, QPalette::HighlightedText},  // 19 inactive title bar text
    {QPalette::Active, QPalette::Light},              // 20 3D highlight
    {QPalette::Active, QPalette::Shadow},             // 21 3D dark shadow
    {QPalette::Active, QPalette::Midlight},           // 22 3D light
    {QPalette::Active, QPalette::ToolTipText},        // 23 tool tip text
    {QPalette::Active, QPalette::ToolTipBase},        // 24 tool tip background
}};

// The hint Qt's reader gets for a stored format. None gives a null pointer, which becomes an empty
// hint, so the reader goes by the content alone.
const char* formatHint(host::PictureFormat f) {
  switch (f) {
    case host::PictureFormat::Png:
      return "png";
    case host::PictureFormat::Bmp:
      return "bmp";
    case host::PictureFormat::Gif:
      return "gif";
    case host::PictureFormat::Jpeg:
      return "jpeg";
    case host::PictureFormat::Ico:
      return "ico";
    case host::PictureFormat::None:
      break;
  }
  return nullptr;
}

// Whether the desktop has the family; asked once a name, as the font database is slow to ask.
bool installed(const std::string& family) {
  // Lives as long as the process, so each name keeps its first answer even if fonts are installed
  // later.
  static std::map<std::string, bool, std::less<>> known;
  auto it = known.find(family);
  if (it == known.end())
    it = known.emplace(family, QFontDatabase::hasFamily(QString::fromStdString(family))).first;
  return it->second;
}

}  // namespace

QColor toQColor(uint32_t colour, const QPalette& palette) {
  if (colour & kSystemBit) {
    // Only the low byte picks the entry: 0x8000000F is index 15, the button face. Index 25 and
    // above fall through to the window colour.
    uint32_t index = colour & 0xFF;
    if (index < kSystemColours.size()) {
      const SystemColour& s = kSystemColours[index];
      return palette.color(s.group, s.role);
    }
    return palette.color(QPalette::Window);
  }
  // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

uint32_t fromQColor(const QColor& c) {
  // The reverse packing, with alpha dropped. The top byte stays zero, so the result is never taken
  // for a system colour.
  return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 |
         static_cast<uint32_t>(c.blue()) << 16;
}

QFont toQFont(const host::Font& font) {
  // Starting from the application's font leaves its family in place when the requested one is not
  // installed.
  QFont f = QGuiApplication::font();
  // Qt accepts only point sizes above zero, so a zero or negative size becomes 8.25.
  double size = font.size > 0 ? font.size : 8.25;
  // The application's own family needs no asking: the font database resolves a name as an
  // alias through the whole desktop configuration.
  const QString family = QString::fromStdString(font.name);
  if (family.compare(f.family(), Qt::CaseInsensitive) != 0 && installed(font.name))
    f.setFamilies({family});
  f.setPointSizeF(size);
  // Bold raises the weight to at least 700 but never lowers it: bold with 400 gives 700, bold with
  // 900 stays 900.
  int weight = font.bold ? std::max<int>(font.weight, 700) : font.weight;
  // Keeps an unset weight of 0, or one out of range, within Qt's named weights: 0 becomes 100.
  f.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  f.setStrikeOut(font.strikethrough);
  return f;
}

std::shared_ptr<host::Font> fromQFont(const QFont& font, double twipsPerPixel) {
  double points = font.pointSizeF();
  // Qt reports -1 points for a font sized in pixels. A point is 20 twips, so 16 pixels at 15 twips
  // each are 240 twips, or 12 points.
  if (points <= 0) points = font.pixelSize() * twipsPerPixel / 20;
  auto f = host::Font::make(font.family().toStdString(), points);
  f->weight = static_cast<int16_t>(font.weight());
  // Matches the 700 threshold in toQFont: a weight of 600 is kept as a weight but is not bold.
  f->bold = font.weight() >= QFont::Bold;
  f->italic = font.italic();
  f->underline = font.underline();
  f->strikethrough = font.strikeOut();
  return f;
}

QImage decodePicture(const host::Picture& picture) {
  if (picture.isEmpty() || picture.data().empty()) return {};
  QByteArray bytes(reinterpret_cast<const char*>(picture.data().data()),
                   static_cast<qsizetype>(picture.data().size()));
  // The buffer refers to the byte array and the reader to the buffer, so both must outlive the
  // reading.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, formatHint(picture.format()));
  reader.setAllocationLimit(kAllocationLimitMb);
  // Asked before decoding, so that a picture declaring too large a side is turned away before its
  // pixels are read.
  QSize size = reader.size();
  if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide) return {};
  QImage image;
  if (!reader.read(&image)) return {};
  return image;
}

std::shared_ptr<host::Picture> loadPictureFile(const std::filesystem::path& path) {
  // A picture file is small; anything past this is refused before it is read.
  constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
  std::error_code ec;
  // The error-code overload reports a missing file through ec instead of throwing, so the caller
  // gets error 53 and not a filesystem exception.
  auto bytes = std::filesystem::file_size(path, ec);
  if (ec) host::raise(53, "Tramvel", "File not found: " + path.string());
  // The limit is 67,108,864 bytes; a file of exactly that size still passes.
  if (bytes > kMaxFileBytes) host::raise(481, "Tramvel", "Invalid picture: " + path.string());
  std::ifstream in(path, std::ios::binary);
  if (!in) host::raise(53, "Tramvel", "File not found: " + path.string());
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  // A copy for the reader, which leaves the vector free to be moved into the picture at the end.
  QByteArray raw(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
  QBuffer buffer(&raw);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAllocationLimit(kAllocationLimitMb);
  // No hint is given, so the format comes from the content and the file's extension plays no part.
  // It is asked before the read, while the reader can still detect it.
  QByteArray fmt = reader.format().toLower();
  host::PictureFormat format = host::PictureFormat::None;
  if (fmt == "png")
    format = host::PictureFormat::Png;
  else if (fmt == "bmp")
    format = host::PictureFormat::Bmp;
  else if (fmt == "gif")
    format = host::PictureFormat::Gif;
  else if (fmt == "jpeg" || fmt == "jpg")
    format = host::PictureFormat::Jpeg;
  else if (fmt == "ico")
    format = host::PictureFormat::Ico;
  QSize size = reader.size();
  QImage image;
  // The order matters: the image is decoded only once the format is known and the sides are within
  // limits.
  if (format == host::PictureFormat::None || size.width() > kMaxPictureSide ||
      size.height() > kMaxPictureSide || !reader.read(&image))
    host::raise(481, "Tramvel", "Invalid picture: " + path.string());
  // The decoded image proves that the bytes are readable and supplies the width and height; the
  // picture itself holds the original file bytes.
  return host::Picture::make(format, std::move(data), image.width(), image.height());
}

}  // namespace tramvel::qt
