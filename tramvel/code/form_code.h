#pragma once
/// Form code: a form's Lua code bound to its controls. Every control of the form is a global of
/// its name whose properties and methods go through the automation dispatch; a global function
/// named CONTROL_EVENT handles that event of that control, with the event's arguments by name
/// in its one argument (what it writes to a by-reference argument goes back to the control);
/// FORM_Load, if there is one, runs once the code is bound, before the form shows.
///
/// The code runs in a sandbox: Lua's base library without load, loadfile, dofile, require and
/// the collector's tuning, with print writing to the host (onPrint), and string, table, math and
/// utf8, the `wizard` table, and `_(text)`: the text in the user's language (translate), as
/// `tramvel strings` extracts the texts so marked. Each handler call has an instruction budget and
/// the code a memory cap; past either, the handler stops with an error. A failing handler is
/// reported as "CODE:LINE: in HANDLER: MESSAGE" and its event goes on as if it were not handled.
///
/// Handlers are connected before any C++ handler that an application connects after loading,
/// so they run first and a C++ handler sees the by-reference arguments as the code left them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tramvel/host/form_host.h"

namespace tramvel::code {

/// The limits of a form's code.
struct Limits {
  /// Lua VM instructions a handler call may run (nested handlers share their caller's).
  uint64_t instructions = 100'000'000;
  /// Bytes the code's state may hold.
  size_t memory = size_t{64} << 20;
};

/// Code that does not compile. what() is "CODE:LINE: MESSAGE".
class CompileError : public std::runtime_error {
 public:
  CompileError(std::string file, int line, std::string message);
  const std::string& file() const noexcept { return file_; }
  int line() const noexcept { return line_; }
  const std::string& message() const noexcept { return message_; }

 private:
  std::string file_;
  int line_;
  std::string message_;
};

/// A step that a handler refused with wizard.refuse(message).
struct Refusal {
  std::string control;  ///< the control whose event was refused ("WizardPane2")
  std::string message;  ///< the reason given to the user
};

struct Options {
  Limits limits;
  /// Each failing handler's line, "CODE:LINE: in HANDLER: MESSAGE".
  std::function<void(const std::string& line)> onError;
  /// Each refused step, once its handler returned.
  std::function<void(const Refusal& refusal)> onRefused;
  /// What the code prints, one call a print, without the line break.
  std::function<void(const std::string& text)> onPrint;
  /// What `_(text)` gives: the text in the user's language; the text itself when unset.
  std::function<std::string(std::string_view text)> translate;
};

class FormCode {
 public:
  /// Compiles the code; name is how messages name the code file. Throws CompileError.
  FormCode(std::string_view source, std::string name, Options options = {});
  ~FormCode();
  FormCode(const FormCode&) = delete;
  FormCode& operator=(const FormCode&) = delete;

  /// Binds the code to a form: its controls become globals, the code's main chunk runs, each
  /// handler is connected to its control's events, then FORM_Load runs. Once only. The form
  /// must outlive neither this object nor be destroyed under it: whichever goes first, the
  /// connections end cleanly.
  void attach(host::FormHost& form);

  /// Bytes the code's state holds now.
  size_t memoryInUse() const noexcept;
  /// How many handler calls (the main chunk and FORM_Load included) failed so far.
  size_t errors() const noexcept;
  /// The last refusal since the last clearRefusal(), if any.
  const Refusal* lastRefusal() const noexcept;
  void clearRefusal() noexcept;
  /// The handlers connected: "CONTROL_EVENT", in the form's order.
  std::vector<std::string> handlers() const;
  const std::string& name() const noexcept;

  struct State;

 private:
  std::unique_ptr<State> s_;
};

/// A global function that the code defines at its top level, with its line.
struct Declared {
  std::string name;
  int line;
};

/// The functions that the code's text defines at the start of a line ("function NAME(" or
/// "NAME = function"), outside long comments and strings: what a reader of the file sees as
/// its handlers, found without running it.
std::vector<Declared> declaredFunctions(std::string_view source);

/// A function whose name reads as a handler that nothing raises: a control's name with an event
/// its class does not have, or an event name after a name that is no control of the form.
struct HandlerWarning {
  int line;
  std::string function;
  std::string message;
};
std::vector<HandlerWarning> checkHandlers(std::string_view source, host::FormHost& form);

/// Compiles without running: throws CompileError. What `check` does.
void compile(std::string_view source, const std::string& name);

}  // namespace tramvel::code
