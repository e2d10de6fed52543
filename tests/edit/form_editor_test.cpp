// The edit model on the headless host: every operation undoes to the form's exact saved text.

#include "tramvel/edit/form_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/host_error.h"
#include "tests/support/wizard_fixture.h"
#include "tramvel/formfile/loader.h"
#include "tramvel/standard/standard.h"

namespace tramvel {
namespace {

using host::Variant;

// Drives a FormEditor on a design-time headless form and judges most operations by the form's
// saved text. The Editor fixture draws a frame and three panes through the editor itself, so a
// test starts with those steps on the undo stack and counts its own from there. EveryOperation
// takes a table of cases through undo, redo and a second undo. The other tests cover what text
// alone does not show: selection, naming, merging of steps, the stack's limit, and refusals with
// their error numbers.
std::vector<edit::DesignClass> wizardClasses() {
  using Reach = edit::DesignClass::Reach;
  return {{WizardControl::controlClass(), {}, Reach::Form},
          {WizardPane::controlClass(), WizardPane::kIdentityEntries, Reach::Form},
          {standard::CheckBox::controlClass()},
          {standard::Frame::controlClass()}};
}

// A design-time form drawn by the editor itself: a frame and three panes.
class Editor : public ::testing::Test {
 protected:
  // Names are left empty, so the controls become WizardControl1 and WizardPane1 to WizardPane3,
  // the names used throughout the tests. The panes number themselves 1 to 3 in the order they are
  // added.
  Editor() : w(/*userMode=*/false), editor(*w.form, wizardClasses()) {
    w.form->SetFormSize(6780, 4905);
    editor.add("Tramvel.WizardControl", "", 120, 120);
    for (int i = 0; i < 3; ++i) editor.add("Tramvel.WizardPane", "", 2355, 285);
  }
  std::string saved() { return formfile::formatForm(formfile::captureForm(*w.form)); }
  // The result of find() is dereferenced unchecked, so the control must exist; find() gives an
  // empty pointer for an unknown name.
  Variant get(const std::string& ctl, const std::string& prop) {
    return w.form->find(ctl)->GetProperty(prop);
  }

