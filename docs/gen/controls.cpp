// The controls' reference: one page a control class that form files may hold, from its
// member table, its event table, what it saves and reads, and its property pages.

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

#include "docgen.h"
#include "play/format.h"
#include "play/headless_form.h"
#include "tramvel/component/library.h"
#include "tramvel/edit/form_editor.h"
#include "tramvel/headless/headless.h"
#include "tramvel/headless/page.h"
#include "tramvel/host/control.h"
#include "tramvel/host/error.h"
#include "tramvel/host/typelib.h"
#include "tramvel/pages/general_page.h"
#include "tramvel/pages/property_pages.h"

namespace tramvel::docgen {

namespace {

using host::TypeId;
using host::Variant;

// A bag that keeps what the control wrote and asked for, in order. A read without a default
// fails as a form file's bag fails on a missing entry, so the control keeps what it holds.
class RecordingBag final : public host::PropertyBag {
 public:
  struct Write {
    std::string key;
    Variant value;
    std::optional<Variant> def;
  };
  struct Read {
    std::string key;
    std::optional<Variant> def;
  };
  std::vector<Write> writes;
  std::vector<Read> reads;

  Variant ReadProperty(std::string_view name, const std::optional<Variant>& def) override {
    reads.push_back({std::string(name), def});
    if (!def) host::raise(host::errc::InvalidPropertyValue, "docgen", "no entry");
    return *def;
  }
  void WriteProperty(std::string_view name, const Variant& value,
                     const std::optional<Variant>& def) override {
    writes.push_back({std::string(name), value, def});
  }
};

std::string valueText(const Variant& v) {
  if (v.isObject()) {
    if (auto p = std::dynamic_pointer_cast<host::Picture>(v.toObject()))
      return p->isEmpty() ? "empty picture" : "a picture";
  }
  if (v.isEmpty()) return "Empty";
  return play::formatValue(v);
}

// A default as the table holds it; a colour passed as a Long also as the colour it stands for.
std::string defaultText(const Variant& def, const Variant& saved) {
  std::string out = code(valueText(def));
  if (def.kind() == host::VariantKind::Long && saved.kind() == host::VariantKind::Colour) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<uint32_t>(def.toLong()));
    out += " (a Long: the colour " + std::string(hex) + ")";
  }
  return out;
}

std::string trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.remove_suffix(1);
  return std::string(s);
}

const host::EnumInfo* enumOf(TypeId t) {
  return host::findEnum(component::typeLibrary(), host::listingTypeName(t));
}

std::string range(TypeId t) {
  if (const host::EnumInfo* e = enumOf(t)) {
    std::string out;
    for (const host::EnumMember& m : e->members)
      out += (out.empty() ? "" : ", ") + std::to_string(m.value) + " " + code(m.name);
    return out;
  }
  switch (t) {
    case TypeId::Boolean:
      return "True (-1) or False (0); any other number tests True";
    case TypeId::Integer:
      return "-32768 to 32767";
    case TypeId::Long:
      return "-2147483648 to 2147483647";
    case TypeId::Single:
      return "a single-precision number";
    case TypeId::Double:
      return "a double-precision number";
    case TypeId::String:
      return "text";
    case TypeId::Colour:
      return "0 to 0xFFFFFFFF: 0x00BBGGRR, or with the high bit set a system colour";
    case TypeId::Picture:
      return "a picture, or the empty picture";
    case TypeId::Font:
      return "a font";
    case TypeId::PaletteMode:
      return "one of the host's palette modes, a 16-bit number";
    default:
      return "";
  }
}

std::string access(const host::Member& m) {
  if (!(m.access & (host::kLet | host::kSet))) return "read-only";
  if (m.access & host::kSet) return "read/write (by reference)";
  return "read/write";
}

std::string paramList(std::span<const host::ParamInfo> params) {
  std::string out;
  for (const host::ParamInfo& p : params) {
    if (!out.empty()) out += ", ";
    out += code(p.name) + " " + std::string(host::listingTypeName(p.type)) +
           (p.byRef ? " by reference" : "");
  }
  return out.empty() ? "none" : out;
}

std::string fieldKind(FieldKind k) {
  switch (k) {
    case FieldKind::Label:
    case FieldKind::TransparentLabel:
      return "label";
    case FieldKind::Text:
      return "text box";
    case FieldKind::Index:
      return "text box (whole number)";
    case FieldKind::Check:
      return "check box";
    case FieldKind::Option:
      return "option button";
    case FieldKind::Line:
      return "line";
  }
  return "";
}

