// The stage on the Qt host.

#include "play/qt/qt_stage.h"

#include <QWidget>

namespace tramvel::play {

QtStage::QtStage(std::shared_ptr<qt::Form> form) : StageBase(form), form_(std::move(form)) {
  form_->host().modalHandler = [this](qt::ModalForm& modal) {
    report(modal.name(), modal.Caption(), modal.widgets());
    if (auto close = modal.widgets().find("cmdClose")) qt::click(*close);
    // Nobody else is there to close it.
    if (modal.isOpen()) modal.Unload();
  };
}

QtStage::~QtStage() { form_->host().modalHandler = nullptr; }

std::unique_ptr<Page> QtStage::openPage(const host::PageClass& cls,
                                        std::span<const std::string> controls) {
  if (pageOpener) return pageOpener(cls, controls);
  return Stage::openPage(cls, controls);
}

// The window's focus child, whether or not the platform made the window active: the offscreen
// platform may not, and a render must show the same focus as a window on a display.
const host::Widget* QtStage::focused(std::string_view control) {
  model::WidgetSet* set = widgetSet(control);
  QWidget* window = form_->window();
  QWidget* focus = window ? window->window()->focusWidget() : nullptr;
  if (!set || !focus) return nullptr;
  for (const auto& w : set->all())
    if (qt::qtWidget(*w) == focus) return w.get();
  return nullptr;
}

}  // namespace tramvel::play
