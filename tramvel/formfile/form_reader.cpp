#include "tramvel/formfile/form_reader_p.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

#include "tramvel/formfile/flat_index_p.h"
#include "tramvel/formfile/form_rules_p.h"
#include "tramvel/formfile/form_writer_p.h"
#include "tramvel/formfile/json_lexer_p.h"
#include "tramvel/formfile/pictures.h"
#include "tramvel/formfile/values.h"

namespace tramvel::formfile {

namespace {

// Thrown where the direct reader stops: the tree reader reads the file instead.
struct NotDirect {};
[[noreturn]] void notDirect() { throw NotDirect{}; }

// The index of key among keys, marked in seen; a key that is not there or comes twice stops.
template <size_t N>
size_t keyOf(std::string_view key, const std::string_view (&keys)[N], unsigned& seen) {
  static_assert(N <= 32);
  for (size_t i = 0; i < N; ++i) {
    if (keys[i] != key) continue;
    if (seen & (1u << i)) notDirect();
    seen |= 1u << i;
    return i;
  }
  notDirect();
}

constexpr std::string_view kRootKeys[] = {"format", "version", "form", "code", "controls"};
enum RootKey : size_t { kFormat, kVersion, kForm, kCode, kControls };
constexpr std::string_view kFormKeys[] = {"name", "caption", "width", "height"};
enum FormKey : size_t { kFormName, kCaption, kFormWidth, kFormHeight };
constexpr std::string_view kControlKeys[] = {"class", "name",   "left",       "top",
                                             "width", "height", "properties", "controls"};
enum ControlKey : size_t { kClass, kName, kLeft, kTop, kWidth, kHeight, kProperties, kContent };

// A value that needs the whole file checked before it is read (a picture reads its file).
struct Pending {
  size_t control;
  size_t entry;
  Json value;
};

class DirectReader {
 public:
  DirectReader(std::string_view text, std::span<const host::ControlClass> classes,
               const PictureContext& pictures)
      // A saved control takes a few hundred bytes at the least: room for most names at once.
      : lex_(text),
        text_(text),
        classes_(classes),
        pictures_(pictures),
        names_(text.size() / 512) {}

  FormDocument run() {
    lex_.skipSpace();
    if (lex_.atEnd() || lex_.peek() != '{') notDirect();
    root();
    lex_.skipSpace();
    if (!lex_.atEnd()) notDirect();
    // A container's settings may follow its content in the file; pictures are read in the
    // order of the controls.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Pending& a, const Pending& b) { return a.control < b.control; });
    for (Pending& p : pending_)
      out_.controls[p.control].properties->entries[p.entry].value = decodeValue(p.value, pictures_);
    if (codeAt_) out_.codeAt = lex_.positionOf(*codeAt_);
    return std::move(out_);
  }

 private:
  // Walks the object at hand: member(key) is called with the lexer at each member's value.
  template <class F>
  void members(int depth, F&& member) {
    enter(depth);
    lex_.skip();
    lex_.skipSpace();
    if (!lex_.atEnd() && lex_.peek() == '}') return lex_.skip();
    for (;;) {
      lex_.skipSpace();
      if (lex_.atEnd() || lex_.peek() != '"') notDirect();
      std::string_view key = plainString();
      lex_.skipSpace();
      if (lex_.atEnd() || lex_.peek() != ':') notDirect();
      lex_.skip();
      lex_.skipSpace();
      if (lex_.atEnd()) notDirect();
      member(key);
      if (!endOfMember('}')) return;
    }
  }

  // After a member or an item: true when another follows, false at the closing bracket.
  bool endOfMember(char close) {
    lex_.skipSpace();
    if (lex_.atEnd()) notDirect();
    char c = lex_.peek();
    lex_.skip();
    if (c == ',') return true;
    if (c != close) notDirect();
    return false;
  }

  void enter(int depth) {
    if (depth > kMaxDepth) notDirect();
  }

  // A string that is the text's own bytes: names and keys with escapes are left to the tree.
  std::string_view plainString() {
    std::string_view s = lex_.string(scratch_);
    if (s.data() < text_.data() || s.data() >= text_.data() + text_.size()) notDirect();
    return s;
  }

  double numberValue() {
    if (!lex_.atNumber()) notDirect();
    JsonLexer::Number n = lex_.number();
    switch (n.kind) {
      case JsonLexer::Number::Kind::Unsigned:
        return static_cast<double>(n.u);
      case JsonLexer::Number::Kind::Signed:
        return static_cast<double>(n.i);
      case JsonLexer::Number::Kind::Float:
        break;
    }
    return n.d;
  }

  float twips() {
    double d = numberValue();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) notDirect();
    return static_cast<float>(d);
  }

