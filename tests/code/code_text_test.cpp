// A form's code edited as text: the handler a control opens at, the empty handler written
// when it is missing, and handlers renamed with their control.

#include <gtest/gtest.h>

#include <array>

#include "tramvel/code/code_text.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/pane/wizard_pane.h"
#include "tramvel/standard/standard.h"

namespace tramvel {
namespace {

TEST(DefaultEvent, IsTheEventADeveloperUsuallyHandlesForEachClass) {
  using namespace standard;
  const std::pair<const host::ClassInfo*, std::string_view> cases[] = {
      {CommandButton::controlClass().info, "Click"},
      {CheckBox::controlClass().info, "Click"},
      {OptionButton::controlClass().info, "Click"},
      {TextBox::controlClass().info, "Change"},
      {ComboBox::controlClass().info, "Change"},
      {ListBox::controlClass().info, "Click"},
      {&WizardPane::classInfo(), "Validate"},
      {&WizardControl::classInfo(), "BeforePaneChange"},
      {nullptr, "Load"},
  };
  for (const auto& [cls, event] : cases)
    EXPECT_EQ(code::defaultEvent(cls), event) << (cls ? cls->name : "the form");
}

TEST(OpenHandler, WritesTheEmptyHandlerAtTheEndWhenItIsMissing) {
  struct Case {
    std::string_view source, text;
  };
  const Case cases[] = {
      {"", "function txtFolder_Change(e)\nend\n"},
      {"x = 1", "x = 1\n\nfunction txtFolder_Change(e)\nend\n"},
      {"x = 1\n", "x = 1\n\nfunction txtFolder_Change(e)\nend\n"},
      // Only a definition at the start of a line counts, not a mention in a comment or string.
      {"-- function txtFolder_Change(e)\ns = 'function txtFolder_Change(e)'\n",
       "-- function txtFolder_Change(e)\ns = 'function txtFolder_Change(e)'\n\n"
       "function txtFolder_Change(e)\nend\n"},
  };
  for (const Case& c : cases) {
    code::HandlerPlace p = code::openHandler(c.source, "txtFolder_Change");
    EXPECT_TRUE(p.added);
    EXPECT_EQ(p.text, c.text);
    // The cursor stands right after the handler's parameters.
    EXPECT_EQ(p.text.substr(0, p.cursor), p.text.substr(0, p.text.rfind("(e)") + 3));
  }
}

TEST(OpenHandler, FindsAnExistingHandlerAndLeavesTheCodeAsItIs) {
  const std::string source =
      "local n = 0\n\nfunction chkDocs_Click()\n  n = n + 1\nend\n"
      "txtFolder_Change = function(e)\nend";
  code::HandlerPlace click = code::openHandler(source, "chkDocs_Click");
  EXPECT_FALSE(click.added);
  EXPECT_EQ(click.text, source);
  EXPECT_EQ(source.substr(0, click.cursor), "local n = 0\n\nfunction chkDocs_Click()");
  code::HandlerPlace change = code::openHandler(source, "txtFolder_Change");
  EXPECT_FALSE(change.added);
  EXPECT_TRUE(source.substr(0, change.cursor).ends_with("txtFolder_Change = function(e)"));
}

TEST(RenameHandlers, RenamesTheControlsHandlersOnlyAndLeavesStringsCommentsAndOtherNames) {
  constexpr std::array<std::string_view, 3> events = {"Click", "DblClick", "GotFocus"};
  struct Case {
    std::string_view source, renamed;
  };
  const Case cases[] = {
      {"function chk_Click(e)\nend\n", "function box_Click(e)\nend\n"},
      {"chk_DblClick = function() chk_Click() end", "box_DblClick = function() box_Click() end"},
      // Another control's handlers, names that only contain the old one, events it lacks.
      {"function mychk_Click() end function chkX_Click() end function chk_Clack() end "
       "function chk_Click2() end function chk_docs_Click() end",
       "function mychk_Click() end function chkX_Click() end function chk_Clack() end "
       "function chk_Click2() end function chk_docs_Click() end"},
      // Texts, comments and fields of a table are not handlers.
      {"s = \"chk_Click\" .. 'chk_Click' .. [[chk_Click]] -- chk_Click\n--[==[ chk_Click ]==]\n"
       "t.chk_Click = 1 t:chk_Click() x = s .. chk_Click",
       "s = \"chk_Click\" .. 'chk_Click' .. [[chk_Click]] -- chk_Click\n--[==[ chk_Click ]==]\n"
       "t.chk_Click = 1 t:chk_Click() x = s .. box_Click"},
      {"s = 'it\\'s chk_Click' f = 1e5 chk_GotFocus()",
       "s = 'it\\'s chk_Click' f = 1e5 box_GotFocus()"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(code::renameHandlers(c.source, "chk", "box", events), c.renamed) << c.source;
}

}  // namespace
}  // namespace tramvel
