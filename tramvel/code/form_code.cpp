// Binding a form's code to its controls: compiling, the globals, the handlers and their calls.

#include "tramvel/code/form_code.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "tramvel/code/lua_state_p.h"
#include "tramvel/host/control.h"

namespace tramvel::code {
namespace {

// "NAME:LINE: MESSAGE" as Lua writes a message of that chunk, split; line 0 when it has none.
std::pair<int, std::string> splitPlace(const std::string& chunkId, const std::string& text) {
  std::string prefix = chunkId + ":";
  if (text.compare(0, prefix.size(), prefix) != 0) return {0, text};
  size_t i = prefix.size();
  int line = 0;
  // The bound stops the number at 999999999 at most, so a long run of digits cannot overflow an
  // int.
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && line < 100000000)
    line = line * 10 + (text[i++] - '0');
  // Without digits, a colon after them and some text, this is no place, and the text goes back
  // whole. With chunk id "F", "F:12: oops" gives 12 and "oops".
  if (i == prefix.size() || i + 1 >= text.size() || text[i] != ':') return {0, text};
  return {line, text.substr(text[i + 1] == ' ' ? i + 2 : i + 1)};
}

// The value a by-reference argument goes back as: of the argument's declared type.
host::Variant asDeclared(const host::Variant& v, host::TypeId type) {
  using T = host::TypeId;
  // A script's number arrives as a Long or a Double: 5 set on an Integer argument comes as Long 5
  // and goes back as Integer 5. handle catches a host error raised by a conversion.
  switch (type) {
    case T::Boolean:
      return host::Variant::ofBoolean(v.toBoolean());
    case T::Integer:
      return host::Variant::ofInteger(v.toInteger());
    case T::Long:
      return host::Variant::ofLong(v.toLong());
    case T::Single:
      return host::Variant::ofSingle(v.toSingle());
    case T::Double:
      return host::Variant::ofDouble(v.toDouble());
    case T::String:
      return host::Variant::ofString(v.toString());
    default:
      return v;
  }
}

std::string memoryMessage(const FormCode::State& s) {
  // The shift turns bytes into whole MiB: 67108864 gives 64. lastLine stands in because Lua's
  // memory error names no line.
  return s.name + ":" + std::to_string(s.lastLine) + ": the code reached its memory cap of " +
         std::to_string(s.options.limits.memory >> 20) + " MiB";
}

}  // namespace

// The base is initialised first, so file and message are still whole when its text is built, and
// are moved from afterwards.
CompileError::CompileError(std::string file, int line, std::string message)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + message),
      file_(std::move(file)),
      line_(line),
      message_(std::move(message)) {}

FormCode::State::~State() {
  // The connected callbacks hold a plain pointer to this State, so they are cut before it goes. A
  // control that is already gone fails to lock and is passed over.
  for (Connected& c : connections)
    if (auto control = c.control.lock()) control->site().Events().disconnect(c.connection);
  if (L) {
    // Closing the state runs finalizers, so the cap is lifted first.
    capped = false;
    lua_close(L);
  }
}

void FormCode::State::report(const std::string& handler, const std::string& message) {
  // Counted even when no onError is set.
  ++errors;
  auto [line, rest] = splitPlace(name, message);
  std::string text =
      name + ":" + std::to_string(line ? line : lastLine) + ": in " + handler + ": " + rest;
  if (options.onError) options.onError(text);
}

bool FormCode::State::call(int nargs, const std::string& handler, int lineDefined) {
  // The index of the function, which lies below its nargs arguments. The message handler is
  // inserted there and moves them up by one; after the call it alone is left to remove.
  int base = lua_gettop(L) - nargs;
  lua_pushcfunction(L, &messageHandler);
  lua_insert(L, base);
  bool ok = callWith(base, nargs, handler, lineDefined);
  lua_remove(L, base);
  return ok;
}

