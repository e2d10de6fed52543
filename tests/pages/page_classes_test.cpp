// The page classes, the pages each control offers, and the pages' widget tables.

#include <set>

#include "page_fixture.h"
#include "tramvel/pages/property_pages.h"

namespace tramvel::testing {
namespace {

TEST(PageClasses, DescribeThemselvesForTheRegistry) {
  struct Expected {
    // The entries refer to the class records instead of copying them.
    // EachControlOffersItsGeneralPageFirst compares the addresses of the same records, so
    // pageClass() has to hand out one lasting object for each class.
    const host::PageClass& cls;
    const char *name, *progId, *guid, *description, *iface, *ifaceGuid;
  };
  for (const Expected& e :
       {Expected{ppWizardControl::pageClass(), "ppWizardControl", "Tramvel.ppWizardControl",
                 "{478C25AF-6493-4151-9829-44FA90ACBA0A}", "Norbel WizardControl Property Page",
                 "_ppWizardControl", "{26D2BDDB-8F23-4CBB-AF01-9436C1181C66}"},
        Expected{ppWizardPane::pageClass(), "ppWizardPane", "Tramvel.ppWizardPane",
                 "{C8FD3975-4A8E-4F7F-B0BB-14E32A9D61EC}", "Norbel WizardPane Property Page",
                 "_ppWizardPane", "{D296A842-1B77-4012-A41A-859C76C5F828}"}}) {
    // The checks up to the design size read the static record alone. The page itself is created
    // only after them, so a wrong record shows up even if creation fails.
    const host::ClassInfo& c = *e.cls.info;
    EXPECT_EQ(c.name, e.name);
    EXPECT_EQ(c.progId, e.progId);
    EXPECT_EQ(c.guid, e.guid);
    EXPECT_EQ(c.kind, host::ClassKind::PropertyPage);
    EXPECT_EQ(c.description, e.description);
    EXPECT_EQ(c.helpContext, 0);
    // This has to be an ASSERT: the next three lines read through the pointer, and a null one
    // would crash the run instead of failing the test.
    ASSERT_NE(c.dispatch, nullptr);
    EXPECT_EQ(c.dispatch->name, e.iface);
    EXPECT_EQ(c.dispatch->guid, e.ifaceGuid);
    EXPECT_TRUE(c.dispatch->members.empty());
    EXPECT_EQ(c.events, nullptr);
    EXPECT_EQ(c.designWidth, 5925);
    EXPECT_EQ(c.designHeight, 3495);

    // Each page gets a host and a site of its own and is created without a session, so no control
    // is selected. Its type name and caption must therefore be right before a fill.
    auto site = std::make_shared<headless::PageSite>(headless::Host::create(), std::string(e.name));
    auto page = e.cls.create(site);
    EXPECT_EQ(page->TypeName(), e.name);
    EXPECT_EQ(page->Caption(), "General");
  }
}

TEST(PageClasses, EachControlOffersItsGeneralPageFirst) {
  using V = std::vector<std::string_view>;
  // Copies the range that propertyPagesOf returns into a vector, so that one comparison covers
  // both content and order, and a failure prints the whole list.
  auto list = [](std::string_view cls) {
    auto s = propertyPagesOf(cls);
    return V(s.begin(), s.end());
  };
  EXPECT_EQ(list("WizardControl"),
            (V{"ppWizardControl", "StandardColor", "StandardFont", "StandardPicture"}));
  EXPECT_EQ(list("WizardPane"),
            (V{"ppWizardPane", "StandardColor", "StandardFont", "StandardPicture"}));
  // A control without pages gives an empty list, and further down a null general page, not an
  // error.
  EXPECT_TRUE(list("Label").empty());
  EXPECT_EQ(generalPageOf("WizardControl"), &ppWizardControl::pageClass());
  EXPECT_EQ(generalPageOf("WizardPane"), &ppWizardPane::pageClass());
  // The standard pages appear in the lists by name, but this one has no page class to find. A
  // caller that walks a control's list must expect null for such a name.
  EXPECT_EQ(findPageClass("StandardFont"), nullptr);
  EXPECT_EQ(generalPageOf("Label"), nullptr);
}

// The tables: tab places 0..n-1 without gaps, lines without any, and every access key on a
// page used once, but for D, which the Back block's label and the Next block's check box share.
TEST(PageTables, TabOrderIsCompleteAndAccessKeysAreUniqueButD) {
  // Both containers start empty for each page, so a key may be used on both pages without counting
  // as a duplicate.
  for (auto fields : {ppWizardControl::fields(), ppWizardPane::fields()}) {
    std::vector<int> tabs;
    std::multiset<char> keys;
    for (const PageField& f : fields) {
      if (f.kind == FieldKind::Line) {
        // A line cannot take the focus, so it holds -1 and must stay out of the tab list, where it
        // would break the count from 0.
        EXPECT_EQ(f.tab, -1) << f.name;
        continue;
      }
      tabs.push_back(f.tab);
      // The access key is the character after the ampersand, lower-cased so that "&D" and "&d"
      // count as the same key. A caption without an ampersand adds no key.
      if (auto amp = f.caption.find('&'); amp != std::string_view::npos)
        keys.insert(static_cast<char>(std::tolower(f.caption[amp + 1])));
    }
    // Compares by position, so the table must also be written in tab order: places 0, 2, 1 have no
    // gap, yet fail at i = 1.
    for (size_t i = 0; i < tabs.size(); ++i) EXPECT_EQ(tabs[i], static_cast<int>(i));
    // Walking a multiset visits a doubled key twice, and count gives 2 both times. So D passes
    // with exactly two uses, while any other key fails as soon as it occurs again.
    for (char k : keys) EXPECT_EQ(keys.count(k), k == 'd' ? 2u : 1u) << k;
  }
}

class PageWidgets : public PageFixture {};

TEST_F(PageWidgets, ArePlacedAsDrawn) {
  addFrame("WizardControl1");
  auto page = open(ppWizardControl::pageClass(), {"WizardControl1"});
  host::TextBox& t = text("txtBackButtonPaneIndex");
  // The four numbers are compared as one vector, so a failure shows the whole rectangle instead of
  // one side of it.
  EXPECT_EQ((std::vector<float>{t.Left(), t.Top(), t.Width(), t.Height()}),
            (std::vector<float>{3075, 1815, 465, 285}));
  EXPECT_EQ(label("lblBackButtonPaneIndex").BackStyle(), 0);
  EXPECT_EQ(label("lblNextButtonPaneIndex").BackStyle(), 0);
  EXPECT_EQ(label("lblCancelCaption").BackStyle(), 1);
  // The ampersand stands before the last letter, which makes D this check box's key, the one that
  // the page uses twice.
  EXPECT_EQ(check("chkNextButtonEnabled").Caption(), "Enable&d");

  struct Groove {
    const char* name;
    float y;
    uint32_t colour;
  };
  for (const Groove& g :
       {Groove{"Line1[0]", 1680, 0x80000010}, Groove{"Line1[1]", 1695, 0x80000014},
        Groove{"Line1[2]", 2445, 0x80000010}, Groove{"Line1[3]", 2460, 0x80000014}}) {
    auto& line = widget<host::Line>(g.name);
    EXPECT_EQ((std::vector<float>{line.X1(), line.Y1(), line.X2(), line.Y2()}),
              (std::vector<float>{90, g.y, 5790, g.y}))
        << g.name;
    EXPECT_EQ(line.BorderColor(), g.colour) << g.name;
  }
}

TEST_F(PageWidgets, ANewPageHasWithPictureSelectedAndIsUnchanged) {
  // No session and no selection here, so the values below come from creating the page, not from
  // filling it with a pane.
  auto site = std::make_shared<headless::PageSite>(host, "ppWizardPane");
  auto page = ppWizardPane::create(site);
  auto* opt0 = dynamic_cast<host::OptionButton*>(site->widgets().find("optStyle[0]").get());
  auto* opt1 = dynamic_cast<host::OptionButton*>(site->widgets().find("optStyle[1]").get());
  ASSERT_TRUE(opt0 && opt1);
  EXPECT_EQ(opt0->Value(), host::True);
  EXPECT_EQ(opt1->Value(), host::False);
  // Creating the page selects an option button, and that must not count as an edit.
  EXPECT_EQ(site->Changed(), host::False);
  // Pins the size of the page's widget set, so a widget added to or removed from ppWizardPane has
  // to be reflected here.
  EXPECT_EQ(site->widgets().all().size(), 24u);
}

TEST_F(PageWidgets, APageFreedBeforeItsWidgetsLeavesThemHarmless) {
  auto site = std::make_shared<headless::PageSite>(host, "ppWizardControl");
  auto page = ppWizardControl::create(site);
  // The site still holds the widgets after the page is gone, so their change handling must not
  // reach into the freed page. The edit below still has to mark the site as changed.
  page.reset();
  auto* t = dynamic_cast<host::TextBox*>(site->widgets().find("txtCancelCaption").get());
  ASSERT_NE(t, nullptr);
  t->SetText("after");
  EXPECT_EQ(site->Changed(), host::True);
}

}  // namespace
}  // namespace tramvel::testing
