// One host contract, two hosts: the same expectations run against the headless and the Qt host.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include "tests/qt/conformance_hosts.h"
#include "tests/support/host_error.h"
#include "tramvel/headless/headless.h"
#include "tramvel/host/error.h"
#include "tramvel/qt/qt_host.h"
#include "tramvel/standard/standard.h"
#include "wizard_fixture.h"

namespace tramvel {
namespace {

using host::Variant;

// A control that records its resize notifications and what its surface said at each.
class Probe final : public host::UserControl {
 public:
  using UserControl::UserControl;
  // The statics are made once and last until the program ends. cls keeps a pointer to iface, so
  // iface is defined first.
  static const host::ClassInfo& info() {
    static const host::InterfaceInfo iface{
        "_Probe", "{00000000-0000-0000-0000-000000000001}", "", {}};
    // The last two numbers are the design size, 1200 by 900, which a new Probe's surface starts
    // with.
    static const host::ClassInfo cls{"Probe",
                                     "Tramvel.Probe",
                                     "{00000000-0000-0000-0000-000000000002}",
                                     host::ClassKind::Control,
                                     "",
                                     0,
                                     &iface,
                                     nullptr,
                                     1200,
                                     900};
    return cls;
  }
  static const host::ControlClass& controlClass() {
    static const host::ControlClass c{
        &info(), [](std::shared_ptr<host::Site> s) {
          // The site is moved into the constructor inherited from UserControl. The result goes out
          // as the base pointer, and addProbe casts it back.
          return std::shared_ptr<host::UserControl>(std::make_shared<Probe>(std::move(s)));
        }};
    return c;
  }
  const host::ClassInfo& Class() const override { return info(); }
  // Reads the width from inside the notification, so a test can see whether the surface already
  // has its new size. The hook runs last and may set a size itself, which leads back into this
  // method.
  void Resize() override {
    ++resizes;
    seenWidth = site().Surface().Width();
    if (onResize) onResize();
  }
  // Counts every notification, nested ones included.
  int resizes = 0;
  float seenWidth = 0;
  // Empty unless a test sets it. A hook that captures a test's locals by reference must not be
  // called after the test's body ends, as the Probe lives on with its form.
  std::function<void()> onResize;
};

// The fixture is made for one host adapter at a time, and the tests reach the host through h.
// Where the two hosts may differ, as in the source of their own refusals, a test asks the adapter
// instead of naming a value.
template <class H>
class HostConformance : public ::testing::Test {
 protected:
  // On the Qt side this drops the form and calls flushDeletes before the next test starts; the
  // headless adapter has nothing to do here.
  void TearDown() override { h.finish(); }
  // The static_cast is right because Probe's own factory makes the control. The form keeps the
  // control, so the reference is good as long as the form is.
  Probe& addProbe(host::FormHost& form, const std::string& name) {
    return static_cast<Probe&>(*form.AddControl(Probe::controlClass(), name));
  }
  // A text box on an open form, on Probe1, that writes its Change and KeyPress events to log;
  // onKey may change the key it is given.
  std::shared_ptr<host::TextBox> loggedTextBox(std::vector<std::string>& log,
                                               std::function<void(int16_t&)> onKey) {
    auto& form = h.make(true);
    addProbe(form, "Probe1");
    auto t = h.site("Probe1").CreateTextBox("txt");
    t->Move(0, 0, 2000, 315);
    // The form opens before the handlers are attached, so nothing that opening raises gets into
    // the log.
    form.Open();
    // The handlers take the box by plain pointer: it holds them.
    t->OnChange([&log, box = t.get()] { log.push_back("Change " + box->Text()); });
    // The key is logged before onKey sees it: the log holds what was typed, not what the handler
    // made of it.
    t->OnKeyPress([&log, onKey = std::move(onKey)](int16_t& key) {
      log.push_back("KeyPress " + std::to_string(key));
      onKey(key);
    });
    return t;
  }
  // GoogleTest makes a new fixture for each test, so no host or form is carried from one test to
  // the next.
  H h;
};

// Runs the suite once for each type in Hosts, with the names that HostNames gives. Inside a typed
// test the fixture's members need this->, because the base class depends on the type parameter.
TYPED_TEST_SUITE(HostConformance, test::Hosts, test::HostNames);

TYPED_TEST(HostConformance, SurfaceStartsAtDesignSizeAndResizesAtOnce) {
  auto& form = this->h.make(true);
  Probe& p = this->addProbe(form, "Probe1");
  host::Surface& s = this->h.site("Probe1").Surface();
  EXPECT_EQ(s.Width(), 1200);
  EXPECT_EQ(s.Height(), 900);

  s.SetWidth(3000);  // the notification arrives inside the call, with the new size
  EXPECT_EQ(p.resizes, 1);
  EXPECT_EQ(p.seenWidth, 3000);
  s.SetWidth(3000);  // the same size sends nothing
  EXPECT_EQ(p.resizes, 1);

  // A resize that sets the size again is nested in the outer one.
  int depth = 0, maxDepth = 0;
  // Setting the height to 2000 calls the hook at depth 1, which sets 1500 and so calls it again at
  // depth 2. There it sets nothing, and the nesting ends. When the outer call returns it must not
  // put 2000 back over the 1500.
  p.onResize = [&] {
    maxDepth = std::max(maxDepth, ++depth);
    if (depth == 1) s.SetHeight(1500);
    --depth;
  };
  s.SetHeight(2000);
  EXPECT_EQ(maxDepth, 2);
  EXPECT_EQ(s.Height(), 1500);

  EXPECT_HOST_ERROR([&] { s.SetWidth(-1); }(), host::errc::InvalidPropertyValue,
                    host::kRuntimeSource);
  // A refused value leaves the property as it was.
  EXPECT_EQ(s.Width(), 3000);
}

TYPED_TEST(HostConformance, SurfaceBorderAndRefusedValues) {
  auto& form = this->h.make(false);
  this->addProbe(form, "Probe1");
  host::Surface& s = this->h.site("Probe1").Surface();
  EXPECT_EQ(s.ScaleWidth(), 1200);
  s.SetBorderStyle(1);
  EXPECT_EQ(s.ScaleWidth(), 1200 - 30);  // one pixel a side at 96 DPI
  EXPECT_EQ(s.ScaleHeight(), 900 - 30);
  // set tries a value outside the property's range, read gets the property back as an int, and
  // kept is what it must still be after the refusal.
  struct Refusal {
    const char* what;
    std::function<void()> set;
    std::function<int()> read;
    int kept;
  };
  // BorderStyle keeps the 1 set above, while BackStyle 1 and PaletteMode 3 are what the surface
  // had without being set. The lambdas hold s by reference, so the table is good only within this
  // test.
  const Refusal cases[] = {
      {"BorderStyle", [&] { s.SetBorderStyle(2); }, [&] { return s.BorderStyle(); }, 1},
      {"BackStyle", [&] { s.SetBackStyle(-1); }, [&] { return s.BackStyle(); }, 1},
      {"PaletteMode", [&] { s.SetPaletteMode(6); }, [&] { return s.PaletteMode(); }, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_HOST_ERROR(c.set(), host::errc::InvalidPropertyValue, host::kRuntimeSource);
    EXPECT_EQ(c.read(), c.kept);
  }
  s.SetBackColor(0x000000FF);
  EXPECT_EQ(s.BackColor(), 0x000000FFu);
}

TYPED_TEST(HostConformance, PlaceControlIsQuietAndExtenderSpeaksContainerUnits) {
  auto& form = this->h.make(true, 15);  // a container that counts in pixels
  Probe& p = this->addProbe(form, "Probe1");
  form.PlaceControl("Probe1", 10, 20, 100, 50);
  // No notification yet, though the surface already has its new size. Placing and telling are two
  // steps: the control hears of its size from ResizeControl further down.
  EXPECT_EQ(p.resizes, 0);
  host::Site& site = this->h.site("Probe1");
  // 100 units of 15 twips make 1500 and 50 make 750. The surface counts in twips, while the
  // extender gives back the container's own units.
  EXPECT_EQ(site.Surface().Width(), 1500);
  EXPECT_EQ(site.Surface().Height(), 750);
  auto ext = site.Extender();
  EXPECT_EQ(ext->Left(), 10);
  EXPECT_EQ(ext->Top(), 20);
  EXPECT_EQ(ext->Width(), 100);
  EXPECT_EQ(ext->Height(), 50);
  form.ResizeControl("Probe1");
  EXPECT_EQ(p.resizes, 1);

  using M = host::ScaleMode;
  // 150 twips at 15 to the unit are 10 container units, and the way back gives 150. Between equal
  // modes the number stays as it is.
  EXPECT_EQ(site.ScaleX(150, M::Twips, M::ContainerPosition), 10);
  EXPECT_EQ(site.ScaleY(10, M::ContainerPosition, M::Twips), 150);
  EXPECT_EQ(site.ScaleX(150, M::Twips, M::Twips), 150);

  ext->SetLeft(30);
  // The typed members and the access by name must work on the same values, so what is written one
  // way is read the other way.
  EXPECT_EQ(ext->GetProperty("Left").toSingle(), 30);
  ext->PutProperty("Top", Variant::ofSingle(40));
  EXPECT_EQ(ext->Top(), 40);
  EXPECT_EQ(ext->GetProperty("Name").toString(), "Probe1");
  // A name that exists but cannot be written and a name that does not exist are refused with
  // different errors.
  EXPECT_HOST_ERROR([&] { ext->PutProperty("Name", Variant::ofString("x")); }(),
                    host::errc::PropertyReadOnly, host::kRuntimeSource);
  EXPECT_HOST_ERROR([&] { ext->GetProperty("NoSuchThing"); }(), host::errc::NoSuchMember,
                    host::kRuntimeSource);
  EXPECT_EQ(ext->TypeName(), "Probe");
  EXPECT_EQ(ext->Parent().get(), static_cast<host::Form*>(&form));
}

TYPED_TEST(HostConformance, ExtenderVisibilityAndZOrder) {
  auto& form = this->h.make(true);
  for (const char* n : {"A", "B", "C"}) this->addProbe(form, n);
  // The list runs from back to front, and a new control lands in front of the older ones.
  EXPECT_EQ(this->h.stacking(), (std::vector<std::string>{"A", "B", "C"}));
  // 0 brings a control to the front and 1 sends it to the back: A moves to the end of the list,
  // then C to its start.
  this->h.site("A").Extender()->ZOrder(0);
  EXPECT_EQ(this->h.stacking(), (std::vector<std::string>{"B", "C", "A"}));
  this->h.site("C").Extender()->ZOrder(1);
  EXPECT_EQ(this->h.stacking(), (std::vector<std::string>{"C", "B", "A"}));

  auto ext = this->h.site("B").Extender();
  EXPECT_EQ(ext->Visible(), host::True);
  ext->SetVisible(5);  // stored canonical
  EXPECT_EQ(ext->Visible(), host::True);
  ext->SetVisible(host::False);
  EXPECT_EQ(ext->GetProperty("Visible").toBoolean(), host::False);
  // The form's order does not follow the stacking.
  std::vector<std::string> order;
  for (const auto& e : form.Controls()) order.emplace_back(e->Name());
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C"}));
}

TYPED_TEST(HostConformance, WidgetsKeepWhatTheyWereGiven) {
  auto& form = this->h.make(true);
  this->addProbe(form, "Probe1");
  host::Site& s = this->h.site("Probe1");
  auto b = s.CreateCommandButton("cmd");
  b->Move(100, 200, 1125, 345);
  b->SetCaption("&Next >");
  // 7 must read back as host::True, so a flag has one stored form for true whatever number was
  // given.
  b->SetDefault(7);
  b->SetEnabled(host::False);
  EXPECT_EQ(b->Left(), 100);
  EXPECT_EQ(b->Width(), 1125);
  EXPECT_EQ(b->Caption(), "&Next >");
  EXPECT_EQ(b->Default(), host::True);
  EXPECT_EQ(b->Enabled(), host::False);
  // A name is taken for every kind of widget: a label cannot have the button's. This refusal is
  // the host's own and carries the adapter's kSource, while bad property values are refused under
  // the shared kRuntimeSource.
  EXPECT_HOST_ERROR([&] { s.CreateLabel("cmd"); }(), host::errc::InvalidProcedureCall,
                    this->h.kSource);

  auto l = s.CreateLabel("lbl");
  l->SetWordWrap(host::True);
  l->SetBackStyle(0);
  EXPECT_HOST_ERROR([&] { l->SetBackStyle(2); }(), host::errc::InvalidPropertyValue,
                    host::kRuntimeSource);
  EXPECT_EQ(l->BackStyle(), 0);
  // Nothing has set the colour: a new label starts with a system colour, which has the top bit
  // set, and not with a plain one.
  EXPECT_EQ(l->ForeColor(), 0x80000012u);

  auto img = s.CreateImageBox("img");
  EXPECT_HOST_ERROR([&] { img->SetBorderStyle(3); }(), host::errc::InvalidPropertyValue,
                    host::kRuntimeSource);
  EXPECT_EQ(img->BorderStyle(), 0);

  auto line = s.CreateLine("Line1[0]");
  line->SetX1(165);
  line->SetY2(3765);
  EXPECT_EQ(line->X1(), 165);
  EXPECT_EQ(line->Y2(), 3765);
  EXPECT_EQ(line->BorderWidth(), 1);
}

TYPED_TEST(HostConformance, EditsRaiseTheirEventsOnceAndOnlyOnChange) {
  // The form is never opened in this test: edits raise their events without a window on show.
  auto& form = this->h.make(true);
  this->addProbe(form, "Probe1");
  host::Site& s = this->h.site("Probe1");

  auto t = s.CreateTextBox("txt");
  int changes = 0;
  t->OnChange([&] { ++changes; });
  t->SetText("12");
  // The second write puts in the text that is already there, so it raises no Change.
  t->SetText("12");
  EXPECT_EQ(changes, 1);
  t->SetSelStart(1);
  // From position 1 only one character of "12" is left, so a length of 5 is cut to 1. A negative
  // start, in contrast, is refused.
  t->SetSelLength(5);
  EXPECT_EQ(t->SelStart(), 1);
  EXPECT_EQ(t->SelLength(), 1);
  EXPECT_HOST_ERROR([&] { t->SetSelStart(-1); }(), host::errc::InvalidPropertyValue,
                    host::kRuntimeSource);

  auto c = s.CreateCheckBox("chk");
  int clicks = 0;
  c->OnClick([&] { ++clicks; });
  // The value goes from 0 to 1, stays at 1 and goes to 2. Click is raised for the two that change
  // it, though no user clicked.
  c->SetValue(1);
  c->SetValue(1);
  c->SetValue(2);
  EXPECT_EQ(clicks, 2);
  EXPECT_HOST_ERROR([&] { c->SetValue(3); }(), host::errc::InvalidPropertyValue,
                    host::kRuntimeSource);
  EXPECT_EQ(c->Value(), 2);

  // The second argument names the group, in which one option at most is on. The first two share a
  // group and the third stands in another.
  auto o0 = s.CreateOptionButton("opt[0]", "opt");
  auto o1 = s.CreateOptionButton("opt[1]", "opt");
  auto other = s.CreateOptionButton("other", "elsewhere");
  int optionClicks = 0;
  o1->OnClick([&] { ++optionClicks; });
  other->SetValue(host::True);
  o0->SetValue(host::True);
  o1->SetValue(host::True);
  // o1 is already on, so this raises no second Click.
  o1->SetValue(host::True);
  EXPECT_EQ(optionClicks, 1);
  EXPECT_EQ(o0->Value(), host::False);
  EXPECT_EQ(o1->Value(), host::True);
  EXPECT_EQ(other->Value(), host::True);  // another group is left alone
  // A user's click must clear the rest of the group just as setting the value does.
  this->h.click(*o0);
  EXPECT_EQ(o0->Value(), host::True);
  EXPECT_EQ(o1->Value(), host::False);
}

TYPED_TEST(HostConformance, ADisabledCheckOrOptionTakesNoClick) {
  auto& form = this->h.make(true);
  this->addProbe(form, "Probe1");
  form.Open();
  host::Site& s = this->h.site("Probe1");
  auto c = s.CreateCheckBox("chk");
  auto o = s.CreateOptionButton("opt", "g");
  // One loop can drive both kinds through their common base. The plain pointers are good because c
  // and o hold the widgets.
  for (auto* w : std::initializer_list<host::BoxWidget*>{c.get(), o.get()}) {
    w->Move(0, 0, 1000, 255);
    w->SetEnabled(host::False);
    this->h.click(*w);
  }
  EXPECT_EQ(c->Value(), 0);
  EXPECT_EQ(o->Value(), host::False);
  // The same click works once the box is enabled, which shows that it was the disabled state that
  // stopped it before.
  c->SetEnabled(host::True);
  this->h.click(*c);
  EXPECT_EQ(c->Value(), 1);
}

TYPED_TEST(HostConformance, FocusNeedsAnOpenFormAndAVisibleEnabledWidget) {
  auto& form = this->h.make(true);
  this->addProbe(form, "Probe1");
  host::Site& s = this->h.site("Probe1");
  auto a = s.CreateCommandButton("a");
  auto b = s.CreateCommandButton("b");
  auto t = s.CreateTextBox("t");
  for (auto* w : std::initializer_list<host::BoxWidget*>{a.get(), b.get(), t.get()})
    w->Move(0, 0, 1000, 300);
  EXPECT_HOST_ERROR([&] { a->SetFocus(); }(), host::errc::InvalidProcedureCall,
                    this->h.kSource);  // not open yet
  form.Open();
  a->SetFocus();
  EXPECT_EQ(this->h.focused("Probe1"), "a");
  // b is refused for one reason at a time, first disabled but visible, then enabled but hidden. It
  // never holds the focus, so it does not matter here that a Qt window takes the focus from a
  // widget that is disabled or hidden.
  b->SetEnabled(host::False);
  EXPECT_HOST_ERROR([&] { b->SetFocus(); }(), host::errc::InvalidProcedureCall, this->h.kSource);
  b->SetEnabled(host::True);
  b->SetVisible(host::False);
  EXPECT_HOST_ERROR([&] { b->SetFocus(); }(), host::errc::InvalidProcedureCall, this->h.kSource);
  // The refusals left the focus where it was.
  EXPECT_EQ(this->h.focused("Probe1"), "a");
  int gotFocus = 0;
  // Attached just before the call, so the count comes from this one move of the focus.
  t->OnGotFocus([&] { ++gotFocus; });
  t->SetFocus();
  EXPECT_EQ(this->h.focused("Probe1"), "t");
  EXPECT_EQ(gotFocus, 1);
}

TYPED_TEST(HostConformance, ClicksReachHandlersOnlyOfEnabledVisibleButtons) {
  auto& form = this->h.make(true);
  this->addProbe(form, "Probe1");
  form.Open();
  auto b = this->h.site("Probe1").CreateCommandButton("b");
  int clicks = 0;
  b->OnClick([&] { ++clicks; });
  this->h.click(*b);
  b->SetEnabled(host::False);
  this->h.click(*b);
  // Enabled again before it is hidden, so the third click tests hiding alone.
  b->SetEnabled(host::True);
  b->SetVisible(host::False);
  this->h.click(*b);
  EXPECT_EQ(clicks, 1);
}

TYPED_TEST(HostConformance, RunTimeWizardShowsOnePaneAtTheFixedSize) {
  auto& form = this->h.make(true);
  test::fillWizard(form, 3);
  form.Open();
  host::Site& frame = this->h.site("WizardControl1");
  EXPECT_EQ(frame.Surface().Width(), 6540);
  EXPECT_EQ(frame.Surface().Height(), 4485);
  auto& wizard = static_cast<WizardControl&>(*frame.Extender()->Object());
  EXPECT_EQ(wizard.CurrentPaneIndex(), 1);
  EXPECT_EQ(wizard.Label1().Visible(), host::False);
  // The frame and the panes are all in Controls, so the panes are picked out by their type name.
  std::vector<std::string> visible;
  for (const auto& e : form.Controls())
    if (e->TypeName() == "WizardPane" && host::isTrue(e->Visible()))
      visible.emplace_back(e->Name());
  EXPECT_EQ(visible, std::vector<std::string>{"WizardPane1"});
  auto pane = this->h.site("WizardPane1").Extender();
  // The pane is a control of the form and not of the frame, so its place is the frame's own
  // position plus an offset within the frame.
  EXPECT_EQ(pane->Left(), test::kFrameLeft + 2235);
  EXPECT_EQ(pane->Top(), test::kFrameTop + 165);
  // The last name is the one in front: the shown pane must lie above the frame, which would
  // otherwise cover it.
  EXPECT_EQ(this->h.stacking().back(), "WizardPane1");
  EXPECT_EQ(this->h.focused("WizardControl1"), "cmdNext");

  std::vector<int32_t> after;
  int finished = 0;
  // Attached once the form is open, so the list holds just the changes that the clicks below make.
  wizard.OnAfterPaneChange([&](int32_t p) { after.push_back(p); });
  wizard.OnFinishClick([&] { ++finished; });
  // Of three panes the first is showing. Two clicks lead to panes 2 and 3, where the button reads
  // &Finish. The third click raises FinishClick and no pane change, so the list ends at {2, 3}.
  this->h.click(wizard.cmdNext());
  this->h.click(wizard.cmdNext());
  EXPECT_EQ(wizard.cmdNext().Caption(), "&Finish");
  this->h.click(wizard.cmdNext());
  EXPECT_EQ(after, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(finished, 1);
}

TYPED_TEST(HostConformance, DesignTimeWizardKeepsEveryPaneAndMarksTheFormChanged) {
  auto& form = this->h.make(false);
  test::fillWizard(form, 2);
  form.Open();
  auto& wizard = static_cast<WizardControl&>(*this->h.site("WizardControl1").Extender()->Object());
  EXPECT_EQ(wizard.Label1().Visible(), host::True);
  EXPECT_EQ(wizard.Label1().Caption(), "WizardPane area");
  // 6540 is the frame's full width in twips and 15 is one pixel at 96 DPI, so the line stands one
  // pixel in from the right edge.
  EXPECT_EQ(wizard.lineBorder(2).X1(), 6540 - 15);
  for (const char* n : {"WizardPane1", "WizardPane2"}) {
    // At run time one pane would be visible; at design time both are, each with a border.
    EXPECT_EQ(this->h.site(n).Extender()->Visible(), host::True) << n;
    EXPECT_EQ(this->h.site(n).Surface().BorderStyle(), 1) << n;
  }
  wizard.SetStyle(1);
  EXPECT_EQ(wizard.ClientLeft(), 165);
}

TYPED_TEST(HostConformance, ServicesPicturesAppAndModalForms) {
  auto& form = this->h.make(true);
  this->addProbe(form, "Probe1");
  host::Site& s = this->h.site("Probe1");
  // Without an argument LoadPicture gives an empty picture, with handle 0, and a new object at
  // each call, so two holders never share one.
  auto a = s.LoadPicture(), b = s.LoadPicture();
  EXPECT_EQ(a->Handle(), 0);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(s.App().Title(), "Tramvel");
  EXPECT_EQ(s.AmbientDisplayName(), "Probe1");
  EXPECT_EQ(s.AmbientFont(), this->h.host->ambientFont);
  EXPECT_EQ(s.AmbientUserMode(), host::True);

  // No expectation follows: the call must merely return without an error.
  s.PropertyChanged("Caption");
  // The About box closes with Esc, which clicks its cancel button.
  this->h.closeModalsWith([this](host::ModalForm& m) { this->h.pressEscape(m); });
  auto& wizard = static_cast<WizardControl&>(*form.AddControl(WizardControl::controlClass(), "W"));
  // Called twice to show that a closed box can be shown again. The history keeps both, and the one
  // handler closes each of them.
  wizard.About();
  wizard.About();
  EXPECT_EQ(this->h.modalsShown(), 2u);
}

TYPED_TEST(HostConformance, ListsKeepTheirItemsAndReportAChoiceOnce) {
  auto& form = this->h.make(true);
  this->addProbe(form, "Probe1");
  host::Site& s = this->h.site("Probe1");
  auto list = s.CreateListBox("lst");
  int clicks = 0;
  list->OnClick([&] { ++clicks; });
  // -1 appends, and any other index says where the item goes: b comes first, a is put before it,
  // and c at 2 lands at the end, which gives a, b, c.
  list->AddItem("b", -1);
  list->AddItem("a", 0);
  list->AddItem("c", 2);
  EXPECT_EQ(list->ListCount(), 3);
  EXPECT_EQ(list->List(0), "a");
  EXPECT_EQ(list->ListIndex(), -1);
  list->SetListIndex(1);
  list->SetListIndex(1);
  EXPECT_EQ(clicks, 1);
  list->AddItem("first", 0);  // the selection stays on its item
  EXPECT_EQ(list->ListIndex(), 2);
  EXPECT_EQ(list->List(2), "b");
  list->RemoveItem(2);  // the selected item goes: nothing is selected
  EXPECT_EQ(list->ListIndex(), -1);
  // The second click comes from losing the selection. The insertion before it moved the index from
  // 1 to 2 and raised none, because the selected item stayed the same.
  EXPECT_EQ(clicks, 2);
  // Three items are left, first, a and c, so 3 is one past the last index. Reading past the end is
  // refused by the host itself, the other two under the shared source.
  EXPECT_HOST_ERROR(list->SetListIndex(3), host::errc::InvalidPropertyValue, host::kRuntimeSource);
  EXPECT_HOST_ERROR(list->List(3), 381, this->h.kSource);
  EXPECT_HOST_ERROR(list->AddItem("x", 9), host::errc::InvalidProcedureCall, host::kRuntimeSource);
  list->Clear();
  EXPECT_EQ(list->ListCount(), 0);

  auto combo = s.CreateComboBox("cbo");
  int changes = 0;
  combo->OnChange([&] { ++changes; });
  combo->AddItem("Typical", -1);
  combo->AddItem("Custom", -1);
  EXPECT_EQ(combo->Editable(), host::True);
  // An editable box takes text that is no item, and that is the first Change. Choosing item 1
  // replaces the text and is the second.
  combo->SetText("My own");
  EXPECT_EQ(changes, 1);
  combo->SetListIndex(1);
  EXPECT_EQ(combo->Text(), "Custom");
  EXPECT_EQ(changes, 2);
  // From here the text must be one of the items: "Typical" selects index 0, while "Other" is
  // refused.
  combo->SetEditable(host::False);
  combo->SetText("Typical");
  EXPECT_EQ(combo->ListIndex(), 0);
  EXPECT_HOST_ERROR(combo->SetText("Other"), host::errc::PropertyReadOnly, host::kRuntimeSource);

  auto bar = s.CreateProgressBar("bar");
  EXPECT_EQ(bar->Max(), 100);
  bar->SetValue(40);
  bar->SetRange(0, 20);  // the value is kept within the range
  EXPECT_EQ(bar->Value(), 20);
  // A range whose ends are equal is refused. Setting a value outside the range is refused too,
  // where narrowing the range only moved the value to the new end.
  EXPECT_HOST_ERROR(bar->SetRange(5, 5), host::errc::InvalidPropertyValue, host::kRuntimeSource);
  EXPECT_HOST_ERROR(bar->SetValue(21), host::errc::InvalidPropertyValue, host::kRuntimeSource);
  EXPECT_EQ(bar->Value(), 20);

  auto group = s.CreateGroupBox("fra");
  // The caption reads back as it was set, with the ampersand that marks its access key.
  group->SetCaption("&Components");
  group->SetToolTipText("What to install");
  group->SetEnabled(host::False);
  EXPECT_EQ(group->Caption(), "&Components");
  EXPECT_EQ(group->ToolTipText(), "What to install");
  EXPECT_EQ(group->Enabled(), host::False);
}

TYPED_TEST(HostConformance, TextBoxesTakeTypingAsAKeyboardDoes) {
  std::vector<std::string> log;
  // A key set to 0 puts nothing into the text.
  auto t = this->loggedTextBox(log, [](int16_t& key) {
    if (key == '!') key = 0;
  });
  t->SetText("ab");
  this->h.type(*t, "c!");  // at the end of the text; the handler swallows '!'
  // SetText raises a Change without a KeyPress. The c gives KeyPress 99 and then its Change. The
  // '!' gives KeyPress 33 and no Change, as the text stays the same.
  EXPECT_EQ(log,
            (std::vector<std::string>{"Change ab", "KeyPress 99", "Change abc", "KeyPress 33"}));
  EXPECT_EQ(t->MultiLine(), host::False);
  // "abc" has room for one more character under a limit of 4: d goes in and e is dropped.
  t->SetMaxLength(4);
  this->h.type(*t, "de");
  EXPECT_EQ(t->Text(), "abcd");
  // 0 lifts the limit, so the lock alone must keep the next e out.
  t->SetMaxLength(0);
  t->SetLocked(host::True);
  this->h.type(*t, "e");
  EXPECT_EQ(t->Text(), "abcd");
  EXPECT_HOST_ERROR(t->SetPasswordChar("**"), host::errc::InvalidPropertyValue,
                    host::kRuntimeSource);
  t->SetPasswordChar("*");
  EXPECT_EQ(t->PasswordChar(), "*");

  auto m = this->h.site("Probe1").CreateMultiLineTextBox("txtMulti");
  m->Move(0, 400, 2000, 900);
  EXPECT_EQ(m->MultiLine(), host::True);
  // A typed carriage return is held in the text as a newline.
  this->h.type(*m, "a\rb");
  EXPECT_EQ(m->Text(), "a\nb");
}

// A character at a time, whatever its UTF-8 length: KeyPress with its 16-bit code, one Change,
// and a text that is UTF-8 at every Change; a handler's character goes in as UTF-8 too.
TYPED_TEST(HostConformance, TypingGoesACharacterAtATimeAndTextStaysUtf8) {
  std::vector<std::string> log;
  auto t = this->loggedTextBox(log, [](int16_t& key) {
    if (key == 'x') key = 233;  // types an e acute in its place
  });
  // Four characters: an e acute of two bytes, a euro sign of three, U+AC00 of three, and a plain
  // x.
  this->h.type(*t, "\xc3\xa9\xe2\x82\xac\xea\xb0\x80x");
  // The key is a signed 16-bit number: U+AC00 is 44032, more than 32767, and arrives as 44032 -
  // 65536 = -21504. The x is logged as 120 before the handler makes it 233, so the text gains a
  // second e acute.
  EXPECT_EQ(log,
            (std::vector<std::string>{"KeyPress 233", "Change \xc3\xa9", "KeyPress 8364",
                                      "Change \xc3\xa9\xe2\x82\xac", "KeyPress -21504",
                                      "Change \xc3\xa9\xe2\x82\xac\xea\xb0\x80", "KeyPress 120",
                                      "Change \xc3\xa9\xe2\x82\xac\xea\xb0\x80\xc3\xa9"}));
  log.clear();
  // Past U+FFFF KeyAscii holds no character: it goes in without a KeyPress.
  this->h.type(*t, "\xf0\x9f\x98\x80\b\b");
  // The first backspace removes the four-byte character as a whole, and the second removes the e
  // acute before it.
  EXPECT_EQ(t->Text(), "\xc3\xa9\xe2\x82\xac\xea\xb0\x80");
  EXPECT_EQ(log.front(), "Change \xc3\xa9\xe2\x82\xac\xea\xb0\x80\xc3\xa9\xf0\x9f\x98\x80");
  // The position counts characters and not bytes: 3 in a text of 2 + 3 + 3 = 8 bytes.
  EXPECT_EQ(t->SelStart(), 3);
  // The limit counts characters too: three are there, so the first e acute fits and the second is
  // dropped.
  t->SetMaxLength(4);
  this->h.type(*t, "\xc3\xa9\xc3\xa9");
  EXPECT_EQ(t->Text(), "\xc3\xa9\xe2\x82\xac\xea\xb0\x80\xc3\xa9");
  // The byte 0xFF never occurs in UTF-8, so the string is refused and the text stays as it was.
  EXPECT_HOST_ERROR(this->h.type(*t, "a\xff"), host::errc::InvalidProcedureCall, this->h.kSource);
  EXPECT_EQ(t->Text(), "\xc3\xa9\xe2\x82\xac\xea\xb0\x80\xc3\xa9");
}

TYPED_TEST(HostConformance, StandardControlsStandOnTheirContainerAndShowWithIt) {
  auto& form = this->h.make(true);
  test::fillWizard(form, 2);
  form.AddControl(standard::Frame::controlClass(), "fra")->InitProperties();
  form.SetContainer("fra", "WizardPane2");
  form.AddControl(standard::CheckBox::controlClass(), "chk")->InitProperties();
  form.SetContainer("chk", "fra");
  form.PlaceControl("fra", 240, 480, 2800, 1400);
  form.PlaceControl("chk", 165, 315, 2400, 255);
  // fra already holds chk, so putting fra on chk would close a ring of containers.
  EXPECT_HOST_ERROR(form.SetContainer("fra", "chk"), host::errc::InvalidProcedureCall,
                    this->h.kSource);
  form.Open();
  // The wizard opens on its first pane, and chk stands on fra, which is on the second.
  EXPECT_FALSE(this->h.onView("chk"));
  auto& wizard = static_cast<WizardControl&>(*this->h.site("WizardControl1").Extender()->Object());
  this->h.click(wizard.cmdNext());
  EXPECT_TRUE(this->h.onView("chk"));
  auto chk = this->h.site("chk").Extender();
  EXPECT_EQ(chk->Left(), 165);  // in its container's coordinates
  EXPECT_EQ(chk->Container()->Name(), "fra");
  // Hiding fra takes chk off the screen but leaves chk's own Visible alone: onView tells what is
  // shown, Visible what was set on the control itself.
  this->h.site("fra").Extender()->SetVisible(host::False);
  EXPECT_FALSE(this->h.onView("chk"));
  EXPECT_EQ(chk->Visible(), host::True);
  // Shown again first, so that going back a pane is what takes chk off the screen.
  this->h.site("fra").Extender()->SetVisible(host::True);
  this->h.click(wizard.cmdBack());
  EXPECT_FALSE(this->h.onView("chk"));
}

TYPED_TEST(HostConformance, TheFocusMovesBetweenTheFormsControls) {
  auto& form = this->h.make(true);
  std::vector<std::string> log;
  for (const char* name : {"txtA", "txtB"}) {
    auto& c =
        static_cast<standard::Control&>(*form.AddControl(standard::TextBox::controlClass(), name));
    c.InitProperties();
    // name[3] is the letter after "txt": txtA stands at the top and txtB 400 twips further down,
    // so the two do not overlap.
    form.PlaceControl(name, 0, name[3] == 'A' ? 0 : 400, 2000, 315);
    // The name is captured by value. It points to a string literal, which outlives the loop and
    // the control.
    c.OnGotFocus([&log, name] { log.push_back(std::string(name) + ".GotFocus"); });
    c.OnLostFocus([&log, name] { log.push_back(std::string(name) + ".LostFocus"); });
  }
  form.Open();
  this->h.settle();
  // Returns a plain pointer out of a temporary shared pointer, which is good because the form
  // keeps the control.
  auto control = [&](const char* n) {
    return static_cast<standard::Control*>(this->h.site(n).Extender()->Object().get());
  };
  // A Qt window may have given txtA the focus as it opened, while the headless host gives it with
  // this call. Either way the log must hold one txtA.GotFocus, so focusing a control that already
  // has the focus raises nothing.
  control("txtA")->SetFocus();
  control("txtB")->SetFocus();
  // The control that loses the focus hears of it before the one that gets it.
  EXPECT_EQ(log, (std::vector<std::string>{"txtA.GotFocus", "txtA.LostFocus", "txtB.GotFocus"}));
  // The focused widget is the one inside the control, and it is called "Text" whatever the
  // control's name is.
  EXPECT_EQ(this->h.focused("txtB"), "Text");
}

// Deleting a form's widgets moves the window's focus from one to the next: a handler must not
// run then, when the controls and what it uses are going.
TYPED_TEST(HostConformance, AFormGoingAwayRaisesNoFocusEvents) {
  auto& form = this->h.make(true);
  // The handlers hold the log by shared pointer, so one that ran while the form was going would
  // still have a place to write.
  auto log = std::make_shared<std::vector<std::string>>();
  for (const char* name : {"txtA", "txtB", "txtC"}) {
    auto& c =
        static_cast<standard::Control&>(*form.AddControl(standard::TextBox::controlClass(), name));
    c.InitProperties();
    form.PlaceControl(name, 0, 400.0f * static_cast<float>(name[3] - 'A'), 2000, 315);
    c.OnGotFocus([log, name] { log->push_back(std::string(name) + ".GotFocus"); });
    c.OnLostFocus([log, name] { log->push_back(std::string(name) + ".LostFocus"); });
  }
  form.Open();
  this->h.settle();
  // The middle box gets the focus, so there is a neighbour on either side that it could move to.
  static_cast<standard::Control*>(this->h.site("txtB").Extender()->Object().get())->SetFocus();
  // The handlers must have written by now, or the empty log at the end would prove nothing.
  ASSERT_FALSE(log->empty());
  log->clear();
  // Called here so that the log can be checked after the Qt form has gone. TearDown calls it
  // again, which finds the form pointer already empty.
  this->h.finish();
  // The message is built only when the check fails, and then the log has a first entry to show.
  EXPECT_TRUE(log->empty()) << (*log)[0];
}

}  // namespace
}  // namespace tramvel
