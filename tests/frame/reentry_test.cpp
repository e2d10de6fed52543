// Handlers that re-enter, remove controls, destroy the form or fail, inside every event.

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/wizard_fixture.h"
#include "tramvel/headless/headless.h"
#include "tramvel/host/error.h"
#include "tramvel/host/guard.h"

namespace tramvel {
namespace {

using host::Variant;
using testing::WizardForm;

// Runs one disruptive event handler at a time against a three-pane wizard and checks what must
// still hold afterwards. Each case names a control, one of its events and an act; the test looks
// up the event's dispid, connects a handler that performs the act, then clicks through the
// wizard's buttons. Handler and click loop both reach the frame through a weak pointer, locked for
// one call at a time, so either can tell when the form has gone. The nesting depth, the pane index
// and the frame's lifetime are checked last.
enum class Act { NestedMove, RemoveCurrentPane, DestroyForm, Fail, Endless };

struct ReentryCase {
  const char* control;
  const char* event;
  Act act;
  // GoogleTest picks this up to print the parameter: NestedMove on the first event listed reads
  // WizardControl1.BeforePaneChange/0.
  friend void PrintTo(const ReentryCase& c, std::ostream* os) {
    *os << c.control << "." << c.event << "/" << static_cast<int>(c.act);
  }
};

class Reentry : public ::testing::TestWithParam<ReentryCase> {};

TEST_P(Reentry, TheWizardStaysInAStateTheRulesAllow) {
  const ReentryCase& c = GetParam();
  auto w = std::make_unique<WizardForm>(true);
  std::weak_ptr<WizardControl> frame = w->addFrame();
  for (const char* name : {"WizardPane1", "WizardPane2", "WizardPane3"}) w->addPane(name);
  w->pane("WizardPane3").SetIsFinishPane(host::True);
  w->open();

  auto* form = w->form.get();
  int fired = 0;
  bool sawOutOfStack = false;
  const host::EventInfo* target = nullptr;
  auto cls = form->control(c.control)->Class();
  for (const auto& e : cls.events->events)
    if (e.name == c.event) target = &e;
  // An event name that matches nothing has to stop the case here, or the handler would never act
  // and the checks below would prove nothing.
  ASSERT_NE(target, nullptr);
  form->site(c.control)->Events().connect(
      [&, id = target->dispid](int32_t dispid, std::span<Variant>) {
        if (dispid != id) return;
        auto f = frame.lock();
        switch (c.act) {
          case Act::NestedMove:
            // The count is raised before it is used, so the three nested moves go to panes 2, 3
            // and 1; from the fourth firing on the handler does nothing.
            if (fired++ < 3 && f) f->SetCurrentPaneIndex(fired % 3 + 1);
            break;
          case Act::RemoveCurrentPane:
            if (f) form->remove("WizardPane" + std::to_string(f->CurrentPaneIndex()));
            break;
          case Act::DestroyForm:
            form->clear();
            break;
          case Act::Fail:
            host::raise(5, "Handler", "refused");
          case Act::Endless:
            try {
              // Steps round the panes, 1 to 2, 2 to 3, 3 to 1, with no count to end it: where the
              // move raises the same event again, only a refusal stops the nesting.
              if (f) f->SetCurrentPaneIndex(f->CurrentPaneIndex() % 3 + 1);
            } catch (const host::Error& e) {
              sawOutOfStack |= e.number() == host::errc::OutOfStackSpace;
              throw;
            }
            break;
        }
      });

  // Drive the wizard as a user would. Next guards its steps; Back and Cancel pass a handler's
  // failure on to the host, which is all they may do.
  for (const char* button : {"cmdNext", "cmdNext", "cmdBack", "cmdNext", "cmdNext", "cmdCancel"}) {
    // Holding the frame for the whole turn keeps the button reference valid even if the handler
    // clears the form during the click.
    auto f = frame.lock();
    if (!f) break;
    std::string widget = button;
    host::CommandButton& b = widget == "cmdNext"   ? f->cmdNext()
                             : widget == "cmdBack" ? f->cmdBack()
                                                   : f->cmdCancel();
    try {
      headless::click(b);
    } catch (const host::Error& e) {
      EXPECT_NE(widget, "cmdNext") << e.what();
    }
  }
  // Each nested level must have been left again, also where an error unwound it.
  EXPECT_EQ(host::NestingGuard::depth(), 0);
  if (auto f = frame.lock(); f && c.act != Act::DestroyForm) {
    EXPECT_GE(f->CurrentPaneIndex(), 1);
    EXPECT_LE(f->CurrentPaneIndex(), 3);
  }
  if (c.act == Act::Endless && std::string(c.event) == "BeforePaneChange") {
    EXPECT_TRUE(sawOutOfStack);
  }
  // The locks above have ended with their scopes, so a frame that survives this is held by a
  // leftover reference.
  w.reset();
  EXPECT_TRUE(frame.expired()) << "nothing keeps the frame alive once its form is gone";
}

// Pairs each of the 8 events with each of the 5 acts, which gives 40 cases.
std::vector<ReentryCase> allCases() {
  std::vector<ReentryCase> cases;
  const std::pair<const char*, const char*> events[] = {{"WizardControl1", "BeforePaneChange"},
                                                        {"WizardControl1", "AfterPaneChange"},
                                                        {"WizardControl1", "WizardPaneError"},
                                                        {"WizardControl1", "FinishClick"},
                                                        {"WizardControl1", "CancelClick"},
                                                        {"WizardPane2", "Reposition"},
                                                        {"WizardPane2", "Validate"},
                                                        {"WizardPane1", "Validate"}};
  for (auto [control, event] : events)
    for (Act a :
         {Act::NestedMove, Act::RemoveCurrentPane, Act::DestroyForm, Act::Fail, Act::Endless})
      cases.push_back({control, event, a});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Handlers, Reentry, ::testing::ValuesIn(allCases()));

}  // namespace
}  // namespace tramvel
