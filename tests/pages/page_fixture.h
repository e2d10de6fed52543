/*
 * Sets up a design-time form, puts wizard controls and panes on it and opens a property page on
 * those a test names. A test adds its controls first, then calls open, and then reads or edits the
 * page's widgets through the typed accessors. These all go through one session pointer, set by the
 * latest open. The caller owns the session that open returns and must keep it while it uses the
 * accessors.
 */
#pragma once
// A design-time form with frames and panes, and the pages opened on them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tramvel/frame/wizard_control.h"
#include "tramvel/headless/headless.h"
#include "tramvel/headless/page.h"
#include "tramvel/host/error.h"
#include "tramvel/pages/pp_wizard_control.h"
#include "tramvel/pages/pp_wizard_pane.h"
#include "tramvel/pane/wizard_pane.h"

namespace tramvel::testing {

class PageFixture : public ::testing::Test {
 protected:
  // Must stay declared before form, because members are initialised in order and form is made from
  // host.
  std::shared_ptr<headless::Host> host = headless::Host::create();
  std::shared_ptr<headless::Form> form = host->createForm("Form1", /*userMode=*/false);

  WizardControl& addFrame(const std::string& name) {
    auto c = form->AddControl(WizardControl::controlClass(), name);
    c->InitProperties();
    // The local c ends here, so the returned reference counts on the form to keep the control.
    return static_cast<WizardControl&>(*c);
  }
  WizardPane& addPane(const std::string& name) {
    auto c = form->AddControl(WizardPane::controlClass(), name);
    c->InitProperties();
    return static_cast<WizardPane&>(*c);
  }

  std::unique_ptr<headless::PageSession> open(const host::PageClass& cls,
                                              std::vector<std::string> names) {
    auto s = std::make_unique<headless::PageSession>(*form, names, cls);
    // Not owning. A second open turns the accessors to the newer page, even while the older
    // session is still alive.
    session = s.get();
    return s;
  }

  host::TextBox& text(std::string_view name) { return widget<host::TextBox>(name); }
  host::CheckBox& check(std::string_view name) { return widget<host::CheckBox>(name); }
  host::OptionButton& option(std::string_view name) { return widget<host::OptionButton>(name); }
  host::Label& label(std::string_view name) { return widget<host::Label>(name); }

  template <class T>
  T& widget(std::string_view name) {
    auto w = session->site().widgets().find(name);
    // Throws with the widget's name, so a misspelt name fails that test with a clear message
    // instead of a null access.
    if (!w) throw std::runtime_error("no widget " + std::string(name));
    auto* t = dynamic_cast<T*>(w.get());
    if (!t) throw std::runtime_error("wrong kind of widget " + std::string(name));
    return *t;
  }

  headless::PageSession* session = nullptr;
};

// Compares an error's number and source.
inline ::testing::AssertionResult isError(const std::optional<host::Error>& e, int32_t number,
                                          std::string_view source) {
  // An absent error counts as a failure here, because the callers expect one.
  if (!e) return ::testing::AssertionFailure() << "no error";
  if (e->number() != number || e->source() != source)
    return ::testing::AssertionFailure() << e->what();
  return ::testing::AssertionSuccess();
}

}  // namespace tramvel::testing
