// A running form's keyboard over its controls' widgets.

#include "tramvel/model/keyboard.h"

namespace tramvel::model {

// Two passes over the form fill order_ and all_; a widget met in both has its owner and group
// written twice with equal values.
FormKeyboard::FormKeyboard(const Form& form)
    : groups_(std::make_shared<std::map<const host::Widget*, std::optional<std::string>>>()) {
  auto add = [&](const std::shared_ptr<Extender>& e, bool inOrder) {
    if (!e || !e->site() || !e->shown()) return;
    auto& set = e->site()->widgetSet();
    std::string name(e->Name());
    // Standard option buttons exclude each other within their container, one widget each.
    std::optional<std::string> containerGroup;
    if (e->TypeName() == "OptionButton") {
      auto c = e->container();
      // The key for option buttons standing on the form itself is the bare prefix. The two
      // prefixes keep a container's key apart from a group created inside a control of the same
      // name.
      containerGroup = "\x01" + (c ? std::string(c->Name()) : std::string());
    }
    auto each = [&](host::Widget* w) {
      owner_[w] = name;
      // A widget with no created group stays ungrouped, even inside an OptionButton control.
      auto g = createdGroup(*w);
      (*groups_)[w] = containerGroup && g ? containerGroup
                      : g                 ? std::optional(name + "\x02" + *g)
                                          : std::nullopt;
    };
    if (inOrder) {
      for (host::Widget* w : set.tabOrder()) {
        order_.push_back(w);
        each(w);
      }
    } else {
      for (const auto& w : set.all()) {
        all_.push_back(w.get());
        each(w.get());
      }
    }
  };
  for (const std::string& name : form.tabOrder()) add(form.find(name), true);
  // The tab order leaves out controls with TabStop False, so this pass walks the entries to reach
  // them too.
  for (const auto& h : form.entries()) add(form.find(h->Name()), false);
  // The lambda holds its own share of the map, so it stays valid after this object is gone.
  groupOf_ = [groups = groups_](const host::Widget& w) -> std::optional<std::string> {
    auto it = groups->find(&w);
    return it == groups->end() ? std::nullopt : it->second;
  };
}

std::string FormKeyboard::owner(const host::Widget& w) const {
  auto it = owner_.find(&w);
  return it == owner_.end() ? std::string() : it->second;
}

host::Widget* FormKeyboard::focused(
    const std::function<bool(const host::Widget&)>& hasFocus) const {
  // Searching all_ rather than order_ also finds focus on a widget that Tab does not reach.
  for (host::Widget* w : all_)
    if (hasFocus(*w)) return w;
  return nullptr;
}

KeyOutcome FormKeyboard::press(const host::Widget* focused, Key key, char accessKey) const {
  return keyOutcome(order_, all_, focused, key, accessKey, groupOf_);
}

}  // namespace tramvel::model
