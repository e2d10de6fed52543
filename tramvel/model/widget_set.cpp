/*
 * Holds an owner's widgets in creation order and answers lookups by name and by tab order with a
 * walk over that one vector. Teardown cuts a widget's link to the set before letting go of it.
 */
#include "tramvel/model/widget_set.h"

#include <algorithm>

#include "tramvel/model/widgets.h"

namespace tramvel::model {

std::shared_ptr<host::Widget> WidgetSet::find(std::string_view name) const {
  for (const auto& w : widgets_)
    if (w->Name() == name) return w;
  return nullptr;
}

std::vector<host::Widget*> WidgetSet::tabOrder() const {
  std::vector<host::BoxWidget*> boxes;
  for (const auto& w : widgets_)
    if (auto* b = dynamic_cast<host::BoxWidget*>(w.get()); b && b->TabIndex() >= 0)
      boxes.push_back(b);
  // Widgets A, B, C with indexes 2, 0, 0 come out as B, C, A.
  std::stable_sort(boxes.begin(), boxes.end(),
                   [](auto* a, auto* b) { return a->TabIndex() < b->TabIndex(); });
  return {boxes.begin(), boxes.end()};
}

void WidgetSet::remember(std::shared_ptr<host::Widget> w) {
  if (find(w->Name()))
    host::raise(host::errc::InvalidProcedureCall, source_, "A widget of that name exists");
  widgets_.push_back(std::move(w));
}

WidgetSet::~WidgetSet() { clearWidgets(); }

void WidgetSet::clearWidgets() {
  while (!widgets_.empty()) {
    // Another holder may keep the widget alive, so its pointer to this set must go first.
    if (auto* w = dynamic_cast<WidgetCore*>(widgets_.back().get())) w->set_ = nullptr;
    widgets_.pop_back();
  }
}

}  // namespace tramvel::model
