// The design-time view: selection, the Properties dialog and its standard pages.

#include <gtest/gtest.h>

#include <map>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "tests/support/host_error.h"
#include "tramvel/designer/design.h"
#include "tramvel/designer/dialog_keys.h"
#include "tramvel/designer/property_browser_p.h"
#include "tramvel/formfile/loader.h"
#include "tramvel/host/error.h"
#include "wizard_fixture.h"

namespace tramvel {
namespace {

// Builds a small wizard form inside a DesignView and drives it with synthetic mouse and key
// events, the Properties dialog or the edit model, then reads back the controls, the selection,
// the undo text or the saved form text. Refused changes arrive as strings in errors, which the
// view's callback fills; tests that open the Properties dialog and expect a refusal send the
// dialog's own callback to the same vector. A dialog comes from properties() after select(), since
// it belongs to the current selection.
class Design : public ::testing::Test {
 protected:
  void SetUp() override {
    host = qt::Host::create();
    // A fixed scale keeps the numbers below independent of the screen: one pixel is 15 twips, so a
    // grid step of 120 twips is 8 pixels.
    host->setTwipsPerPixel(15);
    view = std::make_unique<qt::DesignView>(
        [this](QWidget* parent) {
          auto f = host->createForm("frmSetup", false, 1, parent);
          test::fillWizard(*f, 2);
          // Moves the second pane beside the first instead of over it. WizardPane1 starts at 2355
          // and is 4110 wide, so it ends at 6465, left of 6900; a click on either pane's label
          // then reaches that pane.
          f->PlaceControl("WizardPane2", 6900, 120, 4110, 3420);
          return f;
        },
        // A folder that does not exist: saving this form must fail.
        "/nonexistent-tramvel-folder/unsaved.form.json");
    // Failures of the view, its property browser and its saves are collected here, so a test can
    // check both their text and their number.
    view->onError = [this](const std::string& m) { errors.push_back(m); };
    view->show();
  }
  // The view goes first, because its widgets may be queued for deletion rather than deleted at
  // once; flushing afterwards clears them before the next test starts.
  void TearDown() override {
    view.reset();
    qt::flushDeletes();
  }
  // Members are destroyed in reverse order, so the host outlives the view. The view's callback
  // writes to errors, which is destroyed before the view would be; resetting the view in TearDown
  // keeps that order harmless.
  std::shared_ptr<qt::Host> host;
  std::unique_ptr<qt::DesignView> view;
  std::vector<std::string> errors;
};

// The click lands on a button inside the control, yet the selection names the control that owns
// the button, and the button's own click handler stays silent. The same holds for a label inside a
// pane.
TEST_F(Design, ClickingAControlSelectsItWithoutClickingIt) {
  auto& w = static_cast<WizardControl&>(*view->form().control("WizardControl1"));
  int clicks = 0;
  w.OnCancelClick([&] { ++clicks; });
  QTest::mouseClick(qt::qtWidget(w.cmdCancel()), Qt::LeftButton);
  EXPECT_EQ(view->selected(), "WizardControl1");
  EXPECT_EQ(clicks, 0);
  auto& pane = static_cast<WizardPane&>(*view->form().control("WizardPane2"));
  QTest::mouseClick(qt::qtWidget(pane.Label1()), Qt::LeftButton);
  EXPECT_EQ(view->selected(), "WizardPane2");
  // A point near the form's corner, outside the controls, clears the selection; with nothing
  // selected there is no dialog and properties() gives null.
  QTest::mouseClick(view->form().window(), Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(view->selected(), "");
  EXPECT_EQ(view->properties(), nullptr);
}

TEST_F(Design, KeysDoNotReachTheControlsAndNothingHasTheFocus) {
  QWidget* fw = view->form().window();
  EXPECT_EQ(fw->focusWidget(), nullptr);
  std::vector<std::string> events;
  // Listens to the whole form, so an event from any control would show up as its name and dispatch
  // id, and the failure message would tell which key leaked through.
  view->form().onEvent = [&](std::string_view control, const host::ClassInfo&, int32_t dispid,
                             std::span<const host::Variant>) {
    events.push_back(std::string(control) + " " + std::to_string(dispid));
  };
  auto& w = static_cast<WizardControl&>(*view->form().control("WizardControl1"));
  // Escape and Return go to the form, where default and cancel buttons would answer at run time;
  // the next two keys go straight to the buttons, one as an access key and one as a plain press.
  QTest::keyClick(fw, Qt::Key_Escape);
  QTest::keyClick(fw, Qt::Key_Return);
  QTest::keyClick(qt::qtWidget(w.cmdNext()), Qt::Key_N, Qt::AltModifier);
  QTest::keyClick(qt::qtWidget(w.cmdBack()), Qt::Key_Space);
  EXPECT_EQ(events, std::vector<std::string>{});
  EXPECT_EQ(fw->focusWidget(), nullptr);
  // The callback refers to the local events vector, while the form lives on until TearDown.
  // Clearing it here stops a late event from writing to a vector that is gone.
  view->form().onEvent = nullptr;
}

// The control's own page stands first and the standard pages follow. Other tests rely on this
// order when they take pages()[0] as General and pages()[1] as the colour page.
TEST_F(Design, StandardPagesComeInTheirOrderAndApplyByName) {
  view->select("WizardPane2");
  auto dialog = view->properties();
  ASSERT_NE(dialog, nullptr);
  std::vector<std::string> names;
  for (auto* p : dialog->pages()) names.push_back(p->objectName().toStdString());
  EXPECT_EQ(names, (std::vector<std::string>{"ppWizardPane", "StandardColor", "StandardFont",
                                             "StandardPicture"}));
  EXPECT_EQ(dialog->tabs()->tabText(0), "General");
  EXPECT_FALSE(dialog->canApply());

  auto& pane = static_cast<WizardPane&>(*view->form().control("WizardPane2"));
  auto* colour = dialog->pages()[1]->findChild<QLineEdit*>();
  colour->selectAll();
  // The low byte of a colour is red, so this text means pure red and reads back as 0x000000FF.
  QTest::keyClicks(colour, "&H000000FF&");
  auto* font = dialog->pages()[2];
  font->findChild<QCheckBox*>()->setChecked(true);  // Bold
  // Cleared just before applying, so the later check proves that the apply itself marks the form
  // as changed, not the building of the form.
  view->form().dirty = false;
  ASSERT_TRUE(dialog->canApply());
  EXPECT_TRUE(dialog->applyChanges());
  EXPECT_EQ(pane.BackColor(), 0x000000FFu);
  EXPECT_TRUE(pane.Font()->bold);
  EXPECT_TRUE(view->form().dirty);
  EXPECT_FALSE(dialog->canApply());
}

TEST_F(Design, ARefusedValueIsReportedAndKeepsTheOldOne) {
  view->select("WizardControl1");
  auto dialog = view->properties();
  // The dialog reports through its own callback, separate from the view's; without this line the
  // refusal would not reach errors.
  dialog->onError = [this](const std::string& m) { errors.push_back(m); };
  auto& w = static_cast<WizardControl&>(*view->form().control("WizardControl1"));
  uint32_t before = w.BackColor();
  auto* colour = dialog->pages()[1]->findChild<QLineEdit*>();
  colour->selectAll();
  QTest::keyClicks(colour, "not a colour");
  EXPECT_FALSE(dialog->applyChanges());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("not a colour"), std::string::npos);
  EXPECT_EQ(w.BackColor(), before);
  // A refused value leaves the page pending, so the user can correct the text and apply again.
  // Compare the successful apply above, after which canApply() turns false.
  EXPECT_TRUE(dialog->canApply());  // still to be applied
}

TEST_F(Design, TheGeneralPageEditsTheFrameThroughItsFields) {
  view->select("WizardControl1");
  auto dialog = view->properties();
  ASSERT_FALSE(dialog->pages().empty());
  qt::PropertyPageWidget* general = dialog->pages()[0];
  EXPECT_EQ(general->objectName(), "ppWizardControl");
  dialog->show();
  auto* field = general->findChild<QLineEdit*>("txtCurrentPaneIndex");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), "1");
  // Leaves a picture of the dialog for people to look at. The result of save is not checked, so a
  // missing folder does not fail the test. The macro has to be a string literal, as it is joined
  // to the file name at compile time.
  dialog->grab().save(QStringLiteral(TRAMVEL_SCREENSHOT_DIR "/properties-general.png"));
  field->setFocus();
  // Selecting all first makes the typed digit replace the old \"1\"; otherwise the field would
  // hold both digits.
  field->selectAll();
  QTest::keyClicks(field, "2");
  EXPECT_TRUE(dialog->canApply());
  EXPECT_TRUE(dialog->applyChanges());
  auto& w = static_cast<WizardControl&>(*view->form().control("WizardControl1"));
  EXPECT_EQ(w.CurrentPaneIndex(), 2);
  EXPECT_FALSE(dialog->canApply());
}

