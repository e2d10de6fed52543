#include "play/stage_base.h"

namespace tramvel::model {

FormStage::FormStage(std::shared_ptr<model::Form> form) : form_(std::move(form)) {
  form_->onEvent = [this](std::string_view control, const host::ClassInfo& cls, int32_t dispid,
                          std::span<const host::Variant> args) {
    if (onEvent) onEvent(control, cls, dispid, args);
  };
  form_->onNotice = [this](std::string_view control, std::string_view property) {
    if (onNotice) onNotice(control, property);
  };
}

FormStage::~FormStage() {
  form_->onEvent = nullptr;
  form_->onNotice = nullptr;
}

std::shared_ptr<host::Extender> FormStage::extender(std::string_view control) {
  return form_->find(control);
}

WidgetSet* FormStage::widgetSet(std::string_view control) const {
  auto e = form_->find(control);
  return e && e->site() ? &e->site()->widgetSet() : nullptr;
}

std::vector<std::shared_ptr<host::Widget>> FormStage::widgets(std::string_view control) {
  WidgetSet* set = widgetSet(control);
  return set ? set->all() : std::vector<std::shared_ptr<host::Widget>>{};
}

host::EventSource* FormStage::events(std::string_view control) {
  auto e = form_->find(control);
  return e && e->site() ? &e->site()->Events() : nullptr;
}

void FormStage::report(const std::string& name, const std::string& caption,
                       const WidgetSet& widgets) {
  if (!onDialog) return;
  play::Dialog d{name, caption, {}};
  for (const auto& w : widgets.all())
    if (auto* label = dynamic_cast<host::Label*>(w.get()))
      d.labels.emplace_back(std::string(w->Name()), label->Caption());
  onDialog(d);
}

}  // namespace tramvel::model
