// tramvel play: runs a form on the headless host and prints every event and result.

#include <filesystem>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/code_options.h"
#include "cli/command.h"
#include "cli/translations.h"
#include "play/actions.h"
#include "play/format.h"
#include "play/headless_form.h"
#include "play/headless_stage.h"
#include "play/pages.h"
#include "play/script.h"
#include "tramvel/formfile/file_layer.h"
#include "tramvel/formfile/form_file.h"
#include "tramvel/i18n/library.h"
#include "tramvel/i18n/locale.h"

namespace tramvel::cli {

namespace {

using play::escape;

// The whole text goes to stdout for --help, and it is handed over along with each usage error, so
// an option added in parseArguments belongs here too. The last paragraph describes what run
// returns, and the 64 MiB stated for golden files is plain text here while writeGolden works from
// formfile::kMaxFormBytes; a change to either constant or return has to be made in both places.
const std::string kHelp =
    "usage: tramvel play FORM [--design] [--notices] [--strict] [--script FLOW]\n"
    "                         [--golden FILE [--update-golden]] [--embed-pictures]\n"
    "                         [--locale LANG] [--no-code] [--instructions N] ACTION...\n"
    "\n"
    "Opens FORM on the headless host as a running form opens (--design: as the designer opens\n"
    "it), runs the actions in order and prints one line for each event, change notice (with\n"
    "--notices), result and failed action.\n"
    "\n"
    "actions:\n"
    "  next, back, cancel             click cmdNext, cmdBack, cmdCancel of the first frame\n"
    "  click:CTL.WIDGET               click a child widget (dblclick: double-click it)\n"
    "  click:CTL                      click a standard control (a check box, a button, a list,\n"
    "                                 ...) as a user does; dblclick:CTL double-clicks it\n"
    "  type:CTL=TEXT                  type TEXT at the end of a text box or an editable combo\n"
    "                                 box, a character at a time: KeyPress, then Change for each\n"
    "                                 character that goes in (TEXT bare or \"quoted\", UTF-8).\n"
    "                                 KeyAscii is the character's 16-bit code (negative past\n"
    "                                 U+7FFF; a character past U+FFFF goes in without KeyPress);\n"
    "                                 a handler's KeyAscii that is no character fails the action\n"
    "  click:CTL, dblclick:CTL and type:CTL refuse a control that a user cannot reach, with\n"
    "  error 5 (play): CTL cannot be clicked: it is hidden (or: it is disabled; CONTAINER,\n"
    "  which it stands in, is hidden, or disabled)\n"
    "  set:CTL.PROP=VALUE             assign a property\n"
    "  get:CTL.PROP                   print a property; get:CTL.PROP(VALUE,...) an indexed\n"
    "                                 one, e.g. get:lstItems.List(0)\n"
    "  call:CTL.METHOD[(VALUE,...)]   call a method, with arguments in parentheses, e.g.\n"
    "                                 call:lstItems.AddItem(\"a\",0); call:CTL.About prints the\n"
    "                                 About box's lines, then closes it with its Close button:\n"
    "                                   frmAbout.Caption = \"TITLE\"\n"
    "                                   frmAbout.lblVersion = \"Version M.N          Build R\"\n"
    "                                   frmAbout.lblDisclaimer = \"LEGAL NOTICE\"\n"
    "  on:CTL.EVENT:ARG=VALUE[,...]   from now on, set by-reference arguments of the event\n"
    "  off:CTL.EVENT                  remove that handler\n"
    "  once:CTL.EVENT:ACTION          run ACTION inside the next raising of the event\n"
    "  resize:CTL, show:CTL           the host's notifications\n"
    "  dump                           print the visible state of every control and widget;\n"
    "                                 a standard control is one line after its container,\n"
    "                                 indented two spaces a level, with its own visible= and\n"
    "                                 shown= (False while a container it stands in is hidden):\n"
    "                                   chkDocs visible=True shown=False enabled=True ... value=1\n"
    "  save:PATH                      save the form\n"
    "\n"
    "property pages (the designer's \"General\" page of a control):\n"
    "  page:CTL[,CTL...]              open the first control's page for that selection and fill\n"
    "                                 it from the first control; a failed fill prints its error\n"
    "                                 line and the page stays open as the fill left it. Opening\n"
    "                                 another page replaces the open one; opened by a handler\n"
    "                                 while the open page applies, once the apply is done\n"
    "  field:NAME=VALUE               edit a field as the developer does: text for a text box\n"
    "                                 (bare or \"quoted\"), 0 or 1 for a check box, True for an\n"
    "                                 option button (field:optStyle[1]=True)\n"
    "  fields                         print every field in tab order, then whether the page\n"
    "                                 holds changes:\n"
    "                                   ppWizardControl.txtCurrentPaneIndex = \"1\"\n"
    "                                   ppWizardControl.chkUseWizardPanes = 1\n"
    "                                   ppWizardControl.optStyle[0] = True\n"
    "                                   ppWizardControl.Changed = False\n"
    "  apply                          apply the page's fields to the first control\n"
    "  focus, tab                     give the page the focus; press the Tab key\n"
    "  Without an open page these fail with error 91 (play).\n"
    "\n"
    "values: True, False, 42, 2.5, 0x8000000F, \"text\", Nothing, empty, picture:PATH\n"
    "(in \"text\", \\\" is a quote and \\\\ a backslash; printed texts show a line break as\n"
    "\\n)\n"
    "\n"
    "lines besides events and results:\n"
    "  error N (SOURCE): DESCRIPTION  an action failed\n"
    "  skipped: PROCEDURE: error N (SOURCE): DESCRIPTION\n"
    "                                 a guarded procedure skipped a step that failed and went\n"
    "                                 on; counts as a failure. E.g. a Next click nested too\n"
    "                                 deeply is skipped with error 28, and a pane's page applied\n"
    "                                 with its unchanged PaneIndex skips that step with error\n"
    "                                 380, as the uniqueness walk meets the pane itself\n"
    "  failed: [FLOW:LINE: ]ACTION: LINE\n"
    "                                 with --strict, at the end: each failure again, with the\n"
    "                                 action it happened in\n"
    "Names, texts and messages are printed escaped (\\\", \\\\, \\n, \\t, \\x1b, ...), so one\n"
    "line is always one line.\n"
    "\n"
    "On stderr, before the first event, for a picture file that the form names but that is\n"
    "not there, placed as check places its warnings:\n"
    "  FORM:LINE:COLUMN: warning: CTL.PROP: picture file not found: PATH\n"
    "(one that is there but cannot be used: \"picture file not used: PATH: error N (SOURCE):\n"
    "DESCRIPTION\"). The control goes without it, and save: writes the reference back as read.\n"
    "\n"
    "A form with a code file (\"code\" in the form) runs its handlers as a running form does\n"
    "(not with --design): each handler that fails prints on stderr\n"
    "  CODE:LINE: in HANDLER: MESSAGE\n"
    "and its event goes on as if it had no handler; what the code prints goes to stderr too.\n"
    "Code that does not compile refuses the form (exit 1) with CODE:LINE: MESSAGE.\n"
    "\n"
    "options:\n"
    "  --locale LANG                  dump's captions and the About box's lines in LANG (the\n"
    "                                 form's catalogs, then the library's, as 'tramvel run\n"
    "                                 --help' says); values, events and saves stay the form's\n"
    "                                 own texts. Without it play prints them untranslated,\n"
    "                                 whatever the environment says\n"
    "  --embed-pictures               save: writes every picture's data into the form; without\n"
    "                                 it a picture still as it was loaded from a file named in\n"
    "                                 the form is saved as the same file reference\n"
    "  --strict                       a failed action (an error line or a skipped step) or a\n"
    "                                 failed handler fails the run: the failures are listed\n"
    "                                 at the end, exit 4\n"
    "  --script FLOW                  run the actions of the file FLOW after those given as\n"
    "                                 words: one action a line, blank lines and lines starting\n"
    "                                 with # left out, and expectations on what was printed:\n"
    "    expect:TEXT                  one of the lines printed since the line that the previous\n"
    "                                 expectation matched (or from the start) equals TEXT; the\n"
    "                                 lines before it are passed over\n"
    "    expect~:REGEX                the same for a line in which REGEX finds a match: RE2's\n"
    "                                 syntax (POSIX extended with Perl's classes such as \\d\n"
    "                                 and \\w, (?i) and (?:...); no back-references or\n"
    "                                 look-around), at most 4096 bytes, matched in time linear\n"
    "                                 in the line; anchor it with ^ and $\n"
    "    expect-not:TEXT              no line printed since the line that the previous\n"
    "                                 expectation matched equals TEXT (it passes over nothing)\n"
    "                                 The first expectation that fails stops the run: its line in\n"
    "                                 FLOW, what it expected and the lines printed since the\n"
    "                                 previous match go to stderr, exit 5\n"
    "  --golden FILE                  compare the whole output with FILE; on a difference print a\n"
    "                                 unified diff from FILE to the output on stderr, exit 5\n"
    "  --update-golden                with --golden: write the output to FILE instead\n"
    "                                 A golden file holds at most 64 MiB: a longer output is not\n"
    "                                 written (exit 1), and a longer FILE is not read\n" +
    std::string(kCodeOptionsHelp) +
    "\n"
    "Exit status: 0 when the form opened and every action ran (a failed action prints its line\n"
    "and play goes on), 1 when the form, FLOW or the golden FILE cannot be read or the golden\n"
    "FILE cannot be written, 2 when an option or an action cannot be parsed (then nothing\n"
    "runs), 4 when a save: failed, or with --strict when any action failed, 5 when an\n"
    "expectation or the golden FILE did not match.\n";

// Only when asked: without --locale the lines are the form's own whatever the environment,
// so that a flow's expectations hold on every machine.
void showInLanguage(play::Runner& runner, const std::string& formFile, const std::string& locale) {
  // The lookup handed in answers nothing for each variable, so locale alone decides the languages
  // and the environment has no say.
  std::vector<std::string> languages =
      i18n::userLanguages([](const char*) { return std::nullopt; }, locale);
  // Two separate translators: one found from the form's path for the form's own texts, one for the
  // library's. Either can come back empty without the other, and then its hook on the runner is
  // left as it was.
  i18n::Translator form = i18n::translatorFor(formFile, languages);
  // The lambda keeps its own copy of the translator, because the runner goes on calling it long
  // after this function has returned. run also hands this hook to the form's code as its translate
  // function.
  if (!form.empty()) runner.shownText = [form](std::string_view text) { return form(text); };
  i18n::Translator library = i18n::libraryTranslator(languages);
  if (!library.empty())
    runner.shownLibraryText = [library](std::string_view text) { return library(text); };
}

// Returns the exit status, so that a caller can report the mistake and stop in one statement.
int usage(std::ostream& err, const std::string& why) { return usageError("play", why, kHelp, err); }

// The text of a file that play reads beside the form, or nothing with the reason printed.
std::optional<std::string> readText(const std::string& path, std::string_view what,
                                    std::ostream& err) {
  // The limit is the one that writeGolden checks before writing, so a golden file written by play
  // can be read back. A file that is there but empty gives an empty text, which is not the same as
  // nullopt: callers stop only on the latter, with kRefused.
  try {
    return formfile::systemFiles().read(path, formfile::kMaxFormBytes);
  } catch (const formfile::FileError& e) {
    // Path and reason are escaped so that a line break in a file name cannot split the message
    // over two lines.
    err << "tramvel play: cannot read " << what << " " << escape(path) << ": " << escape(e.what())
        << "\n";
    return std::nullopt;
  }
}

// What the command line asks for.
struct Options {
  // An empty scriptPath or goldenPath means that the option was not given. That reading holds
  // because parseArguments refuses an empty file name for both.
  std::string path, scriptPath, goldenPath;
  bool design = false, notices = false, strict = false, updateGolden = false, embed = false;
  // Each step holds either an action or an expectation. Words on the command line give actions
  // only; expectations come from the flow file, whose steps readScript adds behind them.
  std::vector<play::ScriptStep> steps;
  // Unset means untranslated output: run then installs no translation on the runner at all.
  std::optional<std::string> locale;
  // Read twice: run tells whether the form's code is attached, and errors, looked at after the
  // last step, tells whether a handler failed.
  CodeSettings codeSettings;
};

// Reads the options and the actions given as words; an exit status when play stops here
// (--help, a usage error).
std::optional<int> parseArguments(std::span<const std::string_view> args, Options& o,
                                  std::ostream& out, std::ostream& err) {
  // Options may stand anywhere among the words. The first word that is no option is the form and
  // each later one an action: "a.form next --strict" gives the path a.form, one step and strict. A
  // word with a single dash, other than -h, that takeCodeOption does not claim counts as a form or
  // an action too.
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (a == "--help" || a == "-h") {
      // Help is printed when the loop reaches it, so a mistake in an earlier word is reported
      // instead.
      out << kHelp;
      return kOk;
    }
    std::string why;
    // The result says whether the word was a code option at all; why is filled when it was one but
    // was given wrongly. Both have to be looked at, or a malformed option would pass as accepted.
    if (takeCodeOption(args, i, o.codeSettings, why)) {
      if (!why.empty()) return usage(err, why);
    } else if (a == "--design") {
      o.design = true;
    } else if (a == "--notices") {
      o.notices = true;
    } else if (a == "--strict") {
      o.strict = true;
    } else if (a == "--embed-pictures") {
      o.embed = true;
    } else if (a == "--update-golden") {
      o.updateGolden = true;
    } else if (a == "--script" || a == "--golden") {
      std::string& target = a == "--script" ? o.scriptPath : o.goldenPath;
      // The index moves on first, so the file name is not read again as a form or an action. When
      // the option is the last word, i equals args.size() and the test ends before args[i] is
      // touched. The next word is taken as it is: "--golden --strict" names a file called
      // --strict.
      if (++i == args.size() || args[i].empty())
        return usage(err, std::string(a) + " needs a file");
      // A filled target can only come from an earlier use of the same option, since empty names
      // were refused just above.
      if (!target.empty()) return usage(err, std::string(a) + " is given twice");
      target = std::string(args[i]);
    } else if (a.size() > 1 && a.substr(0, 2) == "--") {
      // Stands after the known options, so what is left with two dashes is an error and not an
      // action. A bare "--" ends up here as well.
      return usage(err, unknownOption(a));
    } else if (o.path.empty()) {
      o.path = std::string(a);
    } else {
      try {
        // Actions are parsed here and run much later, so a mistake in the last word stops play
        // before the form is even opened. The empty second member marks the step as an action for
        // runSteps.
        o.steps.push_back(play::ScriptStep{play::parseAction(a), std::nullopt});
      } catch (const play::ParseError& e) {
        err << "tramvel play: cannot parse action '" << escape(a) << "': " << escape(e.what())
            << "\n";
        // Unlike usage(), this leaves out the long help text, which would bury the one line that
        // says what is wrong with the action.
        return kUsage;
      }
    }
  }
  if (o.path.empty()) return usage(err, "no form file given");
  // Checked after the loop because the two options may come in either order.
  if (o.updateGolden && o.goldenPath.empty())
    return usage(err, "--update-golden needs --golden FILE");
  // No status means that play goes on; the same convention holds for readScript and readGolden.
  return std::nullopt;
}

// Appends the flow file's steps to those given as words.
std::optional<int> readScript(Options& o, std::ostream& err) {
  // Without --script there is nothing to add. With it, a file that cannot be read ends with
  // kRefused and one that cannot be parsed with kUsage, as the help text promises.
  if (o.scriptPath.empty()) return std::nullopt;
  auto text = readText(o.scriptPath, "flow file", err);
  if (!text) return kRefused;
  try {
    // Parsed into a list of its own first, so that o.steps is untouched when a line is wrong. The
    // path goes along, and the exception brings back the line number for the message.
    auto more = play::parseScript(*text, o.scriptPath);
    // Appending keeps the promised order: actions given as words run before the flow file, and its
    // first expectation can therefore match a line that they printed.
    std::move(more.begin(), more.end(), std::back_inserter(o.steps));
  } catch (const play::ScriptError& e) {
    err << "tramvel play: " << escape(o.scriptPath) << ":" << e.line() << ": " << e.what() << "\n";
    return kUsage;
  }
  return std::nullopt;
}

// The golden file to compare with, read before anything runs.
std::optional<int> readGolden(const Options& o, std::optional<std::string>& golden,
                              std::ostream& err) {
  // With --update-golden the old content is about to be replaced and may not exist yet, so it is
  // not read. In both cases golden stays empty, and run then compares nothing.
  if (o.goldenPath.empty() || o.updateGolden) return std::nullopt;
  golden = readText(o.goldenPath, "golden file", err);
  if (golden) return std::nullopt;
  // Only a golden file that is not there yet is one to write.
  std::error_code ec;
  // symlink_status looks at the name itself, so a link that points nowhere counts as present and
  // gets no hint. The error_code overload does not throw on a failed lookup; a failure other than
  // "not found" gives another type and so no hint either.
  if (std::filesystem::symlink_status(o.goldenPath, ec).type() ==
      std::filesystem::file_type::not_found)
    err << "tramvel play: write it with --update-golden\n";
  return kRefused;
}

// Runs every step; false when an expectation failed, which stops the run.
bool runSteps(play::Runner& runner, const Options& o, std::ostream& out, std::ostream& err) {
  // One cursor serves the whole run, because each expectation starts after the line that the
  // previous one matched. With A, B, C printed, expect:B passes, a following expect:C passes too,
  // and an expect:A after them fails.
  play::ExpectationCursor cursor;
  for (const play::ScriptStep& step : o.steps) {
    // An action that fails does not stop the loop; the runner notes it, and run looks at the
    // failures afterwards. Past this branch the step must hold an expectation, which is
    // dereferenced without a further test.
    if (step.action) {
      runner.run(*step.action);
      continue;
    }
    // The cursor looks at everything printed so far, which is there only because run switched on
    // runner->record. A result means failure: its first line joins the heading and the others are
    // indented below it.
    if (auto why = cursor.check(*step.expectation, runner.printed)) {
      // Pushes out the run's own lines first, so that they come before the explanation when both
      // streams go to one terminal.
      out.flush();
      // scriptPath is the right file to name here, since the words of the command line never
      // produce expectations.
      err << "tramvel play: " << escape(o.scriptPath) << ":" << step.expectation->line << ": "
          << why->front() << "\n";
      for (size_t k = 1; k < why->size(); ++k) err << "  " << (*why)[k] << "\n";
      return false;
    }
  }
  return true;
}

// Writes what was printed as the golden file.
int writeGolden(const std::vector<std::string>& printed, const std::string& goldenPath,
                std::ostream& err) {
  std::string text;
  // Each line gets its own line break, the last one included, and the size test below counts these
  // bytes too.
  for (const std::string& l : printed) text += l + "\n";
  // What --golden could not read back is not written.
  if (text.size() > formfile::kMaxFormBytes) {
    // The size is rounded up to whole MiB, so that an output just over the limit is not reported
    // as the limit itself: with a limit of 64 MiB, one byte more gives (67108865 + 1048575) >> 20
    // = 65.
    err << "tramvel play: cannot write golden file " << escape(goldenPath) << ": the output is "
        << ((text.size() + (1 << 20) - 1) >> 20) << " MiB, more than a golden file holds ("
        << (formfile::kMaxFormBytes >> 20) << " MiB)\n";
    return kRefused;
  }
  try {
    // A failed write ends the command with kRefused, whatever status the run itself had earned.
    formfile::saveAtomically(formfile::systemFiles(), goldenPath, text);
  } catch (const formfile::FileError& e) {
    err << "tramvel play: cannot write golden file " << escape(goldenPath) << ": "
        << escape(e.what()) << "\n";
    return kRefused;
  }
  return kOk;
}

// Everything that can be refused cheaply comes first: options, flow file and golden file are read
// and parsed before the form is loaded. Then the form is loaded, its code attached, the form
// opened and the steps run. Last, the objects are taken down and the recorded lines compared or
// written. Keep that order, since actions such as save: leave files behind that a later refusal
// could not take back.
int run(std::span<const std::string_view> words, std::ostream& out, std::ostream& err) {
  // Has to come before parseArguments and readScript, which both parse actions, for the property
  // page actions to be known to the parser.
  play::registerPageActionKinds();
  // A copy that can be changed: takeLocale works on this list before parseArguments sees it, and
  // parseArguments itself has no branch for --locale.
  std::vector<std::string_view> args(words.begin(), words.end());
  Options o;
  if (!translations::takeLocale("play", args, o.locale, kHelp, err)) return kUsage;
  // A stop is not always an error: --help comes back as kOk, which is why the status is wrapped in
  // an optional.
  if (auto stop = parseArguments(args, o, out, err)) return *stop;
  if (auto stop = readScript(o, err)) return *stop;
  std::optional<std::string> golden;
  // Reading the golden file now means that a missing one is noticed before any action runs, and
  // that a save: onto the same path cannot change what the output is compared with.
  if (auto stop = readGolden(o, golden, err)) return *stop;

  // Declared outside the try block because they are created within the load and used long after
  // it. The runner is built on a reference to the stage, so the stage has to outlive it.
  std::unique_ptr<play::HeadlessStage> stage;
  std::unique_ptr<play::Runner> runner;
  play::LoadedForm loaded;
  try {
    // Stage and runner are built in the callback, on the form that loadHeadless hands over before
    // it returns. When loading fails later than that, the catch blocks below find them already
    // set.
    loaded = play::loadHeadless(o.path, !o.design, [&](headless::Form& form) {
      stage = std::make_unique<play::HeadlessStage>(form.shared_from_this());
      runner = std::make_unique<play::Runner>(*stage, out, o.notices);
      // Keeps the printed lines in runner->printed as well. Expectations, the golden comparison
      // and --update-golden all work from that list and not from the stream.
      runner->record = true;
      runner->embedPictures = o.embed;
      if (o.locale) showInLanguage(*runner, o.path, *o.locale);
    });
  } catch (const formfile::FormError& e) {
    err << "tramvel play: " << escape(e.what()) << "\n";
    return kRefused;
  } catch (const host::Error& e) {
    // Drops the runner while the stage it refers to still stands. When the load failed before the
    // callback ran, the pointer is null and this does nothing.
    runner.reset();
    err << "tramvel play: " << escape(o.path) << ": cannot load: " << play::formatError(e) << "\n";
    return kRefused;
  }
  // These go to err and not through the runner, so expectations and golden files do not see them.
  for (const std::string& line : play::keptWarnings(o.path, loaded.form->keptSettings))
    err << line << '\n';
  std::unique_ptr<code::FormCode> formCode;
  // Held back with --design and --no-code, since a warning about code that will not run says
  // nothing useful.
  if (auto warning = play::codeWarning(loaded); warning && !o.design && o.codeSettings.run)
    err << escape(*warning) << '\n';
  if (!o.design && o.codeSettings.run) {
    try {
      code::Options options = reportingOn(err, o.codeSettings);
      // The code's _() speaks the language that --locale asked for, as the dump does.
      options.translate = runner->shownText;
      // Attached after the load but before the "open" action below, so that the form's handlers
      // are in place for the events that opening raises. Code that does not compile ends play
      // here, before any step has run.
      formCode = play::attachCode(loaded, std::move(options));
    } catch (const code::CompileError& e) {
      runner.reset();
      err << "tramvel play: " << escape(e.what()) << "\n";
      return kRefused;
    }
  }
  // A failure in the host's notifications is reported like a failed action; the form is open.
  runner->run(play::Action{"open", [](play::Runner& r) { r.stage().form().Open(); }});
  // The result is kept instead of returned at once: with --strict the failures up to the broken
  // expectation are still listed, and the teardown below still runs.
  bool matched = runSteps(*runner, o, out, err);
  int status = kOk;
  // A save: that failed counts even without --strict; other failures change the status only with
  // it.
  if (runner->saveFailed) status = kFailedActions;
  if (o.strict && (!runner->failures().empty() || !o.codeSettings.errors.empty())) {
    runner->listFailures();
    // Handler failures are held in the code settings, not in the runner, so they are listed
    // separately. They go straight to out, which keeps them out of runner->printed and so out of
    // the golden file.
    for (const std::string& line : o.codeSettings.errors) out << "failed: " << escape(line) << "\n";
    status = kFailedActions;
  }
  out.flush();
  // The lines are moved out first, because the comparison needs them after the runner is gone.
  std::vector<std::string> printed = std::move(runner->printed);
  // The runner goes before the stage it refers to, with the form's code taken down in between;
  // loaded keeps its hold on the form until the function returns.
  runner.reset();
  formCode.reset();
  stage.reset();
  // A failed expectation outranks kFailedActions. Returning before the golden step also means that
  // a run cut short never overwrites the golden file.
  if (!matched) return kMismatch;
  if (o.updateGolden) {
    // A successful write does not end the function, so a run with failed actions writes its golden
    // file and still returns kFailedActions below.
    if (int written = writeGolden(printed, o.goldenPath, err); written != kOk) return written;
  } else if (golden) {
    // The file is split into lines to match the recorded list. An empty diff means equality; any
    // other result replaces the status with kMismatch, even when actions failed too.
    std::string diff = play::unifiedDiff(play::splitLines(*golden), printed, o.goldenPath, "play");
    if (!diff.empty()) {
      err << diff;
      return kMismatch;
    }
  }
  return status;
}

// Nothing refers to this object by name: constructing it at program start is what makes the
// command known, with its summary line and the function to call.
const Registration reg{{"play", "Run a form on the headless host and print its events", &run}};

}  // namespace
}  // namespace tramvel::cli