TEST_F(Design, AccessKeysOnTheGeneralPageMoveTheFocusAndTypeNothing) {
  view->select("WizardControl1");
  auto dialog = view->properties();
  dialog->show();
  // Keys below are sent to QApplication::focusWidget(), which is null unless a window of the
  // application is active, so the dialog is made active before any focus is set.
  QApplication::setActiveWindow(dialog.get());
  qt::PropertyPageWidget* general = dialog->pages()[0];
  auto field = [&](const char* name) { return general->findChild<QWidget*>(name); };
  auto* cancel = general->findChild<QLineEdit*>("txtCancelCaption");
  cancel->setFocus();
  // The text and the check state are remembered before any key is pressed, to show later that
  // Alt+P put no letter into the field and Alt+D did not toggle the box.
  const QString before = cancel->text();
  auto* enabled = general->findChild<QCheckBox*>("chkNextButtonEnabled");
  const bool wasChecked = enabled->isChecked();
  // "Ca&ption:" names the Back block's caption field.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), field("txtBackButtonCaption"));
  EXPECT_EQ(cancel->text(), before);
  // D is shared by "PaneIn&dex:" and "Enable&d": the focus cycles, nothing toggles.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), field("txtBackButtonPaneIndex"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), enabled);
  EXPECT_EQ(enabled->isChecked(), wasChecked);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), field("txtBackButtonPaneIndex"));
  // A key of its own clicks the check box.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), field("chkIsFinishPane"));
  EXPECT_TRUE(general->findChild<QCheckBox*>("chkIsFinishPane")->isChecked());
}

