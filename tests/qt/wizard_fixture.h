#pragma once
// Builds a wizard form in code on any host: a frame and N panes, as a loader would.

#include <string>

#include "tramvel/frame/wizard_control.h"
#include "tramvel/host/form_host.h"
#include "tramvel/pane/wizard_pane.h"

namespace tramvel::test {

inline constexpr float kFrameLeft = 120, kFrameTop = 120;

/// Adds "WizardControl1" and "WizardPane1".."WizardPaneN" (captions "Step i", the last one a
/// finish step) with fresh settings, places them, and leaves the form closed.
inline void fillWizard(host::FormHost& form, int panes) {
  form.SetCaption("Setup");
  form.SetFormSize(6780, 4905);
  form.AddControl(WizardControl::controlClass(), "WizardControl1")->InitProperties();
  form.PlaceControl("WizardControl1", kFrameLeft, kFrameTop, 6540, 4485);
  for (int i = 1; i <= panes; ++i) {
    std::string name = "WizardPane" + std::to_string(i);
    auto pane =
        std::static_pointer_cast<WizardPane>(form.AddControl(WizardPane::controlClass(), name));
    pane->InitProperties();
    pane->SetCaption("Step " + std::to_string(i));
    if (i == panes) pane->SetIsFinishPane(host::True);
    form.PlaceControl(name, 2355, 285, 4110, 3420);
  }
}

}  // namespace tramvel::test
