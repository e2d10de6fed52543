// Lua values and the host's: Variants both ways, the controls as userdata whose fields are their
// properties and methods through the automation dispatch, and the host's errors as Lua errors.

#include <cmath>
#include <limits>
#include <new>

#include "tramvel/code/lua_state_p.h"
#include "tramvel/host/control.h"
#include "tramvel/host/dispatch.h"

namespace tramvel::code {
namespace {

// Carries values between Lua and the host. toVariant and pushVariant convert single values, and
// the metatables that openBridge registers send a script's reads, writes and calls on controls,
// indexed properties and objects through them to the host. A metatable's name serves as a type
// tag, tested before a userdata's pointer is cast. openBridge has to run before a control, object
// or error is pushed, since those look their metatable up by name. Controls are held weakly and
// locked again for each member access, so a script variable does not keep one alive.
constexpr const char* kControlMeta = "tramvel.control";
constexpr const char* kObjectMeta = "tramvel.object";
constexpr const char* kIndexedMeta = "tramvel.indexed";
constexpr const char* kErrorMeta = "tramvel.error";

// Userdata hold C++ objects; Lua closes them with __gc.
struct ControlRef {
  std::weak_ptr<host::Extender> extender;
  // A copy taken at the push, so tostring still answers after the control is gone.
  std::string name;
};
struct ObjectRef {
  host::Variant value;
};
struct IndexedRef {
  std::weak_ptr<host::Extender> extender;
  // The member's own spelling, not the key as the script typed it; the member is looked up again
  // on each use.
  std::string property;
};

template <class T>
int destroy(lua_State* L) {
  // Runs the destructor alone: the memory belongs to Lua, which frees it itself.
  static_cast<T*>(lua_touserdata(L, 1))->~T();
  return 0;
}

template <class T, class... A>
T* make(lua_State* L, const char* meta, A&&... args) {
  // The metatable goes on last, so that __gc cannot run on storage where no object was built, for
  // instance when T's construction throws.
  void* p = lua_newuserdatauv(L, sizeof(T), 0);
  T* t = new (p) T{std::forward<A>(args)...};
  luaL_setmetatable(L, meta);
  return t;
}

// The control that a userdata reaches; error 91 once it has left the form.
std::shared_ptr<host::Extender> extenderOf(const std::weak_ptr<host::Extender>& ref) {
  // The returned pointer keeps the extender alive for the whole operation, even if the control
  // leaves the form during it.
  auto e = ref.lock();
  if (!e) host::raise(host::errc::ObjectVariableNotSet);
  return e;
}

const host::Member* memberOf(host::Extender& e, std::string_view name) {
  // Null means no inner object or no such member on it. controlIndex then still asks the extender
  // by name, while invokeIndexed raises NoSuchMember.
  auto control = e.Object();
  return control ? host::findMember(control->GetTypeInfo(), name) : nullptr;
}

// The arguments from index first on, as Variants.
std::vector<host::Variant> arguments(lua_State* L, int first) {
  std::vector<host::Variant> args;
  // A value with no Variant form, such as a plain table, raises TypeMismatch here, before the
  // member is invoked.
  for (int i = first; i <= lua_gettop(L); ++i) args.push_back(toVariant(L, i));
  return args;
}

// A method's function: called as control:Method(...).
int callMember(lua_State* L) {
  // luaL_testudata gives null where luaL_checkudata would raise its own error, so a call with a
  // dot instead of a colon gets the message that shows the right form.
  auto* self = static_cast<ControlRef*>(luaL_testudata(L, 1, kControlMeta));
  // The closure holds only the name that controlIndex stored, not the control it was read from:
  // the method runs on whatever control comes as first argument.
  const char* method = lua_tostring(L, lua_upvalueindex(1));
  if (!self) return luaL_error(L, "%s is a method: call it as CONTROL:%s(...)", method, method);
  return bridge(L, [&] {
    auto e = extenderOf(self->extender);
    std::vector<host::Variant> args = arguments(L, 2);
    auto control = e->Object();
    if (!control) host::raise(host::errc::NoSuchMember);
    host::Variant result = host::callMethod(*control, method, args);
    pushVariant(L, result);
    return 1;
  });
}

// The member a control is indexed by (a Lua error, which does not return, for a key that is
// not a string).
std::string_view memberKey(lua_State* L) {
  size_t len = 0;
  const char* key = lua_tolstring(L, 2, &len);
  if (!key || lua_type(L, 2) != LUA_TSTRING)
    luaL_error(L, "a control's members are named by strings");
  return {key, len};
}

int controlIndex(lua_State* L) {
  // These checks can raise Lua errors, which may leave by longjmp. They stand before bridge, while
  // this frame holds no C++ object with a destructor.
  auto* self = static_cast<ControlRef*>(luaL_checkudata(L, 1, kControlMeta));
  const std::string_view name = memberKey(L);
  return bridge(L, [&] {
    auto e = extenderOf(self->extender);
    const host::Member* m = memberOf(*e, name);
    // Reading a method does not run it: control:Method() first gets this closure, then calls it
    // with the control in front.
    if (m && m->kind == host::MemberKind::Method) {
      lua_pushlstring(L, m->name.data(), m->name.size());
      lua_pushcclosure(L, &callMember, 1);
      return 1;
    }
    // A property with parameters has no value until they are given, so the read yields a proxy to
    // be indexed or called.
    if (m && !m->params.empty()) {
      make<IndexedRef>(L, kIndexedMeta, self->extender, std::string(m->name));
      return 1;
    }
    // Also reached when the inner object has no such member: the name then goes to the extender.
    pushVariant(L, e->GetProperty(name));
    return 1;
  });
}

int controlNewIndex(lua_State* L) {
  auto* self = static_cast<ControlRef*>(luaL_checkudata(L, 1, kControlMeta));
  const std::string_view name = memberKey(L);
  return bridge(L, [&] {
    auto e = extenderOf(self->extender);
    // Writes go to the extender without a member lookup here. Assigning nil sends Nothing.
    e->PutProperty(name, toVariant(L, 3));
    return 0;
  });
}

int controlToString(lua_State* L) {
  auto* self = static_cast<ControlRef*>(luaL_checkudata(L, 1, kControlMeta));
  lua_pushstring(L, self->name.c_str());
  return 1;
}

// An indexed property: List[i] reads and writes one item, List() or tostring(List) the whole.
host::Variant invokeIndexed(IndexedRef& ref, host::InvokeKind kind,
                            std::vector<host::Variant> args) {
  // Reads and writes share this path. The strong pointers taken here last until the invocation
  // returns.
  auto e = extenderOf(ref.extender);
  auto control = e->Object();
  const host::Member* m = memberOf(*e, ref.property);
  if (!control || !m) host::raise(host::errc::NoSuchMember);
  return host::invokeMember(*control, *m, kind, args);
}

int indexedIndex(lua_State* L) {
  auto* self = static_cast<IndexedRef*>(luaL_checkudata(L, 1, kIndexedMeta));
  return bridge(L, [&] {
    pushVariant(L, invokeIndexed(*self, host::InvokeKind::PropertyGet, {toVariant(L, 2)}));
    return 1;
  });
}

int indexedNewIndex(lua_State* L) {
  auto* self = static_cast<IndexedRef*>(luaL_checkudata(L, 1, kIndexedMeta));
  return bridge(L, [&] {
    // The index goes before the new value: List[0] = "a" sends {0, "a"}.
    invokeIndexed(*self, host::InvokeKind::PropertyLet, {toVariant(L, 2), toVariant(L, 3)});
    return 0;
  });
}

int indexedCall(lua_State* L) {
  auto* self = static_cast<IndexedRef*>(luaL_checkudata(L, 1, kIndexedMeta));
  return bridge(L, [&] {
    // __call puts the userdata at index 1, so the arguments start at 2: List() sends none and
    // List(2) the same as List[2].
    pushVariant(L, invokeIndexed(*self, host::InvokeKind::PropertyGet, arguments(L, 2)));
    return 1;
  });
}

int indexedToString(lua_State* L) {
  auto* self = static_cast<IndexedRef*>(luaL_checkudata(L, 1, kIndexedMeta));
  return bridge(L, [&] {
    std::string text = invokeIndexed(*self, host::InvokeKind::PropertyGet, {}).toString();
    lua_pushlstring(L, text.data(), text.size());
    return 1;
  });
}

// A font's fields as the code reads them.
struct FontField {
  std::string_view name;
  // A function for each field, because the fields become different Lua types.
  void (*push)(lua_State* L, const host::Font& font);
};
// objectIndex searches these rows by name, so another readable field needs just a row here.
constexpr FontField kFontFields[] = {
    {"Name", [](lua_State* L, const host::Font& f) { lua_pushstring(L, f.name.c_str()); }},
    {"Size", [](lua_State* L, const host::Font& f) { lua_pushnumber(L, f.size); }},
    {"Bold", [](lua_State* L, const host::Font& f) { lua_pushboolean(L, f.bold); }},
    {"Italic", [](lua_State* L, const host::Font& f) { lua_pushboolean(L, f.italic); }},
    {"Underline", [](lua_State* L, const host::Font& f) { lua_pushboolean(L, f.underline); }},
    {"Strikethrough",
     [](lua_State* L, const host::Font& f) { lua_pushboolean(L, f.strikethrough); }},
    {"Weight", [](lua_State* L, const host::Font& f) { lua_pushinteger(L, f.weight); }},
    {"Charset", [](lua_State* L, const host::Font& f) { lua_pushinteger(L, f.charset); }},
};

// Pictures, fonts and other objects: passed on as they are; a font's fields can be read.
int objectIndex(lua_State* L) {
  auto* self = static_cast<ObjectRef*>(luaL_checkudata(L, 1, kObjectMeta));
  const char* key = luaL_checkstring(L, 2);
  return bridge(L, [&] {
    auto object = self->value.toObject();
    if (auto font = std::dynamic_pointer_cast<host::Font>(object)) {
      for (const FontField& f : kFontFields)
        if (host::sameName(key, f.name)) {
          f.push(L, *font);
          return 1;
        }
      // An unknown field of a font ends here and is not tried as a Dispatch member.
      host::raise(host::errc::NoSuchMember);
    }
    if (auto d = std::dynamic_pointer_cast<host::Dispatch>(object)) {
      pushVariant(L, d->Get(key));
      return 1;
    }
    host::raise(host::errc::NoSuchMember);
  });
}

int objectToString(lua_State* L) {
  auto* self = static_cast<ObjectRef*>(luaL_checkudata(L, 1, kObjectMeta));
  // The kind is tested before toObject because no bridge stands around this function to take a
  // host error.
  auto object = self->value.isObject() ? self->value.toObject() : nullptr;
  std::string_view type = object ? object->TypeName() : std::string_view("Nothing");
  lua_pushlstring(L, type.data(), type.size());
  return 1;
}

int objectEq(lua_State* L) {
  auto* a = static_cast<ObjectRef*>(luaL_testudata(L, 1, kObjectMeta));
  auto* b = static_cast<ObjectRef*>(luaL_testudata(L, 2, kObjectMeta));
  // Each push of an object makes a new userdata, so the same picture read twice would differ by
  // identity; the Variants are compared instead. Lua also calls __eq when just one operand is an
  // ObjectRef, hence both tests.
  lua_pushboolean(L, a && b && a->value == b->value);
  return 1;
}

int errorToString(lua_State* L) {
  lua_pushstring(L, errorText(L, 1).c_str());
  return 1;
}

void metatable(lua_State* L, const char* name, std::initializer_list<luaL_Reg> fns) {
  luaL_newmetatable(L, name);
  for (const luaL_Reg& r : fns) {
    lua_pushcfunction(L, r.func);
    lua_setfield(L, -2, r.name);
  }
  // With false in this field, getmetatable returns false and setmetatable raises an error.
  lua_pushboolean(L, 0);
  lua_setfield(L, -2, "__metatable");  // the code cannot reach or change it
  lua_pop(L, 1);
}

}  // namespace

void openBridge(lua_State* L) {
  metatable(L, kControlMeta,
            {{"__index", &controlIndex},
             {"__newindex", &controlNewIndex},
             {"__tostring", &controlToString},
             {"__gc", &destroy<ControlRef>}});
  metatable(L, kIndexedMeta,
            {{"__index", &indexedIndex},
             {"__newindex", &indexedNewIndex},
             {"__call", &indexedCall},
             {"__tostring", &indexedToString},
             {"__gc", &destroy<IndexedRef>}});
  // Without __newindex, assigning to a field of an object is a Lua error: a font can be read but
  // not changed this way.
  metatable(L, kObjectMeta,
            {{"__index", &objectIndex},
             {"__tostring", &objectToString},
             {"__eq", &objectEq},
             {"__gc", &destroy<ObjectRef>}});
  metatable(L, kErrorMeta, {{"__tostring", &errorToString}});
}

void pushControl(lua_State* L, const std::shared_ptr<host::Extender>& control) {
  make<ControlRef>(L, kControlMeta, control, std::string(control->Name()));
}

void pushVariant(lua_State* L, const host::Variant& v) {
  using K = host::VariantKind;
  switch (v.kind()) {
    // Both become nil, so the difference is lost on the way: nil comes back from toVariant as
    // Nothing.
    case K::Empty:
    case K::Nothing:
      lua_pushnil(L);
      return;
    case K::Boolean:
      lua_pushboolean(L, host::isTrue(v.rawBoolean()));
      return;
    // The width is not kept either: an Integer comes back as a Long, until asDeclared narrows a
    // by-reference argument again.
    case K::Integer:
    case K::Long:
      lua_pushinteger(L, v.toLong());
      return;
    // A colour within the Long range, such as 255, comes back as a Long, since a Lua integer
    // carries no kind.
    case K::Colour:
      lua_pushinteger(L, v.toColour());
      return;
    case K::Single:
    case K::Double:
      // Pushed as a float even when whole, so a Double 2 comes back as a Double and not as a Long.
      lua_pushnumber(L, v.toDouble());
      return;
    case K::String: {
      std::string s = v.toString();
      lua_pushlstring(L, s.data(), s.size());
      return;
    }
    case K::Object:
      make<ObjectRef>(L, kObjectMeta, v);
      return;
  }
  // For a kind outside the cases above: one value is still pushed, as callers count on exactly
  // one.
  lua_pushnil(L);
}

host::Variant toVariant(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    // A missing argument counts as nil.
    case LUA_TNONE:
    case LUA_TNIL:
      return host::Variant::nothing();
    case LUA_TBOOLEAN:
      return host::Variant::ofBool(lua_toboolean(L, index));
    case LUA_TNUMBER: {
      // Tests Lua's number subtype, not the value: 3 becomes a Long, 3.0 a Double.
      if (lua_isinteger(L, index)) {
        lua_Integer i = lua_tointeger(L, index);
        // The narrowest range comes first: 2147483647 is a Long, while 2147483648 falls through to
        // Colour.
        if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max())
          return host::Variant::ofLong(static_cast<int32_t>(i));
        // A colour such as 0x8000000F lies above the Long range.
        if (i > 0 && i <= std::numeric_limits<uint32_t>::max())
          return host::Variant::ofColour(static_cast<uint32_t>(i));
        // Left are integers below -2147483648 or above 4294967295. Beyond 2^53 in magnitude the
        // double may be rounded.
        return host::Variant::ofDouble(static_cast<double>(i));
      }
      return host::Variant::ofDouble(lua_tonumber(L, index));
    }
    case LUA_TSTRING: {
      size_t len = 0;
      const char* s = lua_tolstring(L, index, &len);
      return host::Variant::ofString(std::string(s, len));
    }
    case LUA_TUSERDATA:
      if (auto* o = static_cast<ObjectRef*>(luaL_testudata(L, index, kObjectMeta))) return o->value;
      if (auto* c = static_cast<ControlRef*>(luaL_testudata(L, index, kControlMeta))) {
        // A control that has left the form becomes a null object here, not error 91 as in
        // extenderOf.
        auto e = c->extender.lock();
        return host::Variant::ofObject(e ? e->Object() : nullptr);
      }
      // Other userdata, such as an indexed property passed without its index, end in the type
      // mismatch below.
      break;
    default:
      break;
  }
  host::raise(
      host::errc::TypeMismatch, host::kRuntimeSource,
      std::string("Type mismatch: a Lua ") + luaL_typename(L, index) + " is no value of a control");
}

