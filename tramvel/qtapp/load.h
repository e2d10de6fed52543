#pragma once
/// Form files on the Qt host: reading one into a Qt form, writing a form back.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

#include "tramvel/code/form_code.h"
#include "tramvel/formfile/file_layer.h"
#include "tramvel/formfile/loader.h"
#include "tramvel/host/control.h"
#include "tramvel/qt/qt_host.h"

class QWidget;

namespace tramvel::qt {

/// The error numbers of a refused form file.
namespace errc {
inline constexpr int32_t PathFileAccess = 75;      ///< cannot be read or written
inline constexpr int32_t InvalidFileFormat = 321;  ///< read, but not a form
}  // namespace errc

/// The form's code, compiled and bound to the form loaded from file (not yet shown): its main
/// chunk and FORM_Load run. Null for a form without code. A code file that cannot be read fails
/// with PathFileAccess, code that does not compile with InvalidFileFormat, each with
/// "CODE:LINE: why" or the form's place of the reference.
std::shared_ptr<code::FormCode> attachCode(Form& form, const std::filesystem::path& file,
                                           code::Options options);

/// WizardControl and WizardPane: the classes a form file may use.
std::span<const host::ControlClass> formClasses();

/// Loads the form file into a new form of the host, filled but not yet opened (and not dirty).
/// A file that is not a form fails with a host::Error (InvalidFileFormat, or PathFileAccess
/// when it cannot be read) whose description is "path:line:column: why"; a control that
/// cannot be created fails with its own error, the description naming the file. beforeLoad
/// sees the empty form first, so that observers installed there see what loading does.
std::shared_ptr<Form> loadForm(Host& host, const std::filesystem::path& file, bool userMode,
                               QWidget* parent = nullptr,
                               const std::function<void(Form&)>& beforeLoad = {});

/// Writes the form back to the file, atomically: on failure the old file stays as it was and
/// the host::Error (PathFileAccess) says why.
void saveForm(Form& form, const std::filesystem::path& file,
              formfile::FileLayer& files = formfile::systemFiles(),
              const formfile::CaptureOptions& options = {});

}  // namespace tramvel::qt