  void root() {
    unsigned seen = 0;
    members(1, [&](std::string_view key) {
      switch (keyOf(key, kRootKeys, seen)) {
        case kFormat:
          if (lex_.peek() != '"' || plainString() != kFormFormat) notDirect();
          break;
        case kVersion: {
          if (!lex_.atNumber()) notDirect();
          JsonLexer::Number n = lex_.number();
          if (n.kind != JsonLexer::Number::Kind::Unsigned || n.u != uint64_t{kFormVersion})
            notDirect();
          break;
        }
        case kForm:
          form();
          break;
        case kCode:
          code();
          break;
        default:
          controlList(2, std::string());
          break;
      }
    });
    const unsigned required = 1u << kFormat | 1u << kVersion | 1u << kForm | 1u << kControls;
    if ((seen & required) != required) notDirect();
  }

  void form() {
    if (lex_.peek() != '{') notDirect();
    unsigned seen = 0;
    members(2, [&](std::string_view key) {
      switch (keyOf(key, kFormKeys, seen)) {
        case kFormName:
          if (lex_.peek() != '"') notDirect();
          out_.name = plainString();
          if (!isIdentifier(out_.name)) notDirect();
          break;
        case kCaption:
          if (lex_.peek() != '"') notDirect();
          out_.caption = lex_.string(scratch_);
          break;
        case kFormWidth:
          out_.width = twips();
          break;
        default:
          out_.height = twips();
          break;
      }
    });
    if (!(seen & 1u << kFormName)) notDirect();
  }

  void code() {
    if (lex_.peek() == 'n') return lex_.literal("null");
    if (lex_.peek() != '"') notDirect();
    codeAt_ = lex_.offset();
    out_.code = lex_.string(scratch_);
    try {
      checkRelative(out_.code, "Code file");
    } catch (const host::Error&) {
      notDirect();
    }
  }

  void controlList(int depth, const std::string& container) {
    if (lex_.peek() != '[') notDirect();
    enter(depth);
    lex_.skip();
    lex_.skipSpace();
    if (!lex_.atEnd() && lex_.peek() == ']') return lex_.skip();
    do {
      lex_.skipSpace();
      if (lex_.atEnd() || lex_.peek() != '{') notDirect();
      control(depth + 1, container);
    } while (endOfMember(']'));
  }

  void control(int depth, const std::string& container) {
    if (out_.controls.size() == kMaxControls) notDirect();
    const size_t index = out_.controls.size();
    out_.controls.emplace_back().container = container;
    const host::ControlClass* cls = nullptr;
    unsigned seen = 0;
    members(depth, [&](std::string_view key) {
      ControlEntry& entry = out_.controls[index];
      switch (keyOf(key, kControlKeys, seen)) {
        case kClass:
          if (lex_.peek() != '"') notDirect();
          cls = findClass(plainString());
          entry.cls = *cls;
          break;
        case kName:
          if (lex_.peek() != '"') notDirect();
          {
            std::string_view name = plainString();
            if (!isIdentifier(name) || names_.insert(name, named_) != named_) notDirect();
            ++named_;
            entry.name = name;
          }
          break;
        case kLeft:
          entry.left = twips();
          break;
        case kTop:
          entry.top = twips();
          break;
        case kWidth:
          entry.width = twips();
          break;
        case kHeight:
          entry.height = twips();
          break;
        case kProperties:
          if (!cls || lex_.peek() != '{') notDirect();
          properties(depth + 1, index, *cls->info);
          break;
        default:
          // The content's container is named by the time it is read.
          if (!cls || !(seen & 1u << kName) || !cls->info->container) notDirect();
          controlList(depth + 1, std::string(entry.name));
          break;
      }
    });
    if (!(seen & 1u << kClass) || !(seen & 1u << kName)) notDirect();
    ControlEntry& entry = out_.controls[index];
    if (!(seen & 1u << kWidth)) entry.width = cls->info->designWidth;
    if (!(seen & 1u << kHeight)) entry.height = cls->info->designHeight;
  }

  const host::ControlClass* findClass(std::string_view progId) {
    // Forms hold runs of one class: the last one found is asked first.
    if (!lastClass_ || lastClass_->info->progId != progId)
      lastClass_ = formfile::findClass(classes_, progId);
    if (!lastClass_) notDirect();
    return lastClass_;
  }

  // The setting an entry is saved for, among a class's settings; controls write them in the
  // class's order, so the search starts after the one found last.
  size_t settingOf(const host::ClassInfo& cls, std::string_view key, size_t from) {
    const size_t n = cls.settings.size();
    for (size_t k = 0; k < n; ++k) {
      size_t i = (from + k) % n;
      if (cls.settings[i].name == key) return i;
    }
    notDirect();
  }