// WizardPane1 already has index 1, so the pane refuses it. The report gives the property, the
// error number and the class, and the field falls back to the 2 that the control still holds,
// unlike a refused colour, which stays pending.
TEST_F(Design, AStepTheApplySkippedIsReportedWithItsErrorAndTheFieldShowsTheControl) {
  view->select("WizardPane2");
  auto dialog = view->properties();
  dialog->onError = [this](const std::string& m) { errors.push_back(m); };
  auto* index = dialog->pages()[0]->findChild<QLineEdit*>("txtPaneIndex");
  ASSERT_NE(index, nullptr);
  index->selectAll();
  QTest::keyClicks(index, "1");
  EXPECT_FALSE(dialog->applyChanges());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("PaneIndex: error 380 (WizardPane): PaneIndex must be unique"),
            std::string::npos)
      << errors[0];
  EXPECT_EQ(index->text(), "2");
}

// The page writes back every field, and a pane refuses its own unchanged PaneIndex: only a
// field the user changed and the control refused is reported.
TEST_F(Design, TheGeneralPageReportsOnlyRefusalsOfFieldsTheUserChanged) {
  struct Case {
    const char* field;
    const char* typed;   // replaces the field's text
    const char* report;  // what the error names; empty: no report
  };
  // The cases run in order on one pane and their effects add up: the caption and the 7 from the
  // first two remain, while the last two are refused and change nothing. The checks after the loop
  // depend on this.
  const Case cases[] = {
      {"txtCaption", "Options", ""},
      {"txtNextButtonPaneIndex", "7", ""},
      {"txtPaneIndex", "1", "PaneIndex: error 380"},
      {"txtNextButtonPaneIndex", "seven", "NextButtonPaneIndex: error 13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + std::string(" = ") + c.typed);
    errors.clear();
    view->select("WizardPane2");
    auto dialog = view->properties();
    dialog->onError = [this](const std::string& m) { errors.push_back(m); };
    auto* box = dialog->pages()[0]->findChild<QLineEdit*>(c.field);
    ASSERT_NE(box, nullptr);
    box->selectAll();
    QTest::keyClicks(box, c.typed);
    // An empty report string means the change is accepted, so applyChanges() must return true for
    // it and false for the others.
    EXPECT_EQ(dialog->applyChanges(), !*c.report);
    if (!*c.report) {
      // The streamed errors[0] is evaluated only when the expectation fails, that is, when the
      // vector has an element, so an empty vector is not indexed.
      EXPECT_TRUE(errors.empty()) << errors[0];
      // Applied again untouched: still nothing to report.
      EXPECT_TRUE(dialog->applyChanges());
      continue;
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.report), std::string::npos) << errors[0];
    // When PaneIndex itself was typed, the refusal stands where the report was found. For
    // \"seven\" the search must find nothing: the report there is about NextButtonPaneIndex with
    // error 13, and the pane's refusal of its own unchanged index must not be mixed in.
    EXPECT_EQ(errors[0].find("PaneIndex: error 380"),
              c.field == std::string("txtPaneIndex") ? errors[0].find(c.report) : std::string::npos)
        << "the unchanged PaneIndex is no news: " << errors[0];
  }
  auto& pane = static_cast<WizardPane&>(*view->form().control("WizardPane2"));
  EXPECT_EQ(pane.Caption(), "Options");
  EXPECT_EQ(pane.NextButtonPaneIndex(), 7);
  EXPECT_EQ(pane.PaneIndex(), 2);
}

