// Sequences of steps on the sample form, undone and redone in part and in full: each undo gives
// back the file before its step and each redo the file after it, wherever earlier or later
// steps moved other controls in the form's order.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/wizard_fixture.h"
#include "tramvel/edit/form_editor.h"
#include "tramvel/edit/library/design_classes.h"
#include "tramvel/formfile/form_file.h"
#include "tramvel/formfile/loader.h"
#include "tramvel/standard/form_classes.h"
#include "tramvel/standard/standard.h"

namespace tramvel {
namespace {

using host::Variant;
using Names = std::vector<std::string>;

using Step = std::function<void(edit::FormEditor&)>;

// One test case. The name becomes the end of the test's name, so it must be unique and made of
// letters and digits. partial may not exceed the number of steps, and each step must leave exactly
// one entry to undo.
struct Sequence {
  std::string name;
  std::vector<Step> steps;
  /// How many steps to undo and redo in the partial round.
  size_t partial;
};

// The names are captured by value because the step runs after this call has returned.
Step front(Names n) {
  return [n](auto& e) { e.bringToFront(n); };
}
Step back(Names n) {
  return [n](auto& e) { e.sendToBack(n); };
}
// Later steps reach the new control under a name of class and number, such as CheckBox1.
Step add(std::string cls, std::string into = {}) {
  return [=](auto& e) { e.add(cls, "", 0, 0, into); };
}
Step remove(Names n) {
  return [n](auto& e) { e.remove(n); };
}
Step copyPaste(Names n, std::string into = {}) {
  // Two editor calls in one step: the test expects one undo entry per step, so the copy may not
  // add an entry beside the paste's.
  return [=](auto& e) {
    e.copy(n);
    e.paste(into);
  };
}
Step into(std::string n, std::string container) {
  return [=](auto& e) { e.moveInto(n, container, 240, 240); };
}
Step tab(std::string n, int32_t index) {
  return [=](auto& e) { e.setTabIndex(n, index); };
}
Step set(std::string n, std::string property, Variant v) {
  return [=](auto& e) { e.setProperty(n, property, v); };
}

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the object's
// raw bytes.
void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

// Steps build on earlier ones and cannot be rearranged freely: in Mixed, Label1 can be moved into
// WizardPane4 and sent back because the first step added it.
std::vector<Sequence> sequences() {
  return {
      {"FrontAddFront", {front({"chkDocs"}), add("Label"), front({"WizardPane2", "lblFolder"})}, 2},
      {"BackThenFrontOfTheSameBlock",
       {back({"chkExamples"}), front({"fraComponents"}), back({"WizardPane2"}),
        front({"chkProgram", "lblSummary"})},
       3},
      {"AddIntoContainersThenReorder",
       {add("CheckBox", "fraComponents"), add("Label", "WizardPane3"), front({"fraComponents"}),
        back({"CheckBox1"}), front({"WizardPane3"})},
       4},
      {"DeleteBetweenReorders",
       {front({"txtFolder"}), remove({"chkDocs"}), back({"lblFolder"}), remove({"WizardPane3"}),
        front({"lblFolderError"})},
       3},
      {"PasteAndMoveIntoContainers",
       {copyPaste({"fraComponents"}, "WizardPane3"), into("chkDocs", "WizardPane4"),
        front({"Frame1"}), into("lblSetupType", "Frame1"), back({"WizardPane4"})},
       4},
      {"TabAndSettingsBetweenMoves",
       {tab("lblFolder", 0), front({"lblFolder"}),
        set("chkDocs", "Caption", Variant::ofString("Docs")), into("chkDocs", "WizardPane2"),
        tab("chkDocs", 1), back({"fraComponents"})},
       5},
      {"Mixed",
       {add("Label"), front({"chkDocs"}), copyPaste({"lblSummary"}), remove({"lblSetupType"}),
        into("Label1", "WizardPane4"), back({"Label1"}), front({"WizardPane1", "cboSetupType"}),
        add("OptionButton", "fraComponents"), tab("OptionButton1", 0)},
       6},
  };
}

class Sequences : public ::testing::TestWithParam<Sequence> {
 protected:
  // The form is loaded before the editor exists, so the undo history counts the steps of the
  // sequence alone.
  Sequences() {
    auto doc = formfile::readForm(std::filesystem::path(TRAMVEL_EXAMPLES) / "setup.form.json",
                                  formClasses());
    formfile::loadForm(doc, *w.form);
    w.form->Open();
    editor = std::make_unique<edit::FormEditor>(*w.form, edit::libraryClasses());
  }
  // Gives the whole live form as file text, so one string comparison covers the order of the
  // controls and their settings together.
  std::string saved() { return formfile::formatForm(formfile::captureForm(*w.form)); }

