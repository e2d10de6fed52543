// A save straight from a host's form: each control writes its settings into the text as it
// writes them, without a document of every control's settings in between, which cost more
// than the text (a copy of each value, and a second walk over scattered allocations).

#include <cstdint>
#include <span>

#include "tramvel/formfile/capture_p.h"
#include "tramvel/formfile/flat_index_p.h"
#include "tramvel/formfile/form_writer_p.h"
#include "tramvel/formfile/loader.h"

namespace tramvel::formfile {

namespace {

// A control the save writes, as it stands when the save starts.
struct Saved {
  const host::Extender* extender;
  std::shared_ptr<host::UserControl> control;
  WritableCheck::Name name;
  float left, top, width, height;
  // What it stands on, read while the extender is at hand (in a large form, reading each
  // extender again later misses the cache); only compared, never followed.
  const host::Extender* container;
};

// The bag a control writes into: each setting goes into the text as it comes. A name written
// a second time, or a value that cannot be written, sets the control's further settings
// aside; its settings are then written again, from the text already written and those set
// aside, as the bag of a document holds them (each name at its first place, with its last
// value). A TabIndex whose last value is the number a load gives the control anyway is left out.
// Nothing thrown reaches the control, whose guarded steps would skip it.
class StreamBag final : public host::PropertyBag {
 public:
  using Entry = formfile::PropertyBag::Entry;

  explicit StreamBag(FormText& out) : out_(out), w_(out.writer()) {}

  /// The settings of the control named control, which a load numbers tabIndex.
  void begin(std::string_view control, size_t tabIndex) {
    control_ = control;
    tabIndex_ = tabIndex;
    start_ = w_.mark();
    names_.clear();
    written_.clear();
    seen_ = 0;
    aside_.entries.clear();
  }

  /// Ends the control's settings; throws SaveError for one that cannot be saved.
  void end() {
    if (aside_.entries.empty()) return;
    const std::string streamed(w_.text().substr(start_.size));
    w_.rewind(start_);
    for (const Written& s : written_) {
      const std::string_view name = nameOf(s);
      if (const Entry* later = lastAside(name)) {
        if (!leftOut(name, later->value.value)) out_.setting(control_, name, later->value.value);
      } else if (!s.leftOut) {
        w_.key(name);
        w_.raw(std::string_view(streamed).substr(s.valueAt - start_.size, s.valueEnd - s.valueAt));
      }
    }
    for (const Entry& e : aside_.entries) {
      if (find(e.name) || aside_.find(e.name) != &e) continue;
      const host::Variant& last = lastAside(e.name)->value.value;
      if (!leftOut(e.name, last)) out_.setting(control_, e.name, last);
    }
  }

  host::Variant ReadProperty(std::string_view name,
                             const std::optional<host::Variant>& defaultValue) override {
    return savedOrDefault(std::nullopt, name, defaultValue, "PropertyBag");
  }
  std::optional<host::Variant> ReadSaved(std::string_view) override { return std::nullopt; }

  void WriteProperty(std::string_view name, const host::Variant& value,
                     const std::optional<host::Variant>&) override {
    if (!aside_.entries.empty() || find(name)) {
      setAside(name, value);
      return;
    }
    // Its place is kept: a later value of the name may be one to write.
    if (leftOut(name, value)) {
      remember(name, w_.size(), w_.size(), true);
      return;
    }
    const JsonWriter::Mark before = w_.mark();
    size_t valueAt = 0;
    try {
      out_.setting(control_, name, value, nullptr, &valueAt);
    } catch (...) {
      // Said when the settings are written again, unless a later value replaces it.
      w_.rewind(before);
      setAside(name, value);
      return;
    }
    remember(name, valueAt, w_.size(), false);
  }

 private:
  // A setting in the text: its name in names_, its value's text in the text.
  struct Written {
    size_t name, nameSize;
    size_t valueAt, valueEnd;
    bool leftOut;
  };

  bool leftOut(std::string_view name, const host::Variant& value) const {
    return name == "TabIndex" && isLoadTabIndex(value, tabIndex_);
  }

  void remember(std::string_view name, size_t valueAt, size_t valueEnd, bool left) {
    written_.push_back(Written{names_.size(), name.size(), valueAt, valueEnd, left});
    names_.append(name);
    seen_ |= bitOf(name);
  }

  // Most names are told apart by their length and last letter without a comparison.
  static uint64_t bitOf(std::string_view name) {
    size_t h = name.size() * 7 + (name.empty() ? 0 : static_cast<unsigned char>(name.back()));
    return uint64_t{1} << (h & 63);
  }

  std::string_view nameOf(const Written& s) const {
    return std::string_view(names_).substr(s.name, s.nameSize);
  }

  const Written* find(std::string_view name) const {
    if (!(seen_ & bitOf(name))) return nullptr;
    for (const Written& s : written_)
      if (nameOf(s) == name) return &s;
    return nullptr;
  }

  const Entry* lastAside(std::string_view name) const {
    for (size_t k = aside_.entries.size(); k-- > 0;)
      if (aside_.entries[k].name == name) return &aside_.entries[k];
    return nullptr;
  }

  void setAside(std::string_view name, const host::Variant& value) {
    aside_.entries.push_back(Entry{std::string(name), SavedValue{value, std::nullopt}});
  }

