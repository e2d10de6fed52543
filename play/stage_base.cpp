/*
 * Passes the form's events and notices on to the callbacks the runner sets on the stage, and
 * answers lookups by control name through the form. The form's two callback slots point at this
 * object from construction to destruction, so a form serves one such stage at a time.
 */
#include "play/stage_base.h"

namespace tramvel::play {

StageBase::StageBase(std::shared_ptr<model::Form> form) : form_(std::move(form)) {
  form_->onEvent = [this](std::string_view control, const host::ClassInfo& cls, int32_t dispid,
                          std::span<const host::Variant> args) {
    // Tested at each delivery, since the callback may be set after construction or not at all.
    if (onEvent) onEvent(control, cls, dispid, args);
  };
  form_->onNotice = [this](std::string_view control, std::string_view property) {
    if (onNotice) onNotice(control, property);
  };
}

StageBase::~StageBase() {
  // The form is shared and may outlive the stage; its lambdas hold this.
  form_->onEvent = nullptr;
  form_->onNotice = nullptr;
}

std::shared_ptr<host::Extender> StageBase::extender(std::string_view control) {
  return form_->find(control);
}

model::WidgetSet* StageBase::widgetSet(std::string_view control) const {
  auto e = form_->find(control);
  return e && e->site() ? &e->site()->widgetSet() : nullptr;
}

std::vector<std::shared_ptr<host::Widget>> StageBase::widgets(std::string_view control) {
  model::WidgetSet* set = widgetSet(control);
  return set ? set->all() : std::vector<std::shared_ptr<host::Widget>>{};
}

host::EventSource* StageBase::events(std::string_view control) {
  auto e = form_->find(control);
  return e && e->site() ? &e->site()->Events() : nullptr;
}

void StageBase::report(const std::string& name, const std::string& caption,
                       const model::WidgetSet& widgets) {
  if (!onDialog) return;
  Dialog d{name, caption, {}};
  // Widgets that are not labels are left out; the labels keep the set's order.
  for (const auto& w : widgets.all())
    if (auto* label = dynamic_cast<host::Label*>(w.get()))
      d.labels.emplace_back(std::string(w->Name()), label->Caption());
  onDialog(d);
}

}  // namespace tramvel::play