// Each text of both General pages fits its box, whatever the font the host draws them with.
TEST_F(Design, TheGeneralPagesTextsFitTheirBoxes) {
  for (const char* control : {"WizardControl1", "WizardPane1"}) {
    SCOPED_TRACE(control);
    view->select(control);
    auto dialog = view->properties();
    // Shown before measuring, so that the widgets have their final fonts and sizes.
    dialog->show();
    QWidget* page = dialog->pages()[0];
    int texts = 0;
    for (QWidget* w : page->findChildren<QWidget*>()) {
      // Labels, check boxes and push buttons carry fixed captions and are measured; edit fields
      // are left out, since their text may scroll.
      if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w)) continue;
      ++texts;
      EXPECT_LE(w->sizeHint().width(), w->width()) << w->objectName().toStdString();
      // Height is taken from the font rather than from sizeHint(), which adds the style's margins;
      // a tight box passes as long as a line of text fits in it.
      EXPECT_LE(w->fontMetrics().height(), w->height()) << w->objectName().toStdString();
      // The text itself stands on the page (a box of the table may reach past its edge).
      const QPoint at = w->mapTo(page, QPoint(0, 0));
      EXPECT_LE(at.x() + w->sizeHint().width(), page->width()) << w->objectName().toStdString();
      EXPECT_LE(at.y() + w->fontMetrics().height(), page->height())
          << w->objectName().toStdString();
    }
    // Guards against a loop that passes because it found nothing: a page without its captions
    // fails here.
    EXPECT_GT(texts, 10);
  }
}

// A mouse event as the window system delivers it, with the buttons held.
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held,
           Qt::KeyboardModifiers mods = {}) {
  // Qt gives a move no causing button, so that argument is NoButton for moves and the left button
  // for press and release. The held buttons describe the state after the event, which is why a
  // release is sent with none. The global position is worked out from where the widget is at this
  // moment.
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)),
                type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, mods);
  QApplication::sendEvent(w, &e);
}

// One click with a tool makes a pane of default size at the nearest grid point. Vertically, 290 px
// is 4350 twips, which is 36.25 steps and becomes 36 x 120 = 4320. The tool is put down
// afterwards, and a single undo takes the pane away again.
TEST_F(Design, AClickWithAToolDrawsANewPaneThatNumbersItselfOnTheGrid) {
  QWidget* fw = view->form().window();
  view->setTool("WizardPane");
  QTest::mouseClick(fw, Qt::LeftButton, {}, QPoint(37, 290));
  ASSERT_TRUE(view->form().find("WizardPane3"));
  auto e = view->form().find("WizardPane3");
  EXPECT_EQ(e->Left(), 600);  // 37 px = 555 twips, on the grid 600
  EXPECT_EQ(e->Top(), 4320);
  EXPECT_EQ(e->GetProperty("PaneIndex").toLong(), 3);
  EXPECT_EQ(view->selected(), "WizardPane3");
  EXPECT_EQ(view->tool(), "");
  EXPECT_TRUE(view->form().dirty);
  EXPECT_TRUE(view->status().startsWith("WizardPane3   left 600  top 4320"))
      << view->status().toStdString();
  view->editor().undo();
  EXPECT_FALSE(view->form().find("WizardPane3"));
}

TEST_F(Design, DragsMoveOnTheGridAndCtrlTurnsItOff) {
  QWidget* fw = view->form().window();
  auto& pane = static_cast<WizardPane&>(*view->form().control("WizardPane1"));
  QWidget* label = qt::qtWidget(pane.Label1());
  // The start is kept in form coordinates and mapped back to the label for every event, so the
  // path of the cursor stays right even if the label moves with its pane during the drag.
  QPoint at = label->mapTo(fw, QPoint(40, 40));
  mouse(label, QEvent::MouseButtonPress, label->mapFrom(fw, at), Qt::LeftButton);
  mouse(label, QEvent::MouseMove, label->mapFrom(fw, at + QPoint(10, 3)), Qt::LeftButton);
  mouse(label, QEvent::MouseButtonRelease, label->mapFrom(fw, at + QPoint(10, 3)), {});
  auto e = view->form().find("WizardPane1");
  // 2355 + 150 twips snaps to 2520; 285 + 45 to 360.
  EXPECT_EQ(e->Left(), 2520);
  EXPECT_EQ(e->Top(), 360);
  // The widget under the cursor gets the events; the view takes them from it.
  mouse(label, QEvent::MouseButtonPress, QPoint(40, 40), Qt::LeftButton);
  mouse(label, QEvent::MouseMove, QPoint(41, 41), Qt::LeftButton, Qt::ControlModifier);
  mouse(label, QEvent::MouseMove, QPoint(44, 45), Qt::LeftButton, Qt::ControlModifier);
  mouse(label, QEvent::MouseButtonRelease, QPoint(44, 45), {}, Qt::ControlModifier);
  // With Ctrl the distance counts exactly: 4 px are 60 twips and 5 px are 75. The result, 2580 and
  // 435, lies off the grid.
  EXPECT_EQ(e->Left(), 2520 + 60);
  EXPECT_EQ(e->Top(), 360 + 75);
  EXPECT_EQ(view->editor().undoText(), "place WizardPane1");
}