void pushHostError(lua_State* L, const host::Error& e) {
  // errorText reads the same three keys back, so the two must change together.
  lua_createtable(L, 0, 3);
  lua_pushinteger(L, e.number());
  lua_setfield(L, -2, "number");
  lua_pushlstring(L, e.source().data(), e.source().size());
  lua_setfield(L, -2, "source");
  lua_pushlstring(L, e.description().data(), e.description().size());
  lua_setfield(L, -2, "description");
  luaL_setmetatable(L, kErrorMeta);
}

std::string errorText(lua_State* L, int index) {
  // A negative index would point at another value after the pushes below.
  index = lua_absindex(L, index);
  if (lua_type(L, index) == LUA_TSTRING) return lua_tostring(L, index);
  if (lua_type(L, index) == LUA_TTABLE && lua_getmetatable(L, index)) {
    luaL_getmetatable(L, kErrorMeta);
    // Compares identity, so a script's own table with the same fields is not taken for a host
    // error.
    bool hostError = lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    if (hostError) {
      lua_getfield(L, index, "number");
      lua_getfield(L, index, "source");
      lua_getfield(L, index, "description");
      // Code that caught the error may have changed its fields: a missing number reads as 0, a
      // missing text as empty. Number 91 from source S with description D gives "error 91 (S): D".
      std::string text = "error " + std::to_string(lua_tointeger(L, -3)) + " (" +
                         (lua_tostring(L, -2) ? lua_tostring(L, -2) : "") +
                         "): " + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
      lua_pop(L, 3);
      return text;
    }
  }
  if (lua_type(L, index) == LUA_TNUMBER) {
    // lua_tostring converts a number in place, so a copy is converted and the caller's value stays
    // a number.
    lua_pushvalue(L, index);
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
  }
  // Names the type without calling __tostring, so no script code runs while an error is being
  // described.
  return std::string("(an error value of type ") + luaL_typename(L, index) + ")";
}

}  // namespace tramvel::code
