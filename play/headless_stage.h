#pragma once
/// The stage on the headless host: `tramvel play` runs its actions on a headless form
/// through it.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "play/stage_base.h"
#include "tramvel/headless/headless.h"
#include "tramvel/headless/page.h"

namespace tramvel::play {

/// A page session played as a stage's page.
std::unique_ptr<Page> playedPage(std::unique_ptr<headless::PageSession> session);

/// Plays the user of the library's modal forms too: reports each through onDialog, then
/// closes it with its cmdClose button.
class HeadlessStage final : public StageBase {
 public:
  explicit HeadlessStage(std::shared_ptr<headless::Form> form);
  ~HeadlessStage() override;

  const host::Widget* focused(std::string_view control) override;
  void click(host::Widget& w) override { headless::click(w); }
  void dblClick(host::Widget& w) override { headless::dblClick(w); }
  void type(host::Widget& w, std::string_view text) override { headless::type(w, text); }
  /// A PageSession on the form; 438 (source "headless") for a name it does not hold.
  std::unique_ptr<Page> openPage(const host::PageClass& cls,
                                 std::span<const std::string> controls) override;

  headless::Form& headlessForm() { return *form_; }

 private:
  std::shared_ptr<headless::Form> form_;
};

}  // namespace tramvel::play
