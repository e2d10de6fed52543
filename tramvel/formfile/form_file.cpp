/*
 * Turns the text of a form into a FormDocument, and finds and reads the code file that a form
 * names. readForm fetches the bytes and hands them to parseForm, which tries the direct reader and
 * falls back on readFormTree. The tree path parses the JSON, checks its shape through Checker, and
 * decodes the saved values only in a last pass. Failures of the file layer, the JSON parser and
 * the path checks are all turned into FormError, so that a caller sees the form's path and, where
 * known, the place.
 */
#include "tramvel/formfile/form_file.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "tramvel/formfile/form_reader_p.h"
#include "tramvel/formfile/form_rules_p.h"
#include "tramvel/formfile/form_writer_p.h"
#include "tramvel/formfile/pictures.h"
#include "tramvel/formfile/values.h"

namespace tramvel::formfile {

namespace fs = std::filesystem;

namespace {

std::string describe(const fs::path& path, std::optional<Position> at, const std::string& message) {
  std::string out = path.string();
  if (at) out += ":" + std::to_string(at->line) + ":" + std::to_string(at->column);
  return out + ": " + message;
}

// A JSON value as a message quotes it, cut short.
std::string brief(const Json& v) {
  // The replace handler matters: with the default one, dump throws on a string that is not valid
  // UTF-8, and the message would be lost. An indent of -1 keeps the quote on one line.
  std::string s = v.dump(-1, ' ', false, Json::error_handler_t::replace);
  // Counted in bytes: a dump of 61 bytes becomes 57 and three dots, 60 in all.
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}

// Checks the document's shape and gives each fault its place in the text.
class Checker {
 public:
  Checker(const ParsedJson& doc, const fs::path& path) : doc_(doc), path_(path) {}

  // The place comes from the node itself, so at must belong to the tree in doc_. Callers pass the
  // offending value, or the object around it when a member is missing.
  [[noreturn]] void refuse(const Json& at, const std::string& message) const {
    throw FormError(path_, doc_.at(at), message);
  }

  // Null means that the key is absent. A member whose value is JSON null still gives a pointer, so
  // callers that accept null test for it themselves.
  const Json* member(const Json& obj, std::string_view key) const {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
  }

  const Json& required(const Json& obj, std::string_view key, const std::string& where) const {
    const Json* v = member(obj, key);
    if (!v) refuse(obj, where + " has no \"" + std::string(key) + "\"");
    return *v;
  }

  // An optional member that is absent gives the same empty string as one written as "".
  std::string text(const Json& obj, std::string_view key, const std::string& where,
                   bool mandatory) const {
    const Json* v = mandatory ? &required(obj, key, where) : member(obj, key);
    if (!v) return {};
    if (!v->is_string()) refuse(*v, where + ": \"" + std::string(key) + "\" must be a string");
    return v->get<std::string>();
  }

  // Twips, as a number that a float holds.
  std::optional<float> twips(const Json& obj, std::string_view key,
                             const std::string& where) const {
    const Json* v = member(obj, key);
    if (!v) return std::nullopt;
    if (!v->is_number()) refuse(*v, where + ": \"" + std::string(key) + "\" must be a number");
    // Read as a double first, because converting a double outside float's range is undefined.
    // 1e39, for example, is refused here, since a float ends near 3.4e38.
    double d = v->get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
      refuse(*v, where + ": \"" + std::string(key) + "\" is out of range");
    return static_cast<float>(d);
  }