TEST_F(Design, KeysMoveResizeCycleAndDeleteTheSelection) {
  auto* canvas = view->window()->findChild<QWidget*>("canvas");
  ASSERT_NE(canvas, nullptr);
  view->select("WizardPane1");
  auto e = view->form().find("WizardPane1");
  e->PutProperty("AutoSizeAtDesignTime", host::Variant::ofBool(false));
  QTest::keyClick(canvas, Qt::Key_Right);
  // The step ends on the first grid line to the right of 2355. Rounding 2475 to the nearest line
  // would give 2520 instead, so keys and drags snap differently.
  EXPECT_EQ(e->Left(), 2400);  // 2355 + 120, on the grid
  QTest::keyClick(canvas, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(e->Top(), 285 + 15);  // one pixel
  QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(e->Width(), 4080);  // 4110 down to the grid line below
  QTest::keyClick(canvas, Qt::Key_Tab);
  EXPECT_EQ(view->selected(), "WizardPane2");
  QTest::keyClick(canvas, Qt::Key_Tab);
  EXPECT_EQ(view->selected(), "WizardControl1");
  QTest::keyClick(canvas, Qt::Key_Backtab);
  EXPECT_EQ(view->selected(), "WizardPane2");
  QTest::keyClick(canvas, Qt::Key_Delete);
  EXPECT_FALSE(view->form().find("WizardPane2"));
  QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
  // Undoing a deletion brings the control back and selects it too, which the copy below needs: it
  // takes the current selection.
  EXPECT_TRUE(view->form().find("WizardPane2"));
  EXPECT_EQ(view->selected(), "WizardPane2");
  QTest::keyClick(canvas, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(canvas, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(view->selected(), "WizardPane3");
  // The pasted pane cannot keep index 2, since the index must be unique among the panes; it takes
  // the next free one, as a newly drawn pane does.
  EXPECT_EQ(view->form().find("WizardPane3")->GetProperty("PaneIndex").toLong(), 3);
}

TEST_F(Design, UndoOnTheQtHostGivesBackTheSavedFormExactly) {
  // The saved text serves as the measure of equality: whatever a save would write, including the
  // order of the controls, has to be the same before and after.
  auto saved = [&] { return formfile::formatForm(formfile::captureForm(view->form())); };
  const std::string before = saved();
  edit::FormEditor& e = view->editor();
  e.add("WizardPane", "", 240, 240);
  e.copy(std::vector<std::string>{"WizardPane1"});
  e.paste();
  // Removing the wizard control and a pane makes undo build both again, the hardest part to
  // restore exactly.
  e.remove(std::vector<std::string>{"WizardControl1", "WizardPane2"});
  e.setProperty("WizardPane1", "Style", host::Variant::ofLong(1));
  e.sendToBack(std::vector<std::string>{"WizardPane3"});
  // Makes sure the edits did change the form; without it, edits that do nothing would let the
  // comparison after undo pass.
  ASSERT_NE(saved(), before);
  while (e.canUndo()) e.undo();
  EXPECT_EQ(saved(), before);
  // The made-again controls are on the form's window, outlined when selected.
  auto s = view->form().site("WizardControl1");
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->surface().widget()->isVisibleTo(view->form().window()));
}

TEST_F(Design, TheControlListReachesStackedPanes) {
  auto* list = view->window()->findChild<QTreeWidget*>("controls");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->topLevelItemCount(), 3);
  // Selecting a row in the list selects the control on the form, the way to reach a pane that
  // others cover.
  list->topLevelItem(1)->setSelected(true);
  EXPECT_EQ(view->selected(), "WizardPane1");
  EXPECT_TRUE(view->status().contains("left 2355")) << view->status().toStdString();
}

// The list shows containment as a tree; a control drawn at a point of a pane goes into it.
TEST_F(Design, ControlsDrawnOnAPaneStandInItAndTheTreeShowsIt) {
  QWidget* fw = view->form().window();
  QWidget* pane = view->form().site("WizardPane1")->surface().widget();
  // Asked before the frame exists: fraBox later starts 8 px across and 80 px down in the pane,
  // just above and left of this point.
  const QPoint inPane = pane->mapTo(fw, QPoint(60, 90));
  EXPECT_EQ(view->containerAt(inPane, {}), "WizardPane1");
  view->editor().add("Frame", "fraBox", 120, 1200, "WizardPane1");
  view->editor().add("CheckBox", "chkIn", 120, 240, "fraBox");
  auto* list = view->window()->findChild<QTreeWidget*>("controls");
  QTreeWidgetItem* paneItem = list->topLevelItem(1);
  ASSERT_EQ(paneItem->childCount(), 1);
  EXPECT_EQ(paneItem->child(0)->child(0)->data(0, Qt::UserRole).toString(), "chkIn");
  // The innermost container under a point, never the moving control or its content.
  QWidget* frame = view->form().site("fraBox")->surface().widget();
  const QPoint inFrame = frame->mapTo(fw, QPoint(10, frame->height() - 5));
  EXPECT_EQ(view->containerAt(inFrame, {}), "fraBox");
  // Names in the second argument are passed over, so the search goes on to the next container
  // outwards. A drag uses this so that a control is not dropped into itself.
  EXPECT_EQ(view->containerAt(inFrame, {"fraBox"}), "WizardPane1");
  // Dragged out of the frame onto the pane, undoably.
  view->editor().moveInto("chkIn", "WizardPane1", 600, 600);
  // Now the frame and chkIn are both direct children of the pane. The item is looked up again
  // after each edit, because a rebuilt tree would leave an old item pointer dangling.
  EXPECT_EQ(list->topLevelItem(1)->childCount(), 2);
  view->editor().undo();
  EXPECT_EQ(list->topLevelItem(1)->childCount(), 1);
}

// The selection dragged by the mouse from a pane onto a frame on it goes into the frame, as
// one step that one undo takes back; a frame dragged onto its own content stays where it is.
TEST_F(Design, ADragAcrossContainersMovesTheSelectionIntoTheOneItIsDroppedOn) {
  edit::FormEditor& e = view->editor();
  e.add("Frame", "fraBox", 120, 1200, "WizardPane1", 3000, 1800);
  e.add("CheckBox", "chkA", 120, 240, "WizardPane1");
  e.add("CheckBox", "chkB", 120, 600, "WizardPane1");
  e.add("CheckBox", "chkIn", 240, 240, "fraBox");
  const std::string before = formfile::formatForm(formfile::captureForm(view->form()));
  // Counted after the four controls are added, so that only the drag can account for the one extra
  // step.
  const size_t depth = e.undoCount();
  QWidget* fw = view->form().window();
  auto widget = [&](const char* n) { return view->form().site(n)->surface().widget(); };
  // Press, a short move, the full move and release, all given in form coordinates, so one path can
  // run from a widget in one container to a widget in another.
  auto drag = [&](QWidget* w, QPoint from, QPoint to) {
    mouse(w, QEvent::MouseButtonPress, w->mapFrom(fw, from), Qt::LeftButton);
    mouse(w, QEvent::MouseMove, w->mapFrom(fw, from + QPoint(4, 4)), Qt::LeftButton);
    mouse(w, QEvent::MouseMove, w->mapFrom(fw, to), Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, w->mapFrom(fw, to), {});
  };
  e.select({"chkA", "chkB"});
  QWidget* a = widget("chkA");
  // The frame is 200 by 120 px, and the drop point leaves room for chkB, which follows 24 px below
  // chkA, to land inside it as well.
  drag(a, a->mapTo(fw, QPoint(3, 3)), widget("fraBox")->mapTo(fw, QPoint(20, 60)));
  auto containerOf = [&](const char* n) { return view->form().find(n)->container()->Name(); };
  EXPECT_EQ(containerOf("chkA"), "fraBox");
  EXPECT_EQ(containerOf("chkB"), "fraBox");
  EXPECT_EQ(e.undoCount(), depth + 1);
  e.undo();
  EXPECT_EQ(formfile::formatForm(formfile::captureForm(view->form())), before);
  // Onto its own content: the frame only moves on its pane.
  e.select({"fraBox"});
  QWidget* frame = widget("fraBox");
  // Starts 4 px inside the lower right corner, clear of chkIn, so the press takes hold of the
  // frame and not of its content.
  drag(frame, frame->mapTo(fw, QPoint(frame->width() - 4, frame->height() - 4)),
       widget("chkIn")->mapTo(fw, QPoint(2, 2)));
  EXPECT_EQ(containerOf("fraBox"), "WizardPane1");
  EXPECT_EQ(containerOf("chkIn"), "fraBox");
  EXPECT_TRUE(errors.empty()) << errors[0];
}

TEST_F(Design, ThePropertyBrowserListsTheMemberTableAndWritesThroughTheEditModel) {
  view->select("WizardPane1");
  auto* browser = view->window()->findChild<qt::PropertyBrowser*>("properties");
  ASSERT_NE(browser, nullptr);
  browser->refresh();
  std::vector<std::string> rows;
  for (int i = 0; i < browser->table()->rowCount(); ++i)
    rows.push_back(browser->table()->item(i, 0)->text().toStdString());
  for (const char* p : {"Name", "Left", "Caption", "BackColor", "Style", "PaneIndex", "Image"})
    EXPECT_NE(std::find(rows.begin(), rows.end(), p), rows.end()) << p;
  auto* caption = browser->table()->findChild<QLineEdit*>("Caption");
  ASSERT_NE(caption, nullptr);
  caption->setText("Welcome");
  // Setting the text from code does not make a line edit emit editingFinished, so the test emits
  // it to stand for the user leaving the field.
  emit caption->editingFinished();
  auto& pane = static_cast<WizardPane&>(*view->form().control("WizardPane1"));
  EXPECT_EQ(pane.Caption(), "Welcome");
  EXPECT_EQ(view->editor().undoText(), "set WizardPane1.Caption");
  // Index 2 belongs to WizardPane2. commit() returns false instead of throwing, and the message
  // reaches the user through the view's callback.
  EXPECT_FALSE(browser->commit("PaneIndex", host::Variant::ofLong(2)));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "PaneIndex: error 380 (WizardPane): PaneIndex must be unique");
}

