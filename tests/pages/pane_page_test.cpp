// ppWizardPane: fill from the first selected pane, apply every field back to it.

#include <algorithm>

#include "page_fixture.h"

namespace tramvel::testing {
namespace {

using host::False;
using host::True;

class PanePage : public PageFixture {
 protected:
  // The flags are set in opposite pairs: Back is disabled but visible, Next enabled but hidden. A
  // fill or apply that mixes up two of them is therefore noticed. PaneIndex is left alone, so the
  // pane keeps the number it got when it was added.
  WizardPane& distinctPane(const std::string& name) {
    WizardPane& p = addPane(name);
    p.SetCaption("Welcome \"home\"");
    p.SetAutoSizeAtDesignTime(True);
    p.SetBorderAtDesignTime(False);
    p.SetStyle(1);
    p.SetBackButtonPaneIndex(-3);
    p.SetBackButtonEnabled(False);
    p.SetBackButtonVisible(True);
    p.SetNextButtonPaneIndex(8);
    p.SetNextButtonEnabled(True);
    p.SetNextButtonVisible(False);
    p.SetIsFinishPane(True);
    return p;
  }

  // The pane's own setters notify on every write; PaneIndex only when it is accepted.
  static std::vector<std::string> writes(const std::string& pane, bool paneIndexAccepted) {
    std::vector<std::string> v;
    // The order of this list is the order in which apply must write.
    // StoredStyleTwoStopsFillAfterTheDesignTimeFlags shows the fill keeping Style after the two
    // design-time flags as well.
    for (const char* p :
         {"Caption", "PaneIndex", "AutoSizeAtDesignTime", "BorderAtDesignTime", "Style",
          "BackButtonPaneIndex", "BackButtonEnabled", "BackButtonVisible", "NextButtonPaneIndex",
          "NextButtonEnabled", "NextButtonVisible", "IsFinishPane"}) {
      // A refused index leaves eleven notices instead of twelve, with the others in the same
      // order.
      if (std::string_view(p) == "PaneIndex" && !paneIndexAccepted) continue;
      v.push_back(pane + "." + p);
    }
    return v;
  }
};

TEST_F(PanePage, FillShowsTheFirstSelectedPane) {
  distinctPane("WizardPane1");
  addPane("WizardPane2");
  // The order of the names decides: the first one fills the page, and the second has values of its
  // own that must not show.
  auto page = open(ppWizardPane::pageClass(), {"WizardPane1", "WizardPane2"});

  // The fill happens while the page opens, so its error, if there is one, is kept in the session
  // and asked for here.
  EXPECT_FALSE(page->fillFailure());
  EXPECT_EQ(text("txtCaption").Text(), "Welcome \"home\"");
  EXPECT_EQ(text("txtPaneIndex").Text(), "1");
  EXPECT_EQ(check("chkAutoSizeAtDesignTime").Value(), 1);
  EXPECT_EQ(check("chkBorderAtDesignTime").Value(), 0);
  EXPECT_EQ(option("optStyle[1]").Value(), True);
  EXPECT_EQ(text("txtBackButtonPaneIndex").Text(), "-3");
  EXPECT_EQ(check("chkBackButtonEnabled").Value(), 0);
  EXPECT_EQ(check("chkBackButtonVisible").Value(), 1);
  EXPECT_EQ(text("txtNextButtonPaneIndex").Text(), "8");
  EXPECT_EQ(check("chkNextButtonEnabled").Value(), 1);
  EXPECT_EQ(check("chkNextButtonVisible").Value(), 0);
  EXPECT_EQ(check("chkIsFinishPane").Value(), 1);
  // Filling sets the widgets much as an edit would, yet a completed fill must leave the page
  // unchanged.
  EXPECT_FALSE(page->changed());
}

TEST_F(PanePage, ApplyChangesTheFirstPaneAloneInOrder) {
  WizardPane& first = addPane("WizardPane1");
  // The second pane gets distinct values, so anything written to it by mistake would show in its
  // properties as well as in the notices.
  WizardPane& second = distinctPane("WizardPane2");
  auto page = open(ppWizardPane::pageClass(), {"WizardPane1", "WizardPane2"});
  page->setField("txtCaption", "Step one");
  page->setField("txtPaneIndex", "5");
  // The setters used in the set-up notify too. Without this, their notices would come before those
  // of apply.
  form->notices.clear();

  EXPECT_FALSE(page->apply());

  // Only two fields were edited, but apply writes the whole page, so the pane reports all twelve
  // properties.
  EXPECT_EQ(form->notices, writes("WizardPane1", true));
  EXPECT_EQ(first.Caption(), "Step one");
  EXPECT_EQ(first.PaneIndex(), 5);
  EXPECT_EQ(second.Caption(), "Welcome \"home\"");
  EXPECT_EQ(second.PaneIndex(), 2);
  EXPECT_EQ(text("txtPaneIndex").Text(), "5");
  EXPECT_FALSE(page->changed());
}

TEST_F(PanePage, RefusedPaneIndexIsSkippedAndShownAsThePaneHoldsIt) {
  WizardPane& first = addPane("WizardPane1");
  addPane("WizardPane2");
  auto page = open(ppWizardPane::pageClass(), {"WizardPane1"});
  // The field takes any text. The duplicate is noticed only when apply hands the number to the
  // pane, which refuses it.
  page->setField("txtPaneIndex", "2");  // WizardPane2 holds it
  page->setField("txtCaption", "Still written");
  page->setField("chkIsFinishPane", "1");
  form->notices.clear();

  // A refused index is not a failed apply: no error comes back, and the fields after it are still
  // written.
  EXPECT_FALSE(page->apply());

  EXPECT_EQ(first.PaneIndex(), 1);
  // The typed 2 is replaced by the pane's real index, so after apply the page does not show a
  // value that was never stored.
  EXPECT_EQ(text("txtPaneIndex").Text(), "1");
  EXPECT_EQ(first.Caption(), "Still written");
  EXPECT_EQ(first.IsFinishPane(), True);
  EXPECT_EQ(form->notices, writes("WizardPane1", false));
  EXPECT_FALSE(page->changed());
}

// The pair holds the typed text and the number it must become. No number means that the text does
// not convert and the property must keep its old value.
class PaneIndexTexts
    : public PanePage,
      public ::testing::WithParamInterface<std::pair<const char*, std::optional<int32_t>>> {};

TEST_P(PaneIndexTexts, NextButtonPaneIndexIsWrittenOnlyWhenTheTextConverts) {
  const auto& [input, converted] = GetParam();
  WizardPane& p = addPane("WizardPane1");
  // 6 is neither a fresh first pane's default of 2 nor a result of any text below, so a skipped
  // write can be told from a reset one.
  p.SetNextButtonPaneIndex(6);
  auto page = open(ppWizardPane::pageClass(), {"WizardPane1"});
  page->setField("txtNextButtonPaneIndex", input);
  // This property is written after the index, so it shows that apply goes on past a text that does
  // not convert.
  page->setField("chkNextButtonVisible", "0");

  EXPECT_FALSE(page->apply());

  EXPECT_EQ(p.NextButtonPaneIndex(), converted.value_or(6));
  // The field is refreshed from the pane: " 12 " comes back as "12", and "letters" as "6".
  EXPECT_EQ(text("txtNextButtonPaneIndex").Text(), std::to_string(converted.value_or(6)));
  EXPECT_EQ(p.NextButtonVisible(), False);
  EXPECT_FALSE(page->changed());
}

// The two ends of the 32-bit range are accepted, and 2147483648, one above the top, is not. Blanks
// around a number are ignored, but an empty text is no number and does not count as 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, PaneIndexTexts,
    ::testing::Values(std::pair<const char*, std::optional<int32_t>>{"-3", -3},
                      std::pair<const char*, std::optional<int32_t>>{"2147483647", 2147483647},
                      std::pair<const char*, std::optional<int32_t>>{"-2147483648", INT32_MIN},
                      std::pair<const char*, std::optional<int32_t>>{" 12 ", 12},
                      std::pair<const char*, std::optional<int32_t>>{"letters", std::nullopt},
                      std::pair<const char*, std::optional<int32_t>>{"", std::nullopt},
                      std::pair<const char*, std::optional<int32_t>>{"2147483648", std::nullopt},
                      std::pair<const char*, std::optional<int32_t>>{"99999999999", std::nullopt}));

TEST_F(PanePage, StyleRoundTrip) {
  WizardPane& p = addPane("WizardPane1");
  p.SetStyle(1);
  auto page = open(ppWizardPane::pageClass(), {"WizardPane1"});
  EXPECT_EQ(option("optStyle[1]").Value(), True);
  // Going from 1 to 0 matters: 0 must be written as a real style and not be taken for "nothing
  // chosen".
  page->setField("optStyle[0]", "True");
  EXPECT_FALSE(page->apply());
  EXPECT_EQ(p.Style(), 0);
}

TEST_F(PanePage, StoredStyleTwoStopsFillAfterTheDesignTimeFlags) {
  distinctPane("WizardPane1");
  WizardPane& odd = addPane("WizardPane2");
  odd.SetCaption("Odd");
  odd.SetAutoSizeAtDesignTime(False);
  // The pane stores a 2 without complaint, but the page has only optStyle[0] and optStyle[1] to
  // show it with.
  odd.SetStyle(2);
  auto page = open(ppWizardPane::pageClass(), {"WizardPane1"});

  // Changes the selection of the open page, so widgets that the new fill does not reach still show
  // WizardPane1.
  auto failure = page->select({form->control("WizardPane2")});

  EXPECT_TRUE(isError(failure, 340, "ppWizardPane"));
  EXPECT_EQ(text("txtCaption").Text(), "Odd");
  EXPECT_EQ(text("txtPaneIndex").Text(), "2");
  EXPECT_EQ(check("chkAutoSizeAtDesignTime").Value(), 0);
  // Already the second pane's value, since WizardPane1 has False here. The fill thus got through
  // both design-time flags before it stopped at the style.
  EXPECT_EQ(check("chkBorderAtDesignTime").Value(), 1);
  // From here on the values are those of WizardPane1: -3, 8 and a finish page.
  EXPECT_EQ(text("txtBackButtonPaneIndex").Text(), "-3");
  EXPECT_EQ(text("txtNextButtonPaneIndex").Text(), "8");
  EXPECT_EQ(check("chkIsFinishPane").Value(), 1);
  // A fill that completes leaves Changed False. This one broke off after it had altered widgets,
  // so the page counts as changed.
  EXPECT_TRUE(page->changed());
}

TEST_F(PanePage, TypingOneCharacterAfterFillMarksThePageChanged) {
  addPane("WizardPane1");
  auto page = open(ppWizardPane::pageClass(), {"WizardPane1"});
  ASSERT_FALSE(page->changed());
  page->setField("txtCaption", text("txtCaption").Text() + "x");
  EXPECT_TRUE(page->changed());
}

}  // namespace
}  // namespace tramvel::testing
