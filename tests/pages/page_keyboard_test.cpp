// Focus, tab order, access keys and whole-text selection on the pages.

#include "page_fixture.h"

namespace tramvel::testing {
namespace {

class PageKeyboard : public PageFixture {
 protected:
  void SetUp() override {
    WizardControl& w = addFrame("WizardControl1");
    // A fresh frame shows "1", where a whole selection is a single character. With 123 it is three
    // characters long, so it cannot be confused with a partial one.
    w.SetCurrentPaneIndex(123);
    page = open(ppWizardControl::pageClass(), {"WizardControl1"});
  }
  void expectWholeTextSelected(std::string_view name) {
    host::TextBox& t = text(name);
    EXPECT_EQ(t.SelStart(), 0) << name;
    // The length is counted in characters, as the selection is. The byte length of the text would
    // be too large as soon as it holds a letter outside ASCII.
    EXPECT_EQ(t.SelLength(), host::characterCount(t.Text())) << name;
  }
  // Keeps the session alive for the whole test, since the base fixture only points at it. As a
  // member of the derived class it is destroyed before the form it was opened on.
  std::unique_ptr<headless::PageSession> page;
};

TEST_F(PageKeyboard, PageFocusGoesToTheFirstFieldWithItsTextSelected) {
  // focus() returns an optional error, so false means that the focus was set.
  EXPECT_FALSE(page->focus());
  EXPECT_EQ(page->focusedField(), "txtCurrentPaneIndex");
  expectWholeTextSelected("txtCurrentPaneIndex");

  // Coming back to the page selects the whole text again.
  text("txtCurrentPaneIndex").SetSelStart(1);
  // The selection was moved to 1 just before, so a second focus() has to select again even though
  // the field already has the focus.
  EXPECT_FALSE(page->focus());
  expectWholeTextSelected("txtCurrentPaneIndex");
}

TEST_F(PageKeyboard, PaneFocusGoesToTheCaption) {
  addPane("WizardPane1");
  // SetUp's page stays open, but text() now looks at the pane page because this open came last.
  auto panePage = open(ppWizardPane::pageClass(), {"WizardPane1"});
  EXPECT_FALSE(panePage->focus());
  EXPECT_EQ(panePage->focusedField(), "txtCaption");
  expectWholeTextSelected("txtCaption");
}

TEST_F(PageKeyboard, TheSelectionCountsCharactersNotBytes) {
  addPane("WizardPane1")
      .SetCaption(
          "\xC3\x84"
          "bc");  // "Äbc": four bytes, three characters
  auto panePage = open(ppWizardPane::pageClass(), {"WizardPane1"});
  EXPECT_FALSE(panePage->focus());
  EXPECT_EQ(text("txtCaption").SelLength(), 3);
  // A start beyond the text is held at its end: 9 becomes 3, again counted in characters and not
  // in the four bytes.
  text("txtCaption").SetSelStart(9);
  EXPECT_EQ(text("txtCaption").SelStart(), 3);
}

// The style's option buttons are one stop, at the checked one.
TEST_F(PageKeyboard, TabVisitsTheFieldsInTabOrderSkippingLabels) {
  // Puts the focus on txtCurrentPaneIndex, the first field. The first tab() thus lands on
  // txtCancelCaption, and the sixteenth wraps round to where it began.
  ASSERT_FALSE(page->focus());
  const std::vector<std::string> expected = {"txtCancelCaption",
                                             "chkAutoSizeAtDesignTime",
                                             "chkBorderAtDesignTime",
                                             "chkUseWizardPanes",
                                             "optStyle[0]",
                                             "txtBackButtonCaption",
                                             "txtBackButtonPaneIndex",
                                             "chkBackButtonEnabled",
                                             "chkBackButtonVisible",
                                             "txtNextButtonCaption",
                                             "txtNextButtonPaneIndex",
                                             "chkNextButtonEnabled",
                                             "chkNextButtonVisible",
                                             "txtFinishCaption",
                                             "chkIsFinishPane",
                                             "txtCurrentPaneIndex"};
  std::vector<std::string> visited;
  for (size_t i = 0; i < expected.size(); ++i) {
    page->tab();
    visited.push_back(page->focusedField());
    // Only text boxes have a selection, and their names here begin with "txt". Calling text() for
    // a check box would throw.
    if (visited.back().rfind("txt", 0) == 0) expectWholeTextSelected(visited.back());
  }
  EXPECT_EQ(visited, expected);
  EXPECT_FALSE(page->changed());  // moving the focus edits nothing
}

struct KeyCase {
  char key;
  const char* focused;
  // What changed() must give after the key: true where the key also clicks the field, false where
  // it only moves the focus.
  bool togglesChanged;
};
// Names the key in failure messages, where the test library would otherwise print the raw bytes of
// the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << "Alt+" << c.key; }

class PageAccessKeys : public PageKeyboard, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PageAccessKeys, KeyFocusesItsField) {
  const KeyCase& c = GetParam();
  ASSERT_FALSE(page->focus());
  // The result tells whether the page knows the key, apart from whether anything was edited.
  EXPECT_TRUE(page->accessKey(c.key));
  EXPECT_EQ(page->focusedField(), c.focused);
  EXPECT_EQ(page->changed(), c.togglesChanged);
  if (std::string_view(c.focused).rfind("txt", 0) == 0) expectWholeTextSelected(c.focused);
}

// 'x' goes through a label, so it only moves the focus to txtNextButtonPaneIndex. 'o' clicks
// optStyle[1]; the frame starts with optStyle[0] chosen, so the choice moves and the page becomes
// changed.
INSTANTIATE_TEST_SUITE_P(
    Keys, PageAccessKeys,
    ::testing::Values(
        // A label's key focuses the field after it.
        KeyCase{'c', "txtCancelCaption", false}, KeyCase{'P', "txtBackButtonCaption", false},
        KeyCase{'t', "txtNextButtonCaption", false}, KeyCase{'x', "txtNextButtonPaneIndex", false},
        KeyCase{'n', "txtFinishCaption", false},
        // A field's own key focuses and clicks it.
        KeyCase{'u', "chkAutoSizeAtDesignTime", true}, KeyCase{'z', "chkUseWizardPanes", true},
        KeyCase{'o', "optStyle[1]", true}, KeyCase{'s', "chkNextButtonVisible", true},
        KeyCase{'F', "chkIsFinishPane", true}));

TEST_F(PageKeyboard, LabelKeyOfTheFocusedFieldKeepsItThere) {
  ASSERT_FALSE(page->focus());
  // Gives the field a state other than a fresh focus before its own label's key is pressed. The
  // key still counts as handled, although the focus has nowhere else to go.
  text("txtCurrentPaneIndex").SetSelStart(1);
  EXPECT_TRUE(page->accessKey('i'));
  EXPECT_EQ(page->focusedField(), "txtCurrentPaneIndex");
}

TEST_F(PageKeyboard, TheSharedKeyDCyclesWithoutClicking) {
  ASSERT_FALSE(page->focus());
  // Remembered for the comparison at the end: a click would flip the check box, and the page would
  // be changed as well.
  const int16_t before = check("chkNextButtonEnabled").Value();
  // The first press goes to the Back field through its label, the second to the check box, and the
  // third wraps round. A key with two holders only moves the focus, unlike a key that belongs to
  // one check box.
  const std::vector<std::string> expected = {"txtBackButtonPaneIndex", "chkNextButtonEnabled",
                                             "txtBackButtonPaneIndex"};
  for (const std::string& field : expected) {
    EXPECT_TRUE(page->accessKey('d'));
    EXPECT_EQ(page->focusedField(), field);
  }
  EXPECT_EQ(check("chkNextButtonEnabled").Value(), before);
  EXPECT_FALSE(page->changed());
}

TEST_F(PageKeyboard, UnknownKeyDoesNothing) {
  ASSERT_FALSE(page->focus());
  EXPECT_FALSE(page->accessKey('q'));
  EXPECT_EQ(page->focusedField(), "txtCurrentPaneIndex");
}

TEST_F(PageKeyboard, RefusedFocusFailsThePageGotFocus) {
  // The fault is armed by page, widget and call, and has to be in place before focus() tries the
  // first field.
  host->faults.arm("ppWizardControl.txtCurrentPaneIndex.SetFocus", 5);
  EXPECT_TRUE(isError(page->focus(), 5, "headless"));
  // The refusal comes back as an error value, and no field is left with the focus, not even the
  // one that refused.
  EXPECT_EQ(page->focusedField(), "");
}

}  // namespace
}  // namespace tramvel::testing
