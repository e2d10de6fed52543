/*
 * Loads a form file onto a fresh headless host and, as a separate step, binds its code.
 * loadHeadless collects the result in a LoadedForm, which codeWarning and attachCode then read.
 */
#include "play/headless_form.h"

#include <vector>

#include "tramvel/frame/wizard_control.h"
#include "tramvel/pane/wizard_pane.h"
#include "tramvel/standard/form_classes.h"

namespace tramvel::play {

std::span<const host::ControlClass> libraryClasses() { return tramvel::formClasses(); }

LoadedForm loadHeadless(const std::filesystem::path& path, bool userMode,
                        const std::function<void(headless::Form&)>& beforeLoad) {
  formfile::FormDocument doc = formfile::readForm(path, libraryClasses());
  LoadedForm out;
  // A code file that cannot be read does not stop the load: the error is kept for codeWarning.
  // Errors of readForm, outside the try, do reach the caller.
  try {
    out.code = formfile::readCode(path, doc);
  } catch (const formfile::FormError& e) {
    out.codeError = e;
  }
  out.host = headless::Host::create();
  out.form = out.host->createForm(doc.name, userMode);
  if (beforeLoad) beforeLoad(*out.form);
  out.skipped = formfile::loadForm(doc, *out.form);
  return out;
}

std::optional<std::string> codeWarning(const LoadedForm& loaded) {
  if (!loaded.codeError) return std::nullopt;
  const formfile::FormError& e = *loaded.codeError;
  std::string where = e.path().string();
  // The place is added just when the error has one; otherwise the path stands alone.
  if (e.at()) where += ":" + std::to_string(e.at()->line) + ":" + std::to_string(e.at()->column);
  return where + ": warning: " + e.message() + "; the form runs without its code";
}

std::unique_ptr<code::FormCode> attachCode(const LoadedForm& loaded, code::Options options) {
  // Also the case when reading the code failed, so null does not by itself mean that the form
  // names no code.
  if (!loaded.code) return nullptr;
  auto code =
      std::make_unique<code::FormCode>(loaded.code->text, loaded.code->name, std::move(options));
  code->attach(*loaded.form);
  return code;
}

}  // namespace tramvel::play
