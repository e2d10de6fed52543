// tramvel run FORM: the wizard in a window, or without one (--headless), with its answers.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/answers.h"
#include "cli/code_options.h"
#include "cli/command.h"
#include "cli/translations.h"
#include "play/format.h"
#include "play/headless_form.h"
#include "tramvel/formfile/file_layer.h"
#include "tramvel/formfile/form_file.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/host/error.h"
#include "tramvel/i18n/library.h"
#include "tramvel/i18n/locale.h"
#include "tramvel/pane/wizard_pane.h"

#ifdef TRAMVEL_HAVE_QT
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "tramvel/qtapp/app.h"
#include "tramvel/qtapp/embed.h"
#endif

namespace tramvel::cli {
namespace {

using play::escape;

/// `run --headless`: a step that the form did not let the run leave.
constexpr int kStepRefused = 6;
/// `run --headless`: Next pressed this often without reaching Finish ends the run.
constexpr int kMostClicks = 10000;

// The exit statuses in this text are written by hand, so a change to kStepRefused, kCancelled or
// kFailedActions has to be repeated here. It is a std::string and not a constexpr view because
// kCodeOptionsHelp is joined in at start-up.
const std::string kBareHelp =
    "usage: tramvel run [--locale LANG] [QT-OPTION...] FORM [--headless]\n"
    "                   [--answers json|shell] [--answers-file FILE] [--set CTL.PROP=VALUE]...\n"
    "                   [--strict] [--no-code] [--instructions N]\n"
    "\n"
    "Shows the wizard of FORM in a window. The window closes on Finish or Cancel.\n"
    "\n"
    "Running a form runs its code, as running a script does: the Lua file that the form\n"
    "names (\"code\") handles the controls' events. The code sees Lua's base library (without\n"
    "load, loadfile, dofile, require and the collector's tuning), string, table, math, utf8,\n"
    "the form's controls and the wizard table (wizard.refuse(MESSAGE) keeps the user on the\n"
    "step and tells them why) and _(TEXT), TEXT in the user's language; no io, os, package\n"
    "or debug, so it can change nothing outside the form. A handler call may run 100000000\n"
    "instructions (--instructions N), the code may hold 64 MiB. A handler that fails prints\n"
    "\"CODE:LINE: in HANDLER: MESSAGE\" on stderr and its event goes on as if it had no\n"
    "handler; print writes to stderr.\n"
    "\n"
    "options:\n"
    "  --headless                     no window: the presets go in, then Next is pressed until\n"
    "                                 Finish, the handlers running as in a window. A step that\n"
    "                                 the run cannot leave ends it with its reason on stderr:\n"
    "                                   WizardPane2: The folder must not be empty\n"
    "  --answers json                 after Finish, print the answers: one JSON object keyed\n"
    "                                 by control name: a text box's or a combo box's text, a\n"
    "                                 check box's value (0, 1, 2), an option button's true or\n"
    "                                 false, a list box's chosen item (null for none)\n"
    "  --answers shell                the same as NAME='VALUE' lines for eval \"$(...)\": each\n"
    "                                 value single-quoted, whatever it holds; an option button\n"
    "                                 is true or false. Nothing is printed after Cancel\n"
    "  --answers-file FILE            preset the controls from a JSON object of the shape that\n"
    "                                 --answers json prints\n"
    "  --set CTL.PROP=VALUE           preset a property before the wizard shows (after the\n"
    "                                 answers file and the code's Load handler); values as in\n"
    "                                 play: True, 42, \"text\", ...\n"
    "  --strict                       a handler that fails fails the run (exit 4)\n" +
    std::string(kCodeOptionsHelp) +
    "\n"
    "Exit status: 0 after Finish, 1 when FORM, its code, the answers file or a preset is\n"
    "refused, 2 on a usage error, 3 after Cancel or when the window was closed otherwise,\n"
    "4 with --strict when a handler failed, 6 with --headless when a step could not be left\n"
    "(a handler refused it, Next is disabled or hidden, or Finish is not reached).\n";
// Both cuts look for "Exit status", so the locale text lands just before that section. If those
// words left kBareHelp, find would give npos and the second substr would throw std::out_of_range
// during start-up, before main runs. kBareHelp must stay defined above this line, because objects
// in one file are initialised in order.
const std::string kHelp = withQtOptions(kBareHelp.substr(0, kBareHelp.find("Exit status")) +
                                        std::string(translations::kLocaleHelp) +
                                        kBareHelp.substr(kBareHelp.find("Exit status")));

// Returns the status of usageError, so that a caller can print the reason and leave with one
// return statement.
int usage(std::ostream& err, const std::string& why) { return usageError("run", why, kHelp, err); }

// Filled by run() and then passed on as const. Both runners copy it, because handler errors are
// collected in the code member while the form runs.
struct RunOptions {
  std::string path;
  bool headless = false;
  bool strict = false;
  // Without a value, printAnswers writes nothing and still gives kOk.
  std::optional<std::string> answers;  // "json" or "shell"
  std::optional<std::string> answersFile;
  // The raw CTL.PROP=VALUE texts in command-line order; they are not checked here but in
  // applySets, once there is a form to check them against.
  std::vector<std::string> sets;
  CodeSettings code;
  std::optional<std::string> locale;
};

// The presets, answers file first; false with the reasons printed when any is refused.
bool preset(host::FormHost& form, const RunOptions& o, std::ostream& err) {
  // Refusals are collected instead of returned at the first one, so that the user sees every
  // reason of a stage in one run. An answers file that cannot be read or parsed ends the presets
  // at once.
  std::vector<PresetError> errors;
  if (o.answersFile) {
    Answers answers;
    try {
      std::string text = formfile::systemFiles().read(*o.answersFile, formfile::kMaxFormBytes);
      answers = Answers::parse(text);
    } catch (const formfile::FileError& e) {
      err << "tramvel run: cannot read " << escape(*o.answersFile) << ": " << escape(e.what())
          << "\n";
      return false;
    } catch (const nlohmann::json::exception& e) {
      err << "tramvel run: " << escape(*o.answersFile) << ": not JSON: " << escape(e.what())
          << "\n";
      return false;
    }
    // The file name is put in front of what was refused, so that a message from the file can be
    // told from one about a --set.
    for (PresetError& e : applyAnswers(form, answers)) {
      e.what = *o.answersFile + ": " + e.what;
      errors.push_back(std::move(e));
    }
  }
  // The --set values go in after the answers file, so they win where both name the same property.
  // They are skipped when the file had a refusal, since the run ends then anyway.
  if (errors.empty()) errors = applySets(form, o.sets);
  for (const PresetError& e : errors)
    err << "tramvel run: " << escape(e.what) << ": " << escape(e.why) << "\n";
  return errors.empty();
}

// The answers after Finish, as asked.
int printAnswers(host::FormHost& form, const RunOptions& o, std::ostream& out, std::ostream& err) {
  if (!o.answers) return kOk;
  try {
    // The answers are gathered in full before the first byte is written, so a host::Error while
    // reading them leaves standard output empty. A shell eval then never sees half a result.
    Answers answers = answersOf(form);
    // dump(2) ends without a line break, so one is added for JSON; the shell text is written just
    // as shellAnswers gives it.
    out << (*o.answers == "json" ? answers.dump(2) + "\n" : shellAnswers(answers));
  } catch (const host::Error& e) {
    err << "tramvel run: cannot read the answers: " << play::formatError(e) << "\n";
    return kRefused;
  }
  return kOk;
}

// Loads the form, attaches its code, applies the presets, opens the form and presses Next until an
// event reports Finish or Cancel. Whatever stops it earlier is printed on err and returned as
// kRefused or kStepRefused.
int runHeadless(const RunOptions& o, std::ostream& out, std::ostream& err) {
  play::LoadedForm loaded;
  try {
    loaded = play::loadHeadless(o.path, /*userMode=*/true);
  } catch (const formfile::FormError& e) {
    err << "tramvel run: " << escape(e.what()) << "\n";
    return kRefused;
  } catch (const host::Error& e) {
    err << "tramvel run: " << escape(o.path) << ": cannot load: " << play::formatError(e) << "\n";
    return kRefused;
  }
  // An error in the code file counts only when the code is to run, so --no-code still gets a form
  // with broken code through.
  if (loaded.codeError && o.code.run) {
    err << "tramvel run: " << escape(loaded.codeError->what()) << "\n";
    return kRefused;
  }
  // reportingOn keeps a reference to the settings it is given and appends errors to them, which
  // the const o does not allow. The copy is declared before formCode and so is destroyed after it,
  // which keeps that reference valid for the handlers.
  RunOptions opts = o;
  std::unique_ptr<code::FormCode> formCode;
  if (opts.code.run) {
    try {
      code::Options options = reportingOn(err, opts.code);
      // A refusal's reason is for the person at the terminal: the code's _() speaks their
      // language, as in a window.
      i18n::Translator t =
          i18n::translatorFor(o.path, i18n::userLanguages(i18n::processEnvironment(), o.locale));
      // The translator is captured by value because t ends with this block while the handlers call
      // it later. With no catalog texts, translate keeps its default.
      if (!t.empty()) options.translate = [t](std::string_view text) { return t(text); };
      formCode = play::attachCode(loaded, std::move(options));
    } catch (const code::CompileError& e) {
      err << "tramvel run: " << escape(e.what()) << "\n";
      return kRefused;
    }
  }
  // The first WizardControl in the form's order drives the run. A failed cast sets frame back to
  // null, so after the loop null means that none was found.
  WizardControl* frame = nullptr;
  for (const auto& e : loaded.form->Controls())
    if ((frame = dynamic_cast<WizardControl*>(e->Object().get()))) break;
  if (!frame) {
    err << "tramvel run: " << escape(o.path) << ": the form has no WizardControl\n";
    return kRefused;
  }
  if (!preset(*loaded.form, opts, err)) return kRefused;
  bool finished = false, cancelled = false;
  // The events set these flags through references. The loop tests both before each click, so a
  // form that finishes or cancels during Open() gets no click at all.
  frame->OnFinishClick([&] { finished = true; });
  frame->OnCancelClick([&] { cancelled = true; });
  // Names the current step for the messages: the pane whose index equals the wizard's current one,
  // or the wizard itself when no pane has that index. It is looked up at each call because the
  // step changes between clicks.
  auto paneName = [&] {
    for (const auto& e : loaded.form->Controls())
      if (auto* p = dynamic_cast<WizardPane*>(e->Object().get());
          p && p->PaneIndex() == frame->CurrentPaneIndex())
        return std::string(e->Name());
    return std::string(frame->site().AmbientDisplayName());
  };
  try {
    loaded.form->Open();
    for (int clicks = 0; !finished && !cancelled; ++clicks) {
      // The test comes before the click, so with a limit of 10000 the clicks numbered 0 to 9999
      // are made and the run ends instead of making another. This stops a form whose handlers send
      // the wizard round in circles, where each click does change the step.
      if (clicks == kMostClicks) {
        err << escape(paneName()) << ": Finish not reached after " << kMostClicks
            << " clicks of Next\n";
        return kStepRefused;
      }
      host::CommandButton& next = frame->cmdNext();
      // Tested again on each step, since a handler may have changed the button. A button that is
      // both hidden and disabled is reported as hidden.
      if (!host::isTrue(next.Enabled()) || !host::isTrue(next.Visible())) {
        err << escape(paneName()) << ": Next is "
            << (host::isTrue(next.Visible()) ? "disabled" : "hidden") << " on this step\n";
        return kStepRefused;
      }
      int32_t before = frame->CurrentPaneIndex();
      // Drops a refusal left from an earlier click, so that lastRefusal() below can only speak of
      // this one.
      if (formCode) formCode->clearRefusal();
      headless::click(next);
      // A different pane index in either direction counts as having left the step. An unchanged
      // index without Finish or Cancel means that the click was refused.
      if (finished || cancelled || frame->CurrentPaneIndex() != before) continue;
      // Null under --no-code, or when no handler gave a reason; the message then falls back to the
      // pane's name and a general text.
      const code::Refusal* r = formCode ? formCode->lastRefusal() : nullptr;
      err << escape(r ? r->control : paneName()) << ": "
          << escape(r ? r->message : "the step was refused") << "\n";
      return kStepRefused;
    }
  } catch (const host::Error& e) {
    err << "tramvel run: " << play::formatError(e) << "\n";
    return kRefused;
  }
  // Cancel is tested first, so it decides the status even if both flags were set.
  if (cancelled) return kCancelled;
  // The errors are in opts.code, the copy given to reportingOn, and not in o. The test comes
  // before the answers, so a strict failure prints none.
  if (o.strict && !opts.code.errors.empty()) return kFailedActions;
  return printAnswers(*loaded.form, o, out, err);
}

#ifdef TRAMVEL_HAVE_QT
// A test's stand-in for the user, from TRAMVEL_TEST_USER: "finish" clicks Next until the
// window closes, "cancel" clicks Cancel, "close" closes the window. Anything else: nobody.
void playTheUser(qt::WizardForm& form) {
  // An unset variable gives an empty array, which matches none of the words, so the window waits
  // for a real user.
  QByteArray user = qgetenv("TRAMVEL_TEST_USER");
  if (user == "finish") {
    form.clickThrough();
  } else if (user == "cancel") {
    // A zero timer fires only once the event loop runs, so the click comes after exec() has
    // started. The widget is the timer's context: if it is destroyed first, the call is dropped.
    QTimer::singleShot(0, form.widget(), [&form] {
      if (auto* b = qobject_cast<QPushButton*>(qt::qtWidget(form.wizard()->cmdCancel())))
        b->click();
    });
  } else if (user == "close") {
    QTimer::singleShot(0, form.widget(), [&form] { form.close(); });
  }
}

int runInWindow(const RunOptions& o, const std::vector<std::string>& qtOptions, std::ostream& out,
                std::ostream& err) {
  // Asked before the application object is made, because Qt ends the process itself when it cannot
  // reach a display, and the hint about --headless would be lost.
  if (!qt::displayAvailable(qtOptions)) {
    err << "tramvel run: no display to show the window on (set DISPLAY, or run --headless)\n";
    return kRefused;
  }
  auto app = qt::makeApplication(false, qtOptions);
  // Starts as refused, so the branches that only print a reason (no wizard, a refused preset, a
  // host::Error) need not set it.
  int status = kRefused;
  RunOptions opts = o;
  try {
    qt::WizardForm::Options options;
    options.runCode = opts.code.run;
    options.locale = o.locale;
    // The window takes its options one by one, so the limits and both callbacks are copied across.
    // The callbacks still refer to err and opts.code, which outlive the form.
    code::Options reporting = reportingOn(err, opts.code);
    options.codeLimits = reporting.limits;
    options.onCodeError = reporting.onError;
    options.onPrint = reporting.onPrint;
    auto form = qt::WizardForm::open(std::filesystem::path(o.path), options);
    if (!form.wizard()) {
      err << "tramvel run: " << escape(o.path) << ": the form has no WizardControl\n";
    } else if (preset(form.form(), opts, err)) {
      // Has to come before exec(), which does not return until the window is done.
      playTheUser(form);
      bool finished = form.exec() == qt::WizardForm::Outcome::Finished;
      if (!finished)
        status = kCancelled;
      else if (o.strict && !opts.code.errors.empty())
        status = kFailedActions;
      else
        status = printAnswers(form.form(), o, out, err);
    }
  } catch (const host::Error& e) {
    err << "tramvel run: " << escape(e.description()) << '\n';
  }
  // The form has left its scope with the try block while app still exists, so deletions that Qt
  // put off can be carried out here.
  qt::flushDeletes();
  return status;
}
#endif

int run(std::span<const std::string_view> all, std::ostream& out, std::ostream& err) {
  QtOptions qtOptions;
  // Qt's options are split off first and the locale next, so the loop below sees only this
  // command's own arguments. A fault in either is therefore reported even when --help is also
  // given.
  if (!splitQtOptions("run", all, kHelp, err, qtOptions)) return kUsage;
  RunOptions o;
  if (!translations::takeLocale("run", qtOptions.other, o.locale, kHelp, err)) return kUsage;
  std::span<const std::string_view> args = qtOptions.other;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    std::string why;
    // Steps i on to the option's value. For "--answers json" at 0 and 1, i becomes 1 and "json" is
    // returned; when "--answers" is last, i reaches args.size() and why becomes "--answers needs
    // json or shell".
    auto value = [&](std::string_view what) -> std::optional<std::string> {
      if (++i == args.size()) {
        why = std::string(a) + " needs " + std::string(what);
        return std::nullopt;
      }
      return std::string(args[i]);
    };
    if (a == "--help" || a == "-h") {
      out << kHelp;
      return kOk;
    }
    // True means that the option was recognised, not that its value was good, so why has to be
    // tested as well.
    if (takeCodeOption(args, i, o.code, why)) {
      if (!why.empty()) return usage(err, why);
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--strict") {
      o.strict = true;
    } else if (a == "--answers") {
      auto v = value("json or shell");
      if (!v) return usage(err, why);
      if (*v != "json" && *v != "shell")
        return usage(err, "--answers takes json or shell, not '" + escape(*v) + "'");
      // A repeated --answers replaces the earlier one, whereas a second --answers-file is refused
      // and each --set is added to the list.
      o.answers = *v;
    } else if (a == "--answers-file") {
      auto v = value("a file");
      if (!v) return usage(err, why);
      if (o.answersFile) return usage(err, "--answers-file is given twice");
      o.answersFile = *v;
    } else if (a == "--set") {
      auto v = value("CTL.PROP=VALUE");
      if (!v) return usage(err, why);
      o.sets.push_back(*v);
    } else if (a.size() > 1 && a[0] == '-') {
      // The size test lets a lone "-" through as a form path.
      return usage(err, unknownOption(a));
    } else if (o.path.empty()) {
      o.path = std::string(a);
    } else {
      return usage(err, extraArgument(a));
    }
  }
  if (o.path.empty()) return usage(err, "no form file given");
  if (o.headless) return runHeadless(o, out, err);
#ifdef TRAMVEL_HAVE_QT
  return runInWindow(o, qtOptions.qt, out, err);
#else
  err << "tramvel run: this build has no Qt host (run --headless runs without one)\n";
  return kRefused;
#endif
}

// Its constructor runs before main and adds the command to the list that main searches, so no
// central table needs an entry.
const Registration reg{{"run", "Run a wizard form in a window", &run}};

}  // namespace
}  // namespace tramvel::cli
