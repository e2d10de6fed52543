/*
 * Renders the description of a type library as text in two forms, an interface-definition listing
 * and a JSON document. Both walk the same read-only tables in their stored order and append to one
 * string, so the output is the same for the same input. They share the escaping of strings, the
 * spelling of dispatch IDs and the type names, which keeps the two forms in step. Small helpers
 * each return or append one finished fragment, and the two public functions at the end of their
 * sections put the fragments together and place the separators between the parts.
 */
#include "tramvel/host/typelib.h"

#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace tramvel::host {

const EnumInfo* findEnum(const TypeLibraryInfo& lib, std::string_view name) noexcept {
  for (const EnumInfo* e : lib.enums)
    if (sameName(e->name, name)) return e;
  return nullptr;
}

// Negative IDs are written in decimal and the others as eight hex digits: -5 gives "-5" and 26
// gives "0x0000001a". The longest result, "-2147483648", is 11 characters and fits the buffer with
// its terminator.
std::string dispidText(int32_t dispid) {
  char buf[16];
  if (dispid < 0)
    std::snprintf(buf, sizeof buf, "%d", dispid);
  else
    std::snprintf(buf, sizeof buf, "0x%08x", static_cast<unsigned>(dispid));
  return buf;
}

// The switch has no default, so a compiler can warn when a new TypeId lacks a name here; a value
// outside the enumeration falls through to "?". The views refer to literals and stay valid.
std::string_view listingTypeName(TypeId t) noexcept {
  switch (t) {
    case TypeId::Void:
      return "void";
    case TypeId::Boolean:
      return "Boolean";
    case TypeId::Integer:
      return "Integer";
    case TypeId::Long:
      return "Long";
    case TypeId::Single:
      return "Single";
    case TypeId::Double:
      return "Double";
    case TypeId::String:
      return "String";
    case TypeId::Colour:
      return "Colour";
    case TypeId::Picture:
      return "Picture";
    case TypeId::Font:
      return "Font";
    case TypeId::PaletteMode:
      return "PaletteMode";
    case TypeId::TramvelStyles:
      return "TramvelStyles";
    case TypeId::TramvelBackStyles:
      return "TramvelBackStyles";
  }
  return "?";
}