bool FormCode::State::callWith(int handlerAt, int nargs, const std::string& handler,
                               int lineDefined) {
  // Reset for the outermost call alone: a handler started from within another continues the same
  // count.
  if (depth == 0) executed = 0;
  // The main chunk passes 0 and leaves lastLine as it was.
  if (lineDefined > 0) lastLine = lineDefined;
  ++depth;
  // Saved because a nested call starts while the outer one may be running under the cap.
  bool wasCapped = capped;
  capped = true;
  overCap = false;
  int status = lua_pcall(L, nargs, 0, handlerAt);
  capped = false;
  --depth;
  if (status != LUA_OK) {
    std::string message;
    // Lua does not run the message handler for a memory error, so the text is made here.
    if (status == LUA_ERRMEM)
      message = memoryMessage(*this);
    else if (const char* text = lua_tostring(L, -1))
      message = text;
    lua_pop(L, 1);
    report(handler, message);
    // Frees what the failed run left behind, so that the next handler does not start at the cap.
    if (status == LUA_ERRMEM) lua_gc(L, LUA_GCCOLLECT);
  }
  capped = wasCapped;
  return status == LUA_OK;
}

void FormCode::State::handle(const std::string& control, Bound& b, std::span<host::Variant> args) {
  int top = lua_gettop(L);
  bool wasCapped = capped;
  // The stack work below may run outside any lua_pcall, where a failed allocation would end in
  // Lua's panic.
  capped = false;
  // The stack: the message handler, the environment, the function, and the arguments' table
  // when the function reads it (kept for what comes back).
  lua_pushcfunction(L, &messageHandler);
  pushEnv();  // stays below the function: removing it would cost a rotation a call
  // functionRef holds the handler's name, not the function: looking it up on each event lets a
  // global that the code reassigned take effect.
  lua_rawgeti(L, LUA_REGISTRYINDEX, b.functionRef);
  lua_rawget(L, -2);
  if (!lua_isfunction(L, -1)) {  // the code replaced it since
    lua_settop(L, top);
    capped = wasCapped;
    return;
  }
  // The bytecode is read again only when the function is another one. analysedRef keeps the
  // analysed function alive, so its address cannot pass to a new function and match by chance.
  if (const void* f = lua_topointer(L, -1); f != b.analysed) {
    b.use = argumentUse(L, b.paramNames);
    luaL_unref(L, LUA_REGISTRYINDEX, b.analysedRef);
    lua_pushvalue(L, -1);
    b.analysedRef = luaL_ref(L, LUA_REGISTRYINDEX);
    b.analysed = f;
  }
  std::span<const host::ParamInfo> params = b.event->params;
  // The host may pass fewer or more values than the event declares.
  size_t count = std::min(params.size(), args.size());
  int table = top + 4;
  // While a handler is using the shared table, the same event raised again gets a new one, so the
  // outer call's values are not overwritten.
  bool shared = b.use == ArgumentUse::Fields && !b.tableBusy;
  int nargs = b.use == ArgumentUse::None ? 0 : 1;
  if (nargs) {
    if (shared && b.tableRef != LUA_NOREF) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, b.tableRef);
    } else {
      lua_createtable(L, 0, static_cast<int>(params.size()));
      if (shared) {
        lua_pushvalue(L, -1);
        b.tableRef = luaL_ref(L, LUA_REGISTRYINDEX);
      }
    }
    // Every key, so that a shared table holds only this call's values.
    for (size_t i = 0; i < (shared ? params.size() : count); ++i) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, b.paramRefs[i]);
      if (i < count)
        pushVariant(L, args[i]);
      else
        lua_pushnil(L);
      lua_rawset(L, table);
    }
    // The call consumes copies of the function and the table; the original table stays at its
    // index for the by-reference values to be read from.
    lua_pushvalue(L, table - 1);
    lua_pushvalue(L, table);
  }

  // A handler can raise another event before it returns. Saving both keeps the inner event's
  // refusal from being taken for the outer one's.
  auto outerEvent = std::exchange(event, b.event);
  auto outerRefusal = std::exchange(pendingRefusal, std::nullopt);
  bool wasBusy = std::exchange(b.tableBusy, b.tableBusy || shared);
  bool ok = callWith(top + 1, nargs, b.function, b.line);
  b.tableBusy = wasBusy;
  std::optional<std::string> refused = std::exchange(pendingRefusal, std::move(outerRefusal));
  event = outerEvent;

  if (ok && nargs && b.anyByRef) {
    auto back = std::move(backScratch);
    back.clear();
    std::string_view current;
    try {
      for (size_t i = 0; i < count; ++i) {
        if (!params[i].byRef) continue;
        current = params[i].name;
        lua_rawgeti(L, LUA_REGISTRYINDEX, b.paramRefs[i]);
        lua_rawget(L, table);
        // A field set to nil leaves the argument as the host passed it.
        bool unset = lua_isnil(L, -1);
        host::Variant v = unset ? host::Variant() : toVariant(L, -1);
        lua_pop(L, 1);
        if (!unset) back.emplace_back(i, asDeclared(v, params[i].type));
      }
    } catch (const host::Error& e) {
      ok = false;
      report(b.function, name + ":" + std::to_string(b.line) + ": e." + std::string(current) +
                             ": error " + std::to_string(e.number()) + " (" + e.source() +
                             "): " + e.description());
    }
    // Written only after every value has converted, so a failure leaves all the arguments
    // unchanged.
    if (ok)
      for (auto& [i, v] : back) args[i] = std::move(v);
    backScratch = std::move(back);
  }
  // Comes after the write-back, so a refusal wins over a handler that set e.Cancel to false. When
  // the handler failed, its refusal is dropped.
  if (ok && refused) {
    for (size_t i = 0; i < params.size() && i < args.size(); ++i)
      if (params[i].byRef && params[i].name == "Cancel") args[i] = host::Variant::ofBool(true);
    lastRefusal = Refusal{control, *refused};
    if (options.onRefused) options.onRefused(*lastRefusal);
  }
  lua_settop(L, top);
  capped = wasCapped;
}