// A control as the designer draws it on a form of its own: created, then InitProperties.
std::shared_ptr<host::UserControl> drawn(headless::Form& form, const host::ControlClass& cls) {
  auto c = form.AddControl(cls, std::string(cls.info->name) + "1");
  c->InitProperties();
  return c;
}

// The whole numbers a property takes, found by assigning them through the control's own
// setter: the run of accepted values around its default (a search for each end), the
// numbers near the default one by one (so that "0 or 2" is seen), and the error that
// refuses a number past an end.
struct Accepted {
  int64_t lo, hi;               // the numbers of the property's type
  int64_t first, last;          // the run taken
  std::vector<int64_t> values;  // the numbers taken, when they have a gap near the default
  int32_t refusal = 0;
  std::string readBack;  // "N reads back as M", for the first that does
};

std::optional<Accepted> acceptedRange(const host::Member& m, host::UserControl& control) {
  if (!m.get || !m.put || !m.params.empty() || !(m.access & host::kLet)) return std::nullopt;
  Variant def;
  try {
    def = m.get(control);
  } catch (const host::Error&) {
    return std::nullopt;
  }
  const bool small = def.kind() == host::VariantKind::Integer;
  if (!small && def.kind() != host::VariantKind::Long) return std::nullopt;
  Accepted r;
  r.lo = small ? std::numeric_limits<int16_t>::min() : std::numeric_limits<int32_t>::min();
  r.hi = small ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int32_t>::max();
  auto accepted = [&](int64_t v) {
    try {
      m.put(control, small ? Variant::ofInteger(static_cast<int16_t>(v))
                           : Variant::ofLong(static_cast<int32_t>(v)));
    } catch (const host::Error& e) {
      if (!r.refusal) r.refusal = e.number();
      return false;
    }
    int64_t back = m.get(control).toLong();
    if (back != v && r.readBack.empty())
      r.readBack = std::to_string(v) + " reads back as " + std::to_string(back);
    m.put(control, def);
    return true;
  };
  const int64_t start = def.toLong();
  if (!accepted(start)) return std::nullopt;
  r.first = r.lo;
  r.last = r.hi;
  if (!accepted(r.lo)) {
    int64_t a = r.lo, b = start;  // accepted(b), not accepted(a)
    while (b - a > 1) {
      int64_t mid = a + (b - a) / 2;
      (accepted(mid) ? b : a) = mid;
    }
    r.first = b;
  }
  if (!accepted(r.hi)) {
    int64_t a = start, b = r.hi;  // accepted(a), not accepted(b)
    while (b - a > 1) {
      int64_t mid = a + (b - a) / 2;
      (accepted(mid) ? a : b) = mid;
    }
    r.last = a;
  }
  // The numbers near the default one by one: a run with a gap (0 or 2) is listed.
  std::vector<int64_t> near;
  for (int64_t v = std::max(r.lo, start - 64); v <= std::min(r.hi, start + 64); ++v)
    if ((v >= r.first && v <= r.last) || accepted(v)) near.push_back(v);
  bool gap = false;
  for (int64_t v : near) gap = gap || v < r.first || v > r.last;
  if (gap) r.values = near;
  // The error that refuses the number past an end.
  r.refusal = 0;
  if (r.values.empty() && r.last < r.hi) accepted(r.last + 1);
  if (r.values.empty() && !r.refusal && r.first > r.lo) accepted(r.first - 1);
  if (!r.values.empty()) accepted(r.values.back() + 1);
  return r;
}

std::string numbers(const Accepted& r) {
  if (!r.values.empty()) {
    std::string out;
    for (size_t i = 0; i < r.values.size(); ++i)
      out += (i == 0 ? "" : i + 1 == r.values.size() ? " or " : ", ") + std::to_string(r.values[i]);
    return out;
  }
  if (r.first == r.last) return std::to_string(r.first);
  return std::to_string(r.first) + " to " + std::to_string(r.last);
}

