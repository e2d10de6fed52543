// Which handlers may share one arguments' table across calls: every way a function can keep,
// pass on or add to its first parameter must make it take a new table each call.

#include "tramvel/code/argument_use_p.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace tramvel::code {
namespace {

// Compiles small Lua functions from source and checks how argumentUse classes what they do with
// their first parameter. None means that it is never read, Fields that it is at most indexed,
// tested for truth or written under the given names, and Any covers the rest. Any is the cautious
// answer: it costs a new table for each call, whereas a wrong Fields would let a later call change
// a table that a handler had kept.
struct Case {
  const char* function;
  ArgumentUse use;
};

class ArgumentUseOf : public ::testing::TestWithParam<Case> {};

TEST_P(ArgumentUseOf, Function) {
  // A state of its own for each case keeps globals such as kept or calls from reaching the next
  // one.
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  // As the operand of return, the function expression becomes a chunk that leaves the function on
  // the stack when called. The bare name print works the same way and gives a C function.
  std::string chunk = std::string("return ") + GetParam().function;
  ASSERT_EQ(luaL_loadstring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
  lua_call(L, 0, 1);
  // Only writes are held to these names: setting e.Other gives Any, while reading e.OldPane is
  // still Fields.
  std::array<std::string_view, 2> names{"NewPane", "Cancel"};
  EXPECT_EQ(argumentUse(L, names), GetParam().use);
  // argumentUse has to leave the function on top of the stack for its caller.
  EXPECT_TRUE(lua_isfunction(L, -1));
  lua_close(L);
}

using U = ArgumentUse;
// A write counts as Fields only when the key is a constant name in the code: e[k] = true gives Any
// even though k holds 'Cancel'.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ArgumentUseOf,
    ::testing::Values(
        // Nothing reads it.
        Case{"function() calls = calls + 1 end", U::None},
        Case{"function(e) calls = (calls or 0) + 1 end", U::None},
        Case{"function(e) e = 1 end", U::None},
        Case{"function(e) local f = function(x) return x end; f(1) end", U::None},
        // Its fields, and its own arguments written.
        Case{"function(e) e.Cancel = true end", U::Fields},
        Case{"function(e) if e.NewPane == 2 then e.NewPane = 3 end end", U::Fields},
        Case{"function(e) print(e.OldPane .. '>' .. e.NewPane) end", U::Fields},
        Case{"function(e) local k = 'x'; y = e[k], e[1] end", U::Fields},
        Case{"function(e) if e then e.Cancel = {} end end", U::Fields},
        Case{"function(e) local f = function() return 1 end; e.Cancel = f() end", U::Fields},
        // Kept, passed on, used as a value, or given keys of its own.
        Case{"function(e) kept = e end", U::Any},
        Case{"function(e) local t = e; t.x = 1 end", U::Any},
        Case{"function(e) print(e) end", U::Any}, Case{"function(e) return e end", U::Any},
        Case{"function(e) return 1, e end", U::Any}, Case{"function(e) t = {e} end", U::Any},
        Case{"function(e) t = {x = e} end", U::Any}, Case{"function(e) t[e] = 1 end", U::Any},
        Case{"function(e) x = t[e] end", U::Any}, Case{"function(e) e.Other = 1 end", U::Any},
        Case{"function(e) e[1] = 1 end", U::Any},
        Case{"function(e) local k = 'Cancel'; e[k] = true end", U::Any},
        Case{"function(e) e.Cancel = e end", U::Any}, Case{"function(e) e:Method() end", U::Any},
        Case{"function(e) setmetatable(e, {}) end", U::Any},
        Case{"function(e) for k in pairs(e) do end end", U::Any},
        Case{"function(e) x = #e end", U::Any}, Case{"function(e) x = e == t end", U::Any},
        Case{"function(e) x = e and 1 end", U::Any}, Case{"function(e) x = e .. '' end", U::Any},
        Case{"function(e) local c <close> = e end", U::Any},
        Case{"function(e) f = function() return e end end", U::Any},
        Case{"function(e) f = function() return function() return e.Cancel end end end", U::Any},
        Case{"function(...) x = ... end", U::Any}, Case{"function(e, ...) end", U::Any},
        Case{"print", U::Any}));

TEST(ArgumentUse, ADumpItCannotReadIsAnyUse) {
  std::array<std::string_view, 1> names{"Cancel"};
  // The last dump contains a zero byte, at which a string_view made from the pointer alone would
  // stop, so its length of 32 is given. The literal is split before the digits because \x08 would
  // otherwise take them in as further hex digits.
  for (std::string_view dump : {std::string_view(), std::string_view("\x1bLua\x53"),
                                std::string_view("\x1bLua\x54\x00\x19\x93\r\n\x1a\n\x04\x08\x08"
                                                 "0123456789abcdef\x01",
                                                 32)})
    EXPECT_EQ(argumentUse(dump, names), ArgumentUse::Any);
}

}  // namespace
}  // namespace tramvel::code
