// tramvel play: runs a form on the headless host and prints every event and result.

#include <ostream>
#include <string>
#include <vector>

#include "tramvel/cli/command.h"
#include "tramvel/cli/play_actions.h"
#include "tramvel/cli/play_format.h"
#include "tramvel/cli/play_headless.h"
#include "tramvel/cli/play_pages.h"
#include "tramvel/headless/play_stage.h"

namespace tramvel::cli {

namespace {

constexpr std::string_view kHelp =
    "usage: tramvel play FORM [--design] [--notices] ACTION...\n"
    "\n"
    "Opens FORM on the headless host as a running form opens (--design: as the designer opens\n"
    "it), runs the actions in order and prints one line for each event, change notice (with\n"
    "--notices), result and failed action.\n"
    "\n"
    "actions:\n"
    "  next, back, cancel             click cmdNext, cmdBack, cmdCancel of the first frame\n"
    "  click:CTL.WIDGET               click a child widget (dblclick: double-click it)\n"
    "  set:CTL.PROP=VALUE             assign a property\n"
    "  get:CTL.PROP                   print a property\n"
    "  call:CTL.METHOD                call a method; call:CTL.About prints the About box's\n"
    "                                 lines, then closes it with its Close button:\n"
    "                                   frmAbout.Caption = \"TITLE\"\n"
    "                                   frmAbout.lblVersion = \"Version M.N          Build R\"\n"
    "                                   frmAbout.lblDisclaimer = \"LEGAL NOTICE\"\n"
    "  on:CTL.EVENT:ARG=VALUE[,...]   from now on, set by-reference arguments of the event\n"
    "  off:CTL.EVENT                  remove that handler\n"
    "  once:CTL.EVENT:ACTION          run ACTION inside the next raising of the event\n"
    "  resize:CTL, show:CTL           the host's notifications\n"
    "  dump                           print the visible state of every control and widget\n"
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
    "\n"
    "A picture file that the form names but that is not there prints, on stderr, before the\n"
    "first event:\n"
    "  warning: CTL.PROP: picture file not found: PATH\n"
    "(one that is there but cannot be used: \"picture file not used: PATH: error N (SOURCE):\n"
    "DESCRIPTION\"). The control goes without it, and save: writes the reference back as read.\n"
    "\n"
    "Exit status 0 when the form opened and every action ran, 1 when the form could not be\n"
    "opened, 2 when an action cannot be parsed (then nothing runs).\n";

int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  play::registerPageActionKinds();
  std::string path;
  bool design = false, notices = false;
  std::vector<play::Action> actions;
  for (std::string_view a : args) {
    if (a == "--help" || a == "-h") {
      out << kHelp;
      return kOk;
    }
    if (a == "--design") {
      design = true;
    } else if (a == "--notices") {
      notices = true;
    } else if (a.size() > 1 && a.substr(0, 2) == "--") {
      err << "tramvel play: unknown option '" << a << "'\n" << kHelp;
      return kUsage;
    } else if (path.empty()) {
      path = std::string(a);
    } else {
      try {
        actions.push_back(play::parseAction(a));
      } catch (const play::ParseError& e) {
        err << "tramvel play: cannot parse action '" << a << "': " << e.what() << "\n";
        return kUsage;
      }
    }
  }
  if (path.empty()) {
    err << "tramvel play: no form file given\n" << kHelp;
    return kUsage;
  }

  std::unique_ptr<headless::PlayStage> stage;
  std::unique_ptr<play::Runner> runner;
  play::LoadedForm loaded;
  try {
    loaded = play::loadHeadless(path, !design, [&](headless::Form& form) {
      stage = std::make_unique<headless::PlayStage>(form.shared_from_this());
      runner = std::make_unique<play::Runner>(*stage, out, notices);
    });
  } catch (const formfile::FormError& e) {
    err << "tramvel play: " << e.what() << "\n";
    return kRefused;
  } catch (const host::Error& e) {
    runner.reset();
    err << "tramvel play: " << path << ": cannot load: " << play::formatError(e) << "\n";
    return kRefused;
  }
  for (const host::KeptSetting& k : loaded.form->keptSettings) err << play::formatKept(k) << '\n';
  // A failure in the host's notifications is reported like a failed action; the form is open.
  runner->run(play::Action{"open", [](play::Runner& r) { r.stage().form().Open(); }});
  runner->runAll(actions);
  runner.reset();
  stage.reset();
  return kOk;
}

const Registration reg{{"play", "Run a form on the headless host and print its events", &run}};

}  // namespace
}  // namespace tramvel::cli
