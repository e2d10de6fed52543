/*
 * Turns a form document into JSON text and puts it at a path. formatForm first runs names and
 * coordinates through WritableCheck, then DocumentWriter walks the controls and drives FormText,
 * which sends the text piece by piece to a JsonWriter. The steps of FormText open and close JSON
 * objects and arrays, so they must come in document order and in pairs: head, the list of
 * controls, each control with its properties and content, end. The whole text is made in memory
 * before saveAtomically is called, so a form that cannot be written leaves the file as it was.
 */
#include "tramvel/formfile/form_writer_p.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "tramvel/formfile/content_tree_p.h"
#include "tramvel/formfile/form_file.h"
#include "tramvel/formfile/form_rules_p.h"
#include "tramvel/formfile/values.h"
#include "tramvel/host/objects.h"

namespace tramvel::formfile {

namespace fs = std::filesystem;

namespace {

// The deepest a written form nests on the form itself: document, controls, control,
// properties, then a font or a picture value and its members; content nests deeper.
constexpr int kDeepestWritten = 6;
static_assert(kDeepestWritten <= kMaxDepth, "a saved form must nest no deeper than it is read");

// Checked as the text grows, so that a form far too large stops early.
void checkSize(const JsonWriter& w) {
  // A text of exactly kMaxFormBytes still passes. The shift by 20 turns bytes into MiB for the
  // message.
  if (w.size() > kMaxFormBytes)
    throw SaveError("the form would take more than " + std::to_string(kMaxFormBytes >> 20) +
                    " MiB, the most a form file may hold");
}

// The values whose text a save writes straight, without their JSON form: what encodeValue
// makes of them is a plain JSON value.
bool isPlain(const host::Variant& v) {
  switch (v.kind()) {
    case host::VariantKind::Nothing:
    case host::VariantKind::Integer:
    case host::VariantKind::Long:
    case host::VariantKind::Colour:
    case host::VariantKind::String:
      return true;
    case host::VariantKind::Boolean:
      // A Boolean can carry a raw value that is neither True nor False. writePlain would make
      // false of it, so it goes through encodeValue instead.
      return v.rawBoolean() == host::True || v.rawBoolean() == host::False;
    default:
      return false;
  }
}

// Takes what isPlain accepts and nothing else: the default case treats the value as a String,
// which holds only because the other kinds have been turned away before.
void writePlain(JsonWriter& w, const host::Variant& v) {
  switch (v.kind()) {
    case host::VariantKind::Nothing:
      w.null();
      return;
    case host::VariantKind::Boolean:
      w.boolean(v.rawBoolean() == host::True);
      return;
    case host::VariantKind::Integer:
      w.integer(v.toInteger());
      return;
    case host::VariantKind::Long:
      w.integer(v.toLong());
      return;
    case host::VariantKind::Colour:
      w.integer(v.toColour());
      return;
    default:
      w.text(v.toString());
      return;
  }
}

bool writtenBefore(const PropertyBag& bag, size_t i) {
  for (size_t k = 0; k < i; ++k)
    if (bag.entries[k].name == bag.entries[i].name) return true;
  return false;
}

// The last entry of the same name after i, or entry i itself when none follows. With three entries
// and i = 0, k takes 2, then 1, and stops before 0.
const PropertyBag::Entry& lastOfName(const PropertyBag& bag, size_t i) {
  for (size_t k = bag.entries.size(); --k > i;)
    if (bag.entries[k].name == bag.entries[i].name) return bag.entries[k];
  return bag.entries[i];
}

// A font as encodeValue gives it, written without its JSON value.
void writeFont(JsonWriter& w, const host::Font& f) {
  // The outer object with its one key marks the value as a font. Its members lie on the sixth
  // level, which is where kDeepestWritten comes from: document, controls, control, properties,
  // this object, the members.
  w.beginObject();
  w.key("font");
  w.beginObject();
  w.key("name");
  w.text(f.name);
  w.key("size");
  w.number(f.size);
  w.key("bold");
  w.boolean(f.bold);
  w.key("italic");
  w.boolean(f.italic);
  w.key("underline");
  w.boolean(f.underline);
  w.key("strikethrough");
  w.boolean(f.strikethrough);
  w.key("weight");
  w.integer(f.weight);
  w.key("charset");
  w.integer(f.charset);
  w.endObject();
  w.endObject();
}

// The text of a large form is written into memory the process has not touched yet: in pages
// of 4 KiB, taking each from the system costs more than writing it. Larger pages where the
// system offers them; a hint only.
void adviseLargePages([[maybe_unused]] std::string& text) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t kLarge = uintptr_t{2} << 20;
  if (text.capacity() < 4 * kLarge) return;
  const auto from = reinterpret_cast<uintptr_t>(text.data());
  // The start is rounded up and the end down to 2 MiB, so that the advice stays inside the
  // string's own memory. A buffer of 9 MiB at address 3 MiB gives 4 MiB to 12 MiB.
  const uintptr_t start = (from + kLarge - 1) & ~(kLarge - 1);
  const uintptr_t end = (from + text.capacity()) & ~(kLarge - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

// JSON has no number for an infinity or a NaN, so such a value has to stop the save with the name
// of its key.
void finite(std::string_view where, std::string_view key, float v) {
  if (!std::isfinite(v))
    throw SaveError(std::string(where) + ": \"" + std::string(key) + "\" is not a finite number");
}

}  // namespace

// Compares character ranges rather than asking the locale, so a byte of a non-ASCII letter is
// refused everywhere. "Item_1" passes; "_x", "1st" and an empty name do not.
bool isIdentifier(std::string_view s) {
  if (s.empty() || s.size() > 255) return false;
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!alpha(s[0])) return false;
  for (char c : s)
    if (!alpha(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  return true;
}

// Cuts the bracketed tag from the front of the message: "[json.exception.x] bad byte" ends up as
// "the text is not UTF-8 (bad byte)". A message without the tag is kept whole.
std::string notUtf8(const Json::exception& e) {
  std::string why = e.what();
  if (size_t tag = why.find("] "); why.starts_with("[json.") && tag != std::string::npos)
    why = why.substr(tag + 2);
  return "the text is not UTF-8 (" + why + ")";
}

WritableCheck::WritableCheck(std::string_view name, float width, float height, size_t controls)
    : names_(0) {
  if (!isIdentifier(name))
    throw SaveError("the form's name \"" + std::string(name) + "\" is not a name");
  if (controls > kMaxControls)
    throw SaveError("the form has " + std::to_string(controls) +
                    " controls; a form file holds at most " + std::to_string(kMaxControls));
  finite("the form", "width", width);
  finite("the form", "height", height);
  // The index gets its room here, once the count is known to be within kMaxControls, so that an
  // absurd count is refused before it costs memory.
  names_ = FlatIndex<Name, Name::Hash>(controls);
}

void WritableCheck::control(const Name& n, float left, float top, float width, float height) {
  const std::string_view name = n.text;
  if (!n.identifier)
    throw SaveError("the control name \"" + std::string(name) + "\" is not a name");
  // A new name is stored under count_ and gives count_ back; a name already there gives its
  // earlier number. If "A" went in as 0 and comes again when count_ is 1, the result 0 differs
  // from 1 and the form is refused. Names differing in case count as different.
  if (names_.insert(n, count_) != count_)
    throw SaveError("a second control named " + std::string(name));
  ++count_;
  // The usual control ends here without a string being built. Past this line at least one value is
  // not finite, and the calls below name the first of them.
  if (std::isfinite(left) && std::isfinite(top) && std::isfinite(width) && std::isfinite(height))
    return;
  const std::string where = "control " + std::string(name);
  finite(where, "left", left);
  finite(where, "top", top);
  finite(where, "width", width);
  finite(where, "height", height);
}

// Ten controls reserve 256 + 10 * 1024 = 10496 bytes. The cap is the size past which checkSize
// stops the save anyway.
FormText::FormText(std::string& text, size_t controls) : w_(text) {
  // About what a control with its settings takes, so that a large form's text does not
  // grow by copies.
  text.reserve(std::min(256 + controls * 1024, kMaxFormBytes));
  // Has to follow the reserve, as it works on the capacity at hand, and to precede the writing, as
  // pages already touched have been paid for.
  adviseLargePages(text);
}

// 120.0 is written as 120, and 120.5 goes out as a double. An infinity equals its own rounding, so
// the bound of 1e15 is what keeps it, and anything too large for int64_t, away from the cast.
void FormText::twips(std::string_view key, float v) {
  w_.key(key);
  // Whole twips are written as integers.
  if (std::nearbyint(v) == v && std::fabs(v) < 1e15f)
    w_.integer(static_cast<int64_t>(v));
  else
    w_.number(static_cast<double>(v));
}

void FormText::head(std::string_view name, const std::string& caption, float width, float height,
                    std::string_view code) {
  w_.beginObject();
  w_.key("format");
  w_.text(kFormFormat);
  w_.key("version");
  w_.integer(kFormVersion);
  w_.key("form");
  w_.beginObject();
  w_.key("name");
  w_.text(name);
  w_.key("caption");
  // The form's name has passed isIdentifier and is ASCII, but the caption is free text; it is
  // caught here so that the message can name it.
  try {
    w_.text(caption);
  } catch (const Json::exception& x) {
    throw SaveError("the form's caption cannot be saved: " + notUtf8(x));
  }
  twips("width", width);
  twips("height", height);
  w_.endObject();
  // Empty code gets no key at all. Code that is not UTF-8 leaves as Json::exception, which
  // writtenText turns into a SaveError.
  if (!code.empty()) {
    w_.key("code");
    w_.text(code);
  }
  // The key is left waiting for its value, so beginControls with level 0 must be the next call.
  w_.key("controls");
}

void FormText::beginControls(std::string_view container, int level) {
  // At level 0 the key has already been written by head; a second one would break the object.
  if (level > 0) w_.key("controls");
  // Each level of content nests one list and one entry deeper.
  if (kDeepestWritten + 2 * level > kMaxDepth)
    throw SaveError("controls in " + std::string(container) +
                    " nest deeper than a form file may hold");
  w_.beginArray();
}

void FormText::beginControl(std::string_view progId, std::string_view name, float left, float top,
                            float width, float height) {
  w_.beginObject();
  w_.key("class");
  w_.text(progId);
  w_.key("name");
  w_.text(name);
  twips("left", left);
  twips("top", top);
  twips("width", width);
  twips("height", height);
}

// Nested entries close before their container, so each is measured on its own and a large form
// stops after about one entry too many.
void FormText::endControl() {
  w_.endObject();
  checkSize(w_);
}

void FormText::beginProperties() {
  w_.key("properties");
  w_.beginObject();
}

// Writes key and value by the cheapest way that fits: plain values, fonts and empty pictures
// directly, the rest through encodeValue. A kept value skips the shortcuts, since it must go out
// as it was read. valueAt is set after the key and before the value.
void FormText::setting(std::string_view control, std::string_view name, const host::Variant& value,
                       const Json* kept, size_t* valueAt) {
  auto unsaved = [&](const std::string& why) {
    return SaveError(std::string(control) + "." + std::string(name) + " cannot be saved: " + why);
  };
  if (!kept && isPlain(value)) {
    try {
      w_.key(name);
      if (valueAt) *valueAt = w_.size();
      writePlain(w_, value);
    } catch (const Json::exception& x) {
      throw unsaved(notUtf8(x));
    }
    return;
  }
  if (!kept && value.kind() == host::VariantKind::Object) {
    // A null object gives null from both casts below and goes on to encodeValue like any other
    // object.
    const auto object = value.toObject();
    if (auto* font = dynamic_cast<const host::Font*>(object.get())) {
      try {
        w_.key(name);
        if (valueAt) *valueAt = w_.size();
        writeFont(w_, *font);
      } catch (const Json::exception& x) {
        throw unsaved(notUtf8(x));
      }
      return;
    }
    // An empty picture, as encodeValue gives it: most pictures of a form are.
    if (auto* picture = dynamic_cast<const host::Picture*>(object.get());
        picture && picture->isEmpty()) {
      try {
        w_.key(name);
      } catch (const Json::exception& x) {
        throw unsaved(notUtf8(x));
      }
      if (valueAt) *valueAt = w_.size();
      w_.beginObject();
      w_.key("picture");
      w_.null();
      w_.endObject();
      return;
    }
  }
  // The value is encoded before its key is written, in a block of its own because it fails with
  // UnsavableValue and not with a JSON exception.
  Json v;
  try {
    v = kept ? *kept : encodeValue(value);
  } catch (const UnsavableValue& u) {
    throw unsaved(u.what());
  }
  try {
    w_.key(name);
    if (valueAt) *valueAt = w_.size();
    w_.value(v);
  } catch (const Json::exception& x) {
    throw unsaved(notUtf8(x));
  }
}

void FormText::settings(std::string_view control, const PropertyBag& bag) {
  for (size_t i = 0; i < bag.entries.size(); ++i) {
    const auto& e = bag.entries[i];
    // Tested before duplicates are skipped, so an unusable entry stops the save even when a later
    // entry of the same name has a good value. One with a kept value is written from that.
    if (e.value.unusable && !e.value.kept)
      throw SaveError(std::string(control) + "." + e.name +
                      " holds no usable value: " + e.value.unusable->description());
    // The entries A=1, B=2, A=3 give A: 3, B: 2: the first A fetches the last value, and the
    // second A is passed over here.
    if (writtenBefore(bag, i)) continue;
    const PropertyBag::Entry& last = lastOfName(bag, i);
    setting(control, e.name, last.value.value, last.value.kept ? &*last.value.kept : nullptr);
  }
}

void FormText::end() {
  w_.endObject();
  w_.lineBreak();
  // The head and the closing text lie outside the controls, so a form without controls is measured
  // here for the first time.
  checkSize(w_);
  w_.finish();
}

namespace {

// Writes a form document as it walks it: building the whole document as a tree first costs more
// than writing it.
class DocumentWriter {
 public:
  DocumentWriter(const FormDocument& form, std::string& text)
      : form_(form), out_(text, form.controls.size()), tree_(contentTree(form.controls)) {}

  void write() {
    out_.head(form_.name, form_.caption, form_.width, form_.height, form_.code);
    // A container's controls are written inside its entry, in the form's order.
    writeList(tree_.onForm, std::string_view(), 0);
    out_.end();
  }

 private:
  void writeList(const std::vector<size_t>& list, std::string_view container, int level) {
    out_.beginControls(container, level);
    for (size_t index : list) writeEntry(index, level);
    out_.endControls();
  }

  // Calls writeList for content, which calls back here. The recursion is bounded because
  // beginControls throws once the level is too deep.
  void writeEntry(size_t index, int level) {
    const ControlEntry& c = form_.controls[index];
    out_.beginControl(c.cls.info->progId, c.name, c.left, c.top, c.width, c.height);
    // A control without a bag gets no "properties" key, while an empty bag gives an empty object.
    if (c.properties) {
      out_.beginProperties();
      out_.settings(c.name, *c.properties);
      out_.endProperties();
    }
    // A control without content gets no "controls" key, unlike the form, whose list is written
    // even when empty.
    if (const auto& kids = tree_.content[index]; !kids.empty()) writeList(kids, c.name, level + 1);
    out_.endControl();
  }

  // Held by reference, and tree_ refers to its controls by index, so the document must outlive the
  // writer and keep its order.
  const FormDocument& form_;
  FormText out_;
  const ContentTree tree_;
};

}  // namespace

// The check sees every control before any text is made, so a duplicate name at the end costs no
// writing.
std::string formatForm(const FormDocument& form) {
  WritableCheck check(form.name, form.width, form.height, form.controls.size());
  for (const ControlEntry& c : form.controls)
    check.control(c.name, c.left, c.top, c.width, c.height);
  return writtenText([&](std::string& text) { DocumentWriter(form, text).write(); });
}

// The last net for texts that no step has named, such as the form's code; a SaveError from write
// passes through unchanged.
std::string writtenText(const std::function<void(std::string&)>& write) {
  std::string text;
  try {
    write(text);
  } catch (const Json::exception& e) {
    // Text that is not UTF-8 has no JSON form.
    throw SaveError("a text cannot be saved: " + notUtf8(e));
  }
  return text;
}

// Making and saving fail with different exceptions, and both come out as SaveError with the path
// in front. Nothing touches the file until make has returned.
void saveTextTo(const fs::path& path, FileLayer& files, const std::function<std::string()>& make) {
  std::string text;
  try {
    text = make();
  } catch (const SaveError& e) {
    throw SaveError(path.string() + ": " + e.what());
  }
  try {
    saveAtomically(files, path, text);
  } catch (const FileError& e) {
    throw SaveError(path.string() + ": " + e.what());
  }
}

void writeForm(const fs::path& path, const FormDocument& form, FileLayer& files) {
  saveTextTo(path, files, [&] { return formatForm(form); });
}

}  // namespace tramvel::formfile
