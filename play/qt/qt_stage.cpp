// The Qt host's play stage.

#include "play/qt/qt_stage.h"

#include <QWidget>

namespace tramvel::qt {

PlayStage::PlayStage(std::shared_ptr<Form> form) : model::FormStage(form), form_(std::move(form)) {
  form_->host().modalHandler = [this](ModalForm& modal) {
    report(modal.name(), modal.Caption(), modal.widgets());
    if (auto close = modal.widgets().find("cmdClose")) qt::click(*close);
    // Nobody else is there to close it.
    if (modal.isOpen()) modal.Unload();
  };
}

PlayStage::~PlayStage() { form_->host().modalHandler = nullptr; }

std::unique_ptr<play::Page> PlayStage::openPage(const host::PageClass& cls,
                                                std::span<const std::string> controls) {
  if (pageOpener) return pageOpener(cls, controls);
  return play::Stage::openPage(cls, controls);
}

// The window's focus child, whether or not the platform made the window active: the offscreen
// platform may not, and a render must show the same focus as a window on a display.
const host::Widget* PlayStage::focused(std::string_view control) {
  model::WidgetSet* set = widgetSet(control);
  QWidget* window = form_->window();
  QWidget* focus = window ? window->window()->focusWidget() : nullptr;
  if (!set || !focus) return nullptr;
  for (const auto& w : set->all())
    if (qtWidget(*w) == focus) return w.get();
  return nullptr;
}

}  // namespace tramvel::qt
