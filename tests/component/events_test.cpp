// Events through connection points: dispatch sinks beside typed C++ handlers, in connection
// order, with by-reference arguments handed on, and connections that change mid-delivery.

#include "tests/support/host_error.h"
#include "tramvel/host/connection_point_p.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/wizard_fixture.h"

namespace tramvel {
namespace {

using host::ConnectionPoint;
using host::InvokeKind;
using host::Variant;
using testing::WizardForm;
namespace errc = host::errc;

// A running wizard on pane 1, with nothing connected yet.
struct RunningWizard : WizardForm {
  // Opening the form in the constructor means a test's handlers, connected afterwards, record just
  // the events the test itself causes.
  explicit RunningWizard(int panes = 3) : WizardForm(testing::Panes{panes}, true) { form->Open(); }
};

// Writes an event as its dispid and its arguments in text form, so dispid 1 with 1, 3 and False
// becomes "1(1,3,False)".
std::string describe(int32_t dispid, std::span<Variant> args) {
  std::string s = std::to_string(dispid) + "(";
  for (size_t i = 0; i < args.size(); ++i) s += (i ? "," : "") + args[i].toString();
  return s + ")";
}

TEST(ConnectionPoints, FoundByEventInterfaceNameOrGuidOnly) {
  WizardForm f(testing::Panes{1}, false);
  EXPECT_EQ(host::FindConnectionPoint(f.wizard, "__WizardControl").Interface().name,
            "__WizardControl");
  // The GUID is given in lower case here and in mixed case below, so matching must ignore case.
  EXPECT_EQ(host::FindConnectionPoint(f.wizard, "{8d04d20b-2408-4a4c-83b0-1a5afe0d12a2}")
                .Interface()
                .name,
            "__WizardControl");
  EXPECT_EQ(host::FindConnectionPoint(f.panes[0], "{2BFE256A-8DF1-4D1B-AF40-60A8D83788A4}")
                .Interface()
                .name,
            "__WizardPane");
  // Each of these is refused for the wizard: the pane's event interface, then the wizard's default
  // interface by name and by GUID, which is not an event interface, and last an empty name.
  for (std::string_view wrong :
       {"__WizardPane", "_WizardControl", "{0E00D156-3520-49F4-A0E3-AD8C8F830813}", ""})
    EXPECT_HOST_ERROR([&] { host::FindConnectionPoint(f.wizard, wrong); }(), errc::NoSuchMember,
                      host::kRuntimeSource);
  EXPECT_HOST_ERROR([] { host::FindConnectionPoint(nullptr, "__WizardPane"); }(),
                    errc::ObjectRequired, host::kRuntimeSource);
}

TEST(ConnectionPoints, SinksAndTypedHandlersRunInConnectionOrderAndTheLastValueCounts) {
  RunningWizard w;
  std::vector<std::string> log;
  ConnectionPoint cp(w.wizard);
  // Typed handlers and sinks share one ordered list, so this handler, connected first, runs before
  // the sink. It logs the move as requested, 1 to 3, and writes back the same 3.
  w.wizard->OnBeforePaneChange([&](int32_t oldPane, int32_t& newPane, host::Boolean&) {
    log.push_back("typed1 " + std::to_string(oldPane) + "->" + std::to_string(newPane));
    newPane = 3;
  });
  cp.Advise(host::makeEventSink([&](int32_t id, std::span<Variant> a) {
    log.push_back("sink " + describe(id, a));
    // The sink answers with a string where the event carries a 32-bit integer. The value must be
    // converted before the next typed handler runs, which then sees the number 2.
    if (id == WizardControl::kBeforePaneChange) a[1] = Variant::ofString("2");
  }));
  w.wizard->OnBeforePaneChange([&](int32_t, int32_t& newPane, host::Boolean&) {
    log.push_back("typed2 " + std::to_string(newPane));
  });

  w.wizard->Put("CurrentPaneIndex", Variant::ofLong(3));

  // One Put raises two events. Dispid 1 goes through all three handlers, and the 2 left by the
  // sink replaces the requested 3. Dispid 2 then reports the pane reached, and only the sink hears
  // it because neither typed handler is connected to that event.
  EXPECT_EQ(
      log, (std::vector<std::string>{"typed1 1->3", "sink 1(1,3,False)", "typed2 2", "sink 2(2)"}));
  EXPECT_EQ(w.wizard->CurrentPaneIndex(), 2);
  EXPECT_EQ(w.form->extender("WizardPane2")->Visible(), host::True);
}

TEST(ConnectionPoints, SinkCallsAreMethodCallsByDispid) {
  RunningWizard w;
  std::vector<InvokeKind> kinds;
  // The ConnectionPoint is a temporary. The connection belongs to the control and stays after this
  // statement, or the click below would reach no sink.
  ConnectionPoint(w.wizard).Advise(
      std::make_shared<host::FunctionDispatch>([&](int32_t, InvokeKind kind, std::span<Variant>) {
        kinds.push_back(kind);
        return Variant();
      }));
  headless::click(w.wizard->cmdCancel());
  EXPECT_EQ(kinds, std::vector<InvokeKind>{InvokeKind::Method});
}

TEST(ConnectionPoints, ASinkCancelsTheMoveAndTheValidation) {
  RunningWizard w;
  ConnectionPoint(w.wizard).Advise(host::makeEventSink([](int32_t id, std::span<Variant> a) {
    // The third argument is the cancel flag. An Integer 1 has to count as true although the
    // Boolean True is a different value.
    if (id == WizardControl::kBeforePaneChange) a[2] = Variant::ofInteger(1);  // any non-zero
  }));
  std::vector<int32_t> after;
  w.wizard->OnAfterPaneChange([&](int32_t p) { after.push_back(p); });
  w.wizard->Put("CurrentPaneIndex", Variant::ofLong(2));
  // A cancelled move leaves the wizard on pane 1 and raises no after-change event.
  EXPECT_EQ(w.wizard->CurrentPaneIndex(), 1);
  EXPECT_TRUE(after.empty());

  RunningWizard v;
  int validations = 0;
  // The validation event comes from the pane being left, so the sink connects to the first pane
  // and not to the wizard.
  ConnectionPoint(v.panes[0]).Advise(host::makeEventSink([&](int32_t id, std::span<Variant> a) {
    if (id != WizardPane::kValidate) return;
    ++validations;
    // Setting the only argument used here to True holds the wizard on pane 1. The count of 1 shows
    // that the refused step is not tried again.
    a[0] = Variant::ofBoolean(host::True);
  }));
  headless::click(v.wizard->cmdNext());
  EXPECT_EQ(validations, 1);
  EXPECT_EQ(v.wizard->CurrentPaneIndex(), 1);
}

TEST(ConnectionPoints, MouseArgumentsComeBackAsTheSinkLeftThem) {
  RunningWizard w;
  ConnectionPoint(w.panes[0]).Advise(host::makeEventSink([](int32_t id, std::span<Variant> a) {
    // Only x is changed: the mouse call below passes 5, the sink makes it 105, and the typed
    // handler connected after it receives 105.
    if (id == WizardPane::kMouseDown) a[2] = Variant::ofSingle(a[2].toSingle() + 100);
  }));
  float seenX = 0;
  w.panes[0]->OnMouseDown([&](int16_t&, int16_t&, float& x, float&) { seenX = x; });
  headless::mouse(w.panes[0]->Label1(), WizardPane::kMouseDown, 1, 0, 5, 6);
  EXPECT_EQ(seenX, 105.0f);
}

TEST(ConnectionPoints, ConnectionsMayChangeWhileAnEventIsDelivered) {
  RunningWizard w;
  ConnectionPoint cp(w.wizard);
  std::vector<std::string> log;
  // The cookies are declared ahead of the sinks because A's callback captures them by reference
  // and reads them only at delivery, when both Advise calls have returned.
  uint64_t a = 0, c = 0;
  bool addedLate = false;
  // Builds a sink that logs its name with the dispid and then runs an optional action. The name
  // and the action are copied into the sink, which outlives this call; the log is shared by
  // reference.
  auto sink = [&](std::string name, std::function<void()> also = {}) {
    return host::makeEventSink([&log, name, also](int32_t id, std::span<Variant>) {
      log.push_back(name + std::to_string(id));
      if (also) also();
    });
  };
  a = cp.Advise(sink("A", [&] {
    // A is removed while its own callback is running, so delivery must keep the callback alive
    // until it returns. Since A never runs again, these cookies are not given back twice.
    cp.Unadvise(a);  // itself
    cp.Unadvise(c);  // a later sink
  }));
  cp.Advise(sink("B", [&] {
    // B hears both events of the move; without this guard it would connect a second E during the
    // second one.
    if (addedLate) return;
    addedLate = true;
    cp.Advise(sink("E"));  // joins from the next event on
  }));
  c = cp.Advise(sink("C"));
  cp.Advise(sink("D"));

  w.wizard->Put("CurrentPaneIndex", Variant::ofLong(2));

  // In event 1, A removes itself and C, so C is skipped although it was connected when delivery
  // began, and E, added by B, must wait. Event 2 then reaches B, D and E.
  EXPECT_EQ(log, (std::vector<std::string>{"A1", "B1", "D1", "B2", "D2", "E2"}));
  EXPECT_EQ(w.wizard->CurrentPaneIndex(), 2);
  EXPECT_HOST_ERROR([&] { cp.Unadvise(a); }(), errc::InvalidProcedureCall, host::kRuntimeSource);
}

// The three sinks run in order: the first changes the target from 2 to 3, the second raises an
// error, and the third is not reached. The error does not come out of Put, and the move goes on
// with the 3 already written.
TEST(ConnectionPoints, AFailingSinkEndsTheStepWithTheValuesLeftBeforeIt) {
  RunningWizard w;
  ConnectionPoint cp(w.wizard);
  cp.Advise(host::makeEventSink([](int32_t id, std::span<Variant> a) {
    if (id == WizardControl::kBeforePaneChange) a[1] = Variant::ofLong(3);
  }));
  bool laterCalled = false;
  cp.Advise(host::makeEventSink([](int32_t id, std::span<Variant>) {
    if (id == WizardControl::kBeforePaneChange) host::raise(5, "Script", "handler failed");
  }));
  cp.Advise(host::makeEventSink([&](int32_t id, std::span<Variant>) {
    if (id == WizardControl::kBeforePaneChange) laterCalled = true;
  }));
  w.wizard->Put("CurrentPaneIndex", Variant::ofLong(2));
  EXPECT_FALSE(laterCalled);
  EXPECT_EQ(w.wizard->CurrentPaneIndex(), 3);
}

TEST(ConnectionPoints, RefusedConnections) {
  WizardForm f(testing::Panes{2}, false);
  ConnectionPoint frame(f.wizard), pane(f.panes[0]);
  EXPECT_HOST_ERROR([&] { frame.Advise(nullptr); }(), errc::ObjectRequired, host::kRuntimeSource);
  uint64_t cookie = frame.Advise(host::makeEventSink([](int32_t, std::span<Variant>) {}));
  // A cookie is valid only for the control that issued it, so the pane refuses the wizard's.
  EXPECT_HOST_ERROR([&] { pane.Unadvise(cookie); }(), errc::InvalidProcedureCall,
                    host::kRuntimeSource);
  EXPECT_HOST_ERROR([&] { frame.Unadvise(0); }(), errc::InvalidProcedureCall, host::kRuntimeSource);
  // Another connection point of the same control sees the same connections.
  ConnectionPoint(f.wizard).Unadvise(cookie);
  // The cookie was used up through the other connection point, so a second use fails here too.
  EXPECT_HOST_ERROR([&] { frame.Unadvise(cookie); }(), errc::InvalidProcedureCall,
                    host::kRuntimeSource);
  // The refused null sink must not have left an entry behind either.
  EXPECT_EQ(f.form->site("WizardControl1")->Events().sinkCount(), 0u);
}

}  // namespace
}  // namespace tramvel