FormCode::FormCode(std::string_view source, std::string name, Options options)
    : s_(std::make_unique<State>()) {
  s_->name = std::move(name);
  s_->chunkId = chunkIdOf(s_->name);
  s_->options = std::move(options);
  s_->L = newState(*s_);
  lua_State* L = s_->L;
  openSandbox(*s_);
  openBridge(L);
  // The leading "=" makes Lua show the name as it stands in messages.
  std::string chunk = "=" + s_->name;
  s_->capped = true;
  // Mode "t" accepts source text and rejects precompiled chunks.
  int status = luaL_loadbufferx(L, source.data(), source.size(), chunk.c_str(), "t");
  s_->capped = false;
  if (status != LUA_OK) {
    std::string text = status == LUA_ERRMEM
                           ? s_->name + ":0: the code reached its memory cap of " +
                                 std::to_string(s_->options.limits.memory >> 20) + " MiB"
                           : (lua_tostring(L, -1) ? lua_tostring(L, -1) : "does not compile");
    auto [line, rest] = splitPlace(s_->chunkId, text);
    // s_ is already built, so leaving the constructor this way still closes the Lua state.
    throw CompileError(s_->name, line, rest);
  }
  // The chunk's only upvalue is its _ENV: the sandbox's table instead of the state's globals.
  s_->pushEnv();
  lua_setupvalue(L, -2, 1);
  // Kept in the registry until attach, because the chunk runs only once the controls are globals.
  lua_setfield(L, LUA_REGISTRYINDEX, "tramvel.main");
}

// Defined here, where State is a complete type, as deleting it requires.
FormCode::~FormCode() = default;

