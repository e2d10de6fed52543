#pragma once
/// The bookkeeping of one owner's widgets (a control's surface, a property page, a modal form),
/// the same on every host: creation order, lookup by name, tab order. A host derives its widget
/// factory from it and hands each widget it makes to adopt().

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tramvel/host/error.h"
#include "tramvel/host/widgets.h"

namespace tramvel::model {

class WidgetSet : public host::WidgetFactory {
 public:
  /// source: the error source of a refused widget name ("headless", "Tramvel").
  explicit WidgetSet(std::string source) : source_(std::move(source)) {}
  /// The widgets that outlive the set forget it.
  ~WidgetSet() override;
  WidgetSet(const WidgetSet&) = delete;
  WidgetSet& operator=(const WidgetSet&) = delete;

  /// The widget of that name, or null.
  std::shared_ptr<host::Widget> find(std::string_view name) const;
  /// Every widget in creation order.
  const std::vector<std::shared_ptr<host::Widget>>& all() const noexcept { return widgets_; }
  /// Widgets that have a place in the tab order (TabIndex 0 or more, labels included), in
  /// TabIndex order; equal indexes keep their creation order.
  std::vector<host::Widget*> tabOrder() const;

  /// Whether the owner can take the focus now (a form that is not shown cannot).
  std::function<bool()> canFocus;
  bool focusable() const { return canFocus ? canFocus() : true; }
  /// Whether a user's click or keys reach the widget now (false while its form waits for a
  /// check, for all but Cancel).
  std::function<bool(host::Widget&)> inputFilter;
  bool takesInput(host::Widget& w) const { return !inputFilter || inputFilter(w); }
  /// The error source of the set's and its widgets' own refusals.
  const std::string& source() const noexcept { return source_; }

 protected:
  /// Takes a new widget into the set; a second widget of one name is refused (error 5).
  template <class T>
  std::shared_ptr<T> adopt(std::shared_ptr<T> w) {
    remember(w);
    return w;
  }
  /// Drops every widget, last first.
  void clearWidgets();

 private:
  void remember(std::shared_ptr<host::Widget> w);
  std::string source_;
  // Found by name by a walk: a set holds a few widgets, and an index of them cost a node and
  // a copy of the name for every control.
  std::vector<std::shared_ptr<host::Widget>> widgets_;
};

}  // namespace tramvel::model
