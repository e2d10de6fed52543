// Which label names which widget: the rule both hosts share, on the headless host's widgets.

#include <gtest/gtest.h>

#include "tramvel/headless/headless.h"
#include "tramvel/model/labels.h"

namespace tramvel {
namespace {

// Checks which label gives its text to which widget, and how a caption's ampersand turns into an
// access key. A label names the widget that directly follows it in the tab order, provided that
// widget is not a label and has no caption of its own. The second test needs no widgets: it feeds
// captions to the two mnemonic functions and compares the text and the key.
TEST(Labels, ALabelNamesTheNextWidgetInTabOrderThatHasNoCaption) {
  auto host = headless::Host::create();
  headless::WidgetSet set(host, "page");
  // Created out of order: the tab order, not creation, decides.
  auto txtName = set.CreateTextBox("txtName");
  auto lblName = set.CreateLabel("lblName");
  auto chkAgree = set.CreateCheckBox("chkAgree");
  auto lblAgree = set.CreateLabel("lblAgree");
  auto chkBare = set.CreateCheckBox("chkBare");
  auto lblBare = set.CreateLabel("lblBare");
  auto lblFirst = set.CreateLabel("lblFirst");
  auto lblSecond = set.CreateLabel("lblSecond");
  auto txtLast = set.CreateTextBox("txtLast");
  auto lblHidden = set.CreateLabel("lblHidden");  // no place in the tab order
  auto txtLoose = set.CreateTextBox("txtLoose");
  chkAgree->SetCaption("I &agree");
  int tab = 0;
  // Spelling out the list type lets labels, boxes and check boxes convert to one base pointer. The
  // indexes run from 0 to 9 in this order, and lblHidden is left out on purpose.
  for (host::BoxWidget* w : std::initializer_list<host::BoxWidget*>{
           lblName.get(), txtName.get(), lblAgree.get(), chkAgree.get(), lblBare.get(),
           chkBare.get(), lblFirst.get(), lblSecond.get(), txtLast.get(), txtLoose.get()})
    w->SetTabIndex(tab++);

  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& p : model::labelledWidgets(set))
    pairs.emplace_back(p.label->Name(), p.widget->Name());
  // lblAgree is missing because chkAgree has its own caption, and lblFirst because another label
  // follows it. txtLoose comes after a text box, so it gets no label.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"lblName", "txtName"}, {"lblBare", "chkBare"}, {"lblSecond", "txtLast"}};
  EXPECT_EQ(pairs, expected);
}

TEST(Labels, MnemonicsAreReadOffTheCaption) {
  struct Case {
    const char* caption;
    const char* spoken;
    // A string rather than a char, since a letter such as Ä takes more than one byte in UTF-8.
    const char* key;
  };
  // A doubled ampersand stands for a literal one and gives no key, and one at the very end stays
  // as text.
  const Case cases[] = {
      {"&Caption:", "Caption:", "C"},
      {"Pane&Index:", "PaneIndex:", "I"},
      {"Rock && &Roll", "Rock & Roll", "R"},
      {"No key", "No key", ""},
      {"Trailing &", "Trailing &", ""},
      {"&Ärger", "Ärger", "Ä"},
      {"&&", "&", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(model::stripMnemonic(c.caption), c.spoken) << c.caption;
    EXPECT_EQ(model::mnemonicOf(c.caption), c.key) << c.caption;
  }
}

}  // namespace
}  // namespace tramvel
