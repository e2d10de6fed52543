// The Qt host's play stage.

#include "qt/play_stage.h"

#include <QWidget>

namespace tramvel::qt {

PlayStage::PlayStage(std::shared_ptr<Form> form) : form_(std::move(form)) {
  form_->onEvent = [this](std::string_view control, const host::ClassInfo& cls, int32_t dispid,
                          std::span<const host::Variant> args) {
    if (onEvent) onEvent(control, cls, dispid, args);
  };
  form_->onNotice = [this](std::string_view control, std::string_view property) {
    if (onNotice) onNotice(control, property);
  };
}

PlayStage::~PlayStage() {
  form_->onEvent = nullptr;
  form_->onNotice = nullptr;
}

std::shared_ptr<host::Extender> PlayStage::extender(std::string_view control) {
  return form_->extender(control);
}

std::vector<std::shared_ptr<host::Widget>> PlayStage::widgets(std::string_view control) {
  auto site = form_->site(control);
  if (!site) return {};
  return site->widgets().all();
}

// The window's focus child, whether or not the platform made the window active: the offscreen
// platform may not, and a render must show the same focus as a window on a display.
const host::Widget* PlayStage::focused(std::string_view control) {
  auto site = form_->site(control);
  QWidget* window = form_->window();
  QWidget* focus = window ? window->window()->focusWidget() : nullptr;
  if (!site || !focus) return nullptr;
  for (const auto& w : site->widgets().all())
    if (qtWidget(*w) == focus) return w.get();
  return nullptr;
}

host::EventSource* PlayStage::events(std::string_view control) {
  auto site = form_->site(control);
  return site ? &site->Events() : nullptr;
}

}  // namespace tramvel::qt
