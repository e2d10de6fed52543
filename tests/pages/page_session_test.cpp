// The driver's session: edits as a developer makes them, and the printed lines.

#include "page_fixture.h"

namespace tramvel::testing {
namespace {

class PageSessionTest : public PageFixture {};

TEST_F(PageSessionTest, LinesListEveryFieldInTabOrderThenChanged) {
  WizardControl& w = addFrame("WizardControl1");
  // Holds a quote and a backslash, so the second expected line also shows the escaping: each of
  // them gets a backslash in front.
  w.SetCancelCaption(R"(say "hi" \ bye)");
  auto page = open(ppWizardControl::pageClass(), {"WizardControl1"});

  // Text is quoted, a check box prints 0 or 1 and an option button True or False. Both option
  // buttons get a line, although they are a single tab stop. Labels and lines get none, and
  // Changed closes the list.
  const std::vector<std::string> expected = {
      R"(ppWizardControl.txtCurrentPaneIndex = "1")",
      R"(ppWizardControl.txtCancelCaption = "say \"hi\" \\ bye")",
      "ppWizardControl.chkAutoSizeAtDesignTime = 1",
      "ppWizardControl.chkBorderAtDesignTime = 1",
      "ppWizardControl.chkUseWizardPanes = 1",
      "ppWizardControl.optStyle[0] = True",
      "ppWizardControl.optStyle[1] = False",
      R"(ppWizardControl.txtBackButtonCaption = "< &Back")",
      R"(ppWizardControl.txtBackButtonPaneIndex = "0")",
      "ppWizardControl.chkBackButtonEnabled = 1",
      "ppWizardControl.chkBackButtonVisible = 1",
      R"(ppWizardControl.txtNextButtonCaption = "&Next >")",
      R"(ppWizardControl.txtNextButtonPaneIndex = "2")",
      "ppWizardControl.chkNextButtonEnabled = 1",
      "ppWizardControl.chkNextButtonVisible = 1",
      R"(ppWizardControl.txtFinishCaption = "&Finish")",
      "ppWizardControl.chkIsFinishPane = 0",
      "ppWizardControl.Changed = False"};
  EXPECT_EQ(page->lines(), expected);
}

TEST_F(PageSessionTest, EditsRaiseChangedAsAUserEditDoes) {
  addFrame("WizardControl1");
  struct Edit {
    const char* field;
    const char* value;
    const char* shown;
  };
  for (const Edit& e : {Edit{"txtCancelCaption", "Halt", "\"Halt\""},
                        Edit{"chkIsFinishPane", "1", "1"}, Edit{"optStyle[1]", "True", "True"}}) {
    // A new page for each edit, so Changed starts as False each time. Nothing is applied, so the
    // frame keeps its values for the next opening.
    auto page = open(ppWizardControl::pageClass(), {"WizardControl1"});
    page->setField(e.field, e.value);
    EXPECT_TRUE(page->changed()) << e.field;
    for (const auto& f : page->fields())
      if (f.name == e.field) {
        // The shown value is in the printed form, so text comes back with quotes: Halt becomes
        // "Halt".
        EXPECT_EQ(f.value, e.shown);
      }
  }
  auto page = open(ppWizardControl::pageClass(), {"WizardControl1"});
  // The word is taken in lower case as well. Choosing one button has to clear the other, which the
  // next line checks.
  page->setField("optStyle[1]", "true");
  EXPECT_EQ(option("optStyle[0]").Value(), host::False);
}

TEST_F(PageSessionTest, RefusedEditsLeaveTheFieldAsItWas) {
  addFrame("WizardControl1");
  auto page = open(ppWizardControl::pageClass(), {"WizardControl1"});
  struct Bad {
    const char* field;
    const char* value;
    int32_t number;
  };
  // Labels and lines are widgets but not editable fields, so they get the same error as an unknown
  // name. A check box takes neither 2 nor a word. An option button cannot be set to False; it is
  // cleared by choosing the other one.
  for (const Bad& b : {Bad{"txtNoSuchField", "1", host::errc::NoSuchMember},
                       Bad{"lblStyle", "x", host::errc::NoSuchMember},
                       Bad{"Line1[0]", "x", host::errc::NoSuchMember},
                       Bad{"chkIsFinishPane", "2", host::errc::InvalidPropertyValue},
                       Bad{"chkIsFinishPane", "yes", host::errc::InvalidPropertyValue},
                       Bad{"optStyle[0]", "False", host::errc::InvalidPropertyValue}}) {
    try {
      page->setField(b.field, b.value);
      // Reached only when setField did not throw. It records the failure without leaving the loop,
      // so the remaining cases still run.
      ADD_FAILURE() << b.field << " took " << b.value;
    } catch (const host::Error& e) {
      EXPECT_EQ(e.number(), b.number) << b.field;
      EXPECT_EQ(e.source(), "headless");
    }
  }
  // The bad edits all went to the same page, so these three checks cover them together: no value
  // moved, and the page is still unchanged.
  EXPECT_EQ(check("chkIsFinishPane").Value(), 0);
  EXPECT_EQ(option("optStyle[0]").Value(), host::True);
  EXPECT_FALSE(page->changed());
}

TEST_F(PageSessionTest, UnknownControlNameIsRefused) {
  addFrame("WizardControl1");
  std::vector<std::string> names = {"WizardControl1", "Nobody"};
  try {
    // The names are resolved in the constructor, so the error leaves no session behind. One good
    // name does not help: "Nobody" comes second and still stops the opening.
    headless::PageSession s(*form, names, ppWizardControl::pageClass());
    ADD_FAILURE() << "opened";
  } catch (const host::Error& e) {
    EXPECT_EQ(e.number(), host::errc::NoSuchMember);
    EXPECT_EQ(e.source(), "headless");
  }
}

// Needs no form, because quote is static. The input a"b\c gains two backslashes, one before the
// quote and one before the backslash, while the ampersand passes through.
TEST(PageSessionQuote, EscapesQuoteAndBackslashOnly) {
  EXPECT_EQ(headless::PageSession::quote(""), R"("")");
  EXPECT_EQ(headless::PageSession::quote(R"(a"b\c)"), R"("a\"b\\c")");
  EXPECT_EQ(headless::PageSession::quote("&Next >"), R"("&Next >")");
}

}  // namespace
}  // namespace tramvel::testing
