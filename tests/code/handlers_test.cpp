// The handlers a code file declares, read from its text, and those that nothing calls.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/wizard_fixture.h"
#include "tramvel/code/form_code.h"
#include "tramvel/standard/standard.h"

namespace tramvel {
namespace {

using ::testing::ElementsAre;

// Gives each declaration as name:line, for example b:3, so that a single list checks both.
std::vector<std::string> names(std::string_view source) {
  std::vector<std::string> out;
  for (const code::Declared& d : code::declaredFunctions(source))
    out.push_back(d.name + ":" + std::to_string(d.line));
  return out;
}

TEST(DeclaredFunctions, AreTheGlobalFunctionsAtTheStartOfALineOutsideCommentsAndStrings) {
  EXPECT_THAT(names("function a_Click(e)\nend\n  b = function() end\nlocal function c() end\n"
                    "local d = function() end\nx = 1 function e() end\n"),
              ElementsAre("a_Click:1", "b:3"));
  EXPECT_THAT(names("--[[\nfunction hidden()\n]]\ns = [==[\nfunction alsoHidden()\n]==]\n"
                    "-- function comment()\nt = \"function str()\"\nfunction shown()\nend\n"),
              ElementsAre("shown:9"));
  // A comparison is no assignment, and a function stored in a table is no global.
  EXPECT_THAT(names("if x == function_y then end\nfunction t.method() end\n"), ElementsAre());
}

TEST(CheckHandlers, WarnsOfAControlThatIsNotThereAndOfAnEventThatItsClassDoesNotRaise) {
  testing::WizardForm w(testing::Panes{2});
  // The name itself holds an underscore, so chk_docs_Click must be read as chk_docs and Click.
  w.form->AddControl(standard::CheckBox::controlClass(), "chk_docs")->InitProperties();
  auto warnings = code::checkHandlers(R"(function WizardPane1_Validate(e) end
function chk_docs_Click() end
function chkDocz_Click() end
function WizardPane2_Clack(e) end
function frmWizard_Load() end
function frmWizard_Unload() end
function format_summary() end
)",
                                      *w.form);
  std::vector<std::string> lines;
  for (const auto& x : warnings)
    lines.push_back(std::to_string(x.line) + " " + x.function + ": " + x.message);
  EXPECT_THAT(
      lines,
      ElementsAre("3 chkDocz_Click: no control named chkDocz on the form: nothing calls "
                  "this handler",
                  "4 WizardPane2_Clack: WizardPane2 (a WizardPane) has no event Clack: "
                  "nothing calls this handler",
                  "6 frmWizard_Unload: the form frmWizard has no event Unload: nothing calls "
                  "this handler"));
}

}  // namespace
}  // namespace tramvel
