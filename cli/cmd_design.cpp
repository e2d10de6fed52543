// tramvel design FORM: the form at design time with its property pages, saved back to FORM.

#include <ostream>
#include <string>

#include "cli/command.h"
#include "cli/translations.h"

#ifdef TRAMVEL_HAVE_QT
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include "play/format.h"
#include "tramvel/designer/design.h"
#include "tramvel/host/error.h"
#include "tramvel/qtapp/app.h"
#include "tramvel/qtapp/load.h"
#include "tramvel/qtapp/translation.h"
#endif

namespace tramvel::cli {
namespace {

// Opens one form in the Qt designer window and turns the way the session ends into an exit status.
// The arguments are taken apart in stages, first the Qt options, then the locale, then the single
// form file, and each stage can end the command. After that the application, the host and the view
// are made in that order, and the event loop runs. A build without Qt still checks the arguments
// before it refuses.
constexpr const char* kBareHelp =
    "usage: tramvel design [--locale LANG] [QT-OPTION...] FORM\n"
    "\n"
    "Opens FORM at design time in a form designer. Draw a control with the toolbox (click, or\n"
    "drag for its size); click a control to select it (Ctrl or Shift: add to the selection),\n"
    "drag it or its handles to move or resize it on a 120-twip grid (Ctrl held: no grid).\n"
    "Keys on the form: arrows move the selection (Shift: resize, Ctrl: by a pixel), Tab\n"
    "selects the next control, Delete removes it, Ctrl+Z/Ctrl+Y undo and redo, Ctrl+X/C/V\n"
    "cut, copy and paste, Ctrl+J/Ctrl+K front and back. The control list reaches every\n"
    "control; the property browser edits every property, Name included (a renamed control's\n"
    "handlers in the form's code are renamed with it). Double-click a control (or F4) for\n"
    "its property pages. F7 (View > Code) opens the form's code at the selected control's\n"
    "usual event (Click, Change for text and combo boxes, Validate for panes, BeforePaneChange\n"
    "for the frame, the form's Load with nothing selected), writing the empty handler\n"
    "CONTROL_EVENT if the code lacks it. Ctrl+S saves the form back to FORM, and its code to\n"
    "the code file beside it (a form without code gets NAME.lua once there is code).\n"
    "A picture file that the form names but that is not there prints a line on stderr, placed\n"
    "as check places its warnings:\n"
    "  FORM:LINE:COLUMN: warning: CTL.PROP: picture file not found: PATH\n"
    "(one that is there but cannot be used: \"picture file not used: PATH: error N (SOURCE):\n"
    "DESCRIPTION\"); saving writes the reference back as read.\n"
    "The designer's own texts (menus, property pages, the About box) show in the user's\n"
    "language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, or --locale LANG); the form shows its own\n"
    "texts as written.\n"
    "Exit status: 0 when the window was closed, 1 when FORM cannot be opened, 2 on a usage\n"
    "error.\n";
const std::string kHelp = withQtOptions(kBareHelp);

#ifdef TRAMVEL_HAVE_QT
// A test's stand-in for the designer, from TRAMVEL_TEST_USER: "close" closes the window,
// "save" saves the form and ends (status 1 when the save failed). Anything else: nobody.
void playTheDesigner(qt::DesignView& view, std::ostream& err) {
  // An unset variable gives an empty array, which matches neither word, so an ordinary session
  // returns on the next line.
  QByteArray user = qgetenv("TRAMVEL_TEST_USER");
  if (user != "close" && user != "save") return;
  view.onError = [&err](const std::string& m) { err << "tramvel design: " << m << '\n'; };
  // A zero timer fires only once the event loop runs, so this acts after run() has shown the
  // window. The window is the timer's context object, which drops the call if the window is gone
  // by then. The lambda copies user because this function has returned before it runs.
  QTimer::singleShot(0, view.window(), [&view, user] {
    if (user == "close")
      view.window()->close();
    else
      QApplication::exit(view.save() ? 0 : 1);
  });
}
#endif

int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  QtOptions options;
  if (!splitQtOptions("design", args, kHelp, err, options)) return kUsage;
  std::optional<std::string> locale;
  if (!translations::takeLocale("design", options.other, locale, kHelp, err)) return kUsage;
  // A negative status means that one form file was found and the command goes on; zero or more is
  // the final exit status.
  if (int status = takeOneFormFile("design", options.other, kHelp, out, err); status >= 0)
    return status;
  args = options.other;
#ifdef TRAMVEL_HAVE_QT
  // This has to come before the application is made: QApplication ends the process itself when it
  // cannot connect to a display.
  if (!qt::displayAvailable(options.qt)) {
    err << "tramvel design: no display to show the window on (set DISPLAY)\n";
    return kRefused;
  }
  // Declared outside the try block so that it outlives the host and the view, and still exists for
  // flushDeletes() below.
  auto app = qt::makeApplication(false, options.qt);
  std::filesystem::path file(args[0]);
  int status = kOk;
  try {
    auto host = qt::Host::create();
    qt::showLibraryInLanguage(*host, locale);
    qt::DesignView view(
        [&](QWidget* parent) {
          // A host::Error that leaves the view's constructor, such as one from a failed load, ends
          // in the catch below with status 1.
          auto form = qt::loadForm(*host, file, false, parent);
          for (const std::string& line : play::keptWarnings(file.string(), form->keptSettings))
            err << line << '\n';
          return form;
        },
        file);
    playTheDesigner(view, err);
    view.show();
    // The loop's result is not passed on as it is: any value but 0, such as the 1 from a failed
    // test save, becomes kRefused.
    status = QApplication::exec() == 0 ? kOk : kRefused;
  } catch (const host::Error& e) {
    err << "tramvel design: " << e.description() << '\n';
    status = kRefused;
  }
  // The view and the host went out of scope with the try block; what they left for deferred
  // deletion goes now, while the application still exists.
  qt::flushDeletes();
  return status;
#else
  err << "tramvel design: this build has no Qt host\n";
  return kRefused;
#endif
}

const Registration reg{{"design", "Edit a form at design time", &run}};

}  // namespace
}  // namespace tramvel::cli
