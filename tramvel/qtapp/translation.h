#pragma once
/// A running form in its user's language: the texts the host's widgets show come from the
/// form's catalogs (po/NAME/LANG.po beside NAME.form.json), then the library's, then the form
/// itself; a right-to-left language lays the application out mirrored.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tramvel/qt/qt_host.h"

namespace tramvel::qt {

/// Shows the texts of the form file in the user's language on the forms the host creates
/// from now on: locale names the language ("de", "ar_EG"; "C" for the form's own texts), or
/// the environment is read as gettext reads it (LANGUAGE, LC_ALL, LC_MESSAGES, LANG). The
/// library's own windows (the About box, message boxes, the design view) take the same
/// language. Returns the language whose catalog is used first, "" when untranslated; a
/// catalog that cannot be read is left out and said in problems.
std::string showInLanguage(Host& host, const std::filesystem::path& formFile,
                           std::optional<std::string_view> locale = std::nullopt,
                           std::vector<std::string>* problems = nullptr);

/// The library's own windows in the user's language (the design view, its property pages, the
/// About box), while the forms of the host show their own texts as the developer wrote them.
std::string showLibraryInLanguage(Host& host,
                                  std::optional<std::string_view> locale = std::nullopt);

}  // namespace tramvel::qt
