#pragma once
/// The library's own texts (default captions, the property pages, the About box, the design
/// view) in the languages it ships, and the catalogs of a form in the user's languages.

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tramvel/i18n/catalog.h"

namespace tramvel::i18n {

/// The languages whose catalogs ship with the library ("ar", "de", "fr").
std::span<const std::string_view> libraryLanguages();
/// The library's catalog of a language, or nullptr when it ships none.
std::shared_ptr<const Catalog> libraryCatalog(std::string_view language);

/// A form file's name without ".form.json" (or ".json"): "setup" for setup.form.json.
std::string formStem(const std::filesystem::path& formFile);
/// Where the catalogs of a form file live: "po/NAME/" beside FOLDER/NAME.form.json, so that
/// the forms of one folder keep apart catalogs.
std::filesystem::path catalogFolder(const std::filesystem::path& formFile);
/// The catalog file of a form in a language: catalogFolder(form) / "LANG.po".
std::filesystem::path catalogFile(const std::filesystem::path& formFile, std::string_view language);

/// The form's and the library's catalogs for the given languages, best first: each language's
/// form catalog before its library catalog. A form catalog that cannot be read is reported
/// through problems and left out.
Translator translatorFor(const std::filesystem::path& formFile,
                         std::span<const std::string> languages,
                         std::vector<std::string>* problems = nullptr);
/// The library's catalogs alone, for texts that belong to no form.
Translator libraryTranslator(std::span<const std::string> languages);

/// The translator that the library's own windows use (the design view, the About box, the
/// pages): set once by the program that shows them, empty (untranslated) until then.
const Translator& uiTranslator();
void setUiTranslator(Translator t);
/// A text of the library's own, in the user's language.
std::string tr(std::string_view text);
std::string tr(std::string_view context, std::string_view text);

}  // namespace tramvel::i18n