 private:
  // Both are references: the parsed document and the path must outlive the checker.
  const ParsedJson& doc_;
  const fs::path& path_;
};

// Completes the "must be ..." of a refusal. The groups follow those of fitsType, so a type added
// to one belongs in the other too.
std::string_view typeWord(host::TypeId t) {
  using host::TypeId;
  switch (t) {
    case TypeId::Boolean:
      return "true or false";
    case TypeId::Integer:
    case TypeId::Long:
    case TypeId::PaletteMode:
    case TypeId::TramvelStyles:
    case TypeId::TramvelBackStyles:
      return "an integer";
    case TypeId::Single:
    case TypeId::Double:
      return "a number";
    case TypeId::String:
      return "a string";
    case TypeId::Colour:
      return "a colour (an integer)";
    case TypeId::Picture:
      return "a picture";
    case TypeId::Font:
      return "a font";
    case TypeId::Void:
      break;
  }
  return "?";
}

// A class that declares its settings takes no other entry, and each of its declared type.
void checkSettings(const Checker& check, const host::ClassInfo& cls, const Json& props,
                   const std::string& where) {
  if (cls.settings.empty()) return;
  for (const auto& [key, value] : props.items()) {
    // Names are compared exactly here, while propertyType goes through host::sameName.
    const host::ParamInfo* s = nullptr;
    for (const host::ParamInfo& p : cls.settings)
      if (p.name == key) s = &p;
    std::string what = where + " (" + std::string(cls.name) + ")";
    if (!s) check.refuse(value, what + ": unknown property \"" + key + "\"");
    if (!fitsType(value, s->type))
      check.refuse(value, what + ": \"" + key + "\" must be " + std::string(typeWord(s->type)) +
                              ", not " + brief(value));
  }
}

}  // namespace

// Objects and pictures may also be null (Nothing).
bool fitsType(const Json& v, host::TypeId t) {
  using host::TypeId;
  auto tagged = [&](std::string_view key) { return v.is_object() && v.contains(key); };
  switch (t) {
    case TypeId::Boolean:
      // The tag is tested first, because operator[] on a const object requires the key to exist.
      return v.is_boolean() || (tagged("variant") && v["variant"] == "Boolean");
    case TypeId::Integer:
    case TypeId::Long:
    case TypeId::PaletteMode:
    case TypeId::TramvelStyles:
    case TypeId::TramvelBackStyles:
      // Tests the kind of number only, not its range: 1.5 is refused, but an integer of any size
      // passes.
      return v.is_number_integer();
    case TypeId::Single:
    case TypeId::Double:
      return v.is_number();
    case TypeId::String:
      return v.is_string();
    case TypeId::Colour:
      return v.is_number_integer();
    case TypeId::Picture:
      return v.is_null() || tagged("picture");
    case TypeId::Font:
      return v.is_null() || tagged("font");
    case TypeId::Void:
      break;
  }
  return false;
}

// Empty when the class has no dispatch table or no property of that name; the value is then
// decoded without a target type.
std::optional<host::TypeId> propertyType(const host::ClassInfo& cls, std::string_view entry) {
  if (!cls.dispatch) return std::nullopt;
  for (const host::Member& m : cls.dispatch->members)
    if (m.kind == host::MemberKind::Property && host::sameName(m.name, entry)) return m.type;
  return std::nullopt;
}

// The result points into classes, so it is good only as long as that array. Entries without info
// are skipped, which lets callers use info unchecked.
const host::ControlClass* findClass(std::span<const host::ControlClass> classes,
                                    std::string_view progId) {
  for (const auto& c : classes)
    if (c.info && c.info->progId == progId) return &c;
  return nullptr;
}

FormError::FormError(const fs::path& path, std::optional<Position> at, const std::string& message)
    : std::runtime_error(describe(path, at, message)), path_(path), at_(at), message_(message) {}

FormDocument readForm(const fs::path& path, std::span<const host::ControlClass> classes,
                      FileLayer& files) {
  std::string text;
  try {
    text = files.read(path, kMaxFormBytes);
  } catch (const FileError& e) {
    // Too large is a fault of the content, so it gets a default Position, as the same fault does
    // in readFormTree. Other failures have no place in the text.
    if (e.kind() == FileError::Kind::TooLarge) throw FormError(path, Position{}, e.what());
    throw FormError(path, std::nullopt, e.what());
  }
  return parseForm(text, path, classes, files);
}

FormDocument parseForm(std::string_view text, const fs::path& path,
                       std::span<const host::ControlClass> classes, FileLayer& files) {
  // A form as it is saved is read without a tree in between; any other is read by the tree
  // reader, which also places every fault.
  if (text.size() <= kMaxFormBytes)
    if (auto doc = readFormDirect(text, path, classes, files)) return std::move(*doc);
  // Text over the limit skips the direct reader and comes here too, so the size error is raised in
  // one place.
  return readFormTree(text, path, classes, files);
}

FormDocument readFormTree(std::string_view text, const fs::path& path,
                          std::span<const host::ControlClass> classes, FileLayer& files) {
  if (text.size() > kMaxFormBytes)
    throw FormError(path, Position{},
                    "file is larger than " + std::to_string(kMaxFormBytes >> 20) + " MiB");
  ParsedJson doc;
  try {
    doc = parseJson(text, kMaxDepth);
  } catch (const JsonError& e) {
    throw FormError(path, e.at(), std::string("not JSON: ") + e.what());
  }
  const Json& root = *doc.root;
  Checker check(doc, path);
  if (!root.is_object()) check.refuse(root, "not a form: the document is not a JSON object");

  const Json& format = check.required(root, "format", "not a form: the document");
  if (!format.is_string() || format.get<std::string>() != kFormFormat)
    check.refuse(format, "not a form: \"format\" is " + brief(format) + ", not \"" +
                             std::string(kFormFormat) + "\"");
  const Json& version = check.required(root, "version", "the document");
  // The kind is tested before get, which would throw a JSON type error on a string.
  if (!version.is_number_integer() || version.get<int64_t>() != kFormVersion)
    check.refuse(version, "unknown version " + brief(version) + "; this build reads version " +
                              std::to_string(kFormVersion));

  FormDocument out;
  const Json& form = check.required(root, "form", "the document");
  if (!form.is_object()) check.refuse(form, "\"form\" must be an object");
  out.name = check.text(form, "name", "the form", true);
  if (!isIdentifier(out.name))
    check.refuse(form["name"], "the form's name \"" + out.name + "\" is not a name");
  out.caption = check.text(form, "caption", "the form", false);
  out.width = check.twips(form, "width", "the form").value_or(0);
  out.height = check.twips(form, "height", "the form").value_or(0);
  if (const Json* code = check.member(root, "code"); code && !code->is_null()) {
    if (!code->is_string())
      check.refuse(*code, "\"code\" must be the relative path of a Lua file in the form's folder");
    out.code = code->get<std::string>();
    // Kept so that readCode can still point at this place when the file turns out to be missing.
    out.codeAt = doc.at(*code);
    try {
      checkRelative(out.code, "Code file");
    } catch (const host::Error& e) {
      check.refuse(*code, e.description());
    }
  }

  const Json& controls = check.required(root, "controls", "the document");
  if (!controls.is_array()) check.refuse(controls, "\"controls\" must be a list");

  // The whole file is checked before any picture is read.
  std::unordered_set<std::string> names;
  // Runs parallel to out.controls: settings[i] belongs to control i, and is null without
  // "properties". The pointers lead into doc, which stays unchanged until the last pass is over.
  std::vector<const Json*> settings;
  // The lambda receives itself as self in order to recurse. Its depth is bounded by the kMaxDepth
  // given to parseJson.
  auto walk = [&](auto& self, const Json& list, const std::string& container) -> void {
    for (const Json& c : list) {
      // One limit for the whole tree, counted in the file's order at every depth.
      if (out.controls.size() == kMaxControls)
        check.refuse(c, "a form holds at most " + std::to_string(kMaxControls) +
                            " controls; this is control " + std::to_string(kMaxControls + 1));
      if (!c.is_object()) check.refuse(c, "a control must be an object");
      ControlEntry entry;
      const Json& cls = check.required(c, "class", "a control");
      if (!cls.is_string()) check.refuse(cls, "a control's \"class\" must be a string");
      const host::ControlClass* found = findClass(classes, cls.get_ref<const std::string&>());
      if (!found) check.refuse(cls, "unknown control class " + brief(cls));
      entry.cls = *found;
      entry.name = check.text(c, "name", "a control", true);
      if (!isIdentifier(entry.name))
        check.refuse(c["name"], "the control name \"" + entry.name + "\" is not a name");
      // One set serves the whole tree, so two controls in different containers cannot share a name
      // either.
      if (!names.insert(entry.name).second)
        check.refuse(c["name"], "a second control named " + entry.name);
      std::string where = "control " + entry.name;
      entry.container = container;
      entry.left = check.twips(c, "left", where).value_or(0);
      entry.top = check.twips(c, "top", where).value_or(0);
      entry.width = check.twips(c, "width", where).value_or(found->info->designWidth);
      entry.height = check.twips(c, "height", where).value_or(found->info->designHeight);
      const Json* props = check.member(c, "properties");
      if (props && !props->is_object())
        check.refuse(*props, where + ": \"properties\" must be an object");
      if (props) checkSettings(check, *found->info, *props, where);
      const Json* content = check.member(c, "controls");
      if (content && !found->info->container)
        check.refuse(*content,
                     where + ": a " + std::string(found->info->name) + " cannot contain controls");
      if (content && !content->is_array())
        check.refuse(*content, where + ": \"controls\" must be a list");
      settings.push_back(props);
      // Copied before entry is moved from. A reference into out.controls would not do, since the
      // vector may reallocate while the content is walked.
      std::string name = entry.name;
      out.controls.push_back(std::move(entry));
      // The container is already in the list, so a frame F holding A, followed by B, gives F, A,
      // B.
      if (content) self(self, *content, name);
    }
  };
  walk(walk, controls, std::string());

  PictureContext pictures{files, path.parent_path()};
  out.folder = comparableFolder(path.parent_path());
  for (size_t i = 0; i < out.controls.size(); ++i) {
    // Leaves properties absent. An empty "properties" object does get a bag, one without entries.
    if (!settings[i]) continue;
    // The reference stays valid because no control is added in this pass.
    PropertyBag& bag = out.controls[i].properties.emplace();
    bag.entries.reserve(settings[i]->size());
    const host::ClassInfo& cls = *out.controls[i].cls.info;
    for (const auto& [key, value] : settings[i]->items())
      bag.entries.push_back(
          PropertyBag::Entry{key, decodeValue(value, pictures, propertyType(cls, key)), false});
  }
  return out;
}

std::optional<CodeFile> readCode(const fs::path& formPath, const std::string& code,
                                 FileLayer& files) {
  // Only code is filled in; codeAt stays empty, so an error from this overload names the form
  // without line and column.
  FormDocument doc;
  doc.code = code;
  return readCode(formPath, doc, files);
}

std::optional<CodeFile> readCode(const fs::path& formPath, const FormDocument& doc,
                                 FileLayer& files) {
  if (doc.code.empty()) return std::nullopt;
  CodeFile out;
  // Built from the text of the paths alone: forms/main.form.json with code ./lib/a.lua gives
  // forms/lib/a.lua. The file opened is the one containedPath returns.
  out.name = (formPath.parent_path() / doc.code).lexically_normal().generic_string();
  try {
    out.path = containedPath(formPath.parent_path(), doc.code, "Code file");
    out.text = files.read(out.path, kMaxCodeBytes);
  } catch (const host::Error& e) {
    // Reported against the form, not the code file, because the form is where the reference
    // stands.
    throw FormError(formPath, doc.codeAt, e.description());
  } catch (const FileError& e) {
    throw FormError(formPath, doc.codeAt,
                    "Code file \"" + doc.code + "\" cannot be read: " + e.what());
  }
  return out;
}

fs::path comparableFolder(const fs::path& folder) {
  std::error_code ec;
  // A bare file name has an empty parent path, which here means the current folder.
  fs::path absolute = fs::absolute(folder.empty() ? fs::path(".") : folder, ec);
  fs::path resolved = fs::weakly_canonical(absolute, ec);
  // When links cannot be resolved, the absolute path is only tidied as text, so this function does
  // not throw a filesystem error for it.
  return ec ? absolute.lexically_normal() : resolved;
}

}  // namespace tramvel::formfile
