#pragma once
/// A running form's answers, what `tramvel run --answers` prints: the value of each standard
/// control that takes input, by name. And presets, what --answers-file and --set put in first.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tramvel/host/form_host.h"

namespace tramvel::cli {

using Answers = nlohmann::ordered_json;

/// One JSON object, in the form's order: a TextBox's or a ComboBox's Text (a string), a
/// CheckBox's Value (0, 1 or 2), an OptionButton's Value (true or false), a ListBox's chosen
/// item (a string; null while none is chosen).
Answers answersOf(host::FormHost& form);

/// The same as NAME='VALUE' lines, each value single-quoted so that a shell's eval takes it as
/// it is, whatever it holds; true and false for an option button, empty for no list item.
std::string shellAnswers(const Answers& answers);

/// A preset that could not be put in: what and why.
struct PresetError {
  std::string what;
  std::string why;
};

/// Puts answers of the shape answersOf gives into the form's controls; refuses a name that is
/// no such control, or a value of the wrong kind, without putting in the rest.
std::vector<PresetError> applyAnswers(host::FormHost& form, const Answers& answers);

/// Puts CTL.PROP=VALUE in (play's value syntax); refuses an assignment it cannot parse, or
/// that the control refuses.
std::vector<PresetError> applySets(host::FormHost& form, const std::vector<std::string>& sets);

}  // namespace tramvel::cli
