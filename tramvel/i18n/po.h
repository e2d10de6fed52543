#pragma once
/// Message catalogs in GNU gettext's PO format, the format translators' tools read and write.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tramvel::i18n {

/// One message of a catalog, with the comments a translator sees.
struct PoEntry {
  std::vector<std::string> translatorComments;  ///< "# ..."
  std::vector<std::string> extractedComments;   ///< "#. ..."
  std::vector<std::string> references;          ///< "#: file:line", one a reference
  std::vector<std::string> flags;               ///< "#, fuzzy, ..."
  std::optional<std::string> context;           ///< msgctxt
  std::string id;                               ///< msgid
  std::string str;                              ///< msgstr (msgstr[0] of a plural message)
  bool obsolete = false;                        ///< "#~": kept for a text that may come back
  uint32_t line = 0;                            ///< where msgid stood in the file read

  bool fuzzy() const;
  void setFuzzy(bool on);
};

/// A catalog's text: the header entry (msgid "") first when there is one.
struct PoFile {
  std::vector<PoEntry> entries;
  /// The header entry, or nullptr.
  const PoEntry* header() const;
};

/// A catalog that is not PO text. what() is "path:line: message".
class PoError : public std::runtime_error {
 public:
  PoError(const std::filesystem::path& path, uint32_t line, const std::string& message);
  uint32_t line() const noexcept { return line_; }

 private:
  uint32_t line_;
};

/// The most bytes a catalog may hold.
inline constexpr size_t kMaxCatalogBytes = size_t{16} << 20;

/// Parses PO text; path names it in messages. Refuses what gettext's own tools refuse:
/// a keyword out of place, a broken string, invalid UTF-8.
PoFile parsePo(std::string_view text, const std::filesystem::path& path);
/// Reads and parses a catalog file.
PoFile readPo(const std::filesystem::path& path);
/// PO text as msgmerge writes it: comments, msgctxt, msgid, msgstr, one entry a paragraph.
std::string formatPo(const PoFile& file);
/// A string as PO quotes it: backslash, quote and control characters escaped.
std::string quotePo(std::string_view text);

}  // namespace tramvel::i18n
