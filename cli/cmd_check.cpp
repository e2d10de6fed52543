// tramvel check: loads a form at run time, lists what loading skipped and warns about faults of
// the wizard's flow.

#include <ostream>
#include <set>
#include <string>
#include <tuple>

#include "cli/command.h"
#include "cli/translations.h"
#include "play/flow.h"
#include "play/format.h"
#include "play/headless_form.h"
#include "tramvel/formfile/file_layer.h"
#include "tramvel/formfile/form_file.h"

namespace tramvel::cli {

namespace {

// Printed whole by --help and passed along with each usage error. It spells out the line formats
// and exit statuses that run produces, so the two have to change together.
constexpr std::string_view kHelp =
    "usage: tramvel check FORM [--strict]\n"
    "\n"
    "Loads FORM as a running form loads it and lists, one a line, each saved entry that loading\n"
    "skipped and why:\n"
    "  CTL.ENTRY: error N (SOURCE): DESCRIPTION\n"
    "  CTL.ENTRY: not a saved setting of TYPE\n"
    "then checks the wizard's flow and prints a warning for each fault found in it:\n"
    "  FORM:LINE:COLUMN: warning: CTL.PROPERTY: MESSAGE\n"
    "for two panes of one PaneIndex (the frame never shows the second), a frame that manages no\n"
    "pane (the wizard shows no step), a Back or Next target that names no pane on a step where\n"
    "that button is enabled and visible, a pane that no path of Next and Back from the first\n"
    "shown pane reaches, no finish step within reach, and a finish step whose Next button is\n"
    "disabled or hidden. Every frame of a form shows the same panes: each fault is warned\n"
    "about once, a pane when no frame reaches it, and a frame when no finish step is within\n"
    "its reach. LINE:COLUMN is where the property's value stands in FORM, or the control when\n"
    "the file does not hold the property.\n"
    "When the form has translations (po/NAME/LANG.po beside NAME.form.json, see tramvel\n"
    "strings), it warns about each text that a catalog does not translate, each translation of\n"
    "a text that the form no longer holds, and two controls of one pane (the wizard's buttons\n"
    "included) that a translation gives the same access key:\n"
    "  FORM:LINE:COLUMN: warning: CTL.PROPERTY: \"TEXT\" has no translation in CATALOG\n"
    "  CATALOG:LINE: warning: CTL.PROPERTY: \"TEXT\" is no longer in the form (a stale "
    "translation)\n"
    "  CATALOG:LINE: warning: CTL.PROPERTY: access key \"K\" is also CTL's on PANE\n"
    "A form with a code file has it compiled (not run): code that does not compile prints\n"
    "  CODE:LINE: error: MESSAGE\n"
    "and a function whose name reads as a handler that nothing calls (CONTROL_EVENT with a\n"
    "control the form does not hold, or an event its class does not raise) prints\n"
    "  CODE:LINE: warning: FUNCTION: MESSAGE\n"
    "A code file that cannot be read is a warning at the place where FORM names it.\n"
    "Names and texts are printed escaped (\\\\, \\n, \\t, \\x1b, ...).\n"
    "\n"
    "Exit status 0 when the form loads (whatever was listed), 1 when it is not a form or, with\n"
    "--strict, when anything was listed, warned about or did not compile, 2 on a usage error.\n";

// Goes from the cheapest refusal to the deepest check: arguments, loading, skipped entries, flow,
// catalogs, code. Only a usage error or a form that does not load ends it early; everything later
// is written to out and counted, and the count matters at the very end.
int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  using play::escape;
  std::string path;
  bool strict = false;
  // Arguments are taken in order, so --help wins over a mistake that comes after it but not over
  // one before it.
  for (std::string_view a : args) {
    if (a == "--help" || a == "-h") {
      out << kHelp;
      return kOk;
    }
    if (a == "--strict") {
      strict = true;
      continue;
    }
    // A lone "-" is not taken for an option, but for the form's path.
    if (a.size() > 1 && a[0] == '-') return usageError("check", unknownOption(a), kHelp, err);
    if (!path.empty()) return usageError("check", extraArgument(a), kHelp, err);
    path = std::string(a);
  }
  if (path.empty()) {
    return usageError("check", "no form file given", kHelp, err);
  }
  play::LoadedForm loaded;
  // Stays empty when the read fails. It serves only to find places in the file; the form itself is
  // loaded from the path.
  std::string text;
  try {
    // For the places of the flow's warnings; a file that cannot be read is refused below.
    text = formfile::systemFiles().read(path, formfile::kMaxFormBytes);
  } catch (const formfile::FileError&) {
  }
  try {
    // Both kinds of failure below give kRefused with or without --strict, as there is no form left
    // to check.
    loaded = play::loadHeadless(path, /*userMode=*/true);
  } catch (const formfile::FormError& e) {
    err << "tramvel check: " << escape(e.what()) << "\n";
    return kRefused;
  } catch (const host::Error& e) {
    err << "tramvel check: " << escape(path) << ": cannot load: " << play::formatError(e) << "\n";
    return kRefused;
  }
  // Counts what is listed from here on, starting with the skipped entries. Each later check has to
  // add its own findings, or --strict would let them pass.
  size_t reported = loaded.skipped.size();
  for (const auto& s : loaded.skipped) {
    // Names come from the form, so they are escaped: a line break in one prints as \n and the
    // listing keeps to one entry a line.
    out << escape(s.control) << '.' << escape(s.entry) << ": ";
    // An entry with an error is printed with it; one without is reported as no setting of the
    // control's type, as in "Text1.Foo: not a saved setting of TextBox".
    if (s.error) {
      out << play::formatError(*s.error) << '\n';
    } else {
      // The skipped entry may name a control that the loaded form does not hold, hence the
      // fallback wording.
      auto control = loaded.form->control(s.control);
      out << "not a saved setting of " << (control ? escape(control->TypeName()) : "this control")
          << '\n';
    }
  }

