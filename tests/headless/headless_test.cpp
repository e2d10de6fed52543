// The headless host keeps what the controls set, notifies at once, and fails on purpose.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "tests/support/host_error.h"
#include "tramvel/headless/headless.h"
#include "tramvel/host/error.h"

namespace tramvel::headless {
namespace {

// A control that records its notifications.
class Probe final : public host::UserControl {
 public:
  using UserControl::UserControl;
  static const host::ClassInfo& info() {
    // The class info stores the addresses of these two objects, so all three are static and the
    // pointers stay valid for as long as controls use them.
    static const host::InterfaceInfo iface{"_Probe", "", "", {}};
    static const host::EventInterfaceInfo events{"__Probe", "", {}};
    // The 1000 is the width a new control starts with, in twips; the surface tests below count on
    // it.
    static const host::ClassInfo cls{
        "Probe", "Test.Probe", "", host::ClassKind::Control, "", 0, &iface, &events, 1000, 500};
    return cls;
  }
  static std::shared_ptr<host::UserControl> make(std::shared_ptr<host::Site> s) {
    return std::make_shared<Probe>(std::move(s));
  }
  const host::ClassInfo& Class() const override { return info(); }
  void Resize() override {
    ++resizes;
    if (growOnResize) site().Surface().SetWidth(site().Surface().Width() + 1);
  }
  int resizes = 0;
  bool growOnResize = false;
};

const host::ControlClass kProbe{&Probe::info(), &Probe::make};

// Members are built in the order they stand, and each initialiser uses the one before it: host,
// then form, then probe. GoogleTest makes a new fixture for each test, so armed faults and added
// controls don't carry over.
struct HeadlessForm : ::testing::Test {
  std::shared_ptr<Host> host = Host::create();
  std::shared_ptr<Form> form = host->createForm("frm", true, 15);
  // The cast holds because kProbe's factory builds a Probe. The member is also a second owner of
  // the control beside the form, which the removal test relies on.
  std::shared_ptr<Probe> probe =
      std::static_pointer_cast<Probe>(form->AddControl(kProbe, "Probe1"));
};

TEST_F(HeadlessForm, SettingTheSurfaceSizeResizesAtOnceButPlacingDoesNot) {
  EXPECT_EQ(form->site("Probe1")->Surface().Width(), 1000);
  form->PlaceControl("Probe1", 10, 20, 100, 50);
  EXPECT_EQ(probe->resizes, 0);
  EXPECT_EQ(form->site("Probe1")->Surface().Width(), 1500);  // 100 pixels of 15 twips
  form->site("Probe1")->Surface().SetWidth(3000);
  EXPECT_EQ(probe->resizes, 1);
  // The extender answers in the container's pixels: 3000 twips at 15 to the pixel are 200.
  EXPECT_FLOAT_EQ(form->extender("Probe1")->Width(), 200);
  form->site("Probe1")->Surface().SetWidth(3000);  // no change, no notification
  EXPECT_EQ(probe->resizes, 1);
}

TEST_F(HeadlessForm, ScalesBetweenTwipsAndContainerUnits) {
  auto& s = *form->site("Probe1");
  // With 15 twips to the pixel, 10 container units become 150 twips, and the next line goes the
  // opposite way.
  EXPECT_FLOAT_EQ(s.ScaleX(10, host::ScaleMode::ContainerPosition, host::ScaleMode::Twips), 150);
  EXPECT_FLOAT_EQ(s.ScaleY(150, host::ScaleMode::Twips, host::ScaleMode::ContainerPosition), 10);
}

TEST_F(HeadlessForm, ABorderTakesFifteenTwipsEachSide) {
  auto& s = form->site("Probe1")->Surface();
  s.SetBorderStyle(1);
  // Two sides of 15 twips take 30 from the width of 1000, leaving a ScaleWidth of 970.
  EXPECT_FLOAT_EQ(s.ScaleWidth(), 1000 - 30);
  EXPECT_HOST_ERROR(s.SetBorderStyle(2), 380, host::kRuntimeSource);
}

TEST_F(HeadlessForm, ArmedFaultsFailTheirOperationOnly) {
  // The key is a path from the control's name to the operation, followed by the error number and
  // how many times to fail.
  host->faults.arm("Probe1.Ambient.UserMode", 5, 1);
  auto& s = *form->site("Probe1");
  try {
    (void)s.AmbientUserMode();
    // Reached only if the armed fault did not fire; without it a call that succeeds would pass
    // unnoticed.
    FAIL();
  } catch (const host::Error& e) {
    EXPECT_EQ(e.number(), 5);
    EXPECT_EQ(e.source(), "headless");
  }
  EXPECT_EQ(s.AmbientUserMode(), host::True);  // armed for one failure
  // A fault can sit on the form as well; its path then starts with the form's name.
  host->faults.arm("frm.Controls", 91);
  EXPECT_HOST_ERROR((void)form->Controls(), 91, "headless");
}

TEST_F(HeadlessForm, WidgetsKeepValuesAndRefuseArmedAssignments) {
  auto& s = *form->site("Probe1");
  auto button = s.CreateCommandButton("cmdOk");
  button->SetCaption("&OK");
  // The .set ending aims the fault at the assignment. Reading the caption still works, and it
  // shows that the refused value replaced nothing.
  host->faults.arm("Probe1.cmdOk.Caption.set", 380);
  EXPECT_HOST_ERROR(button->SetCaption("x"), 380, "headless");
  EXPECT_EQ(button->Caption(), "&OK");
  // Widget names are unique within a control, so a second cmdOk is refused with error 5.
  EXPECT_HOST_ERROR(s.CreateCommandButton("cmdOk"), 5, "headless");
}

TEST_F(HeadlessForm, FocusNeedsAVisibleFormAndAnEnabledVisibleButton) {
  auto button = form->site("Probe1")->CreateCommandButton("cmdOk");
  EXPECT_HOST_ERROR(button->SetFocus(), 5, "headless");  // the form is not shown yet
  // Setting the flag directly makes the form count as shown without going through Open, which
  // would also send Resize.
  form->visible = true;
  button->SetFocus();
  EXPECT_EQ(form->site("Probe1")->widgets().focused(), button.get());
  button->SetEnabled(host::False);
  EXPECT_HOST_ERROR(button->SetFocus(), 5, "headless");
}

TEST_F(HeadlessForm, OpenSendsResizeToEveryControlThenShow) {
  form->Open();
  EXPECT_TRUE(form->visible);
  // Adding the control sends no Resize, so the single one counted here comes from Open.
  EXPECT_EQ(probe->resizes, 1);
}

TEST_F(HeadlessForm, RemovedControlsStayAliveWhileHeld) {
  std::weak_ptr<host::UserControl> weak = probe;
  // The form lets go of its reference, but the fixture's probe still owns the control.
  EXPECT_TRUE(form->remove("Probe1"));
  EXPECT_FALSE(weak.expired());
  EXPECT_EQ(form->size(), 0u);
  // The site itself can still be reached after removal; it is asking it for the extender that
  // fails, with 398.
  EXPECT_HOST_ERROR((void)probe->site().Extender(), 398, host::kRuntimeSource);
  // Dropping the last owner must destroy the control, which shows that neither form nor host kept
  // a hidden reference.
  probe.reset();
  EXPECT_TRUE(weak.expired());
}

// The form keeps its controls by container; its answer is the walk's, as a form changes.
TEST_F(HeadlessForm, ContentsAreWhatAWalkOverTheControlsFinds) {
  // Static because the control class below keeps its address. The factory is still Probe's, so the
  // boxes are Probe objects added under a different class info.
  static const host::ClassInfo box{
      "Box", "Test.Box", "",  host::ClassKind::Control, "", 0, &*Probe::info().dispatch, nullptr,
      1000,  500,        true};
  const host::ControlClass kBox{&box, &Probe::make};
  for (const char* name : {"Box1", "Box2"}) form->AddControl(kBox, name);
  for (const char* name : {"a", "b", "c"}) form->AddControl(kProbe, name);
  form->SetContainer("a", "Box1");
  form->SetContainer("b", "Box1");
  form->SetContainer("c", "Box2");
  // Gives the sorted names of what a container holds, or of what stands directly on the form when
  // container is null. With walk set, a fault that matches nothing is armed before the question
  // and cleared after it, so the next call starts with none armed.
  auto names = [&](const char* container, bool walk) {
    auto c = container ? form->find(container) : nullptr;
    if (walk) host->faults.arm("no.such.fault");
    std::vector<std::string> out;
    for (const auto& e : form->Contents(c.get())) out.emplace_back(e->Name());
    host->faults.clear();
    // The order of Contents is not part of the check. Sorting by character code puts capitals
    // first, which is why Probe1 comes before b in the lists below.
    std::sort(out.begin(), out.end());
    return out;
  };
  auto expect = [&](const char* container, std::vector<std::string> want) {
    SCOPED_TRACE(container ? container : "form");
    EXPECT_EQ(names(container, false), want);
    EXPECT_EQ(names(container, true), want);
  };
  expect("Box1", {"a", "b"});
  expect(nullptr, {"Box1", "Box2", "Probe1"});
  form->SetContainer("b", "Box2");
  expect("Box1", {"a"});
  expect("Box2", {"b", "c"});
  // Removing a container does not remove what it held: b and c move to the form itself.
  EXPECT_TRUE(form->remove("Box2"));
  expect(nullptr, {"Box1", "Probe1", "b", "c"});
  form->SetContainer("c", "Box1");
  expect("Box1", {"a", "c"});
  EXPECT_TRUE(form->remove("c"));
  expect("Box1", {"a"});
  // Another form's container has nothing on this one, whatever it holds on its own.
  auto other = host->createForm("frm2", true, 15);
  other->AddControl(kBox, "Box1");
  other->AddControl(kProbe, "x");
  other->SetContainer("x", "Box1");
  // Containers are told apart by identity, not by name: this form has a Box1 of its own, still
  // holding a, yet the other form's Box1 finds nothing here.
  EXPECT_TRUE(form->Contents(other->find("Box1").get()).empty());
  EXPECT_EQ(other->Contents(other->find("Box1").get()).size(), 1u);
}

// The form finds each control by name as controls come and go in any order, however their
// names fall in its index.
TEST_F(HeadlessForm, FindsEveryControlByNameAsControlsComeAndGo) {
  // A plain set mirrors what the form should hold. It starts with Probe1, which the fixture has
  // already added.
  std::set<std::string> on{"Probe1"};
  auto check = [&](int round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < 400; ++i) {
      const std::string name = "P" + std::to_string(i);
      auto e = form->find(name);
      ASSERT_EQ(e != nullptr, on.count(name) == 1) << name;
      if (e) {
        EXPECT_EQ(e->Name(), name);
      }
    }
    // Probe1 counts too, so the first check expects 401 controls.
    EXPECT_EQ(form->size(), on.size());
  };
  for (int i = 0; i < 400; ++i) {
    form->AddControl(kProbe, "P" + std::to_string(i));
    on.insert("P" + std::to_string(i));
  }
  check(0);
  // A pseudo-random half, third and quarter of them removed, or added again if gone.
  uint32_t seed = 7;
  for (int round = 1; round <= 3; ++round) {
    for (int i = 0; i < 400; ++i) {
      // A fixed seed makes each run repeat the same sequence, and the unsigned product wraps at 32
      // bits by design. The high bits decide because the low ones repeat after a few steps. The
      // first value is 3429651764; shifted it gives 52332, which is even, so round 1 removes P0.
      seed = seed * 1103515245u + 12345u;
      const std::string name = "P" + std::to_string(i);
      const bool flip = (seed >> 16) % (round + 1) == 0;
      if (!flip) continue;
      // The erase tells whether the name was present, so the set and the form change together and
      // stay comparable.
      if (on.erase(name)) {
        EXPECT_TRUE(form->remove(name));
      } else {
        form->AddControl(kProbe, name);
        on.insert(name);
      }
    }
    check(round);
  }
  EXPECT_HOST_ERROR(form->AddControl(kProbe, "Probe1"), 5, "headless");
}

TEST(HeadlessBag, MissingEntriesGiveTheDefaultOrFail) {
  PropertyBag bag;
  bag.WriteProperty("A", host::Variant::ofLong(1), host::Variant::ofLong(1));
  EXPECT_EQ(bag.ReadProperty("A", std::nullopt).toLong(),
            1);  // kept, also when equal to its default
  EXPECT_EQ(bag.ReadProperty("B", host::Variant::ofLong(9)).toLong(), 9);
  // The source tells the two failures apart: PropertyBag for an entry that is missing, headless
  // for one made to fail on purpose.
  EXPECT_HOST_ERROR(bag.ReadProperty("B", std::nullopt), 380, "PropertyBag");
  bag.failRead.insert("A");
  EXPECT_HOST_ERROR(bag.ReadProperty("A", std::nullopt), 380, "headless");
}

TEST(HeadlessModal, AFormClosedByEscapeReturns) {
  auto host = Host::create();
  bool closed = false;
  // Plays the user while ShowModal is running. Escape acts on the button marked Cancel, whose
  // click handler unloads the form, so it is no longer open on the next line.
  host->modalHandler = [&](ModalForm& f) {
    f.pressEscape();
    closed = !f.isOpen();
  };
  auto form = host->createForm("frm", true);
  auto probe = form->AddControl(kProbe, "P");
  auto box = probe->site().CreateForm("frmBox");
  auto close = box->CreateCommandButton("cmdClose");
  close->SetCancel(host::True);
  // A raw pointer, because a handler that owned the form it is stored in would keep that form
  // alive for good.
  close->OnClick([raw = box.get()] { raw->Unload(); });
  box->ShowModal();
  EXPECT_TRUE(closed);
  EXPECT_EQ(host->modalHistory.size(), 1u);
}

TEST(HeadlessModal, AShownFormDoesNotKeepItsHostAlive) {
  std::weak_ptr<Host> watch;
  {
    auto host = Host::create();
    watch = host;
    auto form = host->createForm("frm", true);
    auto probe = form->AddControl(kProbe, "P");
    // The box is a temporary and is gone after this line, while the host's history still has its
    // entry.
    probe->site().CreateForm("frmBox")->ShowModal();
    EXPECT_EQ(host->modalHistory.size(), 1u);
  }
  // Host, form and probe have left their scope, so a host still alive here would mean that the
  // history entry leads back to it.
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace tramvel::headless