// A control without a font of its own shows the one it is drawn with, its container's, and a
// save still leaves it out; a font of its own shows itself.
TEST_F(Design, ThePropertyBrowserShowsTheFontAControlIsDrawnWith) {
  edit::FormEditor& e = view->editor();
  e.add("CheckBox", "chkIn", 120, 240, "WizardPane1");
  auto* browser = view->window()->findChild<qt::PropertyBrowser*>("properties");
  browser->refresh();
  // Looked up on every use, since a refresh makes new rows and a kept pointer could name a button
  // that has been deleted.
  auto fontButton = [&] { return browser->table()->findChild<QPushButton*>("Font"); };
  ASSERT_NE(fontButton(), nullptr);
  QWidget* drawn = view->form().site("chkIn")->surface().widget();
  const QString family = drawn->font().family();
  EXPECT_TRUE(fontButton()->text().startsWith(family + ", ")) << fontButton()->text().toStdString();
  EXPECT_EQ(fontButton()->font().family(), family);
  const std::string saved = formfile::formatForm(formfile::captureForm(view->form()));
  // The empty properties object is the point: the borrowed font is shown but not written. The
  // search text includes line breaks and indentation, so a change in the layout of the saved file
  // breaks it as well.
  EXPECT_NE(
      saved.find(
          "\"name\": \"chkIn\",\n          \"left\": 120,\n          \"top\": 240,\n          "
          "\"width\": 1815,\n          \"height\": 255,\n          \"properties\": {}"),
      std::string::npos)
      << saved;
  e.setProperty("chkIn", "Font", host::Variant::ofObject(host::Font::make("Monospace", 12)));
  ASSERT_EQ(view->form().find("chkIn")->GetProperty("Font").toFont()->name, "Monospace");
  browser->refresh();
  qt::flushDeletes();  // the rows of the refresh before
  EXPECT_EQ(fontButton()->text(), "Monospace, 12");
}

