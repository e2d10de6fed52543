/*
 * Saves an owner of widgets from writing out the whole factory interface. A derived class supplies
 * only widgetFactory(); each Create call asks it for the target, passes its arguments on and
 * returns the resulting widget as it came. The template keeps no state of its own, so names,
 * groups and errors are entirely the target's concern.
 */
#pragma once
/// A widget factory that hands every request to another one: for a site, a page or a form that
/// keeps its widgets in a widget set of its host.

#include <memory>
#include <string_view>

#include "tramvel/host/widgets.h"

namespace tramvel::host {

// Base must declare these Create functions as virtual with the same signatures, as WidgetFactory
// does, or the overrides will not compile.
template <class Base>
class ForwardingWidgetFactory : public Base {
 public:
  std::shared_ptr<CommandButton> CreateCommandButton(std::string_view name) override {
    // The target is looked up anew on every call, so it may change between calls. It must not be
    // this same object, or the call would recurse without end.
    return widgetFactory().CreateCommandButton(name);
  }
  std::shared_ptr<ImageBox> CreateImageBox(std::string_view name) override {
    return widgetFactory().CreateImageBox(name);
  }
  std::shared_ptr<Label> CreateLabel(std::string_view name) override {
    return widgetFactory().CreateLabel(name);
  }
  std::shared_ptr<Line> CreateLine(std::string_view name) override {
    return widgetFactory().CreateLine(name);
  }
  std::shared_ptr<TextBox> CreateTextBox(std::string_view name) override {
    return widgetFactory().CreateTextBox(name);
  }
  std::shared_ptr<CheckBox> CreateCheckBox(std::string_view name) override {
    return widgetFactory().CreateCheckBox(name);
  }
  std::shared_ptr<OptionButton> CreateOptionButton(std::string_view name,
                                                   std::string_view group) override {
    return widgetFactory().CreateOptionButton(name, group);
  }
  std::shared_ptr<TextBox> CreateMultiLineTextBox(std::string_view name) override {
    return widgetFactory().CreateMultiLineTextBox(name);
  }
  std::shared_ptr<ListBox> CreateListBox(std::string_view name) override {
    return widgetFactory().CreateListBox(name);
  }
  std::shared_ptr<ComboBox> CreateComboBox(std::string_view name) override {
    return widgetFactory().CreateComboBox(name);
  }
  std::shared_ptr<ProgressBar> CreateProgressBar(std::string_view name) override {
    return widgetFactory().CreateProgressBar(name);
  }
  std::shared_ptr<GroupBox> CreateGroupBox(std::string_view name) override {
    return widgetFactory().CreateGroupBox(name);
  }

 protected:
  /// Where the widgets are made.
  virtual WidgetFactory& widgetFactory() = 0;
};

}  // namespace tramvel::host