void FormCode::attach(host::FormHost& form) {
  State& s = *s_;
  if (s.attached) return;
  s.attached = true;
  s.form = &form;
  s.formName = std::string(form.Name());
  lua_State* L = s.L;
  // A copy, because the code run below could change the form's own list during the loops.
  std::vector<std::shared_ptr<host::Extender>> controls(form.Controls().begin(),
                                                        form.Controls().end());
  s.pushEnv();
  for (const auto& e : controls) {
    if (!e->Object()) continue;
    pushControl(L, e);
    lua_setfield(L, -2, std::string(e->Name()).c_str());
  }
  lua_pop(L, 1);

  lua_getfield(L, LUA_REGISTRYINDEX, "tramvel.main");
  // A failure is reported and attach goes on: handlers defined before the error are still bound.
  s.call(0, "main chunk", 0);
  lua_pushnil(L);
  lua_setfield(L, LUA_REGISTRYINDEX, "tramvel.main");

  // The line where a global function was defined, or -1 when the global is no function.
  auto functionLine = [&](const std::string& global) {
    s.pushEnv();
    lua_pushlstring(L, global.data(), global.size());
    lua_rawget(L, -2);
    int line = -1;
    if (lua_isfunction(L, -1)) {
      lua_Debug ar;
      // The ">" pops the function, so one pop is left for the environment; the other branch has to
      // pop both.
      lua_getinfo(L, ">S", &ar);
      line = ar.linedefined;
      lua_pop(L, 1);
    } else {
      lua_pop(L, 2);
    }
    return line;
  };
  auto ref = [&](std::string_view text) {
    lua_pushlstring(L, text.data(), text.size());
    return luaL_ref(L, LUA_REGISTRYINDEX);
  };
  // Handlers are sought after the main chunk, which defines them. An event without a function by
  // now is not connected, even if the code defines one later.
  for (const auto& e : controls) {
    auto control = e->Object();
    if (!control || !control->Class().events) continue;
    std::vector<Bound> bound;
    std::string name(e->Name());
    for (const host::EventInfo& ev : control->Class().events->events) {
      std::string function = name + "_" + std::string(ev.name);
      int line = functionLine(function);
      if (line < 0) continue;
      s.handlerNames.push_back(function);
      // The address of ev is kept, so the class's event list must outlive the connection.
      Bound b{ev.dispid, &ev, function, line, ref(function), {}, {}};
      for (const host::ParamInfo& p : ev.params) {
        b.paramRefs.push_back(ref(p.name));
        b.paramNames.push_back(p.name);
        b.anyByRef = b.anyByRef || p.byRef;
      }
      bound.push_back(std::move(b));
    }
    if (bound.empty()) continue;
    State* state = &s;
    auto connection = control->site().Events().connect(
        [state, name, bound = std::move(bound)](int32_t dispid,
                                                std::span<host::Variant> args) mutable {
          for (Bound& b : bound)
            if (b.dispid == dispid) state->handle(name, b, args);
        });
    s.connections.push_back(State::Connected{control, connection});
  }

  // Load runs last, when the other handlers are connected and can answer events it causes.
  std::string load = s.formName + "_Load";
  if (int line = functionLine(load); line >= 0) {
    s.pushEnv();
    lua_pushlstring(L, load.data(), load.size());
    lua_rawget(L, -2);
    // Drops the environment from below the function, since call expects just the function on top.
    lua_remove(L, -2);
    s.call(0, load, line);
  }
}

size_t FormCode::errors() const noexcept { return s_->errors; }
size_t FormCode::memoryInUse() const noexcept { return s_->used; }
const Refusal* FormCode::lastRefusal() const noexcept {
  // Points into the State: a later refusal overwrites it and clearRefusal empties it.
  return s_->lastRefusal ? &*s_->lastRefusal : nullptr;
}
void FormCode::clearRefusal() noexcept { s_->lastRefusal.reset(); }
std::vector<std::string> FormCode::handlers() const { return s_->handlerNames; }
const std::string& FormCode::name() const noexcept { return s_->name; }

// The temporary is compiled and destroyed without attach, so the code does not run; a syntax error
// leaves as CompileError.
void compile(std::string_view source, const std::string& name) { FormCode(source, name); }

}  // namespace tramvel::code
