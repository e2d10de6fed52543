/*
 * Moves the values of a form's input controls out to JSON or shell lines and back in. One mapping,
 * from a control's type name to a Kind, decides in both directions which property carries the
 * answer and which JSON type it has, so a new control type needs a case in the reading switch and
 * in the writing one. Applying answers takes two passes, first checking them all and then putting
 * them in, while CTL.PROP=VALUE assignments are parsed and put in one after another. Failures come
 * back as a list of name and reason.
 */
#include "cli/answers.h"

#include "play/actions.h"
#include "play/format.h"
#include "tramvel/host/dispatch.h"

namespace tramvel::cli {
namespace {

enum class Kind { None, Text, Check, Option, List };

// Matches the type name exactly, case included. Any other type gives None, which answersOf leaves
// out and applyAnswers refuses.
Kind kindOf(std::string_view typeName) {
  if (typeName == "TextBox" || typeName == "ComboBox") return Kind::Text;
  if (typeName == "CheckBox") return Kind::Check;
  if (typeName == "OptionButton") return Kind::Option;
  if (typeName == "ListBox") return Kind::List;
  return Kind::None;
}

// Spells the ASCII ranges out, so the locale plays no part and a byte of a non-ASCII letter is
// refused. "Text1" passes; "1Text", "my-box" and an empty name do not.
bool shellName(std::string_view name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

// Nothing is special to a shell between single quotes except the quote itself, so each one closes
// the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// One item of a list control.
std::string item(host::UserControl& list, int32_t index) {
  // List takes an index, so it is looked up and invoked with an argument instead of being read by
  // getProperty.
  const host::Member* m = host::findMember(list.GetTypeInfo(), "List");
  if (!m) host::raise(host::errc::NoSuchMember);
  host::Variant args[] = {host::Variant::ofLong(index)};
  return host::invokeMember(list, *m, host::InvokeKind::PropertyGet, args).toString();
}

}  // namespace

Answers answersOf(host::FormHost& form) {
  Answers out = Answers::object();
  for (const auto& e : form.Controls()) {
    auto control = e->Object();
    if (!control) continue;
    std::string name(e->Name());
    switch (kindOf(e->TypeName())) {
      case Kind::Text:
        out[name] = host::getProperty(*control, "Text").toString();
        break;
      case Kind::Check:
        out[name] = host::getProperty(*control, "Value").toLong();
        break;
      case Kind::Option:
        // Turned into a C++ bool so that the JSON holds true or false, the only kind applyAnswers
        // takes back for an option button.
        out[name] = host::isTrue(host::getProperty(*control, "Value").toBoolean());
        break;
      case Kind::List: {
        // A negative ListIndex means that no item is chosen. It becomes null, and applyAnswers
        // turns null back into -1.
        int32_t index = host::getProperty(*control, "ListIndex").toLong();
        if (index < 0)
          out[name] = nullptr;
        else
          out[name] = item(*control, index);
        break;
      }
      case Kind::None:
        break;
    }
  }
  return out;
}

std::string shellAnswers(const Answers& answers) {
  std::string out;
  for (const auto& [name, value] : answers.items()) {
    // A name that cannot be a shell variable is left out without a word, since its line would not
    // be an assignment.
    if (!shellName(name)) continue;
    std::string text;
    if (value.is_string())
      text = value.get<std::string>();
    else if (value.is_boolean())
      text = value.get<bool>() ? "true" : "false";
    else if (!value.is_null())
      text = value.dump();
    // A null has left text empty and gives NAME=''; a check box's 1 gives NAME='1'.
    out += name + "=" + shellQuoted(text) + "\n";
  }
  return out;
}

std::vector<PresetError> applyAnswers(host::FormHost& form, const Answers& answers) {
  std::vector<PresetError> errors;
  if (!answers.is_object()) return {{"the answers", "not a JSON object"}};
  struct Step {
    std::shared_ptr<host::UserControl> control;
    std::string property;
    host::Variant value;
    std::string what;
  };
  // Filled by the checking pass alone. No control is changed until every answer has passed.
  std::vector<Step> steps;
  for (const auto& [name, value] : answers.items()) {
    auto found = form.Controls();
    std::shared_ptr<host::Extender> e;
    for (const auto& c : found)
      if (c->Name() == name) e = c;
    if (!e || !e->Object()) {
      errors.push_back({name, "no control of that name on the form"});
      continue;
    }
    auto control = e->Object();
    Kind kind = kindOf(e->TypeName());
    // Builds, for instance: a CheckBox takes 0, 1 or 2, not "yes".
    auto wrong = [&](std::string_view expected) {
      errors.push_back({name, "a " + std::string(e->TypeName()) + " takes " +
                                  std::string(expected) + ", not " + value.dump()});
    };
    switch (kind) {
      case Kind::Text:
        if (!value.is_string()) {
          wrong("a string");
          break;
        }
        steps.push_back({control, "Text", host::Variant::ofString(value.get<std::string>()), name});
        break;
      case Kind::Check:
        // Decides only on the JSON type: 1.0 and true are refused here, while a value that the
        // control itself refuses is reported by the second pass.
        if (!value.is_number_integer()) {
          wrong("0, 1 or 2");
          break;
        }
        steps.push_back({control, "Value", host::Variant::ofLong(value.get<int32_t>()), name});
        break;
      case Kind::Option:
        if (!value.is_boolean()) {
          wrong("true or false");
          break;
        }
        steps.push_back({control, "Value", host::Variant::ofBool(value.get<bool>()), name});
        break;
      case Kind::List: {
        if (!value.is_null() && !value.is_string()) {
          wrong("one of its items or null");
          break;
        }
        int32_t index = -1;
        if (value.is_string()) {
          int32_t count = host::getProperty(*control, "ListCount").toLong();
          // Stops at the first match: with items A, B, B the answer "B" gives index 1, even if it
          // was read from index 2. The items are those the list holds before any step is put in.
          for (int32_t i = 0; i < count && index < 0; ++i) {
            if (item(*control, i) == value.get<std::string>()) index = i;
          }
          if (index < 0) {
            errors.push_back({name, "the list has no item " + value.dump()});
            break;
          }
        }
        steps.push_back({control, "ListIndex", host::Variant::ofLong(index), name});
        break;
      }
      case Kind::None:
        errors.push_back({name, "a " + std::string(e->TypeName()) + " gives no answer"});
        break;
    }
  }
  // One bad answer holds all of them back, and the caller gets every fault found, not just the
  // first.
  if (!errors.empty()) return errors;
  for (Step& s : steps) {
    // Caught for each step, so a refusal neither stops the later steps nor undoes the earlier
    // ones.
    try {
      host::putProperty(*s.control, s.property, s.value);
    } catch (const host::Error& e) {
      errors.push_back({s.what, play::formatError(e)});
    }
  }
  return errors;
}

std::vector<PresetError> applySets(host::FormHost& form, const std::vector<std::string>& sets) {
  std::vector<PresetError> errors;
  for (const std::string& set : sets) {
    try {
      // Splits at the first equals sign, so the value may hold more of them: Text1.Text=a=b puts
      // in a=b.
      size_t eq = set.find('=');
      if (eq == std::string::npos) throw play::ParseError("expected CTL.PROP=VALUE");
      auto [control, property] = play::parseTarget(set.substr(0, eq), "--set");
      host::Variant value = play::parseValue(set.substr(eq + 1)).resolve();
      std::shared_ptr<host::Extender> e;
      for (const auto& c : form.Controls())
        if (c->Name() == control) e = c;
      if (!e) host::raise(host::errc::NoSuchMember, "run", "No control named " + control);
      // Put in at once, so a later assignment finds the form as the earlier ones left it, and a
      // failed one does not hold back the rest.
      e->PutProperty(property, value);
    } catch (const play::ParseError& x) {
      errors.push_back({set, x.what()});
    } catch (const host::Error& x) {
      errors.push_back({set, play::formatError(x)});
    }
  }
  return errors;
}

}  // namespace tramvel::cli
