// tramvel strings: the texts of a form that a user reads, as a catalog template for translators,
// and the form's catalogs brought up to date with it.

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>

#include "cli/command.h"
#include "cli/translations.h"
#include "play/format.h"
#include "tramvel/formfile/file_layer.h"
#include "tramvel/formfile/form_file.h"
#include "tramvel/i18n/library.h"

namespace tramvel::cli {

namespace {

constexpr std::string_view kHelp =
    "usage: tramvel strings FORM [-o FILE.pot]\n"
    "       tramvel strings FORM --update\n"
    "\n"
    "Extracts every text of FORM that a user reads (the form's caption; each control's Caption\n"
    "and ToolTipText; list items; the wizard's button captions BackButtonCaption,\n"
    "NextButtonCaption, CancelCaption, FinishCaption; and the strings that the form's code\n"
    "marks with _(\"...\")) as a GNU gettext catalog template: one message a text with its\n"
    "control and property as context (msgctxt \"lblFolder.Caption\") and its place as a\n"
    "reference comment. It goes to standard output, or to FILE.pot with -o.\n"
    "\n"
    "Translations live beside the form: po/NAME/LANG.po for NAME.form.json (po/setup/de.po).\n"
    "`tramvel run` and `tramvel render` show the texts of the user's language (LANGUAGE,\n"
    "LC_ALL, LC_MESSAGES, LANG, or --locale LANG), each text falling back to the library's own\n"
    "catalog and then to the form's own text; what the controls hold and save never changes.\n"
    "\n"
    "--update writes the template to po/NAME/NAME.pot and merges it into each po/NAME/*.po as\n"
    "msgmerge does (a translation is kept by context and text; a changed text keeps its old\n"
    "translation marked fuzzy; a text no longer in the form is kept as an obsolete #~ message),\n"
    "printing one line a catalog:\n"
    "  updated: CATALOG: N translated, N fuzzy, N untranslated, N obsolete\n"
    "\n"
    "Exit status 0 when written, 1 when FORM is not a form or a file cannot be read or written,\n"
    "2 on a usage error.\n";

// Takes the stream first, unlike the shared usageError, and adds this command's name and help. It
// escapes why itself, so callers pass arguments as they were typed.
int usageError(std::ostream& err, const std::string& why) {
  err << "tramvel strings: " << play::escape(why) << "\n" << kHelp;
  return kUsage;
}

// Brings the catalogs up to date in two passes: the first reads and merges all of them in memory,
// the second writes the template and then each catalog.
int update(const std::filesystem::path& form, const i18n::PoFile& pot, std::ostream& out,
           std::ostream& err) {
  std::filesystem::path folder = i18n::catalogFolder(form);
  std::error_code ec;
  // A folder that already exists is no error. One that is created here stays even if a later step
  // is refused.
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    err << "tramvel strings: " << play::escape(folder.string()) << ": " << ec.message() << "\n";
    return kRefused;
  }
  auto& files = formfile::systemFiles();
  // The template takes the name of its folder: po/setup gives po/setup/setup.pot.
  std::filesystem::path templ = folder / (folder.filename().string() + ".pot");
  std::vector<std::filesystem::path> catalogs;
  // The extension is compared whole, so the .pot template in the same folder is not taken for a
  // catalog.
  for (const auto& f : std::filesystem::directory_iterator(folder, ec))
    if (f.path().extension() == ".po") catalogs.push_back(f.path());
  // Directory order is unspecified; sorting makes the order of the writes and of the printed lines
  // the same on each run.
  std::sort(catalogs.begin(), catalogs.end());
  // Every catalog is read before any is written, so that one that cannot be read changes
  // nothing.
  std::vector<i18n::PoFile> merged;
  // Parallel to catalogs and merged: index i means the same catalog in all three. A failed merge
  // returns before either push can leave them out of step.
  std::vector<translations::MergeCounts> counts;
  for (const auto& c : catalogs) {
    try {
      translations::MergeCounts n;
      merged.push_back(translations::merge(i18n::readPo(c), pot, &n));
      counts.push_back(n);
    } catch (const i18n::PoError& e) {
      err << "tramvel strings: " << play::escape(e.what()) << "\n";
      return kRefused;
    }
  }
  try {
    // Each save is atomic by itself, but the set is not: if the third catalog fails, the template
    // and the first two stay updated.
    formfile::saveAtomically(files, templ, i18n::formatPo(pot));
    for (size_t i = 0; i < catalogs.size(); ++i) {
      formfile::saveAtomically(files, catalogs[i], i18n::formatPo(merged[i]));
      const auto& n = counts[i];
      // Printed only after its own save has succeeded, so the lines on out name exactly the
      // catalogs that were written, even when a later one fails.
      out << "updated: " << play::escape(catalogs[i].string()) << ": " << n.translated
          << " translated, " << n.fuzzy << " fuzzy, " << n.untranslated << " untranslated, "
          << n.obsolete << " obsolete\n";
    }
  } catch (const formfile::FileError& e) {
    err << "tramvel strings: " << play::escape(e.what()) << "\n";
    return kRefused;
  }
  return kOk;
}

// Reads the arguments, builds the template once, and then hands it to update(), to standard output
// or to the -o file. The form's texts are extracted before anything is written, so a form that is
// refused leaves the files as they were.
int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  std::string path, output;
  bool updating = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (a == "--help" || a == "-h") {
      out << kHelp;
      return kOk;
    }
    if (a == "--update") {
      updating = true;
    } else if (a == "-o") {
      // The next argument is taken as the file name whatever it looks like, even if it begins with
      // a dash.
      if (++i == args.size()) return usageError(err, "-o needs a file");
      output = std::string(args[i]);
    } else if (a.size() > 1 && a[0] == '-') {
      return usageError(err, "unknown option '" + std::string(a) + "'");
    } else if (path.empty()) {
      path = std::string(a);
    } else {
      return usageError(err, "unexpected argument '" + std::string(a) + "'");
    }
  }
  if (path.empty()) return usageError(err, "no form file given");
  // Tested after the loop, so the two options are refused together in either order.
  if (updating && !output.empty()) return usageError(err, "--update writes its own files: no -o");
  i18n::PoFile pot;
  try {
    pot = translations::makeTemplate(translations::formTexts(path));
  } catch (const formfile::FormError& e) {
    // Printed without the path, unlike the FileError below, where the path is put in front of the
    // message.
    err << "tramvel strings: " << play::escape(e.what()) << "\n";
    return kRefused;
  } catch (const formfile::FileError& e) {
    err << "tramvel strings: " << play::escape(path) << ": " << play::escape(e.what()) << "\n";
    return kRefused;
  }
  if (updating) return update(path, pot, out, err);
  // An empty name, as from -o "", counts as no -o and also goes to standard output.
  if (output.empty()) {
    out << i18n::formatPo(pot);
    return kOk;
  }
  try {
    // Goes through a whole-file replacement, so a failed write does not leave half a template
    // under the chosen name.
    formfile::saveAtomically(formfile::systemFiles(), output, i18n::formatPo(pot));
  } catch (const formfile::FileError& e) {
    err << "tramvel strings: " << play::escape(e.what()) << "\n";
    return kRefused;
  }
  return kOk;
}

const Registration reg{
    {"strings", "Extract a form's texts for translators, and update its catalogs", &run}};

}  // namespace
}  // namespace tramvel::cli
