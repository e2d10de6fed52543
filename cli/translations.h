#pragma once
// The texts of a form that a user reads, as catalogs hold them: extracted from the form file
// (and the strings that its code marks with _("...")), merged into the catalogs beside the
// form, and checked against them.

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tramvel/i18n/po.h"

namespace tramvel::cli::translations {

/// One text of a form: where it stands and what shows it.
struct FormText {
  std::string control;    ///< the control's name ("" for a string of the form's code)
  std::string property;   ///< "Caption", "ToolTipText", "List", ...
  std::string container;  ///< the pane or frame it stands on, "" for the form
  std::string pane;       ///< the outermost container it stands in, "" for the form
  std::string text;
  std::string file;  ///< the file it stands in, as the form names it
  uint32_t line = 0, column = 0;
  /// "CONTROL.PROPERTY", the context a translator sees; "" for a string of the form's code.
  std::string context() const;
};

/// The form's texts in file order. Throws formfile::FormError for a file that is not JSON.
std::vector<FormText> formTexts(const std::filesystem::path& formFile);

/// The catalog template of the texts: one message a context and text, with every place.
i18n::PoFile makeTemplate(const std::vector<FormText>& texts);

struct MergeCounts {
  size_t translated = 0, fuzzy = 0, untranslated = 0, obsolete = 0;
};
/// The catalog brought up to the template, as msgmerge does: translations kept by context and
/// text; a text changed under the same context keeps its old translation marked fuzzy; messages
/// no longer in the template kept as obsolete.
i18n::PoFile merge(const i18n::PoFile& catalog, const i18n::PoFile& pot, MergeCounts* counts);

/// Writes check's warnings about the form's catalogs: a text without a translation, a
/// translation of a text the form no longer has, two controls on one pane that take the same
/// access key. Returns how many were written.
size_t checkCatalogs(const std::filesystem::path& formFile, std::ostream& out);

/// The paragraph of --help on --locale, for the commands that show a form to a user.
inline constexpr std::string_view kLocaleHelp =
    "--locale LANG shows the form's texts in LANG (\"de\", \"fr\", \"ar\"; \"C\" for the form's\n"
    "own), from the form's catalogs po/NAME/LANG.po beside NAME.form.json and the library's;\n"
    "without it the user's language is taken from LANGUAGE, LC_ALL, LC_MESSAGES and LANG.\n"
    "A right-to-left language (Arabic, Hebrew, ...) mirrors the window. What the controls\n"
    "hold and save never changes.\n";

/// Takes "--locale LANG" (or --locale=LANG) out of args. False, with the usage error written,
/// when LANG is missing or is no language name.
bool takeLocale(std::string_view command, std::vector<std::string_view>& args,
                std::optional<std::string>& locale, std::string_view help, std::ostream& err);

}  // namespace tramvel::cli::translations
