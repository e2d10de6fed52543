#pragma once
/// The play stage of the headless host, and the library's control classes for loading.

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "tramvel/cli/play_stage.h"
#include "tramvel/formfile/loader.h"
#include "tramvel/headless/headless.h"

namespace tramvel::play {

/// WizardControl and WizardPane, the classes a form file may use.
std::span<const host::ControlClass> libraryClasses();

/// Plays the user of the library's modal forms too: reports each through onDialog, then
/// closes it with its cmdClose button.
class HeadlessStage final : public Stage {
 public:
  explicit HeadlessStage(std::shared_ptr<headless::Form> form);
  ~HeadlessStage() override;

  host::FormHost& form() override { return *form_; }
  std::shared_ptr<host::Extender> extender(std::string_view control) override;
  std::vector<std::shared_ptr<host::Widget>> widgets(std::string_view control) override;
  const host::Widget* focused(std::string_view control) override;
  host::EventSource* events(std::string_view control) override;
  void click(host::Widget& w) override { headless::click(w); }
  void dblClick(host::Widget& w) override { headless::dblClick(w); }
  /// A headless::PageSession on the form; 438 (source "headless") for a name it does not hold.
  std::unique_ptr<Page> openPage(const host::PageClass& cls,
                                 std::span<const std::string> controls) override;

  headless::Form& headlessForm() { return *form_; }

 private:
  std::shared_ptr<headless::Form> form_;
};

/// A form file loaded onto a new headless form, not yet opened.
struct LoadedForm {
  std::shared_ptr<headless::Host> host;
  std::shared_ptr<headless::Form> form;
  std::vector<formfile::SkippedEntry> skipped;
};

/// Reads the file (FormError when it is not a form) and loads it at run time, or at design
/// time when userMode is false. The observers are installed on the form first, through
/// beforeLoad, so that they see what loading does.
LoadedForm loadHeadless(const std::filesystem::path& path, bool userMode,
                        const std::function<void(headless::Form&)>& beforeLoad = {});

}  // namespace tramvel::play
