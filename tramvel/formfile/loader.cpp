#include "tramvel/formfile/loader.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_map>

#include "tramvel/formfile/capture_p.h"
#include "tramvel/formfile/content_tree_p.h"
#include "tramvel/host/guard.h"
#include "tramvel/host/load_scope.h"

namespace tramvel::formfile {

namespace {

// Restores the previous observer on every exit.
class ObserverScope {
 public:
  explicit ObserverScope(host::GuardObserver o) : previous_(host::setGuardObserver(std::move(o))) {}
  ~ObserverScope() { host::setGuardObserver(std::move(previous_)); }
  ObserverScope(const ObserverScope&) = delete;
  ObserverScope& operator=(const ObserverScope&) = delete;

 private:
  host::GuardObserver previous_;
};

void readSettings(host::UserControl& control, const std::string& name, PropertyBag& bag,
                  std::vector<SkippedEntry>& skipped) {
  size_t first = skipped.size();
  {
    // The controls label each step of their load with the entry it reads.
    ObserverScope scope([&](std::string_view procedure, std::string_view step,
                            const host::Error& e) {
      if (procedure != "ReadProperties" || step.empty() || !bag.find(step)) return;
      bool known = std::any_of(skipped.begin() + static_cast<std::ptrdiff_t>(first), skipped.end(),
                               [&](const SkippedEntry& s) { return s.entry == step; });
      if (!known) skipped.push_back(SkippedEntry{name, std::string(step), e});
    });
    control.ReadProperties(bag);
  }
  std::vector<SkippedEntry> ordered;
  for (const auto& e : bag.entries) {
    auto it = std::find_if(skipped.begin() + static_cast<std::ptrdiff_t>(first), skipped.end(),
                           [&](const SkippedEntry& s) { return s.entry == e.name; });
    if (it != skipped.end())
      ordered.push_back(std::move(*it));
    else if (!e.read)
      ordered.push_back(SkippedEntry{name, e.name, std::nullopt});
  }
  skipped.resize(first);
  std::move(ordered.begin(), ordered.end(), std::back_inserter(skipped));
}

// What a control holds for an entry that it does not write (an Image without a picture).
host::Variant heldValue(host::UserControl& control, std::string_view entry) {
  try {
    return host::getProperty(control, entry);
  } catch (const host::Error&) {
    return {};
  }
}

// The bag's picture references that could not be resolved, kept with what the control holds
// for each after its load.
void keepReferences(host::UserControl& control, const std::string& name, const PropertyBag& bag,
                    const std::string& folder, std::vector<host::KeptSetting>& kept) {
  std::optional<PropertyBag> written;
  for (const auto& e : bag.entries) {
    if (!e.value.kept) continue;
    if (!written) {
      written.emplace();
      try {
        control.WriteProperties(*written);
      } catch (const host::Error&) {
        // What it holds is unknown; the reference is kept while it writes nothing else.
      }
    }
    const PropertyBag::Entry* now = written->find(e.name);
    const Json& file = (*e.value.kept)["picture"]["file"];
    kept.push_back(host::KeptSetting{name, e.name, e.value.kept->dump(),
                                     file.is_string() ? file.get<std::string>() : std::string(),
                                     e.value.unusable,
                                     now ? now->value.value : heldValue(control, e.name), folder});
  }
}

// Whether a control still holds what it held after its load.
bool sameValue(const host::Variant& a, const host::Variant& b) {
  if (a.kind() != b.kind()) return false;
  // The same object: an empty picture assigned since is a change, too.
  if (a.kind() == host::VariantKind::Object) return a.toObject() == b.toObject();
  try {
    return encodeValue(a) == encodeValue(b);
  } catch (const UnsavableValue&) {
    return false;
  }
}

// Where a control writes an entry among those it wrote: in its class's order of settings (at
// the end for a class that declares none).
std::vector<PropertyBag::Entry>::iterator placeOf(const host::ClassInfo& cls,
                                                  std::vector<PropertyBag::Entry>& entries,
                                                  std::string_view name) {
  auto rank = [&](std::string_view n) {
    auto it = std::find_if(cls.settings.begin(), cls.settings.end(),
                           [&](const host::ParamInfo& p) { return p.name == n; });
    return static_cast<size_t>(it - cls.settings.begin());
  };
  size_t own = rank(name);
  return std::find_if(entries.begin(), entries.end(),
                      [&](const PropertyBag::Entry& e) { return rank(e.name) > own; });
}

}  // namespace

KeptSettings keptSettings(const host::FormHost& form, const CaptureOptions& options) {
  KeptSettings kept;
  const std::string target =
      options.folder.empty() ? std::string() : comparableFolder(options.folder).string();
  for (const host::KeptSetting& k : form.keptSettings) {
    // A reference that could not be used has no data to embed: it is kept whatever is asked.
    bool elsewhere = !target.empty() && target != k.folder;
    if (k.error || (!options.embedPictures && !elsewhere)) kept.emplace(k.control, &k);
  }
  return kept;
}

void putKeptSettings(host::UserControl& control, std::string_view name, const KeptSettings& kept,
                     std::vector<PropertyBag::Entry>& entries) {
  for (auto [k, end] = kept.equal_range(name); k != end; ++k) {
    const host::KeptSetting& setting = *k->second;
    // The last entry of the name is the one saved.
    auto it = std::find_if(entries.rbegin(), entries.rend(),
                           [&](const PropertyBag::Entry& e) { return e.name == setting.entry; });
    if (it != entries.rend()) {
      if (sameValue(it->value.value, setting.loaded)) it->value.kept = Json::parse(setting.text);
    } else if (sameValue(heldValue(control, setting.entry), setting.loaded)) {
      // A control that writes nothing for what it holds (an Image without a picture), and
      // holds what it held after its load: the reference goes where it writes the entry.
      entries.insert(
          placeOf(control.Class(), entries, setting.entry),
          PropertyBag::Entry{setting.entry,
                             SavedValue{host::Variant(), std::nullopt, Json::parse(setting.text)},
                             false});
    }
  }
}

bool isLoadTabIndex(const host::Variant& value, size_t n) {
  try {
    return value.toLong() == static_cast<int32_t>(std::min<size_t>(n, 32767));
  } catch (const host::Error&) {
    return false;
  }
}

void dropLoadTabIndex(std::vector<PropertyBag::Entry>& entries, size_t n) {
  std::erase_if(entries, [&](const PropertyBag::Entry& e) {
    return e.name == "TabIndex" && isLoadTabIndex(e.value.value, n);
  });
}

namespace {

// A load numbers each control it adds on the form, in the file's order (each container's
// content right after it), and again each one it puts in a container.
void dropLoadTabIndexes(std::vector<ControlEntry>& controls) {
  const ContentTree tree = contentTree(controls);
  size_t onForm = 0;
  // Depth first, without recursion: a deep form must not exhaust the stack.
  std::vector<std::pair<const std::vector<size_t>*, size_t>> stack{{&tree.onForm, 0}};
  while (!stack.empty()) {
    auto& [list, next] = stack.back();
    if (next >= list->size()) {
      stack.pop_back();
      continue;
    }
    const size_t i = (*list)[next];
    size_t n = onForm++;
    if (stack.size() > 1) n = next;
    ++next;
    if (controls[i].properties) dropLoadTabIndex(controls[i].properties->entries, n);
    if (!tree.content[i].empty()) stack.emplace_back(&tree.content[i], 0);
  }
}

}  // namespace

std::vector<SkippedEntry> loadForm(FormDocument& doc, host::FormHost& form) {
  std::vector<SkippedEntry> skipped;
  host::LoadScope loading(form);
  float perUnit = form.TwipsPerUnit();
  const std::string folder = doc.folder.string();
  form.SetCaption(doc.caption);
  form.codeFile = doc.code;
  form.SetFormSize(doc.width / perUnit, doc.height / perUnit);
  form.ReserveControls(doc.controls.size());
  for (ControlEntry& c : doc.controls) {
    auto control = form.AddControl(c.cls, c.name);
    // On its container before its settings: a control may ask where it stands as it loads.
    if (!c.container.empty()) form.SetContainer(c.name, c.container);
    if (c.properties) {
      readSettings(*control, c.name, *c.properties, skipped);
      keepReferences(*control, c.name, *c.properties, folder, form.keptSettings);
    } else
      control->InitProperties();
    form.PlaceControl(c.name, c.left / perUnit, c.top / perUnit, c.width / perUnit,
                      c.height / perUnit);
  }
  return skipped;
}

FormDocument captureForm(host::FormHost& form, const CaptureOptions& options) {
  FormDocument doc;
  float perUnit = form.TwipsPerUnit();
  doc.name = std::string(form.Name());
  doc.caption = form.Caption();
  doc.width = form.FormWidth() * perUnit;
  doc.height = form.FormHeight() * perUnit;
  doc.code = form.codeFile;
  // A snapshot: the form's order as it stands when saving starts.
  std::vector<std::shared_ptr<host::Extender>> controls(form.Controls().begin(),
                                                        form.Controls().end());
  const KeptSettings kept = keptSettings(form, options);
  // Each control writes into one bag that keeps its room, and its entries then move to a bag
  // of their own exact size: a bag reserved for each control cost more than the text written.
  PropertyBag scratch;
  scratch.entries.reserve(32);
  doc.controls.reserve(controls.size());
  for (const auto& ext : controls) {
    auto control = ext->Object();
    if (!control) continue;
    ControlEntry entry;
    entry.cls = host::ControlClass{&control->Class(), nullptr};
    entry.name = std::string(ext->Name());
    if (auto container = ext->Container()) entry.container = std::string(container->Name());
    entry.left = ext->Left() * perUnit;
    entry.top = ext->Top() * perUnit;
    entry.width = ext->Width() * perUnit;
    entry.height = ext->Height() * perUnit;
    scratch.entries.clear();
    control->WriteProperties(scratch);
    auto& entries = scratch.entries;
    putKeptSettings(*control, entry.name, kept, entries);
    entry.properties.emplace().entries.assign(std::make_move_iterator(entries.begin()),
                                              std::make_move_iterator(entries.end()));
    doc.controls.push_back(std::move(entry));
  }
  dropLoadTabIndexes(doc.controls);
  return doc;
}

}  // namespace tramvel::formfile