  flow::Positions positions(text);
  // Frames of one form share their panes, so the same fault can turn up once for each frame. The
  // key is control, property and message together: two different messages about one property are
  // both printed.
  std::set<std::tuple<std::string, std::string, std::string>> said;
  // Tells checkFlow whether the file's own text holds a PaneIndex for the pane, which the loaded
  // form alone is not asked for.
  auto saved = [&](std::string_view pane) { return positions.has(pane, "PaneIndex"); };
  for (const flow::Warning& w : flow::checkFlow(flow::readFlow(*loaded.form), saved)) {
    // A repeat is dropped before it is printed or counted.
    if (!said.insert({w.control, w.property, w.message}).second) continue;
    formfile::Position at = positions.at(w.control, w.property);
    out << escape(path) << ':' << at.line << ':' << at.column << ": warning: " << escape(w.control)
        << '.' << escape(w.property) << ": " << escape(w.message) << '\n';
    ++reported;
  }
  try {
    // Prints its own lines to out and gives back how many to add to the count.
    reported += translations::checkCatalogs(path, out);
  } catch (const formfile::FormError&) {
  } catch (const formfile::FileError&) {
    // The form loaded above: a file that cannot be read again now has nothing more to say.
  }

  // The code: compiled, not run; its handlers read from its text.
  if (auto warning = play::codeWarning(loaded)) {
    // Printed without a prefix of its own, unlike the warnings above, and counted like them.
    out << escape(*warning) << '\n';
    ++reported;
  }
  if (loaded.code) {
    try {
      // Called for its exception alone. When it throws, checkHandlers is not reached, so code that
      // does not compile gives one error line and no handler warnings.
      code::compile(loaded.code->text, loaded.code->name);
      for (const code::HandlerWarning& w : code::checkHandlers(loaded.code->text, *loaded.form)) {
        out << escape(loaded.code->name) << ':' << w.line << ": warning: " << escape(w.function)
            << ": " << escape(w.message) << '\n';
        ++reported;
      }
    } catch (const code::CompileError& e) {
      out << escape(e.file()) << ':' << e.line() << ": error: " << escape(e.message()) << '\n';
      ++reported;
    }
  }
  // With two entries skipped and nothing else found, reported is 2: kRefused under --strict, kOk
  // without it. A compile error on its own is treated the same way.
  return strict && reported > 0 ? kRefused : kOk;
}

// run is local to this file, so this object is what hands it out, under the name typed on the
// command line.
const Registration reg{
    {"check", "Load a form and list the saved entries that loading skipped", &run}};

}  // namespace
}  // namespace tramvel::cli
