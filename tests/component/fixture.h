/*
 * Builds a form on a headless host with one wizard control and a chosen number of panes, named
 * from WizardPane1 upward, for tests to drive. Each control is added to the form first and then
 * given its initial properties.
 */
#pragma once
// A headless form with one frame and a few panes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "support/host_error.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/headless/headless.h"
#include "tramvel/host/error.h"
#include "tramvel/pane/wizard_pane.h"

namespace tramvel::testing {

struct WizardForm {
  explicit WizardForm(int panes, bool userMode = true) {
    host = headless::Host::create();
    form = host->createForm("frmWizard", userMode);
    frame = std::static_pointer_cast<WizardControl>(
        form->AddControl(WizardControl::controlClass(), "WizardControl1"));
    frame->InitProperties();
    for (int i = 1; i <= panes; ++i) {
      auto p = std::static_pointer_cast<WizardPane>(
          form->AddControl(WizardPane::controlClass(), "WizardPane" + std::to_string(i)));
      p->InitProperties();
      this->panes.push_back(p);
    }
  }
  // Empties the form in the destructor body, while the host, form and control pointers declared
  // below are all still valid.
  ~WizardForm() { form->clear(); }

  std::shared_ptr<headless::Host> host;
  std::shared_ptr<headless::Form> form;
  std::shared_ptr<WizardControl> frame;
  std::vector<std::shared_ptr<WizardPane>> panes;
};

}  // namespace tramvel::testing