  void properties(int depth, size_t index, const host::ClassInfo& cls) {
    // Read into one list that keeps its room, then moved to a bag of its own exact size: a
    // control writes few of the settings its class declares.
    std::vector<PropertyBag::Entry>& entries = entries_;
    entries.clear();
    seenSettings_.assign(cls.settings.size(), false);
    size_t next = 0;
    uint64_t marks = 0;
    members(depth, [&](std::string_view key) {
      std::optional<host::TypeId> type;
      if (!cls.settings.empty()) {
        size_t i = settingOf(cls, key, next);
        if (seenSettings_[i]) notDirect();
        seenSettings_[i] = true;
        next = i + 1;
        type = cls.settings[i].type;
      } else {
        // A class that declares no settings takes any entry; the tree reader's set sees to a
        // bag of very many. Only a key that shares its mark with one before is looked for.
        if (entries.size() >= 64) notDirect();
        const uint64_t mark = uint64_t{1} << (keyMark(key) & 63);
        if (marks & mark)
          for (const PropertyBag::Entry& e : entries)
            if (e.name == key) notDirect();
        marks |= mark;
      }
      entries.push_back(
          PropertyBag::Entry{std::string(key), entryValue(depth, cls, key, type), false});
      if (pendingValue_) {
        pending_.push_back(Pending{index, entries.size() - 1, std::move(*pendingValue_)});
        pendingValue_.reset();
      }
    });
    out_.controls[index].properties.emplace().entries.assign(
        std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
  }

  static unsigned keyMark(std::string_view key) {
    unsigned h = static_cast<unsigned>(key.size());
    for (size_t i : {size_t{0}, key.size() / 2, key.size() - 1})
      if (i < key.size()) h = h * 31 + static_cast<unsigned char>(key[i]);
    return h;
  }

  // An entry's value: plain values at once, others once the whole file is read.
  SavedValue entryValue(int depth, const host::ClassInfo& cls, std::string_view key,
                        std::optional<host::TypeId> type) {
    char c = lex_.peek();
    if (c == '"') {
      if (type && *type != host::TypeId::String) notDirect();
      return SavedValue{host::Variant::ofString(std::string(lex_.string(scratch_))), std::nullopt};
    }
    if (c == '{')
      if (auto v = savedObject(depth, type)) return std::move(*v);
    Json v = value(depth);
    if (type && !fitsType(v, *type)) notDirect();
    if (c == '{' || c == '[') {
      pendingValue_ = std::move(v);
      return SavedValue{};
    }
    // Only an integer past a Long's range asks what its property is.
    std::optional<host::TypeId> target;
    if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t{INT32_MAX})
      target = propertyType(cls, key);
    return decodeValue(v, pictures_, target);
  }

  // Past space, the char c, then space; false without it.
  bool expect(char c) {
    lex_.skipSpace();
    if (lex_.atEnd() || lex_.peek() != c) return false;
    lex_.skip();
    lex_.skipSpace();
    return !lex_.atEnd();
  }

  // A font or an empty picture as a form saves them, read without a tree; for anything else,
  // or a value that its decoding would refuse, nothing, with the lexer back at the value.
  std::optional<SavedValue> savedObject(int depth, std::optional<host::TypeId> type) {
    const size_t start = lex_.offset();
    std::optional<SavedValue> v;
    if (depth + 2 <= kMaxDepth) v = knownObject(type);
    if (!v) lex_.rewind(start);
    return v;
  }

  std::optional<SavedValue> knownObject(std::optional<host::TypeId> type) {
    if (!expect('{') || lex_.peek() != '"') return std::nullopt;
    const std::string_view key = lex_.string(scratch_);
    if (!expect(':')) return std::nullopt;
    host::Variant v;
    if (key == "picture" && (!type || *type == host::TypeId::Picture) && lex_.peek() == 'n') {
      lex_.literal("null");
      v = host::Variant::ofObject(host::Picture::empty());
    } else if (key == "font" && (!type || *type == host::TypeId::Font) && lex_.peek() == '{') {
      auto f = font();
      if (!f) return std::nullopt;
      v = host::Variant::ofObject(std::move(f));
    } else {
      return std::nullopt;
    }
    lex_.skipSpace();
    if (lex_.atEnd() || lex_.peek() != '}') return std::nullopt;
    lex_.skip();
    return SavedValue{std::move(v), std::nullopt};
  }