// The Range column: the type's values, narrowed to what the setter of a control just drawn
// takes.
std::string rangeOf(const host::Member& m, host::UserControl& control) {
  std::optional<Accepted> r = acceptedRange(m, control);
  if (!r) return range(m.type);
  const bool all = r->first == r->lo && r->last == r->hi && r->values.empty();
  std::string out;
  if (const host::EnumInfo* e = enumOf(m.type)) {
    out = range(m.type);
    int64_t lo = std::numeric_limits<int64_t>::max(), hi = std::numeric_limits<int64_t>::min();
    for (const host::EnumMember& member : e->members) {
      lo = std::min<int64_t>(lo, member.value);
      hi = std::max<int64_t>(hi, member.value);
    }
    if (all) {
      out += "; any other number is stored and read back as given";
    } else if (r->first != lo || r->last != hi || !r->values.empty()) {
      out += "; any other number from " + numbers(*r) + " is stored and read back as given";
    }
  } else {
    out = all ? range(m.type) : numbers(*r);
  }
  if (!all) out += "; others refused with error " + std::to_string(r->refusal);
  if (!r->readBack.empty()) out += " (" + r->readBack + ")";
  return out;
}

void properties(std::ostream& o, const host::ControlClass& cls, host::UserControl& fresh,
                const std::shared_ptr<host::Font>& ambient) {
  const host::ClassInfo& info = *cls.info;
  o << "## Properties\n\n"
       "Default: the value of a control just drawn in the designer (after `InitProperties`). "
       "Range: what the property's setter takes on such a control (a list's `ListIndex` also "
       "takes its items' indexes once it has items).\n\n"
       "| Property | Type | Default | Range | Access | DISPID | Description |\n"
       "|---|---|---|---|---|---|---|\n";
  for (const host::Member& m : info.dispatch->members) {
    if (m.kind != host::MemberKind::Property) continue;
    std::string def;
    if (!m.get) {
      def = "(indexed)";  // read through its index, e.g. List(0)
    } else
      try {
        std::string text = valueText(m.get(fresh));
        def = code(text);
        if (m.type == TypeId::Font && text == valueText(Variant::ofObject(ambient)))
          def = "the ambient font (the headless host's: " + def + ")";
      } catch (const host::Error& e) {
        def = "fails: error " + std::to_string(e.number());
      }
    // Each property tried on a control of its own: a setter may move others (Min, Value).
    auto probeHost = headless::Host::create();
    auto probeForm = probeHost->createForm("frmDefaults", false);
    auto probe = drawn(*probeForm, cls);
    o << "| " << code(m.name) << (m.hidden ? " (hidden)" : "") << " | "
      << host::listingTypeName(m.type) << " | " << def << " | " << cell(rangeOf(m, *probe)) << " | "
      << access(m) << " | " << code(host::dispidText(m.dispid)) << " | "
      << cell(trimmed(m.description)) << " |\n";
  }
  o << '\n';
}

void methods(std::ostream& o, const host::ClassInfo& info) {
  o << "## Methods\n\n";
  bool any = false;
  for (const host::Member& m : info.dispatch->members) {
    if (m.kind != host::MemberKind::Method) continue;
    if (!any) o << "| Method | DISPID | Help context | Description |\n|---|---|---|---|\n";
    any = true;
    o << "| " << code(m.name) << (m.hidden ? " (hidden from object browsers)" : "") << " | "
      << code(host::dispidText(m.dispid)) << " | " << m.helpContext << " | "
      << cell(trimmed(m.description)) << " |\n";
  }
  o << (any ? "\n" : "None.\n\n");
}

void events(std::ostream& o, const host::ClassInfo& info) {
  o << "## Events\n\n";
  if (!info.events || info.events->events.empty()) {
    o << "None.\n\n";
    return;
  }
  o << "Events are raised synchronously to every handler; a by-reference argument comes back "
       "as the last handler left it.\n\n"
       "| Event | Arguments | DISPID | Description |\n|---|---|---|---|\n";
  for (const host::EventInfo& e : info.events->events)
    o << "| " << code(e.name) << (e.isDefault ? " (default event)" : "") << " | "
      << paramList(e.params) << " | " << e.dispid << " | " << cell(trimmed(e.description))
      << " |\n";
  o << '\n';
}

