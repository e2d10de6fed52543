#pragma once
/// The play actions: parsed from their command-line words before anything runs, then run in
/// order on a Stage, printing one line for each event, notice, result and failure.
///
/// Action kinds live in tables: a new family of actions is a new table in a file of its own,
/// added with registerActionKinds, without touching the parser.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "play/stage.h"
#include "tramvel/host/error.h"
#include "tramvel/host/variant.h"

namespace tramvel::play {

class Runner;

/// An action ready to run. A failure is a host::Error, which the runner prints.
struct Action {
  std::string text;
  std::function<void(Runner&)> run;
  /// Where the action was written ("flow.txt:7"); empty for a command-line word.
  std::string where = {};
};

/// A failed action: its error line or a step that a guarded procedure skipped while it ran.
struct Failure {
  std::string action;  ///< as the list of failed actions names it
  std::string line;    ///< the line play printed for it
};

/// A word that is not an action; what() says why.
class ParseError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

/// One kind of action: a bare word ("next") or a prefix before ':' ("set:...").
struct ActionKind {
  std::string_view name;
  bool takesArgument;
  /// Builds the action from the text after "name:" (empty for a bare word); throws ParseError.
  Action (*parse)(std::string_view argument);
};

/// next, back, cancel, click, dblclick, set, get, call, on, off, once, resize, show, dump, save,
/// type.
std::span<const ActionKind> coreActionKinds();
/// Adds a table of kinds; a kind's name must not be taken already.
void registerActionKinds(std::span<const ActionKind> kinds);

/// Parses one action word; throws ParseError.
Action parseAction(std::string_view text);

/// A value of set: and on:, resolved when the action runs (a picture file is read then).
struct ValueSpec {
  host::Variant value;
  std::optional<std::string> picturePath;
  bool emptyPicture = false;
  host::Variant resolve() const;
};
/// True, False, an integer, a decimal number, 0x8000000F, "text", Nothing, empty,
/// picture:PATH; throws ParseError.
ValueSpec parseValue(std::string_view text);

/// "CTL.NAME" split in two; throws ParseError.
std::pair<std::string, std::string> parseTarget(std::string_view text, std::string_view what);

/// Runs actions on a stage and prints what happens.
class Runner {
 public:
  Runner(Stage& stage, std::ostream& out, bool notices);
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  /// Runs one action; a failure prints its error line and play goes on. While it runs, each
  /// step that a guarded procedure skips prints
  /// `skipped: PROCEDURE: error N (SOURCE): DESCRIPTION`.
  void run(const Action& action);
  void runAll(std::span<const Action> actions);
  /// Prints one line on the output.
  void print(const std::string& line);
  /// Prints the error line of a failure of the running action and records it.
  void fail(const host::Error& e);

  /// Prints `failed: [FLOW:LINE: ]ACTION: LINE` for each failure.
  void listFailures();
  /// Every failure, in order.
  const std::vector<Failure>& failures() const noexcept { return failures_; }
  /// Whether a save: failed (the form was not written).
  bool saveFailed = false;
  /// save: embeds every picture's data instead of writing back the file references it read.
  bool embedPictures = false;
  /// What a user reads in place of a form's own text and of the library's (play --locale):
  /// dump's captions and a dialog's lines show them; values, events and saves keep the texts.
  std::function<std::string(std::string_view)> shownText;
  std::function<std::string(std::string_view)> shownLibraryText;
  std::string shown(std::string_view text) const {
    return shownText ? shownText(text) : std::string(text);
  }
  /// Every line printed so far, when recording.
  bool record = false;
  std::vector<std::string> printed;

  Stage& stage() noexcept { return stage_; }

  // Lookups that fail with a printed error (424, 438) for an unknown name.
  std::shared_ptr<host::Extender> control(std::string_view name);
  std::shared_ptr<host::Widget> widget(std::string_view control, std::string_view name);
  host::EventSource& events(std::string_view control);
  const host::EventInfo& event(std::string_view control, std::string_view name);
  /// The first WizardControl of the form, in the form's order.
  std::string firstFrame();

  /// The handler that on: connected to an event, by "control.event" (case as written).
  std::map<std::string, std::pair<host::EventSource*, host::Connection>> handlers;
  /// The handlers that once: connected, until their event is raised.
  std::vector<std::pair<host::EventSource*, host::Connection>> onceHandlers;
  /// The property page that page: opened, or null.
  const std::shared_ptr<Page>& page() const noexcept { return page_; }
  /// Runs f on the open page (error 91 without one). The page stays alive and open until f
  /// returns, whatever the handlers that f raises open or close.
  void usePage(const std::function<void(Page&)>& f);
  /// Opening another page replaces the open one; while a procedure of the open page runs, the
  /// replacement waits for it to return.
  void replacePage(std::shared_ptr<Page> page);

 private:
  void failLine(std::string line);

  Stage& stage_;
  std::ostream& out_;
  std::shared_ptr<Page> page_;
  std::shared_ptr<Page> nextPage_;
  int pageDepth_ = 0;
  std::vector<Failure> failures_;
  const Action* running_ = nullptr;  ///< the outermost action that runs
};

}  // namespace tramvel::play