  // A font whose every member is of its type and range; nothing for any other.
  std::shared_ptr<host::Font> font() {
    static constexpr std::string_view kKeys[] = {"name",      "size",          "bold",   "italic",
                                                 "underline", "strikethrough", "weight", "charset"};
    auto f = std::make_shared<host::Font>();
    lex_.skip();
    lex_.skipSpace();
    if (!lex_.atEnd() && lex_.peek() == '}') return lex_.skip(), f;
    unsigned seen = 0;
    for (;;) {
      if (lex_.atEnd() || lex_.peek() != '"') return nullptr;
      const std::string_view key = lex_.string(scratch_);
      size_t k = std::find(std::begin(kKeys), std::end(kKeys), key) - std::begin(kKeys);
      if (k == std::size(kKeys) || (seen & 1u << k)) return nullptr;
      seen |= 1u << k;
      if (!expect(':')) return nullptr;
      const char c = lex_.peek();
      if (k == 0) {
        if (c != '"') return nullptr;
        f->name = lex_.string(scratch_);
      } else if (k == 1) {
        if (!lex_.atNumber()) return nullptr;
        f->size = numberValue();
        if (!std::isfinite(f->size)) return nullptr;
      } else if (k <= 5) {
        if (c != 't' && c != 'f') return nullptr;
        lex_.literal(c == 't' ? "true" : "false");
        bool* flags[] = {&f->bold, &f->italic, &f->underline, &f->strikethrough};
        *flags[k - 2] = c == 't';
      } else {
        if (!lex_.atNumber()) return nullptr;
        JsonLexer::Number n = lex_.number();
        int64_t v;
        if (n.kind == JsonLexer::Number::Kind::Unsigned && n.u <= 32767)
          v = static_cast<int64_t>(n.u);
        else if (n.kind == JsonLexer::Number::Kind::Signed && n.i >= -32768)
          v = n.i;
        else
          return nullptr;
        (k == 6 ? f->weight : f->charset) = static_cast<int16_t>(v);
      }
      lex_.skipSpace();
      if (lex_.atEnd()) return nullptr;
      if (lex_.peek() == '}') return lex_.skip(), f;
      if (lex_.peek() != ',') return nullptr;
      lex_.skip();
      lex_.skipSpace();
    }
  }

  // Any value, as the tree reader would read it; at depth, the object or list holding it.
  Json value(int depth) {
    switch (lex_.peek()) {
      case '{': {
        enter(depth + 1);
        lex_.skip();
        Json obj = Json::object();
        auto& members = static_cast<Json::object_t::Container&>(obj.get_ref<Json::object_t&>());
        std::unordered_set<std::string> seen;
        lex_.skipSpace();
        if (!lex_.atEnd() && lex_.peek() == '}') return lex_.skip(), obj;
        do {
          lex_.skipSpace();
          if (lex_.atEnd() || lex_.peek() != '"') notDirect();
          std::string key = lex_.string();
          if (isDuplicateKey(members, seen, key)) notDirect();
          lex_.skipSpace();
          if (lex_.atEnd() || lex_.peek() != ':') notDirect();
          lex_.skip();
          lex_.skipSpace();
          if (lex_.atEnd()) notDirect();
          Json v = value(depth + 1);
          members.emplace_back(std::move(key), std::move(v));
        } while (endOfMember('}'));
        return obj;
      }
      case '[': {
        enter(depth + 1);
        lex_.skip();
        Json arr = Json::array();
        lex_.skipSpace();
        if (!lex_.atEnd() && lex_.peek() == ']') return lex_.skip(), arr;
        do {
          lex_.skipSpace();
          if (lex_.atEnd()) notDirect();
          arr.push_back(value(depth + 1));
        } while (endOfMember(']'));
        return arr;
      }
      default:
        if (auto v = lex_.scalar()) return std::move(*v);
        notDirect();
    }
  }

  JsonLexer lex_;
  std::string_view text_;
  std::span<const host::ControlClass> classes_;
  const PictureContext& pictures_;
  FormDocument out_;
  std::string scratch_;
  // Names are the text's own bytes, which outlive the reading.
  FlatIndex<std::string_view> names_;
  size_t named_ = 0;
  const host::ControlClass* lastClass_ = nullptr;
  std::vector<bool> seenSettings_;
  std::vector<PropertyBag::Entry> entries_;
  std::optional<Json> pendingValue_;
  std::vector<Pending> pending_;
  std::optional<size_t> codeAt_;
};

}  // namespace

std::optional<FormDocument> readFormDirect(std::string_view text, const std::filesystem::path& path,
                                           std::span<const host::ControlClass> classes,
                                           FileLayer& files) {
  PictureContext pictures{files, path.parent_path()};
  FormDocument doc;
  try {
    doc = DirectReader(text, classes, pictures).run();
  } catch (const NotDirect&) {
    return std::nullopt;
  } catch (const JsonError&) {
    return std::nullopt;
  }
  doc.folder = comparableFolder(path.parent_path());
  return doc;
}

}  // namespace tramvel::formfile
