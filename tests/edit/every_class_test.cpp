// Every operation on a control of every class, on a loaded form: undo gives back the very
// file that was there before, redo the file after the operation.

#include <gtest/gtest.h>

#include <functional>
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

// Runs each operation of operationsOn() on a control of each class in formClasses(). The fixture
// draws a form with one editor, saves it as text, loads that text into a second form and gives
// that one a new editor, whose steps are the ones under test. The test then compares whole saved
// texts before the operation, after it, and after undo and redo. The wizard's own classes are
// recognised by the address of their class info, and their controls stand on the form, the others
// on a pane.
bool isWizardClass(const host::ControlClass& c) {
  return c.info == &WizardPane::classInfo() || c.info == &WizardControl::classInfo();
}

// A value that differs from v, of its kind; nullopt for kinds no test value stands for.
std::optional<Variant> otherValue(const Variant& v, host::TypeId type) {
  switch (type) {
    case host::TypeId::String:
      return Variant::ofString(v.toString() + "Edited");
    case host::TypeId::Boolean:
      return Variant::ofBool(!host::isTrue(v.toBoolean()));
    case host::TypeId::Integer:
    case host::TypeId::Long:
      // 1 gives 2 and any other number gives 1, so the result differs from v and stays small.
      return Variant::ofLong(v.toLong() == 1 ? 2 : 1);
    case host::TypeId::Colour:
      return Variant::ofLong(0x00336699);
    default:
      return std::nullopt;
  }
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique within a class. The function gets the name that the fixture's control was
// given.
struct Op {
  std::string name;
  std::function<void(edit::FormEditor&, const std::string& control)> run;
};

// cls points at the element of formClasses() itself, so that collection has to outlive the tests.
struct Case {
  const host::ControlClass* cls;
  Op op;
};

// A form with a frame, three panes, a Frame with a check box on the second pane, and the
// control under test (on the second pane, or on the form for the wizard's own classes),
// saved, loaded again, and opened at design time: what a user opens in the designer.
class EveryClass : public ::testing::TestWithParam<Case> {
 protected:
  EveryClass() {
    auto classes = edit::libraryClasses();
    {
      // The drawn form lives only in this block. What passes to the loaded form is the text, along
      // with the control's name.
      testing::WizardForm drawn(/*userMode=*/false);
      drawn.form->SetFormSize(6780, 4905);
      edit::FormEditor e(*drawn.form, classes);
      e.add("WizardControl", "", 120, 120);
      for (int i = 0; i < 3; ++i) e.add("WizardPane", "", 2355, 285);
      e.add("Frame", "fraBox", 120, 1200, "WizardPane2");
      e.add("CheckBox", "chkIn", 120, 240, "fraBox");
      e.add("Label", "lblNext", 120, 120, "WizardPane2");
      const host::ControlClass& c = *GetParam().cls;
      // With an empty name the editor picks one and returns it; an empty container means the form
      // itself.
      control = e.add(c.info->name, "", 600, 600, isWizardClass(c) ? "" : "WizardPane2");
      e.setProperty("WizardPane2", "Caption", Variant::ofString("Options"));
      text = formfile::formatForm(formfile::captureForm(*drawn.form));
    }
    auto doc = formfile::parseForm(text, "every.form.json", formClasses());
    formfile::loadForm(doc, *w.form);
    w.form->Open();
    // Made after loading and opening, so neither goes through this editor.
    editor = std::make_unique<edit::FormEditor>(*w.form, classes);
  }
  std::string saved() { return formfile::formatForm(formfile::captureForm(*w.form)); }

  // Declared before editor, which works on *w.form: members are destroyed in reverse order, so the
  // editor goes first.
  testing::WizardForm w{/*userMode=*/false};
  std::unique_ptr<edit::FormEditor> editor;
  std::string control, text;
};

TEST_P(EveryClass, UndoGivesBackTheFileBeforeAndRedoTheFileAfter) {
  // If loading and saving did not give the same text, the later comparisons would say nothing
  // about undo, so the test stops here.
  ASSERT_EQ(saved(), text) << "a loaded form saves what was loaded";
  const size_t depth = editor->undoCount();
  try {
    GetParam().op.run(*editor, control);
  } catch (const host::Error& e) {
    // A refused operation must leave the very file, and no step.
    EXPECT_EQ(saved(), text) << GetParam().op.name << " refused: " << e.description();
    EXPECT_EQ(editor->undoCount(), depth);
    return;
  }
  // An operation may take several steps or none. With none, the loops do nothing and the text
  // after it must equal the text before.
  const size_t steps = editor->undoCount() - depth;
  const std::string after = saved();
  for (size_t i = 0; i < steps; ++i) editor->undo();
  EXPECT_EQ(saved(), text) << "after undo";
  for (size_t i = 0; i < steps; ++i) editor->redo();
  EXPECT_EQ(saved(), after) << "after redo";
  // Redo has to leave steps that can be undone again, even where it made controls anew.
  for (size_t i = 0; i < steps; ++i) editor->undo();
  EXPECT_EQ(saved(), text) << "after a second undo";
}

std::vector<Op> operationsOn(const host::ControlClass& c) {
  std::vector<Op> ops{
      {"Add", [](auto& e, auto&) { e.add("CheckBox", "", 300, 300, "WizardPane2"); }},
      {"AddOfTheClass",
       [&c](auto& e, auto&) {
         // c is captured by reference and used long after operationsOn() has returned, which works
         // because it refers to the lasting element of formClasses().
         e.add(c.info->name, "", 900, 900, isWizardClass(c) ? "" : "WizardPane3");
       }},
      {"Move", [](auto& e, auto& n) { e.move(n, 240, 360); }},
      {"Resize", [](auto& e, auto& n) { e.resize(n, 3000, 2400); }},
      {"Delete", [](auto& e, auto& n) { e.remove(std::vector{n}); }},
      {"DeleteTheFrameAround",
       [](auto& e, auto&) { e.remove(std::vector<std::string>{"fraBox"}); }},
      {"DeleteThePane", [](auto& e, auto&) { e.remove(std::vector<std::string>{"WizardPane2"}); }},
      {"Front", [](auto& e, auto& n) { e.bringToFront(std::vector{n}); }},
      {"Back", [](auto& e, auto& n) { e.sendToBack(std::vector{n}); }},
      {"FrontOfTheFrame",
       [](auto& e, auto&) { e.bringToFront(std::vector<std::string>{"fraBox"}); }},
      {"Tab", [](auto& e, auto& n) { e.setTabIndex(n, 0); }},
      {"CopyPaste",
       [](auto& e, auto& n) {
         e.copy(std::vector{n});
         e.paste();
       }},
      {"CopyPasteTheFrame",
       [](auto& e, auto&) {
         e.copy(std::vector<std::string>{"fraBox"});
         e.paste("WizardPane3");
       }},
      {"Cut", [](auto& e, auto& n) { e.cut(std::vector{n}); }},
      {"IntoTheFrame", [](auto& e, auto& n) { e.moveInto(n, "fraBox", 120, 600); }},
      {"OntoTheForm", [](auto& e, auto& n) { e.moveInto(n, "", 4000, 4000); }},
      {"Record",
       [](auto& e, auto& n) {
         e.select({n});
         // Both changes go straight to the controls, past the editor's own operations. The list at
         // the end names the two controls that the function changes.
         e.record("page",
                  [&] {
                    e.form().find(n)->PutProperty("Left", Variant::ofSingle(1200));
                    e.form().find("lblNext")->PutProperty("Caption", Variant::ofString("Next"));
                  },
                  {n, "lblNext"});
       }},
  };
  // Each declared setting changed, one step each.
  for (const host::ParamInfo& s : c.info->settings)
    if (otherValue(Variant::ofLong(0), s.type))
      ops.push_back({"Set" + std::string(s.name), [s](auto& e, auto& n) {
                       // The current value is read when the operation runs, because the class
                       // alone does not tell it. The test call with 0 before this only asks
                       // whether the type has a test value, which also makes the dereference below
                       // valid.
                       auto now = e.form().find(n)->GetProperty(s.name);
                       e.setProperty(n, s.name, *otherValue(now, s.type));
                     }});
  if (isWizardClass(c)) {
    const bool pane = c.info == &WizardPane::classInfo();
    std::vector<const char*> props =
        pane ? std::vector<const char*>{"Caption", "Style", "PaneIndex"}
             : std::vector<const char*>{"ShowGroove", "CurrentPaneIndex"};
    for (const char* p : props)
      ops.push_back({std::string("Set") + p, [p](auto& e, auto& n) {
                       Variant now = e.form().find(n)->GetProperty(p);
                       // The type is inferred from the value's kind, with anything but text and
                       // booleans taken as Long. A WizardPane under test is the fourth pane, so
                       // its PaneIndex goes from 4 to 1, which the first pane holds; that is
                       // refused and ends in the test's catch branch.
                       auto v = otherValue(
                           now, now.kind() == host::VariantKind::String    ? host::TypeId::String
                                : now.kind() == host::VariantKind::Boolean ? host::TypeId::Boolean
                                                                           : host::TypeId::Long);
                       e.setProperty(n, p, *v);
                     }});
  }
  return ops;
}

std::vector<Case> allCases() {
  std::vector<Case> out;
  // Iterates by reference, since both the case and some of its operations keep the address of c.
  for (const host::ControlClass& c : formClasses())
    for (Op& op : operationsOn(c)) out.push_back({&c, std::move(op)});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Edit, EveryClass, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           // Gives names such as CheckBox_Move. A repeated name would make
                           // GoogleTest reject the suite.
                           return std::string(i.param.cls->info->name) + "_" + i.param.op.name;
                         });

}  // namespace
}  // namespace tramvel