  FormText& out_;
  JsonWriter& w_;
  std::string_view control_;
  size_t tabIndex_ = 0;
  JsonWriter::Mark start_{};
  std::string names_;
  std::vector<Written> written_;
  uint64_t seen_ = 0;
  formfile::PropertyBag aside_;
};

class HostWriter {
 public:
  HostWriter(host::FormHost& form, const CaptureOptions& options, std::string& text)
      : form_(form), kept_(keptSettings(form, options)), text_(text) {
    const float perUnit = form.TwipsPerUnit();
    // A snapshot: the form's order as it stands when saving starts.
    extenders_.assign(form.Controls().begin(), form.Controls().end());
    saved_.reserve(extenders_.size());
    for (const auto& ext : extenders_) {
      auto control = ext->Object();
      if (!control) continue;
      saved_.push_back(Saved{ext.get(), std::move(control), WritableCheck::Name(ext->Name()),
                             ext->Left() * perUnit, ext->Top() * perUnit, ext->Width() * perUnit,
                             ext->Height() * perUnit, ext->Container().get()});
    }
    name_ = std::string(form.Name());
    caption_ = form.Caption();
    width_ = form.FormWidth() * perUnit;
    height_ = form.FormHeight() * perUnit;
  }

  void write() {
    WritableCheck check(name_, width_, height_, saved_.size());
    for (const Saved& s : saved_) check.control(s.name, s.left, s.top, s.width, s.height);
    findContent();
    FormText out(text_, saved_.size());
    StreamBag bag(out);
    out.head(name_, caption_, width_, height_, form_.codeFile);
    writeList(out, bag, onForm_, std::string_view(), 0);
    out.end();
  }

 private:
  // Which controls stand in which container, as a document's content tree has them: a
  // control whose container is not saved, or is itself, stands on the form. Each container's
  // controls, in the form's order, are one run of kids_.
  void findContent() {
    const size_t n = saved_.size();
    using Index = FlatIndex<const host::Extender*, AddressHash>;
    Index at(n);
    for (size_t i = 0; i < n; ++i) at.insert(saved_[i].extender, i);
    std::vector<size_t> in(n, Index::npos);
    firstKid_.assign(n + 1, 0);
    // Content mostly follows its container: the one found last is tried first.
    size_t last = Index::npos;
    for (size_t i = 0; i < n; ++i) {
      const host::Extender* container = saved_[i].container;
      if (container && container != saved_[i].extender) {
        if (last == Index::npos || saved_[last].extender != container) last = at.find(container);
        in[i] = last;
      }
      if (in[i] == Index::npos)
        onForm_.push_back(i);
      else
        ++firstKid_[in[i] + 1];
    }
    for (size_t i = 0; i < n; ++i) firstKid_[i + 1] += firstKid_[i];
    kids_.resize(firstKid_[n]);
    std::vector<size_t> next(firstKid_.begin(), firstKid_.end() - 1);
    for (size_t i = 0; i < n; ++i)
      if (in[i] != Index::npos) kids_[next[in[i]]++] = i;
  }

  void writeList(FormText& out, StreamBag& bag, std::span<const size_t> list,
                 std::string_view container, int level) {
    out.beginControls(container, level);
    for (size_t k = 0; k < list.size(); ++k) {
      // A load numbers the controls on the form in the file's order, and those in a container
      // by their place in it.
      size_t tabIndex = level == 0 ? visited_ : k;
      ++visited_;
      writeEntry(out, bag, list[k], tabIndex, level);
    }
    out.endControls();
  }

  void writeEntry(FormText& out, StreamBag& bag, size_t index, size_t tabIndex, int level) {
    const Saved& s = saved_[index];
    const std::string_view name = s.name.text;
    out.beginControl(s.control->Class().progId, name, s.left, s.top, s.width, s.height);
    out.beginProperties();
    if (!kept_.empty() && kept_.contains(name)) {
      // Picture references kept as read: the control's settings as a document holds them.
      scratch_.entries.clear();
      s.control->WriteProperties(scratch_);
      putKeptSettings(*s.control, name, kept_, scratch_.entries);
      dropLoadTabIndex(scratch_.entries, tabIndex);
      out.settings(name, scratch_);
    } else {
      bag.begin(name, tabIndex);
      s.control->WriteProperties(bag);
      bag.end();
    }
    out.endProperties();
    if (firstKid_[index + 1] > firstKid_[index])
      writeList(out, bag,
                std::span<const size_t>(kids_).subspan(firstKid_[index],
                                                       firstKid_[index + 1] - firstKid_[index]),
                name, level + 1);
    out.endControl();
  }

  host::FormHost& form_;
  const KeptSettings kept_;
  std::string& text_;
  std::vector<std::shared_ptr<host::Extender>> extenders_;
  std::vector<Saved> saved_;
  std::string name_, caption_;
  float width_ = 0, height_ = 0;
  std::vector<size_t> onForm_;
  std::vector<size_t> kids_, firstKid_;
  size_t visited_ = 0;
  PropertyBag scratch_;
};

}  // namespace

std::string saveText(host::FormHost& form, const CaptureOptions& options) {
  return writtenText([&](std::string& text) { HostWriter(form, options, text).write(); });
}

void saveForm(const std::filesystem::path& path, host::FormHost& form,
              const CaptureOptions& options, FileLayer& files) {
  saveTextTo(path, files, [&] { return saveText(form, options); });
}

}  // namespace tramvel::formfile