  testing::WizardForm w{/*userMode=*/false};
  // Declared after w, so it is destroyed first and the form it was made for outlives it.
  std::unique_ptr<edit::FormEditor> editor;
};

TEST_P(Sequences, EachUndoAndRedoGivesBackTheFileOfItsPlace) {
  // files[i]: the file after i steps.
  std::vector<std::string> files{saved()};
  for (const Step& step : GetParam().steps) {
    step(*editor);
    files.push_back(saved());
  }
  const size_t n = GetParam().steps.size();
  // The index into files below is undoCount(), which fits only with one entry per step.
  ASSERT_EQ(editor->undoCount(), n);
  auto undo = [&](size_t k) {
    for (size_t i = 0; i < k; ++i) {
      const std::string text = editor->undo();
      // After an undo, undoCount() is the number of steps still applied, hence the index of the
      // file to expect: the first undo of Mixed's nine steps leaves 8 and compares with files[8].
      ASSERT_EQ(saved(), files[editor->undoCount()]) << "undo of " << text;
    }
  };
  auto redo = [&](size_t k) {
    for (size_t i = 0; i < k; ++i) {
      const std::string text = editor->redo();
      ASSERT_EQ(saved(), files[editor->undoCount()]) << "redo of " << text;
    }
  };
  // For Mixed, with n = 9 and partial = 6, the number of applied steps runs 9, 3, 9, 0, 9, then 3,
  // 4, 3 and back to 9.
  undo(GetParam().partial);
  redo(GetParam().partial);
  undo(n);
  redo(n);
  // Back and forth in the middle.
  undo(GetParam().partial);
  redo(1);
  undo(1);
  redo(GetParam().partial);
  EXPECT_EQ(saved(), files[n]);
}

// A reorder keeps what the form says stands in a container, and each control's walk slot, with
// the control: the wizard's navigation reads both lists side by side.
TEST_F(Sequences, AReorderKeepsContainersContentAndWalkSlotsWithTheirControls) {
  auto frame = w.form->find("fraComponents");
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& e : w.form->Contents(frame.get())) out.emplace_back(e->Name());
    // Sorted, as a reorder may change the order of the list while its members must stay the same.
    std::sort(out.begin(), out.end());
    return out;
  };
  const Names content{"chkDocs", "chkExamples", "chkProgram"};
  ASSERT_EQ(names(), content);
  auto slots = w.form->WalkSlots();
  std::map<std::string, host::WalkSlot> slotOf;
  // Slot i belongs to entries()[i]. The slots are kept by name because the steps below shift the
  // indexes.
  for (size_t i = 0; i < slots.size(); ++i)
    slotOf[std::string(w.form->entries()[i]->Name())] = slots[i];
  for (const Step& step : {front({"chkDocs"}), back({"WizardPane2"}), front({"chkProgram"})}) {
    step(*editor);
    EXPECT_EQ(names(), content);
  }
  // Takes back just the last of the three steps, so the slots are checked after reorders and an
  // undo.
  editor->undo();
  EXPECT_EQ(names(), content);
  slots = w.form->WalkSlots();
  for (size_t i = 0; i < slots.size(); ++i) {
    const std::string name(w.form->entries()[i]->Name());
    EXPECT_EQ(slots[i].cls, slotOf[name].cls) << name;
    EXPECT_EQ(slots[i].key, slotOf[name].key) << name;
    EXPECT_EQ(slots[i].keyed, slotOf[name].keyed) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Edit, Sequences, ::testing::ValuesIn(sequences()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tramvel
