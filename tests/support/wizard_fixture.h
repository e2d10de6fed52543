#pragma once
// A headless form with a frame and panes, and a recorder of every event and notice.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tramvel/frame/wizard_control.h"
#include "tramvel/headless/headless.h"
#include "tramvel/pane/wizard_pane.h"

namespace tramvel::testing {

/// "True", "-3", "\"text\"", "Picture(4)", "Nothing", ...
std::string describe(const host::Variant& v);
/// A bag's entries in their order, each as "Key = value" with the value described.
std::vector<std::string> describeEntries(const headless::PropertyBag& bag);

/// How many panes a WizardForm draws at once: WizardForm(Panes{3}).
struct Panes {
  int count;
};

class WizardForm {
 public:
  /// An empty form at run time (userMode) or design time.
  explicit WizardForm(bool userMode = true, float twipsPerUnit = 1);
  /// A form with a frame and that many panes, WizardPane1 first, as a designer draws them.
  explicit WizardForm(Panes panes, bool userMode = true);
  ~WizardForm() { form->clear(); }
  WizardForm(const WizardForm&) = delete;
  WizardForm& operator=(const WizardForm&) = delete;

  /// A frame as a designer draws it: created and initialised, placed at (left, top).
  std::shared_ptr<WizardControl> addFrame(const std::string& name = "WizardControl1",
                                          float left = 120, float top = 120);
  /// A pane created and initialised (it numbers itself), then given the index when one is
  /// passed.
  std::shared_ptr<WizardPane> addPane(const std::string& name,
                                      std::optional<int32_t> index = std::nullopt,
                                      int32_t style = 0);
  /// A pane created and loaded from a bag instead.
  std::shared_ptr<WizardPane> loadPane(const std::string& name, headless::PropertyBag& bag);

  WizardControl& frame(const std::string& name = "WizardControl1") const;
  WizardPane& pane(const std::string& name) const;
  headless::Site& site(const std::string& name) const { return *form->site(name); }
  headless::Extender& extender(const std::string& name) const { return *form->extender(name); }

  /// Opens the form as a running form opens: visible, first resizes, then Show.
  void open() { form->Open(); }
  void clearLog() {
    events.clear();
    form->notices.clear();
  }
  /// Names of the panes that are visible now.
  std::vector<std::string> visiblePanes() const;

  std::shared_ptr<headless::Host> host;
  std::shared_ptr<headless::Form> form;
  /// The last frame and every pane that addFrame and addPane drew, in order.
  std::shared_ptr<WizardControl> wizard;
  std::vector<std::shared_ptr<WizardPane>> panes;
  /// Every event as "Control.Event(Arg=value, ...)" after its delivery.
  std::vector<std::string> events;
};

}  // namespace tramvel::testing
