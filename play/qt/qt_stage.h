#pragma once
/// The stage on the Qt host: `tramvel render` runs the play actions on a Qt form through
/// it, with the same lines as `tramvel play` prints on the headless host.

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "play/stage_base.h"
#include "tramvel/qt/qt_host.h"

namespace tramvel::play {

class QtStage final : public StageBase {
 public:
  /// Observes the form's events and notices until the stage goes, and plays the user of the
  /// library's modal forms: each is reported through onDialog, then closed as its user would.
  explicit QtStage(std::shared_ptr<qt::Form> form);
  ~QtStage() override;

  const host::Widget* focused(std::string_view control) override;
  void click(host::Widget& w) override { qt::click(w); }
  void dblClick(host::Widget& w) override { qt::dblClick(w); }
  void type(host::Widget& w, std::string_view text) override { qt::type(w, text); }
  /// Through pageOpener; without one the play stage's refusal.
  std::unique_ptr<Page> openPage(const host::PageClass& cls,
                                 std::span<const std::string> controls) override;

  /// Opens a property page for the named controls of the form (they exist).
  std::function<std::unique_ptr<Page>(const host::PageClass& cls,
                                      std::span<const std::string> controls)>
      pageOpener;

 private:
  std::shared_ptr<qt::Form> form_;
};

}  // namespace tramvel::play
