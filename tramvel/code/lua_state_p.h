#pragma once
// This file is not part of the library's API: the code layer's own state, shared by its files.

#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tramvel/code/argument_use_p.h"
#include "tramvel/code/form_code.h"
#include "tramvel/host/automation.h"
#include "tramvel/host/container.h"
#include "tramvel/host/error.h"
#include "tramvel/host/events.h"
#include "tramvel/host/variant.h"

namespace tramvel::code {

/// One connected handler: an event of a control and the global function that handles it.
struct Bound {
  int32_t dispid;
  const host::EventInfo* event;
  std::string function;
  int line = 0;  ///< where the function was defined when it was bound
  // The names as Lua strings in the registry, so that a call interns nothing.
  int functionRef = LUA_NOREF;
  std::vector<int> paramRefs;
  std::vector<std::string_view> paramNames;
  bool anyByRef = false;
  // How the function last called uses its arguments' table. The function is kept in the
  // registry, so that no other can take its address while the answer stands for it.
  ArgumentUse use = ArgumentUse::Any;
  const void* analysed = nullptr;
  int analysedRef = LUA_NOREF;
  // The table that calls of a function using only its fields share, unless one is running.
  int tableRef = LUA_NOREF;
  bool tableBusy = false;
};

struct FormCode::State {
  lua_State* L = nullptr;
  std::string name;     ///< the code file as messages name it
  std::string chunkId;  ///< the same as Lua shortens it in its own messages
  Options options;

  // The allocator's account, and whether the cap applies: it does not while the host's own
  // code runs inside a call from Lua, which may not be stopped halfway by a Lua error.
  size_t used = 0;
  bool capped = false;
  bool overCap = false;

  // The budget of the outermost handler call that is running, and the line last seen.
  int depth = 0;
  uint64_t executed = 0;
  int lastLine = 0;

  // The event of the innermost handler running, for wizard.refuse.
  const host::EventInfo* event = nullptr;
  std::optional<std::string> pendingRefusal;
  std::optional<Refusal> lastRefusal;
  // What goes back from a handler's by-reference arguments, kept to spare an allocation a call.
  std::vector<std::pair<size_t, host::Variant>> backScratch;

  size_t errors = 0;
  bool attached = false;
  host::FormHost* form = nullptr;
  std::string formName;
  std::vector<std::string> handlerNames;
  struct Connected {
    std::weak_ptr<host::UserControl> control;
    host::Connection connection;
  };
  std::vector<Connected> connections;

  int envRef = LUA_NOREF;

  ~State();
  /// The environment table, as the registry keeps it.
  void pushEnv() const;
  /// Runs the function on top of the stack with nargs arguments below it as a handler call
  /// named handler: protected, within the budget and the cap. Reports a failure; returns
  /// whether it ran through. Leaves nothing on the stack.
  bool call(int nargs, const std::string& handler, int lineDefined);
  /// The same, with the message handler already below the function, at index handlerAt.
  bool callWith(int handlerAt, int nargs, const std::string& handler, int lineDefined);
  /// The handler of one event, with its arguments.
  void handle(const std::string& control, Bound& b, std::span<host::Variant> args);
  void report(const std::string& handler, const std::string& message);
};

/// The state of a Lua state.
FormCode::State& stateOf(lua_State* L);

// The sandbox (sandbox.cpp).
lua_State* newState(FormCode::State& s);
void openSandbox(FormCode::State& s);
/// Lua's shortened form of a chunk name for its messages.
std::string chunkIdOf(const std::string& name);
/// The message handler of every protected call: "CODE:LINE: MESSAGE".
int messageHandler(lua_State* L);

// The bridge between Lua values and the host's (bridge.cpp).
void openBridge(lua_State* L);
void pushVariant(lua_State* L, const host::Variant& v);
/// The Variant of a Lua value; host::Error 13 for one with no Variant (a function, a table).
host::Variant toVariant(lua_State* L, int index);
/// The global of a control: a userdata that reaches it through its extender.
void pushControl(lua_State* L, const std::shared_ptr<host::Extender>& control);
/// Pushes the host error as a Lua error value (number, source, description, where).
void pushHostError(lua_State* L, const host::Error& e);
/// The text of an error value: a host error as "error N (SOURCE): DESCRIPTION".
std::string errorText(lua_State* L, int index);

/// Runs the host's code called from Lua: the memory cap is lifted while it runs, a host::Error
/// or another exception becomes a Lua error once the C++ scope has ended. f pushes its results
/// and returns their number.
template <class F>
int bridge(lua_State* L, F&& f) {
  FormCode::State& s = stateOf(L);
  bool capped = s.capped;
  s.capped = false;
  int results = -1;
  try {
    results = f();
  } catch (const host::Error& e) {
    pushHostError(L, e);
  } catch (const std::exception& e) {
    lua_pushstring(L, e.what());
  }
  s.capped = capped;
  if (results < 0) return lua_error(L);
  return results;
}

}  // namespace tramvel::code