void savedEntries(std::ostream& o, const host::ControlClass& cls) {
  auto host = headless::Host::create();
  auto writer = host->createForm("frmWrite", false);
  RecordingBag written;
  drawn(*writer, cls)->WriteProperties(written);
  auto reader = host->createForm("frmRead", false);
  RecordingBag read;
  reader->AddControl(cls, std::string(cls.info->name) + "1")->ReadProperties(read);

  o << "## Saved entries\n\n";
  const bool onlyTab = std::all_of(written.writes.begin(), written.writes.end(),
                                   [](const auto& w) { return w.key == "TabIndex"; });
  if (onlyTab && !cls.info->settings.empty()) {
    // Such a control writes only what differs from a new one, so a drawn one writes its tab
    // index alone (which a form file leaves out where a load gives it by its place).
    o << "Only the entries that differ from a new control's are written (a `TabIndex` is left "
         "out where a load gives the control that number by its place); a form file may hold "
         "these, each of its type (any other entry is refused):\n\n| Entry | Type |\n|---|---|\n";
    for (const host::ParamInfo& p : cls.info->settings)
      o << "| " << code(p.name) << " | " << host::listingTypeName(p.type) << " |\n";
    o << "\n";
    return;
  }
  if (written.writes.empty()) {
    o << "None: the control saves no settings.\n\n";
    return;
  }
  o << "What `WriteProperties` stores, in the order it writes (a form file's `properties` keep "
       "it). Saved value: what a control just drawn saves. Written default: the default it "
       "passes on writing (form files store the entry anyway). Default on load: what "
       "`ReadProperties` takes when the entry is missing; \"keeps its value\" means the entry "
       "has no default and a missing one leaves the target as it was.\n\n"
       "| Entry | Saved as | Saved value | Written default | Default on load |\n"
       "|---|---|---|---|---|\n";
  for (const RecordingBag::Write& w : written.writes) {
    std::vector<std::string> loads;
    for (const RecordingBag::Read& r : read.reads) {
      if (r.key != w.key) continue;
      std::string t = r.def ? defaultText(*r.def, w.value) : "keeps its value";
      if (std::find(loads.begin(), loads.end(), t) == loads.end()) loads.push_back(t);
    }
    std::string load;
    for (const std::string& t : loads) load += (load.empty() ? "" : " or ") + t;
    if (load.empty()) load = "not read";
    o << "| " << code(w.key) << " | " << host::kindName(w.value.kind()) << " | "
      << code(valueText(w.value)) << " | " << (w.def ? defaultText(*w.def, w.value) : "none")
      << " | " << load << " |\n";
  }
  std::vector<std::string> readOnly;
  for (const RecordingBag::Read& r : read.reads) {
    bool saved = std::any_of(written.writes.begin(), written.writes.end(),
                             [&](const RecordingBag::Write& w) { return w.key == r.key; });
    if (!saved && std::find(readOnly.begin(), readOnly.end(), r.key) == readOnly.end())
      readOnly.push_back(r.key);
  }
  o << '\n';
  if (!readOnly.empty()) {
    o << "Read on load but not saved:";
    for (const std::string& k : readOnly) o << ' ' << code(k);
    o << ".\n\n";
  }
}

void pages(std::ostream& o, const host::ControlClass& cls) {
  o << "## Property pages\n\n";
  std::span<const std::string_view> names = propertyPagesOf(cls.info->name);
  if (names.empty()) {
    o << "None.\n\n";
    return;
  }
  o << "In the designer's order:";
  for (std::string_view n : names) o << ' ' << code(n);
  o << ".\n\n";
  for (std::string_view n : names) {
    const host::PageClass* page = findPageClass(n);
    if (!page) continue;
    auto host = headless::Host::create();
    auto site = std::make_shared<headless::PageSite>(host, std::string(n));
    auto made = page->create(site);
    auto* general = dynamic_cast<GeneralPage*>(made.get());
    o << "### " << code(n) << ": the \"" << made->Caption() << "\" page\n\n"
      << cell(page->info->description) << ". Filled from the first selected control, field by "
      << "field in tab order; Apply writes every field back to it through the property of "
         "the same name, skipping a write that fails on its own.\n\n";
    if (!general) continue;
    o << "| Tab | Field | Kind | Caption | Edits |\n|---|---|---|---|---|\n";
    for (const PageField& f : general->fieldTable()) {
      if (f.kind == FieldKind::Line) continue;
      o << "| " << f.tab << " | " << code(f.name) << " | " << fieldKind(f.kind) << " | "
        << (f.caption.empty() ? "" : code(f.caption)) << " | "
        << (f.property.empty() ? "" : code(f.property)) << " |\n";
    }
    o << "\nA `&` in a caption marks its access key: Alt and the letter focuses that field "
         "(a label's key, the field after it).\n\n";
  }
}

