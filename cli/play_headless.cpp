#include "tramvel/cli/play_headless.h"

#include "tramvel/frame/wizard_control.h"
#include "tramvel/headless/page.h"
#include "tramvel/pane/wizard_pane.h"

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
  form_->host().modalHandler = [this](headless::ModalForm& modal) {
    if (onDialog) {
      Dialog d{modal.name(), modal.Caption(), {}};
      for (const auto& w : modal.widgets().all())
        if (auto* label = dynamic_cast<host::Label*>(w.get()))
          d.labels.emplace_back(std::string(w->Name()), label->Caption());
      onDialog(d);
    }
    if (auto close = modal.widgets().find("cmdClose"))
      headless::click(*close);
    else
      modal.closeCommand();
  };
}

HeadlessStage::~HeadlessStage() {
  form_->onEvent = nullptr;
  form_->onNotice = nullptr;
  form_->host().modalHandler = nullptr;
}

namespace {
class HeadlessPage final : public Page {
 public:
  HeadlessPage(headless::Form& form, std::span<const std::string> controls,
               const host::PageClass& cls)
      : session_(form, controls, cls) {}
  std::optional<host::Error> fillFailure() const override { return session_.fillFailure(); }
  void setField(std::string_view field, std::string_view value) override {
    session_.setField(field, value);
  }
  std::optional<host::Error> apply() override { return session_.apply(); }
  std::optional<host::Error> focus() override { return session_.focus(); }
  void tab() override { session_.tab(); }
  std::vector<std::string> lines() const override { return session_.lines(); }

 private:
  headless::PageSession session_;
};
}  // namespace

std::unique_ptr<Page> HeadlessStage::openPage(const host::PageClass& cls,
                                              std::span<const std::string> controls) {
  return std::make_unique<HeadlessPage>(*form_, controls, cls);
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
