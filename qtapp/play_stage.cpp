// The Qt host's play stage.

#include "tramvel/qtapp/play_stage.h"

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
  form_->host().modalHandler = [this](ModalForm& modal) {
    if (onDialog) {
      play::Dialog d{modal.name(), modal.Caption(), {}};
      for (const auto& w : modal.widgets().all())
        if (auto* label = dynamic_cast<host::Label*>(w.get()))
          d.labels.emplace_back(std::string(w->Name()), label->Caption());
      onDialog(d);
    }
    if (auto close = modal.widgets().find("cmdClose")) qt::click(*close);
    // Nobody else is there to close it.
    if (modal.isOpen()) modal.Unload();
  };
}

PlayStage::~PlayStage() {
  form_->onEvent = nullptr;
  form_->onNotice = nullptr;
  form_->host().modalHandler = nullptr;
}

std::unique_ptr<play::Page> PlayStage::openPage(const host::PageClass& cls,
                                                std::span<const std::string> controls) {
  if (pageOpener) return pageOpener(cls, controls);
  return play::Stage::openPage(cls, controls);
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