std::string classPage(const host::ControlClass& cls) {
  const host::ClassInfo& info = *cls.info;
  auto host = headless::Host::create();
  auto form = host->createForm("frmDefaults", false);
  auto fresh = drawn(*form, cls);
  std::ostringstream o;
  o << "# " << info.name << "\n\n"
    << "<!-- Generated by tramvel-docgen from the member, event, saved-entry and page tables. "
       "Do not edit: run `cmake --build build --target docs`. -->\n\n"
    << cell(info.description) << ".\n\n"
    << "- Class in form files: " << code(info.progId) << "\n"
    << "- Dispatch interface: " << code(info.dispatch->name);
  if (info.events) o << "; events: " << code(info.events->name);
  auto [width, height] = drawnSize(cls);
  o << "\n- Size when drawn: " << width << " x " << height << " twips";
  if (width != info.designWidth || height != info.designHeight)
    o << " (placed at " << info.designWidth << " x " << info.designHeight
      << ", then sized by its own layout)";
  o << "\n";
  if (info.helpContext) o << "- Help context: " << info.helpContext << "\n";
  o << '\n';
  properties(o, cls, *fresh, form->host().ambientFont);
  methods(o, info);
  events(o, info);
  savedEntries(o, cls);
  pages(o, cls);
  return o.str();
}

}  // namespace

// The size a control has once the designer has drawn it with a click: placed at its class's
// design size, then laid out as it lays itself out (a frame or pane sized by its style).
std::pair<float, float> drawnSize(const host::ControlClass& cls) {
  auto host = headless::Host::create();
  auto form = host->createForm("Form1", /*userMode=*/false);
  form->Open();
  edit::FormEditor editor(*form, {edit::DesignClass{cls}});
  auto extender = form->find(editor.add(cls.info->progId, "", 120, 120));
  return {extender->Width(), extender->Height()};
}

std::string cell(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += ' ';
    } else if (c == '|') {
      out += "\\|";
    } else {
      out += c;
    }
  }
  return out;
}

std::string code(std::string_view text) {
  std::string body = cell(text);
  std::string ticks = body.find('`') == std::string::npos ? "`" : "``";
  std::string pad = ticks.size() > 1 ? " " : "";
  return ticks + pad + body + pad + ticks;
}

void writeControls(Files& out) {
  std::ostringstream index;
  index << "# Tramvel reference\n\n"
        << "<!-- Generated by tramvel-docgen. Do not edit: run "
           "`cmake --build build --target docs`. -->\n\n"
        << "Generated from the tables the libraries hold, so it says what this build does. "
           "For a walk through the library, read [the guide](../guide.md).\n\n"
        << "## Controls\n\nThe classes a form file may hold:\n\n";
  for (const host::ControlClass& cls : play::libraryClasses()) {
    std::string file = std::string(cls.info->name) + ".md";
    out[file] = classPage(cls);
    index << "- [" << cls.info->name << "](" << file << "): " << cell(cls.info->description)
          << "\n";
  }
  const host::TypeLibraryInfo& lib = component::typeLibrary();
  index << "\n## Types\n\n"
        << "| Type | Values |\n|---|---|\n";
  for (TypeId t :
       {TypeId::Boolean, TypeId::Integer, TypeId::Long, TypeId::Single, TypeId::Double,
        TypeId::String, TypeId::Colour, TypeId::Picture, TypeId::Font, TypeId::PaletteMode})
    index << "| " << host::listingTypeName(t) << " | " << cell(range(t)) << " |\n";
  index << "\nEnumerations of the `" << lib.name << "` type library:\n\n";
  for (const host::EnumInfo* e : lib.enums) {
    index << "- " << code(e->name) << ":";
    for (const host::EnumMember& m : e->members)
      index << ' ' << code(m.name) << " = " << m.value << (&m == &e->members.back() ? "" : ",");
    index << "\n";
  }
  index << "\nSystem colours (with the high bit set) used by the controls: 0x8000000E "
           "highlighted text, 0x8000000F button face, 0x80000010 button shadow, 0x80000012 "
           "button text, 0x80000014 button highlight.\n\n"
        << "The type library as interface-definition text: `tramvel typelib` (`--json` for "
           "JSON).\n\n"
        << "## Form files\n\n- [The form-file format](form-file.md)\n\n"
        << "## The tramvel command\n\n- [Commands](commands.md)\n";
  out["README.md"] = index.str();
}

}  // namespace tramvel::docgen
