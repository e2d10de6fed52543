// Form files on the Qt host, through the form-file library.

#include "tramvel/qtapp/load.h"

#include <vector>

#include "tramvel/formfile/form_file.h"
#include "tramvel/formfile/loader.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/host/error.h"
#include "tramvel/pane/wizard_pane.h"
#include "tramvel/standard/form_classes.h"

namespace tramvel::qt {

// Brings form files and their code into Qt forms and writes forms back, turning the form-file and
// code libraries' exceptions into host errors with numbers from errc. loadForm parses the whole
// document before it creates a form, so a refused file creates none. attachCode works on a form
// whose codeFile is already set, and saveForm captures a form's present state.
std::span<const host::ControlClass> formClasses() { return tramvel::formClasses(); }

std::shared_ptr<code::FormCode> attachCode(Form& form, const std::filesystem::path& file,
                                           code::Options options) {
  if (form.codeFile.empty()) return nullptr;
  std::optional<formfile::CodeFile> source;
  try {
    source = formfile::readCode(file, form.codeFile);
  } catch (const formfile::FormError& e) {
    host::raise(errc::PathFileAccess, host::kRuntimeSource, e.what());
  }
  std::shared_ptr<code::FormCode> code;
  try {
    code = std::make_shared<code::FormCode>(source->text, source->name, std::move(options));
  } catch (const code::CompileError& e) {
    host::raise(errc::InvalidFileFormat, host::kRuntimeSource, e.what());
  }
  // Outside both try blocks, so an error thrown while attaching reaches the caller unconverted.
  code->attach(form);
  return code;
}

std::shared_ptr<Form> loadForm(Host& host, const std::filesystem::path& file, bool userMode,
                               QWidget* parent, const std::function<void(Form&)>& beforeLoad) {
  formfile::FormDocument doc;
  try {
    doc = formfile::readForm(file, formClasses());
  } catch (const formfile::FormError& e) {
    // An error with a position means the text was read but refused (321); one without gives 75.
    host::raise(e.at() ? errc::InvalidFileFormat : errc::PathFileAccess, host::kRuntimeSource,
                e.what());
  }
  auto form = host.createForm(doc.name, userMode, 1, parent);
  if (beforeLoad) beforeLoad(*form);
  try {
    formfile::loadForm(doc, *form);
  } catch (const host::Error& e) {
    // Number and source are kept; only the description gains the file's path.
    host::raise(e.number(), e.source(), file.string() + ": cannot load: " + e.description());
  }
  // What loading notified is the file's own state, not a change to save.
  form->dirty = false;
  return form;
}

void saveForm(Form& form, const std::filesystem::path& file, formfile::FileLayer& files,
              const formfile::CaptureOptions& options) {
  try {
    formfile::CaptureOptions where = options;
    // A bare name such as a.json has an empty parent_path, so the path is made absolute first.
    if (where.folder.empty()) where.folder = std::filesystem::absolute(file).parent_path();
    formfile::saveForm(file, form, where, files);
  } catch (const formfile::SaveError& e) {
    host::raise(errc::PathFileAccess, host::kRuntimeSource, e.what());
  }
}

}  // namespace tramvel::qt
