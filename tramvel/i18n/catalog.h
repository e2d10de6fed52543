#pragma once
/// Translations looked up by the text a user reads, in the user's languages, each text falling
/// back on its own to the next catalog and in the end to the text itself.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tramvel/i18n/po.h"

namespace tramvel::i18n {

/// The translations of one language.
class Catalog {
 public:
  /// Takes the translated, non-fuzzy, non-obsolete messages of a PO file.
  static Catalog fromPo(const PoFile& file, std::string language);

  void add(std::string_view context, std::string_view id, std::string_view str);
  /// The translation of id in context; without one there, the translation of id in the one
  /// context that has it, or in the message without a context; nullptr when there is none.
  const std::string* find(std::string_view context, std::string_view id) const;
  const std::string& language() const { return language_; }
  bool empty() const { return byKey_.empty(); }

 private:
  std::string language_;
  std::unordered_map<std::string, std::string> byKey_;  ///< context '\4' id, as gettext keys them
  /// id -> translation when every context of id agrees on it (else absent).
  std::unordered_map<std::string, std::string> byId_;
  std::unordered_map<std::string, bool> ambiguous_;
};

/// The catalogs in force, first asked first: a form's own, then the library's.
class Translator {
 public:
  void append(std::shared_ptr<const Catalog> catalog);
  /// The text as the user reads it: translated where a catalog has it, else as it is.
  std::string operator()(std::string_view context, std::string_view text) const;
  std::string operator()(std::string_view text) const { return (*this)({}, text); }
  bool empty() const { return catalogs_.empty(); }
  /// The language of the first catalog, or "" without one.
  std::string language() const;

 private:
  std::vector<std::shared_ptr<const Catalog>> catalogs_;
};

}  // namespace tramvel::i18n
