//
//  W A R N I N G
//  -------------
//
// This file is not part of the Tramvel API. It is an implementation detail of its folder and
// may change from version to version without notice, or even be removed.
//
// We mean it.
//

#pragma once
// What a handler does with its event's arguments table, read from the function's bytecode, so
// that a call builds no table the handler cannot tell apart from a fresh one.

#include <lua.hpp>

#include <span>
#include <string_view>

namespace tramvel::code {

enum class ArgumentUse {
  /// The function never reads its first parameter (or has none): the call passes nothing.
  None,
  /// It only reads fields of it and writes the event's own arguments, and keeps it nowhere:
  /// one table, refilled before each call, is as good as a new one.
  Fields,
  /// Anything else, or not known: a new table each call.
  Any,
};

/// The use by the function on top of the stack (left there) of its first parameter, where
/// names are the arguments' names. Any whenever the bytecode is not what this reader knows.
/// Sound only while the code has no debug library and cannot load chunks, as in the sandbox.
ArgumentUse argumentUse(lua_State* L, std::span<const std::string_view> names);

/// The same for a dumped function (lua_dump's output), for tests and the fuzzer.
ArgumentUse argumentUse(std::string_view dump, std::span<const std::string_view> names);

}  // namespace tramvel::code
