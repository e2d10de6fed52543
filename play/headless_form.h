#pragma once
/// The library's control classes for loading, and a form file loaded on the headless host.

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "tramvel/formfile/loader.h"
#include "tramvel/headless/headless.h"

namespace tramvel::play {

/// WizardControl and WizardPane, the classes a form file may use.
std::span<const host::ControlClass> libraryClasses();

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