// Every button of the designer's dialogs has an access key that no field of the dialog uses.
TEST_F(Design, EveryDialogButtonHasAnAccessKeyOfItsOwn) {
  // Takes the character after the first ampersand in upper case, so \"&folder\" and \"&Folder\"
  // count as one key. Text without an ampersand, or with one at its very end, gives a null
  // character.
  auto keyOf = [](const QString& t) {
    const qsizetype at = t.indexOf('&');
    return at >= 0 && at + 1 < t.size() ? t[at + 1].toUpper() : QChar();
  };
  // Each button has a key; a button of the dialog's own, one that no field of any page uses
  // (the pages' buttons stand on tabs of their own).
  auto check = [&](QWidget& dialog) {
    // Counts the uses of each key over all labels and buttons of the dialog, check boxes included.
    // A button in the dialog's button box must come to exactly 1, its own use; buttons on pages
    // need a key but may share it.
    std::map<QChar, int> uses;
    for (auto* l : dialog.findChildren<QLabel*>())
      if (QChar k = keyOf(l->text()); !k.isNull()) ++uses[k];
    std::vector<QPushButton*> buttons;
    for (auto* b : dialog.findChildren<QAbstractButton*>()) {
      if (QChar k = keyOf(b->text()); !k.isNull()) ++uses[k];
      if (auto* p = qobject_cast<QPushButton*>(b); p && !p->text().isEmpty()) buttons.push_back(p);
    }
    EXPECT_FALSE(buttons.empty());
    for (QPushButton* b : buttons) {
      QChar k = keyOf(b->text());
      // The assertion leaves just this lambda, which therefore has to return void; the caller goes
      // on.
      ASSERT_FALSE(k.isNull()) << b->text().toStdString();
      if (qobject_cast<QDialogButtonBox*>(b->parentWidget())) {
        EXPECT_EQ(uses[k], 1) << b->text().toStdString() << " shares its key";
      }
    }
  };
  for (const char* control : {"WizardControl1", "WizardPane1"}) {
    SCOPED_TRACE(control);
    view->select(control);
    auto dialog = view->properties();
    check(*dialog);
    EXPECT_EQ(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Apply)->text(),
              "&Apply");
  }
  // A style's own "&Cancel" gives way to a field's "&Caption:".
  {
    QDialog dialog;
    // The dialog is the parent of the label and the button box and deletes both when it leaves the
    // block.
    new QLabel("&Caption:", &dialog);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    box->button(QDialogButtonBox::Cancel)->setText("&Cancel");
    qt::giveAccessKeys(dialog);
    check(dialog);
  }
  // The toolkit's dialogs that the view opens get theirs as they show.
  QMessageBox box(QMessageBox::Warning, "Properties", "refused", QMessageBox::Ok);
  // Queued before exec(), which blocks until the box closes; the timer fires inside its event
  // loop, when the box is on show. Accepting the box ends exec(), even after a failed check.
  QTimer::singleShot(0, &box, [&] {
    check(box);
    box.accept();
  });
  box.exec();
}