  // Must stay before editor, which is built from *w.form and has to be destroyed first.
  testing::WizardForm w;
  edit::FormEditor editor;
};

TEST_F(Editor, NewControlsAreDrawnAsADesignerDrawsThem) {
  // An ASSERT, because the next line reads the fourth entry.
  ASSERT_EQ(w.form->size(), 4u);
  EXPECT_EQ(w.form->entries()[3]->Name(), "WizardPane3");
  // A new pane numbers itself and shows its name as its caption at design time.
  EXPECT_EQ(get("WizardPane3", "PaneIndex").toLong(), 3);
  EXPECT_EQ(get("WizardPane3", "Caption").toString(), "WizardPane3");
  EXPECT_EQ(editor.selection(), std::vector<std::string>{"WizardPane3"});
  EXPECT_EQ(editor.nextFreeName("WizardPane"), "WizardPane4");
  EXPECT_EQ(editor.add("WizardPane", "Step9", 0, 0), "Step9");
  // The number follows from the panes already there, not from the name: Step9 is the fourth pane
  // and gets 4.
  EXPECT_EQ(get("Step9", "PaneIndex").toLong(), 4);
}

// Each operation changes the saved form; undo gives back the very text, redo the changed one.
struct Case {
  // Used as the test's name, so letters, digits and underscores only.
  const char* name;
  std::function<void(edit::FormEditor&)> op;
};

// Each case gets a freshly drawn form, so cases cannot affect one another.
class EveryOperation : public Editor, public ::testing::WithParamInterface<Case> {};

TEST_P(EveryOperation, UndoRestoresTheSavedFormAndRedoTheChange) {
  std::string before = saved();
  size_t steps = 0;
  // Undoes the whole drawing and redoes it first, so the operation under test runs on controls
  // that redo brought back, not on those drawn originally.
  while (editor.canUndo()) {
    editor.undo();
    ++steps;
  }
  for (size_t i = 0; i < steps; ++i) editor.redo();
  ASSERT_EQ(saved(), before) << "drawing undone and redone";

  const size_t depth = editor.undoCount();
  GetParam().op(editor);
  // Some cases take more than one step, such as AddIntoAFrameOnAPane with its two adds, so the
  // steps are counted, not assumed to be one.
  const size_t opSteps = editor.undoCount() - depth;
  std::string after = saved();
  // An operation that changed nothing would pass the comparisons below without testing anything.
  ASSERT_NE(after, before);
  auto undoAll = [&] {
    for (size_t i = 0; i < opSteps; ++i) editor.undo();
  };
  undoAll();
  // Compared inside EXPECT_TRUE so that a failure does not print both long texts.
  EXPECT_TRUE(saved() == before);
  for (size_t i = 0; i < opSteps; ++i) editor.redo();
  EXPECT_EQ(saved(), after);
  undoAll();
  EXPECT_TRUE(saved() == before);
}

// Turns literals into the vector of strings that remove, copy, cut and the ordering calls are
// given here.
std::vector<std::string> names(std::initializer_list<const char*> n) {
  return {n.begin(), n.end()};
}

INSTANTIATE_TEST_SUITE_P(
    Edit, EveryOperation,
    ::testing::Values(
        Case{"AddPane", [](auto& e) { e.add("Tramvel.WizardPane", "", 2355, 285); }},
        Case{"AddFrame", [](auto& e) { e.add("Tramvel.WizardControl", "Second", 0, 0); }},
        Case{"Move", [](auto& e) { e.move("WizardPane2", 480, 600); }},
        Case{"Resize",
             [](auto& e) {
               e.setProperty("WizardPane2", "AutoSizeAtDesignTime", Variant::ofBool(false));
               e.resize("WizardPane2", 3000, 2000);
             }},
        Case{"DeleteMiddlePane", [](auto& e) { e.remove(names({"WizardPane2"})); }},
        Case{"DeleteFrameAndPane",
             [](auto& e) {
               e.remove(names({"WizardControl1", "WizardPane3"}));
             }},
        Case{"Front", [](auto& e) { e.bringToFront(names({"WizardPane1"})); }},
        Case{"Back", [](auto& e) { e.sendToBack(names({"WizardPane3"})); }},
        Case{"SetCaption",
             [](auto& e) { e.setProperty("WizardPane1", "Caption", Variant::ofString("Hi")); }},
        Case{"SetPaneIndex",
             [](auto& e) { e.setProperty("WizardPane3", "PaneIndex", Variant::ofLong(7)); }},
        Case{"SetCurrentPaneIndex",
             [](auto& e) {
               e.setProperty("WizardControl1", "CurrentPaneIndex", Variant::ofLong(2));
             }},
        Case{"SetStyle",
             [](auto& e) { e.setProperty("WizardPane2", "Style", Variant::ofLong(1)); }},
        Case{"Cut", [](auto& e) { e.cut(names({"WizardPane1"})); }},
        Case{"AddIntoAPane", [](auto& e) { e.add("CheckBox", "", 120, 480, "WizardPane2"); }},
        Case{"AddIntoAFrameOnAPane",
             [](auto& e) {
               // The frame has to be added first, as the check box names it as its container. Undo
               // then takes them away in reverse order.
               e.add("Frame", "fraOptions", 120, 480, "WizardPane2");
               e.add("CheckBox", "", 120, 240, "fraOptions");
             }},
        Case{"CopyPasteIntoAnotherPane",
             [](auto& e) {
               // The original stays on the form while its copy is pasted. Since add refuses a name
               // already in use, the copy needs a name of its own.
               e.add("CheckBox", "chkDocs", 120, 480, "WizardPane1");
               e.copy(names({"chkDocs"}));
               e.paste("WizardPane3");
             }},
        Case{"DeleteAPaneWithContent",
             [](auto& e) {
               // Undoing the delete must bring back the check box inside the pane as well as the
               // pane.
               e.add("CheckBox", "chkDocs", 120, 480, "WizardPane2");
               e.remove(names({"WizardPane2"}));
             }},
        Case{"CopyPaste",
             [](auto& e) {
               e.copy(names({"WizardPane1", "WizardPane2"}));
               e.paste();
             }},
        Case{"CutPaste",
             [](auto& e) {
               e.cut(names({"WizardPane1"}));
               e.paste();
             }},
        Case{"RenameMiddlePane", [](auto& e) { e.rename("WizardPane2", "Step2"); }},
        Case{"RenameAPaneWithContent",
             [](auto& e) {
               // Renames two nested containers one after the other, so undo has to restore both
               // names with the content still in place.
               e.add("Frame", "fraOptions", 120, 480, "WizardPane2");
               e.add("CheckBox", "", 120, 240, "fraOptions");
               e.rename("WizardPane2", "Step2");
               e.rename("fraOptions", "fraParts");
             }},
        Case{"Record",
             [](auto& e) {
               // Unlike the record calls that list their controls, this one passes none, so the
               // step must catch a change to a control it was not told about.
               e.record("page", [&] {
                 e.form()
                     .find("WizardControl1")
                     ->PutProperty("ShowGroove", Variant::ofBoolean(host::False));
               });
             }}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST_F(Editor, PastedPanesNumberThemselvesAndKeepTheirSettings) {
  editor.setProperty("WizardPane2", "Caption", Variant::ofString("Options"));
  editor.copy(names({"WizardPane2"}));
  auto pasted = editor.paste();
  ASSERT_EQ(pasted, names({"WizardPane4"}));
  EXPECT_EQ(get("WizardPane4", "Caption").toString(), "Options");
  EXPECT_EQ(get("WizardPane4", "PaneIndex").toLong(), 4);
  // The neighbours follow from the new pane's own number: 4 - 1 for Back and 4 + 1 for Next.
  EXPECT_EQ(get("WizardPane4", "BackButtonPaneIndex").toLong(), 3);
  EXPECT_EQ(get("WizardPane4", "NextButtonPaneIndex").toLong(), 5);
  // Off the original's spot by one grid step, so that both can be seen and clicked.
  EXPECT_EQ(get("WizardPane4", "Left").toSingle(), 2355 + edit::FormEditor::kGrid);
  // Pasting does not use up what was copied. A second paste gives another pane, numbered after the
  // first.
  EXPECT_EQ(editor.paste(), names({"WizardPane5"}));
  EXPECT_EQ(get("WizardPane5", "PaneIndex").toLong(), 5);
  EXPECT_EQ(editor.selection(), names({"WizardPane5"}));
}

// Visibility is no saved setting, but a frame hides the pane it leaves at design time too.
TEST_F(Editor, UndoShowsAgainAPaneThatAStepHid) {
  w.form->Open();
  editor.setProperty("WizardControl1", "CurrentPaneIndex", Variant::ofLong(2));
  editor.setProperty("WizardPane1", "Visible", Variant::ofBool(false));
  // Visible is read from the control itself, because the saved text would not show the difference.
  EXPECT_FALSE(host::isTrue(w.form->find("WizardPane1")->Visible()));
  editor.undo();
  EXPECT_TRUE(host::isTrue(w.form->find("WizardPane1")->Visible()));
}

TEST_F(Editor, FrontAndBackKeepTheirPlaceInTheSavedOrder) {
  editor.bringToFront(names({"WizardPane1"}));
  // The last entry is the frontmost control, and stackingOrder() runs the same way, from back to
  // front.
  EXPECT_EQ(w.form->entries().back()->Name(), "WizardPane1");
  EXPECT_EQ(w.form->stackingOrder().back(), "WizardPane1");
  // The order of the list is kept: WizardPane3 is named first and ends up at the very back, with
  // WizardPane2 just above it.
  editor.sendToBack(names({"WizardPane3", "WizardPane2"}));
  EXPECT_EQ(w.form->entries()[0]->Name(), "WizardPane3");
  EXPECT_EQ(w.form->entries()[1]->Name(), "WizardPane2");
  EXPECT_EQ(w.form->stackingOrder().front(), "WizardPane3");
}

TEST_F(Editor, ContentStandsInItsContainerAndIsSavedThere) {
  editor.add("CheckBox", "chkDocs", 120, 480, "WizardPane2");
  auto box = w.form->find("chkDocs");
  ASSERT_TRUE(box->container());
  EXPECT_EQ(box->container()->Name(), "WizardPane2");
  std::string text = saved();
  // The check box is written inside its pane's entry, after the pane's own settings.
  EXPECT_LT(text.find("\"name\": \"WizardPane2\""), text.find("\"name\": \"chkDocs\""));
  EXPECT_LT(text.find("\"name\": \"chkDocs\""), text.find("\"name\": \"WizardPane3\""));
  // A check box cannot hold other controls, so it is refused as a container.
  EXPECT_HOST_ERROR(editor.add("CheckBox", "", 0, 0, "chkDocs"), 5, "edit");
}

// A renamed control is saved where it stood, with everything it holds, under its new name only.
TEST_F(Editor, ARenamedControlKeepsItsPlaceAndContent) {
  editor.add("CheckBox", "chkDocs", 120, 480, "WizardPane2");
  // Two controls are selected so that the check below can see the new name take the old one's
  // place in the selection.
  editor.select({"WizardPane2", "WizardPane3"});
  const std::string before = saved();
  editor.rename("WizardPane2", "Step2");
  std::string expected = before;
  const std::string was = "\"name\": \"WizardPane2\"";
  ASSERT_NE(expected.find(was), std::string::npos) << before;
  // Only one occurrence is replaced, and the result must match the saved form exactly. A changed
  // position, a lost child or a second trace of the old name would therefore show.
  expected.replace(expected.find(was), was.size(), "\"name\": \"Step2\"");
  EXPECT_EQ(saved(), expected);
  EXPECT_EQ(editor.selection(), names({"Step2", "WizardPane3"}));
  EXPECT_EQ(w.form->find("chkDocs")->container()->Name(), "Step2");
  EXPECT_EQ(editor.undoText(), "rename WizardPane2 to Step2");
}

TEST_F(Editor, RefusalsChangeNothingAndLeaveNoStep) {
  std::string before = saved();
  // This is the text of the drawing's last step; a refusal that left a step behind would replace
  // it.
  std::string lastStep = editor.undoText();
  // Index 1 already belongs to WizardPane1. The control itself refuses this one, while most
  // refusals below come from the editor.
  EXPECT_HOST_ERROR(editor.setProperty("WizardPane3", "PaneIndex", Variant::ofLong(1)), 380,
                    "WizardPane");
  EXPECT_HOST_ERROR(editor.setProperty("WizardPane3", "Nope", Variant::ofLong(1)), 438, "Tramvel");
  EXPECT_HOST_ERROR(editor.move("Nobody", 1, 1), 424, "edit");
  EXPECT_HOST_ERROR(editor.add("Tramvel.Nothing", "", 0, 0), 5, "edit");
  // Names are unique on a form, and, as the next line shows, may not begin with a digit.
  EXPECT_HOST_ERROR(editor.add("WizardPane", "WizardPane1", 0, 0), 5, "edit");
  EXPECT_HOST_ERROR(editor.add("WizardPane", "1st", 0, 0), 380, "edit");
  // The wizard frame shows panes but is not a container for them; panes stand on the form.
  EXPECT_HOST_ERROR(editor.add("WizardPane", "", 0, 0, "WizardControl1"), 5, "edit");
  EXPECT_HOST_ERROR(editor.resize("WizardPane1", -1, 5), 380, "edit");
  // A pane has no TabIndex, so this fails with the same error as the unknown property above.
  EXPECT_HOST_ERROR(editor.setTabIndex("WizardPane1", 0), 438, "Tramvel");
  EXPECT_HOST_ERROR(editor.rename("WizardPane1", "WizardPane2"), 5, "edit");
  EXPECT_HOST_ERROR(editor.rename("WizardPane1", "2nd"), 380, "edit");
  EXPECT_HOST_ERROR(editor.rename("Nobody", "Somebody"), 424, "edit");
  EXPECT_EQ(saved(), before);
  EXPECT_EQ(editor.undoText(), lastStep);
  // Nothing has been undone, so there is nothing to redo; likewise paste below fails because
  // nothing was copied.
  EXPECT_FALSE(editor.canRedo());
  EXPECT_HOST_ERROR(editor.redo(), 5, "edit");
  EXPECT_HOST_ERROR(editor.paste(), 5, "edit");
}

TEST_F(Editor, UndoOfEverythingEmptiesTheFormAndANewStepDropsRedo) {
  while (editor.canUndo()) editor.undo();
  EXPECT_EQ(w.form->size(), 0u);
  EXPECT_HOST_ERROR(editor.undo(), 5, "edit");
  // Brings back the first step only, the frame. The steps of the three panes are still waiting to
  // be redone.
  editor.redo();
  EXPECT_EQ(w.form->size(), 1u);
  editor.add("WizardPane", "", 0, 0);
  EXPECT_FALSE(editor.canRedo());
  // No pane was left on the form, so both the name and the number start at 1 again.
  EXPECT_EQ(get("WizardPane1", "PaneIndex").toLong(), 1);
}

TEST_F(Editor, ASelectionHoldsOnlyControlsThatExist) {
  editor.select(names({"WizardPane2", "Nobody", "WizardPane1", "WizardPane2"}));
  // The unknown name and the second WizardPane2 are dropped; the others keep the order in which
  // they were first given.
  EXPECT_EQ(editor.selection(), names({"WizardPane2", "WizardPane1"}));
  editor.remove(names({"WizardPane2"}));
  EXPECT_EQ(editor.selection(), names({"WizardPane1"}));
  editor.undo();
  EXPECT_TRUE(w.form->find("WizardPane2"));
  // Undo and redo give back the selection of their step.
  EXPECT_EQ(editor.selection(), names({"WizardPane2", "WizardPane1"}));
  editor.add("WizardPane", "", 0, 0);
  editor.undo();
  EXPECT_EQ(editor.selection(), names({"WizardPane2", "WizardPane1"}));
  editor.redo();
  // Redo gives the selection that the step left behind, the new pane, not the one from before it.
  EXPECT_EQ(editor.selection(), names({"WizardPane4"}));
}

// A step that fails after it changed something leaves everything as it was, and no step.
TEST_F(Editor, AFailedStepRollsBackWhatItDidBeforeItFailed) {
  editor.add("CheckBox", "chkDocs", 120, 480, "WizardPane2");
  editor.setProperty("chkDocs", "Caption", Variant::ofString("Docs"));
  std::string before = saved();
  size_t depth = editor.undoCount();
  EXPECT_HOST_ERROR(
      editor.record(
          "page",
          [&] {
            w.form->find("chkDocs")->PutProperty("Caption", Variant::ofString("Changed"));
            w.form->find("WizardPane2")->PutProperty("Caption", Variant::ofString("Changed"));
            // Fails because index 1 is taken by WizardPane1. By then both captions have been
            // changed, so record must put them back before the error goes on to the caller.
            w.form->find("WizardPane3")->PutProperty("PaneIndex", Variant::ofLong(1));
          },
          names({"chkDocs", "WizardPane2"})),
      380, "WizardPane");
  EXPECT_EQ(saved(), before);
  EXPECT_EQ(editor.undoCount(), depth);
  // Read from the live control as well, not just from the saved text.
  EXPECT_EQ(get("chkDocs", "Caption").toString(), "Docs");
}

TEST_F(Editor, ChangesOfOnePropertyOfOneControlAndOneNudgeMergeIntoOneStep) {
  std::string before = saved();
  size_t depth = editor.undoCount();
  for (const char* c : {"W", "We", "Wel"})
    editor.setProperty("WizardPane1", "Caption", Variant::ofString(c));
  // Three values for one property of one control make one step. The same property on another
  // control, next, starts a new one.
  EXPECT_EQ(editor.undoCount(), depth + 1);
  editor.setProperty("WizardPane2", "Caption", Variant::ofString("Other"));
  EXPECT_EQ(editor.undoCount(), depth + 2);
  for (int i = 1; i <= 5; ++i) {
    // Left goes from 2370 to 2430 in steps of 15. With nudge set, the five placements merge into
    // one step, the third in all.
    edit::Placement p{"WizardPane1", 2355.f + 15 * i, 285, 4110, 3420};
    editor.place({&p, 1}, /*nudge=*/true);
  }
  EXPECT_EQ(editor.undoCount(), depth + 3);
  // These two undo the nudges and the caption of WizardPane2. The merged step still stands, with
  // its last value, "Wel"; the third undo takes back all three values at once.
  editor.undo();
  editor.undo();
  EXPECT_EQ(get("WizardPane1", "Caption").toString(), "Wel");
  editor.undo();
  EXPECT_EQ(saved(), before);
}

TEST_F(Editor, TheUndoStackKeepsItsLimitDroppingTheOldestSteps) {
  // The remainder changes from one move to the next, so each move goes to a new position, cycling
  // from 0 to 90. Plain moves do not merge as nudges do, so the stack fills past its limit.
  for (size_t i = 0; i < edit::FormEditor::kMaxSteps + 5; ++i)
    editor.move("WizardPane1", static_cast<float>(i % 7) * 15, 0);
  EXPECT_EQ(editor.undoCount(), edit::FormEditor::kMaxSteps);
  // A one-control step keeps that control's states only, not the form's.
  EXPECT_LT(editor.undoBytes() / editor.undoCount(), 4096u);
}

TEST_F(Editor, TabNumbersTheControlsOfItsOwnContainerOnly) {
  for (const char* n : {"chkA", "chkB", "chkC"}) editor.add("CheckBox", n, 120, 480, "WizardPane2");
  editor.add("CheckBox", "chkOther", 120, 480, "WizardPane3");
  auto tab = [&](const char* n) { return get(n, "TabIndex").toLong(); };
  // Noted before the renumbering, to show that a control in another pane is left alone.
  const int32_t other = tab("chkOther");
  // The check boxes start as A 0, B 1, C 2. Moving C to 0 pushes the others up by one, giving C 0,
  // A 1, B 2.
  editor.setTabIndex("chkC", 0);
  EXPECT_EQ(tab("chkC"), 0);
  EXPECT_EQ(tab("chkA"), 1);
  EXPECT_EQ(tab("chkB"), 2);
  EXPECT_EQ(tab("chkOther"), other);
  std::string after = saved();
  editor.undo();
  EXPECT_EQ(tab("chkC"), 2);
  editor.redo();
  EXPECT_EQ(saved(), after);
  // The index it has already: nothing is renumbered.
  editor.setTabIndex("chkA", 1);
  EXPECT_EQ(saved(), after);
}

TEST_F(Editor, DeletingAContainerDeletesItsContentAndUndoBringsBothBack) {
  editor.add("Frame", "fraBox", 120, 480, "WizardPane2");
  editor.add("CheckBox", "chkIn", 120, 240, "fraBox");
  std::string before = saved();
  // Only the pane is named, but the content goes two levels deep: the frame inside it and the
  // check box inside the frame.
  editor.remove(names({"WizardPane2"}));
  EXPECT_FALSE(w.form->find("fraBox"));
  EXPECT_FALSE(w.form->find("chkIn"));
  editor.undo();
  EXPECT_EQ(saved(), before);
  // The saved text matches already; this checks that the restored control is linked to its
  // restored container.
  EXPECT_EQ(w.form->find("chkIn")->container()->Name(), "fraBox");
}

TEST_F(Editor, AControlMovesIntoAContainerButNeverIntoItself) {
  editor.add("Frame", "fraBox", 120, 480, "WizardPane2");
  editor.add("CheckBox", "chkIn", 120, 240, "WizardPane2");
  editor.moveInto("chkIn", "fraBox", 60, 60);
  EXPECT_EQ(w.form->find("chkIn")->container()->Name(), "fraBox");
  // The position passed to moveInto becomes the control's Left as given, without conversion from
  // its old place.
  EXPECT_EQ(get("chkIn", "Left").toSingle(), 60);
  EXPECT_HOST_ERROR(editor.moveInto("fraBox", "chkIn", 0, 0), 5, "edit");
  EXPECT_HOST_ERROR(editor.moveInto("fraBox", "fraBox", 0, 0), 5, "edit");
  editor.add("Frame", "fraInner", 0, 0, "fraBox");
  // fraInner is inside fraBox, so the move would make a loop of containers. The check has to look
  // at everything below the control, not just at the control itself.
  EXPECT_HOST_ERROR(editor.moveInto("fraBox", "fraInner", 0, 0), 5, "edit");
  // The refused moves left no step, so the first undo removes fraInner and the second takes chkIn
  // back to its pane.
  editor.undo();
  editor.undo();
  EXPECT_EQ(w.form->find("chkIn")->container()->Name(), "WizardPane2");
}

}  // namespace
}  // namespace tramvel
