#pragma once
/// The library's control classes for loading, and a form file loaded on the headless host.

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "tramvel/code/form_code.h"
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
  /// The form's code file, read (not yet compiled); none for a form without code, or with a
  /// code file that cannot be read: then codeError says why, placed where the form names it.
  std::optional<formfile::CodeFile> code;
  std::optional<formfile::FormError> codeError;
};

/// Reads the file (FormError when it is not a form) and loads it at run time, or at design
/// time when userMode is false. The observers are installed on the form first, through
/// beforeLoad, so that they see what loading does.
/// The form's code file is read too.
LoadedForm loadHeadless(const std::filesystem::path& path, bool userMode,
                        const std::function<void(headless::Form&)>& beforeLoad = {});

/// Compiles the loaded form's code and binds it to the form, which is not yet opened: its main
/// chunk and its form's Load handler run. Null for a form without code. Throws
/// code::CompileError.
///
/// "FORM:LINE:COLUMN: warning: Code file ... not found; the form runs without its code", for
/// a form whose code file cannot be read, as the commands print it before they run the form.
std::optional<std::string> codeWarning(const LoadedForm& loaded);
std::unique_ptr<code::FormCode> attachCode(const LoadedForm& loaded, code::Options options);

}  // namespace tramvel::play
