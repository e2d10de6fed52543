/*
 * Runs a play stage on a form without a display: modal forms are reported and closed at once
 * through a handler set on the form's host, and pages open as sessions on that form.
 */
#include "tramvel/headless/play_stage.h"

#include "tramvel/headless/page.h"

namespace tramvel::headless {

PlayStage::PlayStage(std::shared_ptr<Form> form) : model::FormStage(form), form_(std::move(form)) {
  form_->host().modalHandler = [this](ModalForm& modal) {
    report(modal.name(), modal.Caption(), modal.widgets());
    if (auto close = modal.widgets().find("cmdClose"))
      headless::click(*close);
    else
      modal.closeCommand();
  };
}

// The handler captures this, so it must not outlive the stage.
PlayStage::~PlayStage() { form_->host().modalHandler = nullptr; }

std::unique_ptr<play::Page> PlayStage::openPage(const host::PageClass& cls,
                                                std::span<const std::string> controls) {
  return std::make_unique<PageSession>(*form_, controls, cls);
}

const host::Widget* PlayStage::focused(std::string_view control) {
  auto site = form_->site(control);
  return site ? site->widgets().focused() : nullptr;
}

}  // namespace tramvel::headless
