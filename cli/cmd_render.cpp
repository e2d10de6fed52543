// tramvel render FORM -o OUT.png [--design] [ACTION...]: a picture of the form, no display needed.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/code_options.h"
#include "cli/command.h"
#include "cli/translations.h"
#include "tramvel/base/escape.h"

#ifdef TRAMVEL_HAVE_QT
#include <QApplication>
#include <QWidget>

#include "play/actions.h"
#include "play/format.h"
#include "play/headless_stage.h"
#include "play/pages.h"
#include "play/qt/qt_stage.h"
#include "tramvel/host/error.h"
#include "tramvel/qtapp/app.h"
#include "tramvel/qtapp/load.h"
#include "tramvel/qtapp/render.h"
#include "tramvel/qtapp/translation.h"
#include "tramvel/qtapp/window.h"
#endif

namespace tramvel::cli {
namespace {

// Holds the part of the help that does not depend on Qt's options. The exit statuses described at
// its end have to follow what run returns.
const std::string kBareHelp =
    "usage: tramvel render FORM -o OUT.png [--design] [--strict] [--locale LANG] [QT-OPTION...]\n"
    "                      [--no-code] [--instructions N] [ACTION...]\n"
    "\n"
    "Opens FORM as a running form opens (--design: as the designer opens it), runs the\n"
    "ACTIONs in order as 'tramvel play' does, printing the same lines, then draws the form's\n"
    "window and writes the picture to OUT.png. Needs no display: without one the offscreen\n"
    "platform is used. See 'tramvel play --help' for the actions and their lines.\n"
    "--strict: a failed action (an error line or a skipped step) fails the run: the picture\n"
    "is still written, the failures are listed at the end as play lists them\n"
    "('failed: ACTION: LINE'), exit 4; a handler of the form's code that fails does too.\n"
    "--locale LANG: the running form's texts in LANG, as 'tramvel run --help' says; the lines\n"
    "printed stay the form's own texts.\n"
    "The form's code runs as in play (not with --design); a handler that fails prints\n"
    "CODE:LINE: in HANDLER: MESSAGE on stderr.\n" +
    std::string(kCodeOptionsHelp) +
    "Exit status: 0 when the picture was written, 1 when FORM cannot be opened or OUT.png\n"
    "cannot be written, 2 on a usage error or an action that cannot be parsed (then nothing\n"
    "runs), 4 when the picture was written but a save: failed, or with --strict any action\n"
    "failed.\n";
// Built from kBareHelp, so it must stay below it: objects in one source file are initialised in
// the order in which they are defined.
const std::string kHelp = withQtOptions(kBareHelp);

// Works in two halves. The first sorts the words and needs no Qt; the second, compiled only with
// Qt, parses the actions, loads the form, runs them and draws the window once they are all done. A
// failed action does not prevent the picture, it only changes the exit status.
int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  std::string_view formFile, outFile;
  bool design = false, haveOut = false, strict = false;
  std::vector<std::string_view> words;
  CodeSettings codeSettings;
  QtOptions options;
  // Qt's own options are separated first and kept in options.qt for the application. The remaining
  // words, less the locale taken out next, are what the loop below sees.
  if (!splitQtOptions("render", args, kHelp, err, options)) return kUsage;
  std::optional<std::string> locale;
  if (!translations::takeLocale("render", options.other, locale, kHelp, err)) return kUsage;
  // args is only a view into options.other from here on, so that list must not be changed while
  // the loop runs.
  args = options.other;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    std::string why;
    if (a == "--help" || a == "-h") {
      out << kHelp;
      return kOk;
    } else if (takeCodeOption(args, i, codeSettings, why)) {
      if (!why.empty()) {
        err << "tramvel render: " << why << "\n" << kHelp;
        return kUsage;
      }
    } else if (a == "-o" || a == "--output") {
      // The index moves on first, and its test comes first too, so args[i] is not read when -o is
      // the last word. haveOut makes a second -o an error, as in "-o a.png -o b.png".
      if (++i == args.size() || haveOut || args[i].empty()) {
        err << "tramvel render: -o needs one output file\n" << kHelp;
        return kUsage;
      }
      outFile = args[i];
      haveOut = true;
    } else if (a == "--design") {
      design = true;
    } else if (a == "--strict") {
      strict = true;
    } else if (a.size() > 1 && a.substr(0, 2) == "--") {
      err << "tramvel render: " << unknownOption(a) << "\n" << kHelp;
      return kUsage;
    } else if (formFile.empty()) {
      formFile = a;
    } else {
      // Only collected here, because the action parser is part of the Qt build; the words become
      // actions further down.
      words.push_back(a);
    }
  }
  // One message covers both cases, and a missing form is named before a missing output file.
  if (formFile.empty() || !haveOut) {
    err << "tramvel render: " << (formFile.empty() ? "no form file given" : "no -o OUT.png given")
        << "\n"
        << kHelp;
    return kUsage;
  }
#ifdef TRAMVEL_HAVE_QT
  // As in play, the page actions have to be registered before the first word is parsed.
  play::registerPageActionKinds();
  std::vector<play::Action> actions;
  // All words are parsed before the application exists, so a mistake in the last action leaves
  // nothing run and no picture written.
  for (std::string_view w : words) {
    try {
      actions.push_back(play::parseAction(w));
    } catch (const play::ParseError& e) {
      err << "tramvel render: cannot parse action '" << base::escapeText(w, false)
          << "': " << base::escapeText(e.what(), false) << "\n";
      return kUsage;
    }
  }
  // Lives outside the block below, so that the host, the form and its window are gone before the
  // application is.
  auto app = qt::makeApplication(true, options.qt);
  int status = kOk;
  {
    // Declared ahead of the try block so that the catch can drop them too, in the same order as
    // the normal path.
    std::unique_ptr<play::QtStage> stage;
    std::unique_ptr<play::Runner> runner;
    try {
      auto host = qt::Host::create();
      // Set on the host before the form is loaded into it. With --design the step is left out and
      // the form keeps its own texts.
      if (!design) qt::showInLanguage(*host, std::filesystem::path(formFile), locale);
      auto form =
          qt::loadForm(*host, std::filesystem::path(formFile), !design, nullptr, [&](qt::Form& f) {
            stage = std::make_unique<play::QtStage>(f.shared_from_this());
            // The opener holds the form by reference and must not be called once the form is gone.
            // On the normal path the stage that owns it is reset while form is still in scope.
            stage->pageOpener = [&f](const host::PageClass& cls,
                                     std::span<const std::string> controls) {
              // The order of the names is kept, because the first control is the one whose page
              // opens and fills the fields.
              std::vector<std::shared_ptr<host::UserControl>> selection;
              for (const std::string& name : controls) selection.push_back(f.control(name));
              // The page of a page: action runs on the headless page framework: it edits
              // the Qt form's controls through their properties by name, as the designer's
              // page does, and draws nothing.
              return play::playedPage(std::make_unique<headless::PageSession>(
                  headless::Host::create(), cls, std::move(selection)));
            };
            // The last argument turns change notices off; render has no counterpart to play's
            // --notices.
            runner = std::make_unique<play::Runner>(*stage, out, false);
          });
      std::shared_ptr<code::FormCode> formCode;
      if (!design && codeSettings.run) {
        code::Options options = reportingOn(err, codeSettings);
        options.translate = host->displayText;
        // Follows the load and precedes the "open" action, so the handlers are there when the
        // form's opening events are raised.
        formCode = qt::attachCode(*form, std::filesystem::path(formFile), std::move(options));
      }
      // The window a running form shows in: the dialog that tramvel run opens.
      if (!design) qt::shapeRunTimeWindow(*form);
      // The picture is drawn once, by the grab below: the window goes through its showing but
      // is put on no screen, and its backing store is never painted.
      QWidget* window = form->window();
      // A form may have no window, so the pointer is tested here and again before the posted
      // events are removed.
      if (window) window->setAttribute(Qt::WA_DontShowOnScreen);
      runner->run(play::Action{"open", [](play::Runner& r) { r.stage().form().Open(); }});
      runner->runAll(actions);
      // Worked out while the runner still exists, since it is reset before the picture is drawn.
      // It is kept in a flag and not returned, so that the picture is written all the same.
      bool failed = runner->saveFailed ||
                    (strict && (!runner->failures().empty() || !codeSettings.errors.empty()));
      if (strict) {
        runner->listFailures();
        for (const std::string& line : codeSettings.errors)
          out << "failed: " << base::escapeText(line, false) << "\n";
      }
      out.flush();
      // Runner first, then the stage it refers to, both while the form is still alive.
      runner.reset();
      stage.reset();
      // What the actions posted (layouts, polish) lands before the picture is taken; a repaint
      // would draw into the backing store what the grab draws again.
      if (window) QCoreApplication::removePostedEvents(window, QEvent::UpdateRequest);
      // Runs after the pending repaint requests were taken out of the queue, so what is handled
      // here is the remaining work that settles the window's layout and look.
      QApplication::processEvents();
      // Must follow processEvents, or the picture would show the window as it was before the last
      // actions took effect.
      qt::savePng(qt::renderForm(*form), std::filesystem::path(outFile));
      // Set only once the picture is written. If saving it throws a host::Error, the catch returns
      // kRefused instead, whatever the actions did.
      if (failed) status = kFailedActions;
    } catch (const host::Error& e) {
      runner.reset();
      stage.reset();
      err << "tramvel render: " << base::escapeText(e.description(), false) << '\n';
      status = kRefused;
    }
  }
  // Comes after the block, when form and host have been released, and before app is destroyed, so
  // deletions still waiting are carried out while the application exists.
  qt::flushDeletes();
  return status;
#else
  (void)design;
  (void)strict;
  // A build without Qt still reports usage errors in the options, but it does not parse the
  // actions: a misspelt one ends here with kRefused and not with kUsage.
  err << "tramvel render: this build has no Qt host\n";
  return kRefused;
#endif
}

// Stands outside the Qt condition, so the command is registered in a build without Qt as well and
// can say why it does not work there.
const Registration reg{{"render", "Draw a form to a PNG file without a display", &run}};

}  // namespace
}  // namespace tramvel::cli
