/*
 * Builds the lookup tables of one language from PO messages and asks a chain of catalogs for each
 * text. Catalog::add fills one map by context and id together and one by id alone; find tries the
 * exact context, then no context, then the id alone. Translator takes the first catalog that
 * answers and otherwise returns the text itself.
 */
#include "tramvel/i18n/catalog.h"

namespace tramvel::i18n {

namespace {
std::string key(std::string_view context, std::string_view id) {
  std::string k(context);
  k += '\4';
  k += id;
  return k;
}
}  // namespace

Catalog Catalog::fromPo(const PoFile& file, std::string language) {
  Catalog c;
  c.language_ = std::move(language);
  for (const auto& e : file.entries) {
    if (e.obsolete || e.fuzzy() || e.id.empty() || e.str.empty()) continue;
    c.add(e.context.value_or(""), e.id, e.str);
  }
  return c;
}

void Catalog::add(std::string_view context, std::string_view id, std::string_view str) {
  byKey_[key(context, id)] = std::string(str);
  std::string i(id);
  // operator[] enters a new id as false. Once two translations disagree the mark stays true, so a
  // later one cannot bring the id back: "Open" as "Öffnen" and then "Offen" leaves byId_ without
  // "Open".
  if (ambiguous_[i]) return;
  auto [it, fresh] = byId_.try_emplace(i, str);
  if (!fresh && it->second != str) {
    byId_.erase(it);
    ambiguous_[i] = true;
  }
}

const std::string* Catalog::find(std::string_view context, std::string_view id) const {
  if (auto it = byKey_.find(key(context, id)); it != byKey_.end()) return &it->second;
  if (auto it = byKey_.find(key({}, id)); it != byKey_.end()) return &it->second;
  if (auto it = byId_.find(std::string(id)); it != byId_.end()) return &it->second;
  return nullptr;
}

void Translator::append(std::shared_ptr<const Catalog> catalog) {
  if (catalog && !catalog->empty()) catalogs_.push_back(std::move(catalog));
}

std::string Translator::operator()(std::string_view context, std::string_view text) const {
  if (text.empty()) return {};
  for (const auto& c : catalogs_)
    if (const std::string* s = c->find(context, text)) return *s;
  return std::string(text);
}

std::string Translator::language() const {
  return catalogs_.empty() ? std::string() : catalogs_.front()->language();
}

}  // namespace tramvel::i18n
