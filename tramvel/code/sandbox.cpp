// The sandbox: what the code sees, its memory cap (in the allocator) and its instruction budget
// (in a count hook).

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "tramvel/code/lua_state_p.h"

namespace tramvel::code {
namespace {

// How often the hook looks at the budget: rarely enough to cost nothing measurable.
constexpr int kHookEvery = 1000;

void* allocate(void* ud, void* ptr, size_t osize, size_t nsize) {
  auto& s = *static_cast<FormCode::State*>(ud);
  if (!ptr) osize = 0;  // then osize tells what kind of object Lua makes
  if (nsize == 0) {
    std::free(ptr);
    s.used -= osize;
    return nullptr;
  }
  if (nsize > osize && s.capped && s.used - osize + nsize > s.options.limits.memory) {
    s.overCap = true;
    return nullptr;
  }
  void* p = std::realloc(ptr, nsize);
  if (p) s.used = s.used - osize + nsize;
  return p;
}

void countHook(lua_State* L, lua_Debug* ar) {
  auto& s = stateOf(L);
  if (lua_getinfo(L, "l", ar) && ar->currentline > 0) s.lastLine = ar->currentline;
  s.executed += kHookEvery;
  if (s.depth == 0 || s.executed <= s.options.limits.instructions) return;
  lua_pushfstring(L, "%s:%d: the handler ran past its budget of %I instructions", s.chunkId.c_str(),
                  s.lastLine, static_cast<lua_Integer>(s.options.limits.instructions));
  lua_error(L);
}

// print, to the host rather than to the process's output.
int print(lua_State* L) {
  int n = lua_gettop(L);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (int i = 1; i <= n; ++i) {
    if (i > 1) luaL_addchar(&b, '\t');
    luaL_tolstring(L, i, nullptr);
    luaL_addvalue(&b);
  }
  luaL_pushresult(&b);
  auto& s = stateOf(L);
  if (s.options.onPrint) {
    size_t len = 0;
    const char* text = lua_tolstring(L, -1, &len);
    return bridge(L, [&] {
      s.options.onPrint(std::string(text, len));
      return 0;
    });
  }
  return 0;
}

// collectgarbage without the options that tune or stop the collector.
int collectGarbage(lua_State* L) {
  static const char* const kAllowed[] = {"collect", "count", "step", "isrunning", nullptr};
  const char* opt = luaL_optstring(L, 1, "collect");
  bool allowed = false;
  for (const char* const* a = kAllowed; *a; ++a) allowed = allowed || std::strcmp(*a, opt) == 0;
  if (!allowed) return luaL_error(L, "collectgarbage(\"%s\") is not available to form code", opt);
  std::string_view o = opt;
  if (o == "count") {
    int kb = lua_gc(L, LUA_GCCOUNT);
    int rest = lua_gc(L, LUA_GCCOUNTB);
    lua_pushnumber(L, static_cast<lua_Number>(kb) + static_cast<lua_Number>(rest) / 1024);
    return 1;
  }
  if (o == "isrunning") {
    lua_pushboolean(L, lua_gc(L, LUA_GCISRUNNING));
    return 1;
  }
  if (o == "step") {
    lua_pushboolean(L, lua_gc(L, LUA_GCSTEP, static_cast<int>(luaL_optinteger(L, 2, 0))));
    return 1;
  }
  lua_gc(L, LUA_GCCOLLECT);
  lua_pushinteger(L, 0);
  return 1;
}

// wizard.refuse(message): the step of the running event is refused once its handler returns.
int refuse(lua_State* L) {
  auto& s = stateOf(L);
  const char* message = luaL_checkstring(L, 1);
  bool cancellable = false;
  if (s.event)
    for (const host::ParamInfo& p : s.event->params)
      cancellable = cancellable || (p.byRef && p.name == "Cancel");
  if (!cancellable)
    return luaL_error(L, "wizard.refuse: %s",
                      s.event ? "this event has no step to refuse" : "no event is being handled");
  s.pendingRefusal = message;
  return 0;
}

// _(text): the text in the user's language, so that what the code writes into a caption or
// a refusal reads as the form's own translated texts do.
int translate(lua_State* L) {
  size_t len = 0;
  const char* text = luaL_checklstring(L, 1, &len);
  auto& s = stateOf(L);
  if (!s.options.translate) {
    lua_pushvalue(L, 1);
    return 1;
  }
  return bridge(L, [&] {
    std::string shown = s.options.translate(std::string_view(text, len));
    lua_pushlstring(L, shown.data(), shown.size());
    return 1;
  });
}

constexpr const char* kBaseNames[] = {
    "assert",       "error",    "getmetatable", "ipairs", "next",   "pairs",
    "pcall",        "rawequal", "rawget",       "rawlen", "rawset", "select",
    "setmetatable", "tonumber", "tostring",     "type",   "xpcall", "_VERSION",
};

}  // namespace

FormCode::State& stateOf(lua_State* L) {
  void* ud = nullptr;
  lua_getallocf(L, &ud);
  return *static_cast<FormCode::State*>(ud);
}

lua_State* newState(FormCode::State& s) {
  lua_State* L = lua_newstate(&allocate, &s);
  if (!L) throw std::bad_alloc();
  lua_sethook(L, &countHook, LUA_MASKCOUNT, kHookEvery);
  return L;
}

std::string chunkIdOf(const std::string& name) {
  // As Lua shortens a "=NAME" source for its messages.
  return name.substr(0, LUA_IDSIZE - 1);
}

void openSandbox(FormCode::State& s) {
  lua_State* L = s.L;
  // The libraries go into the state's own globals, which the code never sees; its environment
  // is a table of its own with what it may use.
  luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
  int base = lua_gettop(L);
  luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 0);
  lua_pushnil(L);
  lua_setfield(L, -2, "dump");  // bytecode is of no use without load
  luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 0);
  luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 0);
  luaL_requiref(L, LUA_UTF8LIBNAME, luaopen_utf8, 0);

  lua_createtable(L, 0, 64);
  int env = lua_gettop(L);
  for (const char* n : kBaseNames) {
    lua_getfield(L, base, n);
    lua_setfield(L, env, n);
  }
  lua_pushcfunction(L, &print);
  lua_setfield(L, env, "print");
  lua_pushcfunction(L, &collectGarbage);
  lua_setfield(L, env, "collectgarbage");
  lua_pushcfunction(L, &translate);
  lua_setfield(L, env, "_");
  lua_pushvalue(L, env);
  lua_setfield(L, env, "_G");
  const char* libs[] = {LUA_STRLIBNAME, LUA_TABLIBNAME, LUA_MATHLIBNAME, LUA_UTF8LIBNAME};
  for (int i = 0; i < 4; ++i) {
    lua_pushvalue(L, base + 1 + i);
    lua_setfield(L, env, libs[i]);
  }
  // A fixed seed: a form plays the same way each time, as play and its golden files expect.
  lua_getfield(L, env, LUA_MATHLIBNAME);
  lua_getfield(L, -1, "randomseed");
  lua_pushinteger(L, 0);
  lua_call(L, 1, 0);
  lua_pop(L, 1);

  lua_createtable(L, 0, 1);
  lua_pushcfunction(L, &refuse);
  lua_setfield(L, -2, "refuse");
  lua_setfield(L, env, "wizard");

  lua_pushvalue(L, env);
  s.envRef = luaL_ref(L, LUA_REGISTRYINDEX);

  lua_settop(L, base - 1);
}

void FormCode::State::pushEnv() const { lua_rawgeti(L, LUA_REGISTRYINDEX, envRef); }

int messageHandler(lua_State* L) {
  auto& s = stateOf(L);
  s.capped = false;
  std::string text = errorText(L, 1);
  // A message with its place already (a runtime error, error("...")) keeps it; any other gets
  // the line of the code that was running.
  std::string prefix = s.chunkId + ":";
  bool placed = false;
  if (text.compare(0, prefix.size(), prefix) == 0) {
    size_t i = prefix.size();
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    placed = i > prefix.size() && i < text.size() && text[i] == ':';
    if (placed) text = s.name + text.substr(s.chunkId.size());
  }
  if (!placed) {
    int line = 0;
    lua_Debug ar;
    for (int level = 1; lua_getstack(L, level, &ar); ++level) {
      if (!lua_getinfo(L, "Sl", &ar)) break;
      if (ar.currentline > 0 && std::strcmp(ar.what, "C") != 0) {
        line = ar.currentline;
        break;
      }
    }
    text = s.name + ":" + std::to_string(line ? line : s.lastLine) + ": " + text;
  }
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

}  // namespace tramvel::code
