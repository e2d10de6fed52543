// tramvel edit: a form designer's operations run headless, then the form saved back.

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "play/actions.h"
#include "play/format.h"
#include "play/headless_form.h"
#include "play/headless_stage.h"
#include "tramvel/base/escape.h"
#include "tramvel/edit/form_editor.h"
#include "tramvel/edit/library/design_classes.h"

namespace tramvel::cli {

namespace {

// Runs a list of designer operations on a form without a window and saves the result. Every
// operation is first parsed into an Op, a closure that owns its arguments, so a mistake in the
// last one stops the command before the form is opened. The closures then run in order against one
// Context, which joins the editor that changes the form and the runner that prints. A refused
// operation throws, is printed and does not stop the rest. The form is saved back at the end
// unless a save operation ran.
constexpr std::string_view kHelp =
    "usage: tramvel edit FORM [--new] [--embed-pictures] OP...\n"
    "\n"
    "Opens FORM at design time on the headless host, runs the operations in order as the form\n"
    "designer does them, prints one line for each change and each refusal, and saves the form\n"
    "back to FORM (not when a save: ran). --new starts from an empty form; FORM must not exist.\n"
    "A picture still as it was loaded from a file named in the form is saved as the same file\n"
    "reference; --embed-pictures writes every picture's data into the form instead.\n"
    "Places and sizes are twips.\n"
    "\n"
    "operations:\n"
    "  add:CLASS[:NAME]=LEFT,TOP[@CONTAINER]\n"
    "                       draw a new control of the class (Tramvel.WizardPane, WizardPane)\n"
    "                       at that place; without a name it gets the class name and the lowest\n"
    "                       free number (WizardPane4). A new pane numbers itself\n"
    "  move:CTL=LEFT,TOP    move a control\n"
    "  resize:CTL=WIDTH,HEIGHT\n"
    "                       size a control; it lays itself out (a pane with\n"
    "                       AutoSizeAtDesignTime keeps its style's size)\n"
    "  delete:CTL           remove a control, with what stands in it\n"
    "  front:CTL, back:CTL  bring to the front, send to the back (the saved order)\n"
    "  tab:CTL=N            the control's TabIndex, the others of its container renumbered\n"
    "  set:CTL.PROP=VALUE   assign a property through the control's own setter (values as\n"
    "                       play's: True, 42, \"text\", 0x8000000F, picture:PATH, ...)\n"
    "  copy:CTL             copy a control (copy:A,B copies several)\n"
    "  paste[@CONTAINER]    paste the copies with new names; pasted panes number themselves\n"
    "  undo, redo           take the last step back, do it again (consecutive set: of one\n"
    "                       property of one control are one step)\n"
    "  dump                 print every control and widget, as play's dump\n"
    "  save:PATH            save the form to PATH\n"
    "CONTAINER names a control to draw into; without it controls go on the form.\n"
    "\n"
    "lines printed, one for each change (values as read back) and each refusal:\n"
    "  add, paste           CTL added left=L top=T width=W height=H; CTL pasted left=L top=T\n"
    "  move, resize         CTL moved left=L top=T; CTL resized width=W height=H\n"
    "  delete, copy         CTL deleted; CTL copied\n"
    "  front, back          CTL to front; CTL to back\n"
    "  tab, set             CTL.TabIndex = N; CTL.PROP = VALUE, as play's get: prints it\n"
    "  undo, redo           undone: STEP; redone: STEP, STEP naming what it did and the control\n"
    "                       (add WizardPane4, front chkDocs)\n"
    "  a refusal            error 380 (WizardPane): PaneIndex must be unique\n"
    "A refused operation prints its error line and changes nothing; the others go on.\n"
    "\n"
    "Exit status 0 when every operation ran and the form was saved, 1 when the form could not\n"
    "be opened or saved (also when a save: failed: FORM is then left as it was), 2 when an\n"
    "operation cannot be parsed (then nothing runs), 4 when an operation was refused (the form\n"
    "is saved with the others).\n";

// The error source printed for exceptions that are not host errors and so carry no source of their
// own.
constexpr std::string_view kSource = "edit";
// An empty form's size: room for a frame at 120, 120, as `tramvel new` leaves it.
constexpr float kNewFormWidth = 6780, kNewFormHeight = 4905;

// Being noreturn lets parsers such as parseOp() end in a call to it without a return value.
[[noreturn]] void bad(const std::string& why) { throw play::ParseError(why); }

// What an operation may touch while it runs. The references point at locals of run(), so a Context
// must not outlive the block that makes it.
struct Context {
  edit::FormEditor& editor;
  play::Runner& runner;
  bool saved = false;
};

// One parsed operation. The closure must hold copies of whatever it needs, because the OpText it
// was parsed from is gone when it runs.
struct Op {
  std::string text;
  std::function<void(Context&)> run;
};

// Accepts dots because class names such as Tramvel.WizardPane have them; control() refuses them
// for control names. The cast to unsigned char is needed since isalnum is undefined for negative
// values, which bytes above 127 can be.
bool isName(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.') return false;
  return true;
}

std::string_view need(std::optional<std::string_view> s, const std::string& why) {
  if (!s) bad(why);
  return *s;
}

// The text must be used up to its last character: "12x" stops early and is refused. from_chars
// takes neither leading spaces nor a plus sign, but does read "inf" and "nan", hence the isfinite
// test.
float number(std::string_view s) {
  float v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
    bad("'" + std::string(s) + "' is not a number");
  return v;
}

// Splits at the first comma and leaves the rest to number(), so "1,2,3" fails on "2,3" and "1,"
// fails on the empty text.
std::pair<float, float> pair(std::string_view s, const std::string& what) {
  size_t comma = s.find(',');
  if (comma == std::string_view::npos) bad(what + " needs two numbers, A,B");
  return {number(s.substr(0, comma)), number(s.substr(comma + 1))};
}

// "HEAD=REST", both parts present.
std::pair<std::string_view, std::string_view> assignment(std::string_view s,
                                                         const std::string& form) {
  // Only the first '=' splits, so a value may contain more of them. An empty left side is refused
  // here; an empty right side is passed on, and number() for one refuses it.
  size_t eq = s.find('=');
  if (eq == std::string_view::npos || eq == 0) bad("needs " + form);
  return {s.substr(0, eq), s.substr(eq + 1)};
}

std::string control(std::string_view s) {
  if (!isName(s) || s.find('.') != std::string_view::npos)
    bad("'" + std::string(s) + "' is not a control name");
  return std::string(s);
}

std::string num(float v) { return host::formatNumber(v); }

std::string placeText(host::Extender& e) {
  return "left=" + num(e.Left()) + " top=" + num(e.Top());
}

// Splits "A,B" into names and checks each through control(). An empty piece, as in "A," or "A,,B",
// is not a name and fails the operation.
std::vector<std::string> controlList(std::string_view s) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t comma = s.find(',', start);
    // For the last name comma is npos, and the huge count that the subtraction gives is cut by
    // substr to what is left.
    out.push_back(control(s.substr(start, comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

// An operation as typed: KIND[:ARG].
struct OpText {
  // Views into the command-line argument, without copies. For "move:A=1,2" kind is "move" and arg
  // is "A=1,2"; arg is empty only when there was no colon, so "move:" has an arg of no characters.
  std::string_view text, kind;
  std::optional<std::string_view> arg;
};

// Takes the argument apart from the outside in. "WizardPane:Intro=120,300@Frame1" splits at '=',
// then the head gives class WizardPane and name Intro, and the rest gives container Frame1 and the
// place 120, 300. Name and container stay empty when not given.
Op parseAdd(const OpText& o) {
  auto [head, rest] = assignment(need(o.arg, "add needs CLASS=LEFT,TOP"), "CLASS=LEFT,TOP");
  std::string cls(head), name;
  // CLASS may itself hold a '.', never a ':'.
  if (size_t c = head.find(':'); c != std::string_view::npos) {
    cls = std::string(head.substr(0, c));
    name = control(head.substr(c + 1));
  }
  if (!isName(cls)) bad("'" + cls + "' is not a class name");
  std::string container;
  if (size_t at = rest.find('@'); at != std::string_view::npos) {
    container = control(rest.substr(at + 1));
    rest = rest.substr(0, at);
  }
  auto [left, top] = pair(rest, "add");
  return {std::string(o.text), [=](Context& c) {
            // add() returns the name the control really got, which matters when none was typed;
            // the lookup and the printed line use that one.
            std::string made = c.editor.add(cls, name, left, top, container);
            auto e = c.editor.form().find(made);
            c.runner.print(made + " added " + placeText(*e) + " width=" + num(e->Width()) +
                           " height=" + num(e->Height()));
          }};
}

// One parser for both kinds, since they differ only in the editor call and the line printed. The
// place or size is read back from the form after the call, so the line shows what the control
// settled on, not what was typed.
Op parseMoveOrResize(const OpText& o) {
  const std::string t(o.text);
  bool move = o.kind == "move";
  auto [head, rest] =
      assignment(need(o.arg, t + " needs CTL=A,B"), move ? "CTL=LEFT,TOP" : "CTL=WIDTH,HEIGHT");
  std::string ctl = control(head);
  auto [a, b] = pair(rest, std::string(o.kind));
  return {
      t, [=](Context& c) {
        if (move) {
          c.editor.move(ctl, a, b);
          c.runner.print(ctl + " moved " + placeText(*c.editor.form().find(ctl)));
        } else {
          c.editor.resize(ctl, a, b);
          auto e = c.editor.form().find(ctl);
          c.runner.print(ctl + " resized width=" + num(e->Width()) + " height=" + num(e->Height()));
        }
      }};
}

// delete, front, back and copy: a list of controls, one line each.
Op parseOnControls(const OpText& o) {
  const std::string t(o.text);
  auto names = controlList(need(o.arg, t + " needs a control name"));
  std::string k(o.kind);
  return {t, [=](Context& c) {
            std::string done = k == "delete"  ? " deleted"
                               : k == "front" ? " to front"
                               : k == "back"  ? " to back"
                                              : " copied";
            // Exactly one of these four applies. The editor gets the full list in one call, so if
            // it throws, no name is printed as done.
            if (k == "delete") c.editor.remove(names);
            if (k == "front") c.editor.bringToFront(names);
            if (k == "back") c.editor.sendToBack(names);
            if (k == "copy") c.editor.copy(names);
            for (const std::string& n : names) c.runner.print(n + done);
          }};
}

Op parseTab(const OpText& o) {
  auto [head, rest] = assignment(need(o.arg, "tab needs CTL=N"), "CTL=N");
  std::string ctl = control(head);
  // The number must fill the text and fit 32 bits. A negative one parses, and is left for
  // setTabIndex() to judge when the operation runs.
  int32_t n = 0;
  auto r = std::from_chars(rest.data(), rest.data() + rest.size(), n);
  if (rest.empty() || r.ec != std::errc() || r.ptr != rest.data() + rest.size())
    bad("'" + std::string(rest) + "' is not a tab index");
  return {std::string(o.text), [=](Context& c) {
            c.editor.setTabIndex(ctl, n);
            c.runner.print(ctl + ".TabIndex = " +
                           play::formatValue(c.editor.form().find(ctl)->GetProperty("TabIndex")));
          }};
}

Op parseSet(const OpText& o) {
  auto [head, rest] = assignment(need(o.arg, "set needs CTL.PROP=VALUE"), "CTL.PROP=VALUE");
  auto [ctl, prop] = play::parseTarget(head, "a property (CTL.PROP)");
  // The syntax is checked now, so that a malformed value stops the command before anything runs;
  // resolve() makes the actual value only when the operation's turn comes.
  play::ValueSpec value = play::parseValue(rest);
  return {std::string(o.text), [=](Context& c) {
            c.editor.setProperty(ctl, prop, value.resolve());
            // Reads the property back through the control, because a setter may store something
            // other than what it was given.
            c.runner.print(ctl + "." + prop + " = " +
                           play::formatValue(c.editor.form().find(ctl)->GetProperty(prop)));
          }};
}

// paste, or paste@CONTAINER: the container is part of the kind.
Op parsePaste(const OpText& o) {
  if (o.arg) bad("paste takes no argument after ':'");
  std::string container;
  // 6 is the length of "paste@", so "paste@Frame1" gives "Frame1". A bare "paste@" gives an empty
  // name, which control() refuses.
  if (o.kind != "paste") container = control(o.kind.substr(6));
  return {std::string(o.text), [=](Context& c) {
            for (const std::string& n : c.editor.paste(container))
              c.runner.print(n + " pasted " + placeText(*c.editor.form().find(n)));
          }};
}

Op parseUndoOrRedo(const OpText& o) {
  if (o.arg) bad(std::string(o.kind) + " takes no argument");
  bool undo = o.kind == "undo";
  return {std::string(o.text), [=](Context& c) {
            // The editor returns the description of the step it took back or repeated, and that
            // text is printed after the prefix.
            std::string step = undo ? c.editor.undo() : c.editor.redo();
            c.runner.print((undo ? "undone: " : "redone: ") + step);
          }};
}

// dump and save are play's own: the same lines and the same atomic save.
Op parsePlayAction(const OpText& o) {
  // Parsed here so that errors in it count as parse errors. std::function copies its closure;
  // through the shared pointer the copies use one Action.
  auto action = std::make_shared<play::Action>(play::parseAction(o.text));
  bool save = o.kind == "save";
  return {std::string(o.text), [=](Context& c) {
            // A save: asked for takes the place of saving back, also when it failed.
            if (save) c.saved = true;
            // Context::saved is already set at this point, so an exception from here does not
            // bring back the final save.
            action->run(c.runner);
          }};
}

// Ties an operation's word to its parser. Related words share a parser, which looks at
// OpText::kind to tell them apart.
struct OpKind {
  std::string_view kind;
  Op (*parse)(const OpText&);
};

constexpr OpKind kOpKinds[] = {
    {"add", parseAdd},           {"move", parseMoveOrResize}, {"resize", parseMoveOrResize},
    {"delete", parseOnControls}, {"front", parseOnControls},  {"back", parseOnControls},
    {"copy", parseOnControls},   {"tab", parseTab},           {"set", parseSet},
    {"paste", parsePaste},       {"undo", parseUndoOrRedo},   {"redo", parseUndoOrRedo},
    {"dump", parsePlayAction},   {"save", parsePlayAction},
};

Op parseOp(std::string_view text) {
  // Without a colon the complete text is the kind. Otherwise the first colon splits, so later
  // ones, as in "add:WizardPane:Intro=120,300", stay in the argument.
  OpText o{text, text, std::nullopt};
  if (size_t colon = text.find(':'); colon != std::string_view::npos) {
    o.kind = text.substr(0, colon);
    o.arg = text.substr(colon + 1);
  }
  // Shortened for the table lookup only; o.kind keeps "paste@CONTAINER", from which parsePaste()
  // reads the container.
  const std::string_view kind = o.kind.starts_with("paste@") ? "paste" : o.kind;
  for (const OpKind& k : kOpKinds)
    if (k.kind == kind) return k.parse(o);
  bad("unknown operation '" + std::string(o.kind) + "'");
}

int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  std::string path;
  bool fresh = false, embed = false;
  std::vector<Op> ops;
  for (std::string_view a : args) {
    if (a == "--help" || a == "-h") {
      out << kHelp;
      return kOk;
    }
    if (a == "--new") {
      fresh = true;
    } else if (a == "--embed-pictures") {
      embed = true;
    } else if (a.size() > 1 && a.substr(0, 2) == "--") {
      // Only a double dash marks an option here, so other text goes on to be the form path or an
      // operation.
      return usageError("edit", unknownOption(a), kHelp, err);
    } else if (path.empty()) {
      // The first argument that is no option is the form; later ones are operations, in the order
      // typed. Options may stand anywhere between them.
      path = std::string(a);
    } else {
      try {
        ops.push_back(parseOp(a));
      } catch (const play::ParseError& e) {
        err << "tramvel edit: cannot parse operation '" << play::escape(a)
            << "': " << play::escape(e.what()) << "\n";
        return kUsage;
      }
    }
  }
  if (path.empty()) {
    err << "tramvel edit: no form file given\n" << kHelp;
    return kUsage;
  }

  std::error_code ec;
  // symlink_status does not follow links, so a link to nowhere also counts as an existing file. A
  // path whose status cannot be read is refused too, as only not_found lets --new go on.
  if (fresh &&
      std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found) {
    err << "tramvel edit: " << play::escape(path)
        << ": file exists; --new starts a form that does not\n";
    return kRefused;
  }
  std::unique_ptr<play::HeadlessStage> stage;
  play::LoadedForm loaded;
  try {
    if (fresh) {
      loaded.host = headless::Host::create();
      loaded.form = loaded.host->createForm("Form1", /*userMode=*/false);
      loaded.form->SetCaption("Form1");
      loaded.form->SetFormSize(kNewFormWidth, kNewFormHeight);
    } else {
      loaded = play::loadHeadless(path, /*userMode=*/false);
    }
  } catch (const formfile::FormError& e) {
    err << "tramvel edit: " << play::escape(e.what()) << "\n";
    return kRefused;
  } catch (const host::Error& e) {
    err << "tramvel edit: " << play::escape(path) << ": cannot load: " << play::formatError(e)
        << "\n";
    return kRefused;
  }
  stage = std::make_unique<play::HeadlessStage>(loaded.form);
  bool refused = false, saved = false, saveFailed = false;
  {
    // The runner and the editor hold on to the stage and the form, so this block ends their lives
    // before the stage is released and the form cleared below.
    play::Runner runner(*stage, out, /*notices=*/false);
    runner.embedPictures = embed;
    // The designer's operations print what they change, not the controls' events.
    stage->onEvent = nullptr;
    stage->onDialog = nullptr;
    edit::FormEditor editor(*loaded.form, edit::libraryClasses());
    // The form is opened before the first operation, and through the runner like any other action.
    runner.run(play::Action{"open", [](play::Runner& r) { r.stage().form().Open(); }});
    Context context{editor, runner};
    for (const Op& op : ops) {
      try {
        op.run(context);
      } catch (const host::Error& e) {
        // Remembered for the exit status only; the loop goes on with the next operation.
        refused = true;
        runner.print(play::formatError(e));
      } catch (const std::exception& e) {
        refused = true;
        // Gives any other standard exception the shape of a host error, so that it prints like a
        // refusal instead of ending the run with the form unsaved.
        runner.print(play::formatError(
            host::Error(host::errc::InvalidProcedureCall, std::string(kSource), e.what())));
      }
    }
    // Copied out because context and runner end with this block, while the exit status is decided
    // after it.
    saved = context.saved;
    saveFailed = runner.saveFailed;
    out.flush();
  }
  if (!saved) {
    try {
      // Made absolute first because a bare file name has no parent path: "a.frm" alone would give
      // an empty folder, while its absolute form gives the current directory.
      formfile::saveForm(path, *loaded.form,
                         {embed, std::filesystem::absolute(path).parent_path()});
    } catch (const formfile::SaveError& e) {
      err << "tramvel edit: cannot save " << play::escape(e.what()) << "\n";
      return kRefused;
    }
  }
  // The stage was built on the form, so it goes before the form's controls are cleared.
  stage.reset();
  loaded.form->clear();
  // Tested before refused, so a run with both a failed save and a refused operation ends with 1,
  // not 4.
  if (saveFailed) {
    err << "tramvel edit: a save: failed; " << base::escapeText(path, false)
        << " was left as it was\n";
    return kRefused;
  }
  return refused ? kOpRefused : kOk;
}

const Registration reg{{"edit", "Run a form designer's operations on a form and save it", &run}};

}  // namespace
}  // namespace tramvel::cli
