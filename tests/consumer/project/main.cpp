// An application of the installed library: a frame and two panes on the headless host.
#include <cstdio>

#include "tramvel/frame/wizard_control.h"
#include "tramvel/headless/headless.h"
#include "tramvel/pane/wizard_pane.h"

// Builds a frame and two panes on a headless form, opens it and clicks Next once; the exit code is
// 0 only if pane 2 is then current and the finish handler has not run.
int main() {
  auto host = tramvel::headless::Host::create();
  auto form = host->createForm("frm", true);
  auto frame = std::static_pointer_cast<tramvel::WizardControl>(
      form->AddControl(tramvel::WizardControl::controlClass(), "WizardControl1"));
  // InitProperties is called for each added control before the form opens.
  frame->InitProperties();
  for (const char* name : {"WizardPane1", "WizardPane2"})
    form->AddControl(tramvel::WizardPane::controlClass(), name)->InitProperties();
  bool finished = false;
  frame->OnFinishClick([&] { finished = true; });
  form->Open();
  tramvel::headless::click(frame->cmdNext());
  std::printf("current pane %d\n", frame->CurrentPaneIndex());
  return frame->CurrentPaneIndex() == 2 && !finished ? 0 : 1;
}
