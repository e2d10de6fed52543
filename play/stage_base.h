#pragma once
/// The part of a play stage that is the same on every host: it observes the form's completed
/// events and notices while it lives, finds controls, their widgets and event sources by name,
/// and reports what a modal form showed. A host adds clicks, focus and its modal forms' user.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "play/stage.h"
#include "tramvel/model/form.h"
#include "tramvel/model/widget_set.h"

namespace tramvel::play {

class StageBase : public Stage {
 public:
  explicit StageBase(std::shared_ptr<model::Form> form);
  ~StageBase() override;
  StageBase(const StageBase&) = delete;
  StageBase& operator=(const StageBase&) = delete;

  host::FormHost& form() override { return *form_; }
  std::shared_ptr<host::Extender> extender(std::string_view control) override;
  std::vector<std::shared_ptr<host::Widget>> widgets(std::string_view control) override;
  host::EventSource* events(std::string_view control) override;

 protected:
  /// Tells onDialog what a modal form shows: its name, caption and labels.
  void report(const std::string& name, const std::string& caption, const model::WidgetSet& widgets);
  /// The widget set of the named control, or null.
  model::WidgetSet* widgetSet(std::string_view control) const;

 private:
  std::shared_ptr<model::Form> form_;
};

}  // namespace tramvel::play
