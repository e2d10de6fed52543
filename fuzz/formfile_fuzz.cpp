// The form-file reader on raw bytes. Its direct reader takes nothing that the tree reader
// refuses, and reads what it takes as the tree reader does. Whatever the reader takes must load
// onto a headless form, and what that form saves must read back; from the second save on,
// saving is a stable point. Both saves, through a document and straight from the form, write
// the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/support/form_document.h"
#include "tramvel/formfile/form_file.h"
#include "tramvel/formfile/form_reader_p.h"
#include "tramvel/formfile/loader.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/headless/headless.h"
#include "tramvel/pane/wizard_pane.h"
#include "tramvel/standard/form_classes.h"

namespace {

using namespace tramvel;

const host::ControlClass kClasses[] = {WizardControl::controlClass(), WizardPane::controlClass()};
// A folder that does not exist: picture files resolve to "not found" without touching the disk.
constexpr std::string_view kPath = "/nonexistent-tramvel-fuzz/fuzz.form.json";

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
  std::abort();
}

// Loads the document at run or design time and gives back what the form then saves.
std::string loadAndSave(formfile::FormDocument doc, bool userMode) {
  auto host = headless::Host::create();
  auto form = host->createForm(doc.name, userMode);
  try {
    formfile::loadForm(doc, *form);
  } catch (const host::Error&) {
    return {};  // a control that cannot be created is reported, not a fault of the reader
  }
  std::string text;
  try {
    text = formfile::formatForm(formfile::captureForm(*form));
  } catch (const formfile::SaveError& e) {
    fail("a form that loaded cannot be saved", e.what());
  }
  // A save straight from the form writes the same bytes.
  if (formfile::saveText(*form) != text) fail("a save straight from the form differs", text);
  return text;
}

// With every class a form may hold, so that declared settings are checked too.
void compareReaders(std::string_view text) {
  auto direct = formfile::readFormDirect(text, kPath, formClasses(), formfile::systemFiles());
  formfile::FormDocument tree;
  try {
    tree = formfile::readFormTree(text, kPath, formClasses(), formfile::systemFiles());
  } catch (const formfile::FormError& e) {
    if (direct) fail("the direct reader takes a file that the tree reader refuses", e.what());
    return;
  }
  if (!direct) return;
  std::string a = testing::describeDocument(*direct), b = testing::describeDocument(tree);
  if (a != b) fail("the two readers read different documents", a + "\n----\n" + b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  compareReaders(text);
  formfile::FormDocument doc;
  try {
    doc = formfile::parseForm(text, kPath, kClasses);
  } catch (const formfile::FormError& e) {
    if (!e.at() || e.path() != kPath) fail("a refusal without its place", e.what());
    return 0;
  }
  for (bool userMode : {true, false}) {
    std::string first = loadAndSave(doc, userMode);
    if (first.empty()) continue;
    formfile::FormDocument again;
    try {
      again = formfile::parseForm(first, kPath, kClasses);
    } catch (const formfile::FormError& e) {
      fail("a saved form does not read back", std::string(e.what()) + "\n" + first);
    }
    std::string second = loadAndSave(again, userMode);
    std::string third = loadAndSave(formfile::parseForm(second, kPath, kClasses), userMode);
    if (second != third) fail("saving is not stable", second + "\n----\n" + third);
  }
  return 0;
}