struct TextCase {
  host::TypeId type;
  const char* text;
  host::Variant value;
};

// Both conversions are static, so no form is needed. In \"#FF8000\" red comes first, while the
// value keeps red in the low byte: FF, then 80, then 00 gives 0x000080FF.
TEST(PropertyBrowserText, EachTypeTakesWhatItShows) {
  using host::TypeId;
  using host::Variant;
  const TextCase cases[] = {
      {TypeId::Colour, "#FF8000", Variant::ofColour(0x000080FF)},
      {TypeId::Colour, "button face", Variant::ofColour(0x8000000F)},
      {TypeId::Colour, "0x80000012", Variant::ofColour(0x80000012)},
      {TypeId::TramvelStyles, "tvNoPicture", Variant::ofLong(1)},
      {TypeId::Boolean, "false", Variant::ofBoolean(host::False)},
      {TypeId::Long, "-7", Variant::ofLong(-7)},
      {TypeId::Single, "2.5", Variant::ofDouble(2.5)},
      {TypeId::String, "&Next >", Variant::ofString("&Next >")},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(qt::PropertyBrowser::valueFromText(c.type, c.text), c.value) << c.text;
    // Colours typed as hexadecimal numbers are left out of the way back. A \"#\" text returns
    // unchanged, while \"button face\" returns as \"Button Face\": names are read without regard
    // to case but shown in one spelling.
    if (c.type == TypeId::Colour && c.text[0] != '0') {
      EXPECT_EQ(qt::PropertyBrowser::textOf(c.type, c.value),
                c.text[0] == '#' ? c.text : "Button Face");
    }
  }
  EXPECT_EQ(qt::PropertyBrowser::textOf(TypeId::TramvelStyles, Variant::ofInteger(0)),
            "tvWithPicture");
  EXPECT_HOST_ERROR(qt::PropertyBrowser::valueFromText(TypeId::Long, "ten"), 13, "Tramvel");
  // Five digits after the \"#\" instead of six are refused with the same type mismatch number as a
  // word given for a Long.
  EXPECT_HOST_ERROR(qt::PropertyBrowser::valueFromText(TypeId::Colour, "#12345"), 13, "Tramvel");
}

TEST_F(Design, CaptionsOnTheFormAreDrawnDark) {
  auto& pane = static_cast<WizardPane&>(*view->form().control("WizardPane1"));
  QImage img = qt::qtWidget(pane.Label1())->grab().toImage();
  // Starts at white and takes the darkest grey in the top left 80 by 16 pixels, where the caption
  // is drawn. An empty picture leaves 255 and fails, as does text drawn in a pale,
  // disabled-looking colour.
  int darkest = 255;
  for (int y = 0; y < std::min(img.height(), 16); ++y)
    for (int x = 0; x < std::min(img.width(), 80); ++x)
      darkest = std::min(darkest, qGray(img.pixel(x, y)));
  EXPECT_LT(darkest, 100);
}

TEST_F(Design, SavingFailsLoudlyAndKeepsTheFormChanged) {
  // Set by hand so that the last check means something: a save that failed but still cleared the
  // mark would let the user close the form and lose the changes.
  view->form().dirty = true;
  EXPECT_FALSE(view->save());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/nonexistent-tramvel-folder/unsaved.form.json"), std::string::npos);
  EXPECT_TRUE(view->form().dirty);
}

}  // namespace
}  // namespace tramvel
