// The embedding API: controls found by name and type, a run that ends by Finish, Cancel or close.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>

#include "tramvel/host/error.h"
#include "tramvel/qtapp/embed.h"
#include "wizard_fixture.h"

namespace tramvel {
namespace {

// Tests start from a user-mode form with three panes behind a WizardForm, so pane 3 is the last
// index that exists and 9 finds nothing.
class Embed : public ::testing::Test {
 protected:
  void SetUp() override {
    host = qt::Host::create();
    auto f = host->createForm("frmSetup", true);
    test::fillWizard(*f, 3);
    form = std::make_unique<qt::WizardForm>(f);
  }
  void TearDown() override {
    // The form goes first, so that the deletes it leaves pending are there to be flushed.
    form.reset();
    qt::flushDeletes();
  }
  std::shared_ptr<qt::Host> host;
  std::unique_ptr<qt::WizardForm> form;
};

TEST_F(Embed, FindsControlsByNameAndType) {
  EXPECT_NE(form->wizard(), nullptr);
  EXPECT_EQ(form->wizard(), form->wizard("WizardControl1"));
  EXPECT_EQ(form->wizard("WizardPane1"), nullptr);  // not a frame
  EXPECT_NE(form->pane("WizardPane2"), nullptr);
  EXPECT_EQ(form->pane("WizardControl1"), nullptr);
  EXPECT_EQ(form->paneByIndex(3), form->pane("WizardPane3"));
  EXPECT_EQ(form->paneByIndex(9), nullptr);
}

TEST_F(Embed, ARunEndsAsTheUserEndsIt) {
  struct Case {
    const char* what;
    std::function<void(qt::WizardForm&)> user;
    qt::WizardForm::Outcome outcome;
  };
  const Case cases[] = {
      {"Next to the end", [](qt::WizardForm& f) { f.clickThrough(); },
       qt::WizardForm::Outcome::Finished},
      {"Cancel",
       [](qt::WizardForm& f) {
         // The case's action runs before exec(), so a zero timer holds the click back until the
         // run's event loop turns.
         QTimer::singleShot(0, [&f] {
           static_cast<QPushButton*>(qt::qtWidget(f.wizard()->cmdCancel()))->click();
         });
       },
       qt::WizardForm::Outcome::Cancelled},
      {"the close command", [](qt::WizardForm& f) { QTimer::singleShot(0, [&f] { f.close(); }); },
       qt::WizardForm::Outcome::Closed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A run uses up its form, so each case builds a fresh one. The framework also calls SetUp and
    // TearDown around the whole test; its last TearDown resets a form that is already null, which
    // does nothing.
    SetUp();
    int finished = 0;
    form->wizard()->OnFinishClick([&] { ++finished; });
    c.user(*form);
    EXPECT_EQ(form->exec(), c.outcome);
    EXPECT_FALSE(form->form().isOpen());
    // The finish handler must run exactly once for Finished and not at all for Cancel or close.
    EXPECT_EQ(finished, c.outcome == qt::WizardForm::Outcome::Finished ? 1 : 0);
    TearDown();
  }
}

TEST_F(Embed, AFormThatCannotBeReadIsRefusedWithItsName) {
  qt::WizardForm::Options options;
  options.host = host;
  try {
    qt::WizardForm::open("/nonexistent/setup.form.json", options);
    // Without this an open that returned normally would pass.
    ADD_FAILURE();
  } catch (const host::Error& e) {
    EXPECT_NE(e.description().find("/nonexistent/setup.form.json"), std::string::npos);
  }
}

}  // namespace
}  // namespace tramvel
