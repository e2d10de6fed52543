/*
 * Drives a headless form for play and stands in for the user when a modal form comes up. Pages are
 * headless sessions wrapped as a Page whose calls are passed straight on.
 */
#include "play/headless_stage.h"

namespace tramvel::play {

namespace {

class PlayedPage final : public Page {
 public:
  explicit PlayedPage(std::unique_ptr<headless::PageSession> session)
      : session_(std::move(session)) {}
  std::optional<host::Error> fillFailure() const override { return session_->fillFailure(); }
  void setField(std::string_view field, std::string_view value) override {
    session_->setField(field, value);
  }
  std::optional<host::Error> apply() override { return session_->apply(); }
  std::optional<host::Error> focus() override { return session_->focus(); }
  void tab() override { session_->tab(); }
  std::vector<std::string> lines() const override { return session_->lines(); }

 private:
  std::unique_ptr<headless::PageSession> session_;
};

}  // namespace

std::unique_ptr<Page> playedPage(std::unique_ptr<headless::PageSession> session) {
  return std::make_unique<PlayedPage>(std::move(session));
}

// The base is initialised first and gets a copy of the pointer; just then is form moved into the
// member.
HeadlessStage::HeadlessStage(std::shared_ptr<headless::Form> form)
    : StageBase(form), form_(std::move(form)) {
  // The handler captures this and fills the host's one slot, so a second stage on the same host
  // would replace it.
  form_->host().modalHandler = [this](headless::ModalForm& modal) {
    // Reported before the click, while the modal form's widgets are still there to read.
    report(modal.name(), modal.Caption(), modal.widgets());
    if (auto close = modal.widgets().find("cmdClose"))
      headless::click(*close);
    else
      modal.closeCommand();
  };
}

// The host is shared and may outlive the stage; without this it would keep a handler with a
// dangling this.
HeadlessStage::~HeadlessStage() { form_->host().modalHandler = nullptr; }

std::unique_ptr<Page> HeadlessStage::openPage(const host::PageClass& cls,
                                              std::span<const std::string> controls) {
  return playedPage(std::make_unique<headless::PageSession>(*form_, controls, cls));
}

const host::Widget* HeadlessStage::focused(std::string_view control) {
  // Null stands both for a control the form does not hold and for one without a focused widget.
  auto site = form_->site(control);
  return site ? site->widgets().focused() : nullptr;
}

}  // namespace tramvel::play