namespace {

// ---- Interface-definition text -----------------------------------------------------------------

// A double-quoted string with the usual backslash escapes; JSON also wants the other control
// characters as \u escapes.
std::string escaped(std::string_view s, bool controlsAsUnicode) {
  std::string out = "\"";
  for (char c : s) {
    // Taken as unsigned because plain char may be signed: a byte such as 0xC3 would then be
    // negative and pass the test for control characters below 0x20.
    auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (controlsAsUnicode && u < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", u);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string quoted(std::string_view s) { return escaped(s, false); }

// Strips the braces when both are there and otherwise returns the text unchanged. The size test
// keeps front() and back() off an empty view and a lone brace.
std::string guidBody(std::string_view guid) {
  if (guid.size() >= 2 && guid.front() == '{' && guid.back() == '}')
    guid = guid.substr(1, guid.size() - 2);
  return std::string(guid);
}

// Help context and help string, each only where there is one.
std::string helpAttributes(int32_t helpContext, std::string_view description) {
  std::string out;
  if (helpContext != 0) out += ", helpcontext(" + std::to_string(helpContext) + ")";
  if (!description.empty()) out += ", helpstring(" + quoted(description) + ")";
  return out;
}

// An attribute list, one a line; empty entries stand for attributes that are absent.
void attributeBlock(std::string& out, std::initializer_list<std::string> attrs) {
  out += "    [\n";
  bool first = true;
  for (const std::string& a : attrs) {
    if (a.empty()) continue;
    out += first ? "      " : ",\n      ";
    out += a;
    first = false;
  }
  out += "\n    ]\n";
}

// Writes one declaration for each way the member can be accessed, under the same ID: a property
// with kGet and kLet gives a propget and a propput entry. A method gives a single void
// declaration, and its access bits and type are not looked at.
void memberText(std::string& out, const Member& m) {
  std::string head = "        [id(" + dispidText(m.dispid) + ")";
  std::string tail = std::string(m.hidden ? ", hidden" : "") +
                     helpAttributes(m.helpContext, m.description) + "]\n";
  std::string_view type = listingTypeName(m.type);
  if (m.kind == MemberKind::Method) {
    out += head + tail;
    out += "        void " + std::string(m.name) + "();\n";
    return;
  }
  if (m.access & kGet) {
    out += head + ", propget" + tail;
    out += "        " + std::string(type) + " " + std::string(m.name) + "();\n";
  }
  // The bits are tested one by one, so a property with both kLet and kSet gets two entries,
  // propput before propputref.
  for (auto [bit, word] : {std::pair{kLet, "propput"}, std::pair{kSet, "propputref"}}) {
    if (!(m.access & bit)) continue;
    out += head + ", " + word + tail;
    out += "        void " + std::string(m.name) + "([in] " + std::string(type) + " value);\n";
  }
}

void eventText(std::string& out, const EventInfo& e) {
  if (e.isDefault) out += "            // the class's default event\n";
  out += "            [id(" + dispidText(e.dispid) + ")" +
         helpAttributes(e.helpContext, e.description) + "]\n";
  out += "            void " + std::string(e.name) + "(";
  bool first = true;
  for (const ParamInfo& p : e.params) {
    if (!first) out += ", ";
    first = false;
    // A by-reference parameter is both marked and typed as such, for example "[in, out] Integer*
    // Cancel" against "[in] Integer Cancel" by value.
    out += p.byRef ? "[in, out] " : "[in] ";
    out += std::string(listingTypeName(p.type)) + (p.byRef ? "* " : " ") + std::string(p.name);
  }
  out += ");\n";
}

}  // namespace

std::string typeLibraryText(const TypeLibraryInfo& lib) {
  std::string out;
  char buf[64];
  // The locale is printed in hex here, so 1033 reads lcid(0x409); the JSON form gives the same
  // number in decimal.
  std::snprintf(buf, sizeof buf, "lcid(0x%x)", static_cast<unsigned>(lib.locale));
  std::string lcid = buf;
  std::string version =
      "version(" + std::to_string(lib.majorVersion) + "." + std::to_string(lib.minorVersion) + ")";
  out += "[\n  uuid(" + guidBody(lib.guid) + "),\n  " + version + ",\n  " + lcid +
         ",\n  helpstring(" + quoted(lib.description) + "),\n  helpfile(" + quoted(lib.helpFile) +
         ")\n]\n";
  out += "library " + std::string(lib.name) + "\n{\n";
  for (const ImportInfo& imp : lib.imports) {
    // The imported types are listed in a trailing comment on the same line, so the line break must
    // come after the last of them.
    out += "    importlib(" + quoted(imp.name) + ");  // " + std::string(imp.description) + ":";
    for (std::string_view t : imp.types) out += " " + std::string(t);
    out += "\n";
  }
  out += "\n";
  // Names each interface ahead of the bodies, so the definitions further down can refer to one
  // another in whatever order they are stored.
  for (const InterfaceEntry& i : lib.interfaces)
    out += std::string(i.dispatch ? "    interface " : "    dispinterface ") +
           std::string(i.name()) + ";\n";

  for (const EnumInfo* e : lib.enums) {
    out += "\n";
    attributeBlock(out,
                   {"uuid(" + guidBody(e->guid) + ")",
                    e->description.empty() ? "" : "helpstring(" + quoted(e->description) + ")"});
    out += "    typedef enum {\n";
    // Counted by index because the last member must go without a comma: the test k + 1 < size
    // fails for it alone.
    for (size_t k = 0; k < e->members.size(); ++k) {
      const EnumMember& m = e->members[k];
      out += "        ";
      if (!m.description.empty()) out += "[helpstring(" + quoted(m.description) + ")] ";
      out += std::string(m.name) + " = " + std::to_string(m.value) +
             (k + 1 < e->members.size() ? ",\n" : "\n");
    }
    out += "    } " + std::string(e->name) + ";\n";
  }

  for (const InterfaceEntry& i : lib.interfaces) {
    out += "\n";
    // An entry describes either a dispatch interface or an event interface. Without dispatch,
    // events is dereferenced unchecked, so it must be set.
    if (i.dispatch) {
      const InterfaceInfo& d = *i.dispatch;
      attributeBlock(out, {"uuid(" + guidBody(d.guid) + ")",
                           d.description.empty() ? "" : "helpstring(" + quoted(d.description) + ")",
                           "hidden", "dual", "nonextensible"});
      out += "    interface " + std::string(d.name) + " : Dispatch {\n";
      for (const Member& m : d.members) memberText(out, m);
      out += "    };\n";
    } else {
      const EventInterfaceInfo& ev = *i.events;
      attributeBlock(out, {"uuid(" + guidBody(ev.guid) + ")", "hidden", "nonextensible"});
      // The properties heading stays empty because an event interface has nothing but events,
      // which are listed as methods.
      out += "    dispinterface " + std::string(ev.name) +
             " {\n        properties:\n        methods:\n";
      for (const EventInfo& e : ev.events) eventText(out, e);
      out += "    };\n";
    }
  }

  for (const ClassInfo* c : lib.classes) {
    out += "\n";
    // Unlike enums and interfaces, a class gets its help string and help context even when they
    // are empty or 0. For a class that is no control the last entry is empty and drops out.
    attributeBlock(out,
                   {"uuid(" + guidBody(c->guid) + ")", "helpstring(" + quoted(c->description) + ")",
                    "helpcontext(" + std::to_string(c->helpContext) + ")",
                    c->kind == ClassKind::Control ? "control" : ""});
    out += "    coclass " + std::string(c->name) + " {\n";
    // Either interface may be null, and its line is then left out; a class with neither gets an
    // empty body.
    if (c->dispatch) out += "        [default] interface " + std::string(c->dispatch->name) + ";\n";
    if (c->events)
      out += "        [default, source] dispinterface " + std::string(c->events->name) + ";\n";
    out += "    };\n";
  }
  out += "};\n";
  return out;
}

// ---- JSON
// ----------------------------------------------------------------------------------------

namespace {

std::string json(std::string_view s) { return escaped(s, true); }

// Absent values become a bare null without quotes, so a reader can tell them from text; an empty
// string and a help context of 0 both count as absent.
std::string jsonOrNull(std::string_view s) { return s.empty() ? "null" : json(s); }
std::string helpOrNull(int32_t h) { return h == 0 ? "null" : std::to_string(h); }

// Joins already formatted items as a JSON array, one item a line at the given indent.
template <class Range, class F>
std::string array(const Range& items, const std::string& indent, F&& item) {
  // An empty range gives "[]" on one line. Otherwise items stand two spaces deeper than indent and
  // the closing bracket at indent itself. The opening bracket gets no indent because it follows a
  // key on the caller's line, so indent has to be the depth of that line.
  if (std::begin(items) == std::end(items)) return "[]";
  std::string out = "[\n";
  bool first = true;
  for (const auto& x : items) {
    if (!first) out += ",\n";
    first = false;
    out += indent + "  " + item(x);
  }
  return out + "\n" + indent + "]";
}

// The words come out in the fixed order get, let, set, so kGet with kSet gives ["get", "set"], and
// a member without access bits gives [].
std::string accessJson(const Member& m) {
  std::string out = "[";
  bool first = true;
  for (auto [bit, word] :
       {std::pair{kGet, "\"get\""}, std::pair{kLet, "\"let\""}, std::pair{kSet, "\"set\""}}) {
    if (!(m.access & bit)) continue;
    if (!first) out += ", ";
    first = false;
    out += word;
  }
  return out + "]";
}

// The ID is given twice, as a number for programs and as the listing spells it: 26 together with
// "0x0000001a".
std::string memberJson(const Member& m) {
  return "{\"name\": " + json(m.name) +
         ", \"kind\": " + (m.kind == MemberKind::Method ? "\"method\"" : "\"property\"") +
         ", \"access\": " + accessJson(m) + ", \"type\": " + json(listingTypeName(m.type)) +
         ", \"dispid\": " + std::to_string(m.dispid) +
         ", \"dispidText\": " + json(dispidText(m.dispid)) +
         ", \"helpContext\": " + helpOrNull(m.helpContext) +
         ", \"description\": " + jsonOrNull(m.description) +
         ", \"hidden\": " + (m.hidden ? "true" : "false") + "}";
}

// The indent is that of the line the event stands on; it places the parameter array, whose closing
// bracket lines up with the event.
std::string eventJson(const EventInfo& e, const std::string& indent) {
  return "{\"name\": " + json(e.name) + ", \"dispid\": " + std::to_string(e.dispid) +
         ", \"dispidText\": " + json(dispidText(e.dispid)) +
         ", \"helpContext\": " + helpOrNull(e.helpContext) +
         ", \"description\": " + jsonOrNull(e.description) +
         ", \"default\": " + (e.isDefault ? "true" : "false") + ", \"params\": " +
         array(e.params, indent,
               [](const ParamInfo& p) {
                 return "{\"name\": " + json(p.name) +
                        ", \"type\": " + json(listingTypeName(p.type)) +
                        ", \"byRef\": " + (p.byRef ? "true" : "false") + "}";
               }) +
         "}";
}

// The first brace gets no indent because array() has already written it, while the closing brace
// carries the four spaces that match the two-space array in typeLibraryJson. The two depths have
// to change together.
std::string interfaceJson(const InterfaceEntry& i) {
  const std::string in = "      ";
  std::string out = "{\n" + in + "\"name\": " + json(i.name()) + ",\n" + in +
                    "\"guid\": " + json(i.guid()) + ",\n";
  if (i.dispatch) {
    out += in + "\"kind\": \"dispatch\",\n" + in +
           "\"description\": " + jsonOrNull(i.dispatch->description) + ",\n" + in +
           "\"flags\": [\"hidden\", \"dual\", \"nonextensible\"],\n" + in +
           "\"members\": " + array(i.dispatch->members, in, memberJson);
  } else {
    // The description is null because the listing has none for event interfaces either, and the
    // flags repeat the attributes written there: "dual" belongs to dispatch interfaces alone.
    // Events sit at eight spaces, so that depth is passed on for their parameters.
    out += in + "\"kind\": \"events\",\n" + in + "\"description\": null,\n" + in +
           "\"flags\": [\"hidden\", \"nonextensible\"],\n" + in + "\"events\": " +
           array(i.events->events, in, [&](const EventInfo& e) { return eventJson(e, in + "  "); });
  }
  return out + "\n    }";
}

// Takes a pointer because the library's table holds pointers and array() passes its items on as
// they are.
std::string enumJson(const EnumInfo* e) {
  return "{\"name\": " + json(e->name) + ", \"guid\": " + json(e->guid) +
         ", \"description\": " + jsonOrNull(e->description) + ", \"members\": " +
         array(e->members, "    ",
               [](const EnumMember& m) {
                 return "{\"name\": " + json(m.name) + ", \"value\": " + std::to_string(m.value) +
                        ", \"description\": " + jsonOrNull(m.description) + "}";
               }) +
         "}";
}

// A kind other than Control is reported as a property page. The help context is printed as a
// number even when it is 0, where members and events give null.
std::string classJson(const ClassInfo* c) {
  return "{\"name\": " + json(c->name) + ", \"progId\": " + json(c->progId) +
         ", \"guid\": " + json(c->guid) +
         ", \"kind\": " + (c->kind == ClassKind::Control ? "\"control\"" : "\"propertyPage\"") +
         ", \"description\": " + jsonOrNull(c->description) +
         ", \"helpContext\": " + std::to_string(c->helpContext) +
         ", \"defaultInterface\": " + (c->dispatch ? json(c->dispatch->name) : "null") +
         ", \"defaultSource\": " + (c->events ? json(c->events->name) : "null") + "}";
}

}  // namespace

std::string typeLibraryJson(const TypeLibraryInfo& lib) {
  std::string out = "{\n";
  out += "  \"name\": " + json(lib.name) + ",\n";
  out += "  \"guid\": " + json(lib.guid) + ",\n";
  out += "  \"description\": " + jsonOrNull(lib.description) + ",\n";
  out += "  \"helpFile\": " + jsonOrNull(lib.helpFile) + ",\n";
  out += "  \"locale\": " + std::to_string(lib.locale) + ",\n";
  // Written as a string, since as a JSON number version 6.10 would equal 6.1.
  out += "  \"version\": " +
         json(std::to_string(lib.majorVersion) + "." + std::to_string(lib.minorVersion)) + ",\n";
  out += "  \"imports\": " +
         array(lib.imports, "  ",
               [](const ImportInfo& imp) {
                 return "{\"name\": " + json(imp.name) +
                        ", \"description\": " + jsonOrNull(imp.description) + ", \"types\": " +
                        array(imp.types, "    ", [](std::string_view t) { return json(t); }) + "}";
               }) +
         ",\n";
  out += "  \"enums\": " + array(lib.enums, "  ", enumJson) + ",\n";
  out += "  \"interfaces\": " + array(lib.interfaces, "  ", interfaceJson) + ",\n";
  // The last key goes without a comma, which JSON does not allow before a closing brace; a key
  // added after it must bring one.
  out += "  \"classes\": " + array(lib.classes, "  ", classJson) + "\n";
  return out + "}\n";
}

}  // namespace tramvel::host
