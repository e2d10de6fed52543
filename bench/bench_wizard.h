#pragma once
// The benchmarks' wizard, drawn on a form as a designer draws it, so that every benchmark that
// draws one measures the same form.

#include <functional>
#include <memory>
#include <string>

#include "tramvel/frame/wizard_control.h"
#include "tramvel/host/form_host.h"
#include "tramvel/pane/wizard_pane.h"

namespace tramvel::bench {

/// The form at the sample's size, captioned "Bench", a frame at 120, 120, then `panes` panes
/// numbering themselves, each captioned "Step N"; eachPane(name, N) fills a pane right after it
/// is drawn, so that its content follows it in the form's order.
inline void drawWizard(host::FormHost& form, int panes,
                       const std::function<void(const std::string&, int)>& eachPane = {}) {
  form.SetCaption("Bench");
  form.SetFormSize(6780, 4905);
  form.AddControl(WizardControl::controlClass(), "WizardControl1")->InitProperties();
  form.PlaceControl("WizardControl1", 120, 120, 6540, 4485);
  for (int i = 1; i <= panes; ++i) {
    std::string name = "WizardPane" + std::to_string(i);
    auto pane =
        std::static_pointer_cast<WizardPane>(form.AddControl(WizardPane::controlClass(), name));
    pane->InitProperties();
    pane->SetCaption("Step " + std::to_string(i));
    form.PlaceControl(name, 2355, 285, 4110, 3420);
    if (eachPane) eachPane(name, i);
  }
}

}  // namespace tramvel::bench
