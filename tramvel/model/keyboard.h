#pragma once
/// A running form's keyboard, the same on every host: its widgets on view in the form's tab
/// order, the option groups among them (the option buttons of one container), and what each
/// key does there (model/access_keys.h has the rules).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tramvel/model/access_keys.h"
#include "tramvel/model/form.h"

namespace tramvel::model {

class FormKeyboard {
 public:
  /// The form as it is now; a change to the form (a control shown, hidden, added) needs a new
  /// keyboard.
  explicit FormKeyboard(const Form& form);

  /// The widgets of the controls on view, in the form's tab order, each control's in its own.
  const std::vector<host::Widget*>& order() const noexcept { return order_; }
  /// Every widget of the controls on view, in the form's order: where Enter finds the default
  /// button and Escape the cancel button.
  const std::vector<host::Widget*>& all() const noexcept { return all_; }
  /// A standard option button's group is its container; an option widget of another control
  /// is in the group it was created in, within that control. It outlives the keyboard.
  const OptionGroupOf& groupOf() const noexcept { return groupOf_; }
  /// The name of the control that the widget belongs to ("" for none of the form's).
  std::string owner(const host::Widget& w) const;
  /// The widget of the order that has the focus, by the host's answer; null for none.
  host::Widget* focused(const std::function<bool(const host::Widget&)>& hasFocus) const;

  /// What the key does on the form now.
  KeyOutcome press(const host::Widget* focused, Key key, char accessKey = 0) const;

 private:
  std::vector<host::Widget*> order_;
  std::vector<host::Widget*> all_;
  std::map<const host::Widget*, std::string> owner_;
  std::shared_ptr<std::map<const host::Widget*, std::optional<std::string>>> groups_;
  OptionGroupOf groupOf_;
};

}  // namespace tramvel::model
