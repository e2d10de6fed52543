#include "cli/play_headless.h"

#include "frame/wizard_control.h"
#include "pane/wizard_pane.h"

namespace tramvel::play {

std::span<const host::ControlClass> libraryClasses() {
  static const host::ControlClass classes[] = {WizardControl::controlClass(),
                                               WizardPane::controlClass()};
  return classes;
}

HeadlessStage::HeadlessStage(std::shared_ptr<headless::Form> form) : form_(std::move(form)) {
  form_->onEvent = [this](std::string_view control, const host::ClassInfo& cls, int32_t dispid,
                          std::span<const host::Variant> args) {
    if (onEvent) onEvent(control, cls, dispid, args);
  };
  form_->onNotice = [this](std::string_view control, std::string_view property) {
    if (onNotice) onNotice(control, property);
  };
}

HeadlessStage::~HeadlessStage() {
  form_->onEvent = nullptr;
  form_->onNotice = nullptr;
}

std::shared_ptr<host::Extender> HeadlessStage::extender(std::string_view control) {
  return form_->extender(control);
}

std::vector<std::shared_ptr<host::Widget>> HeadlessStage::widgets(std::string_view control) {
  auto site = form_->site(control);
  if (!site) return {};
  return site->widgets().all();
}

const host::Widget* HeadlessStage::focused(std::string_view control) {
  auto site = form_->site(control);
  return site ? site->widgets().focused() : nullptr;
}

host::EventSource* HeadlessStage::events(std::string_view control) {
  auto site = form_->site(control);
  return site ? &site->Events() : nullptr;
}

LoadedForm loadHeadless(const std::filesystem::path& path, bool userMode,
                        const std::function<void(headless::Form&)>& beforeLoad) {
  formfile::FormDocument doc = formfile::readForm(path, libraryClasses());
  LoadedForm out;
  out.host = headless::Host::create();
  out.form = out.host->createForm(doc.name, userMode);
  if (beforeLoad) beforeLoad(*out.form);
  out.skipped = formfile::loadForm(doc, *out.form);
  return out;
}

}  // namespace tramvel::play
