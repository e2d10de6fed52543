// The standard controls on the headless host: their properties through the dispatch, their
// refusals, events, saved settings, and where they stand on a form.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/host_error.h"
#include "tests/support/wizard_fixture.h"
#include "tramvel/host/dispatch.h"
#include "tramvel/host/guard.h"
#include "tramvel/model/labels.h"
#include "tramvel/standard/standard.h"

namespace tramvel {
namespace {

using host::Variant;
using testing::WizardForm;

// A running form with a frame, two panes, and the standard controls added by class name.
class Standard : public ::testing::Test {
 protected:
  Standard() : w(testing::Panes{2}) {}
  // Looks the class up by name and sets a control up in the order the tests rely on: added to the
  // form, put in its container, then given its initial properties. The container comes first
  // because the initial state depends on it, such as the disabled state inside a disabled frame.
  // The returned reference stays usable because the form keeps the control. A wrong T makes the
  // cast throw std::bad_cast, and an unknown class name throws as well.
  template <class T = standard::Control>
  T& add(std::string_view className, const std::string& name, std::string_view container = {}) {
    for (const auto& c : standard::classes())
      if (c.info->name == className) {
        auto control = w.form->AddControl(c, name);
        if (!container.empty()) w.form->SetContainer(name, container);
        control->InitProperties();
        return dynamic_cast<T&>(*control);
      }
    throw std::logic_error("no class " + std::string(className));
  }
  WizardForm w;
};

// One row is one run of StandardProperty. In the table below, refusals with 380 name the control's
// class as their source, while those with 6 and 13 come from the runtime, before the control has
// judged the value. For the check box, 3 is refused with 380 but 70000 with 6.
struct PropertyCase {
  const char* cls;
  const char* property;
  Variant good;
  Variant bad;
  int32_t refusal;   // the error of the bad value
  bool classSource;  // the control's class is the source (the runtime's otherwise)
};

// One good and one refused value of each property that can refuse; a refused value keeps
// the old one.
const PropertyCase kProperties[] = {
    {"CheckBox", "Value", Variant::ofLong(2), Variant::ofLong(3), 380, true},
    {"CheckBox", "Value", Variant::ofLong(1), Variant::ofLong(70000), 6, false},
    {"CheckBox", "Caption", Variant::ofString("&Docs"), Variant::nothing(), 13, false},
    {"OptionButton", "Value", Variant::ofBoolean(host::True), Variant::ofString("x"), 13, false},
    {"TextBox", "MaxLength", Variant::ofLong(8), Variant::ofLong(-1), 380, true},
    {"TextBox", "PasswordChar", Variant::ofString("*"), Variant::ofString("**"), 380, true},
    {"TextBox", "Width", Variant::ofSingle(2000), Variant::ofSingle(-5), 380, true},
    {"ProgressBar", "Value", Variant::ofLong(40), Variant::ofLong(101), 380, true},
    // At the ends of the range: the bounds themselves are taken.
    {"ProgressBar", "Value", Variant::ofLong(100), Variant::ofLong(101), 380, true},
    {"ProgressBar", "Value", Variant::ofLong(0), Variant::ofLong(-1), 380, true},
    {"ProgressBar", "Min", Variant::ofLong(99), Variant::ofLong(100), 380, true},
    {"ProgressBar", "Max", Variant::ofLong(1), Variant::ofLong(0), 380, true},
    {"CheckBox", "Value", Variant::ofLong(0), Variant::ofLong(-1), 380, true},
    {"ProgressBar", "Max", Variant::ofLong(50), Variant::ofLong(0), 380, true},
    {"ComboBox", "Style", Variant::ofLong(2), Variant::ofLong(1), 380, true},
    {"ListBox", "ListIndex", Variant::ofLong(-1), Variant::ofLong(0), 380, true},
    {"Label", "TabIndex", Variant::ofLong(4), Variant::ofLong(-2), 380, true},
    {"Frame", "ForeColor", Variant::ofColour(0xFF), Variant::ofString("red"), 13, false},
    {"Image", "Stretch", Variant::ofBoolean(host::True), Variant::ofString("maybe"), 13, false},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PropertyCase. A failing case is then printed as, say, CheckBox.Value instead of as raw bytes.
void PrintTo(const PropertyCase& c, std::ostream* os) { *os << c.cls << "." << c.property; }

// Joins the Standard fixture, with its form and add(), to the parameter of the table.
class StandardProperty : public Standard, public ::testing::WithParamInterface<PropertyCase> {};

// Writes through the form's extender and reads the final value from the control itself, so both
// routes have to agree. For the first row, 2 is put and read back, 3 is refused with 380 from
// "CheckBox", and the control still says 2.
TEST_P(StandardProperty, TakesAGoodValueAndRefusesABadOneKeepingTheOld) {
  const PropertyCase& c = GetParam();
  auto& control = add(c.cls, "Ctl1", "WizardPane1");
  auto ext = w.form->extender("Ctl1");
  ext->PutProperty(c.property, c.good);
  Variant kept = ext->GetProperty(c.property);
  // Compared as text, so a property that hands back another number type than the one put does not
  // count as a difference.
  EXPECT_EQ(kept.toString(), c.good.toString());
  EXPECT_HOST_ERROR(ext->PutProperty(c.property, c.bad), c.refusal,
                    c.classSource ? std::string_view(c.cls) : host::kRuntimeSource);
  EXPECT_EQ(host::getProperty(control, c.property).toString(), kept.toString());
}

INSTANTIATE_TEST_SUITE_P(Cases, StandardProperty, ::testing::ValuesIn(kProperties),
                         [](const auto& info) {
                           // The index keeps the names unique, as GoogleTest demands: the table
                           // has several rows for one property, which become ProgressBarValue7,
                           // ProgressBarValue8 and ProgressBarValue9.
                           return std::string(info.param.cls) + info.param.property +
                                  std::to_string(info.index);
                         });

// Goes through names and argument lists as a script would, not through the typed methods. A wrong
// name, a write to a read-only property or a wrong number of arguments is refused by the runtime;
// an index out of range is refused by the list box itself.
TEST_F(Standard, TheDispatchRefusesWhatNoMemberTakes) {
  auto& list = add<standard::ListBox>("ListBox", "lst");
  EXPECT_HOST_ERROR(list.Get("NoSuch"), 438, host::kRuntimeSource);
  EXPECT_HOST_ERROR(list.Put("ListCount", Variant::ofLong(3)), 383, host::kRuntimeSource);
  EXPECT_HOST_ERROR(list.Call("AddItem"), 450, host::kRuntimeSource);
  // AddItem takes an item and an optional index, so no argument at all and three are both refused
  // with 450.
  Variant three[3] = {Variant::ofString("a"), Variant::ofLong(0), Variant::ofLong(0)};
  EXPECT_HOST_ERROR(list.Call("AddItem", three), 450, host::kRuntimeSource);
  Variant item[2] = {Variant::ofString("b"), Variant()};
  // Passes just the first element of the array: an item without an index, which goes to the end.
  list.Call("AddItem", std::span(item, 1));
  item[0] = Variant::ofString("a");
  item[1] = Variant::ofLong(0);
  // Index 0 puts "a" ahead of "b", so List(1) below is "b" and the whole list reads a, b.
  list.Call("AddItem", item);  // before the first
  Variant index[1] = {Variant::ofLong(1)};
  EXPECT_EQ(list.Invoke(list.GetIDOfName("List"), host::InvokeKind::PropertyGet, index).toString(),
            "b");
  EXPECT_EQ(list.Get("List").toString(), "a\nb");
  // One past the end of a list of two. Reading there is refused with 381 and removing with 5, so
  // the two numbers are not interchangeable.
  Variant past[1] = {Variant::ofLong(2)};
  EXPECT_HOST_ERROR(list.Invoke(list.GetIDOfName("List"), host::InvokeKind::PropertyGet, past), 381,
                    "ListBox");
  EXPECT_HOST_ERROR(list.Call("RemoveItem", past), 5, "ListBox");
  // Putting List replaces the content and does not append: three items, not the two old ones plus
  // three.
  list.Put("List", Variant::ofString("x\ny\nz"));
  EXPECT_EQ(list.ListCount(), 3);
  list.Call("Clear");
  EXPECT_EQ(list.ListCount(), 0);
}

TEST_F(Standard, EventsReachTheFormAsAUserRaisesThem) {
  auto& chk = add("CheckBox", "chkDocs", "WizardPane1");
  auto& txt = add<standard::TextBox>("TextBox", "txtFolder", "WizardPane1");
  auto& cbo = add<standard::ComboBox>("ComboBox", "cboType", "WizardPane1");
  auto& lst = add<standard::ListBox>("ListBox", "lstItems", "WizardPane1");
  // The lists are filled before the form opens and the log is cleared afterwards, so the expected
  // log below starts with the first click.
  cbo.SetList("Typical\nCustom");
  lst.SetList("a\nb");
  w.open();
  w.clearLog();
  headless::click(chk.view());
  EXPECT_EQ(chk.Get("Value").toLong(), 1);
  // Each character gives a KeyPress and then a Change, so "ab" makes four entries, with 97 and 98
  // as the key codes.
  headless::type(txt.view(), "ab");
  // A choice made by the program raises events too, Change before Click.
  cbo.SetListIndex(1);
  cbo.SetListIndex(1);  // the same choice says nothing
  headless::dblClick(lst.view());
  EXPECT_EQ(w.events,
            (std::vector<std::string>{"chkDocs.Click()", "txtFolder.KeyPress(KeyAscii=97)",
                                      "txtFolder.Change()", "txtFolder.KeyPress(KeyAscii=98)",
                                      "txtFolder.Change()", "cboType.Change()", "cboType.Click()",
                                      "lstItems.DblClick()"}));
  EXPECT_EQ(cbo.Text(), "Custom");

  // A handler may swallow a key or type another in its place.
  txt.OnKeyPress([](int16_t& key) { key = key == 'x' ? 0 : 'Z'; });
  // The handler sees each key before the text does. It turns x into 0, which drops it, and y into
  // Z, so "ab" becomes "abZ" and not "abxy".
  headless::type(txt.view(), "xy");
  EXPECT_EQ(txt.Text(), "abZ");
  txt.SetMaxLength(3);
  // The text already has the three characters allowed, so the Z that the handler makes of q finds
  // no room.
  headless::type(txt.view(), "q");
  EXPECT_EQ(txt.Text(), "abZ");
  txt.SetLocked(host::True);
  // Takes away the limit of 3 that stopped the previous key, so that the lock is what stops this
  // one.
  txt.SetMaxLength(0);
  headless::type(txt.view(), "q");
  EXPECT_EQ(txt.Text(), "abZ");
}

TEST_F(Standard, ADropDownListTakesOnlyItsItemsAsText) {
  auto& cbo = add<standard::ComboBox>("ComboBox", "cbo");
  cbo.SetList("Typical\nCustom");
  cbo.SetText("Anything");  // an editable combo takes any text
  // From here on the text has to be one of the items. Other text is refused with 383, and the text
  // of an item selects it: "Custom" gives index 1.
  cbo.SetStyle(2);
  EXPECT_HOST_ERROR(cbo.SetText("Other"), 383, "ComboBox");
  cbo.SetText("Custom");
  EXPECT_EQ(cbo.ListIndex(), 1);
  // Removes the selected item. The selection does not slide to the remaining "Typical"; the index
  // becomes -1 and the text empty.
  cbo.RemoveItem(1);
  EXPECT_EQ(cbo.ListIndex(), -1);
  EXPECT_EQ(cbo.Text(), "");
}

// The group is the direct container. Four buttons stand in three groups: optA and optB on the
// first pane, optOther on the second, and optInFrame in a frame that itself stands on the first
// pane.
TEST_F(Standard, OptionButtonsExcludeEachOtherWithinTheirContainer) {
  auto& a = add<standard::OptionButton>("OptionButton", "optA", "WizardPane1");
  auto& b = add<standard::OptionButton>("OptionButton", "optB", "WizardPane1");
  auto& other = add<standard::OptionButton>("OptionButton", "optOther", "WizardPane2");
  auto& frame = add("Frame", "fra", "WizardPane1");
  auto& inFrame = add<standard::OptionButton>("OptionButton", "optInFrame", "fra");
  (void)frame;
  // The buttons of the other groups are set first, so a group drawn too wide would clear them when
  // optA is set or optB clicked. At the end optA alone has lost its value.
  other.SetValue(host::True);
  inFrame.SetValue(host::True);
  a.SetValue(host::True);
  headless::click(b.view());
  EXPECT_EQ(a.Value(), host::False);
  EXPECT_EQ(b.Value(), host::True);
  EXPECT_EQ(other.Value(), host::True);
  EXPECT_EQ(inFrame.Value(), host::True);
}

TEST_F(Standard, MultiLineIsChosenAtDesignTime) {
  auto& txt = add<standard::TextBox>("TextBox", "txt");
  // The fixture's form is running, where the property is refused with 383.
  EXPECT_HOST_ERROR(txt.SetMultiLine(host::True), 383, "TextBox");

  // The argument false gives a form at design time, where the same property can be set. The add()
  // helper works on the fixture's form, so the control is added by hand here.
  WizardForm design(false);
  auto control = design.form->AddControl(standard::TextBox::controlClass(), "txt");
  control->InitProperties();
  auto& t = static_cast<standard::TextBox&>(*control);
  // Set before the switch to show that the text moves over to the other edit.
  t.SetText("one");
  t.SetMultiLine(host::True);
  EXPECT_EQ(t.MultiLine(), host::True);
  EXPECT_EQ(t.Text(), "one");
  EXPECT_EQ(t.view().Name(), "TextMultiLine");
  // Each kind of edit has its own widget, and view() returns the one in use; a reference taken
  // before a switch stands for the other kind. Going on, off and on again still leaves two
  // widgets, not three or four.
  t.SetMultiLine(host::False);
  t.SetMultiLine(host::True);  // each kind of edit is made once
  EXPECT_EQ(design.site("txt").widgets().all().size(), 2u);
}

TEST_F(Standard, SettingsRoundTripWithoutEventsOrNotices) {
  auto& chk = add<standard::CheckBox>("CheckBox", "chk1", "WizardPane1");
  chk.SetCaption("&Docs");
  chk.SetValue(1);
  chk.SetToolTipText("The manuals");
  chk.SetEnabled(host::False);
  headless::PropertyBag bag;
  chk.WriteProperties(bag);
  std::vector<std::string> written;
  // The names are compared in the order in which the control wrote them. That order is its own and
  // not the order of the setters above: the tool tip was set before Enabled but is written last.
  for (const auto& [name, value] : bag.entries) written.push_back(name);
  // Only what differs from a new check box is written, and the tab index, whose default is
  // the control's place (the form file leaves it out where a load gives that number).
  EXPECT_EQ(written,
            (std::vector<std::string>{"Caption", "Value", "Enabled", "TabIndex", "ToolTipText"}));

  // Gets ReadProperties in place of InitProperties, as a control does that is loaded from saved
  // settings.
  auto copy = w.form->AddControl(standard::CheckBox::controlClass(), "chk2");
  w.form->SetContainer("chk2", "WizardPane1");
  // Cleared after the copy is placed and before it reads, so what the log holds later can come
  // from the reading alone.
  w.clearLog();
  copy->ReadProperties(bag);
  auto& c = static_cast<standard::CheckBox&>(*copy);
  EXPECT_EQ(c.Caption(), "&Docs");
  EXPECT_EQ(c.Value(), 1);
  EXPECT_EQ(c.Enabled(), host::False);
  // Reading Value 1 checks the box without a Click, although a user's click that sets the same
  // value raises one.
  EXPECT_EQ(w.events, std::vector<std::string>{});
  EXPECT_EQ(w.form->notices, std::vector<std::string>{});
  headless::PropertyBag again;
  copy->WriteProperties(again);
  // Saving the copy gives the same entries again, the tab index included: the copy took the saved
  // number over the one for its own place.
  EXPECT_EQ(testing::describeEntries(again), testing::describeEntries(bag));
}

// Controls of one class share the settings they are created with, but each keeps its own
// place in the tab order: a save leaves out only what equals a new control's setting, and a
// control read again gets its own settings back.
TEST_F(Standard, EachControlKeepsItsOwnNewControlSettings) {
  auto& first = add<standard::CheckBox>("CheckBox", "chk1", "WizardPane1");
  auto& second = add<standard::CheckBox>("CheckBox", "chk2", "WizardPane1");
  // Saves a control to a bag of its own and returns the names of the entries, which is enough to
  // see what the save left out.
  auto written = [](standard::Control& c) {
    headless::PropertyBag bag;
    c.WriteProperties(bag);
    std::vector<std::string> names;
    for (const auto& [name, value] : bag.entries) names.push_back(name);
    return names;
  };
  const Variant firstTab = host::getProperty(first, "TabIndex");
  const Variant secondTab = host::getProperty(second, "TabIndex");
  // The test later gives the second control the first one's number and expects it to change back,
  // which would prove nothing if the two were equal.
  ASSERT_NE(firstTab, secondTab);
  first.SetCaption("&Docs");
  EXPECT_EQ(written(first), (std::vector<std::string>{"Caption", "TabIndex"}));
  EXPECT_EQ(written(second), std::vector<std::string>{"TabIndex"});

  second.SetCaption("Other");
  second.SetValue(1);
  // The second control now differs from a new one in caption, value and tab index, the last being
  // the number of the first control.
  host::putProperty(second, "TabIndex", firstTab);
  headless::PropertyBag empty;
  // With an empty bag each property falls back to the default of a new control. For TabIndex that
  // is the number this very control got when it was made, so a default shared by the class would
  // fail here.
  second.ReadProperties(empty);
  EXPECT_EQ(second.Caption(), "");
  EXPECT_EQ(second.Value(), 0);
  EXPECT_EQ(host::getProperty(second, "TabIndex"), secondTab);
  EXPECT_EQ(first.Caption(), "&Docs");
}

// An entry the bag does not hold is no failure: the guard sees only the entry that fails, and
// the rest loads.
TEST_F(Standard, ReadingSkipsOnlyTheEntriesThatFail) {
  headless::PropertyBag bag;
  // Holds two of the check box's settings and makes one of them fail when read. The settings it
  // lacks must not reach the observer.
  bag.entries = {{"Caption", Variant::ofString("&Docs")}, {"Value", Variant::ofLong(1)}};
  bag.failRead.insert("Value");
  auto copy = w.form->AddControl(standard::CheckBox::controlClass(), "chk");
  std::vector<std::string> skipped;
  // Setting an observer returns the one before it, which is put back once the reading is over.
  // This observer writes to a local vector, so it must not stay in place after the test.
  auto previous =
      host::setGuardObserver([&](std::string_view, std::string_view, const host::Error& e) {
        skipped.push_back(e.description());
      });
  // The failing entry does not make the call throw. Caption is loaded, Value keeps its default of
  // 0, and the observer hears of one error.
  copy->ReadProperties(bag);
  host::setGuardObserver(std::move(previous));
  auto& c = static_cast<standard::CheckBox&>(*copy);
  EXPECT_EQ(c.Caption(), "&Docs");
  EXPECT_EQ(c.Value(), 0);
  EXPECT_EQ(skipped, std::vector<std::string>{"Injected fault: read Value"});
}

// ---- Containment ----------------------------------------------------------------------------

TEST_F(Standard, ContentShowsExactlyWhenItsPaneDoes) {
  // The check box stands on a frame that stands on the second pane, two containers deep. Visible
  // is its own setting, while shown() also needs each container around it to be shown.
  add("Frame", "fra", "WizardPane2");
  add("CheckBox", "chk", "fra");
  w.open();
  auto chk = w.form->find("chk");
  EXPECT_EQ(chk->depth(), 2);
  EXPECT_EQ(chk->Visible(), host::True);  // its own setting
  EXPECT_FALSE(chk->shown());             // WizardPane2 is hidden
  headless::click(w.wizard->cmdNext());
  EXPECT_TRUE(chk->shown());
  // Hiding the frame is enough to hide the check box, though the second pane is still the current
  // one.
  w.form->extender("fra")->SetVisible(host::False);
  EXPECT_FALSE(chk->shown());
}

TEST_F(Standard, ADisabledFrameTakesTheInputOfWhatStandsOnIt) {
  auto& fra = add("Frame", "fra", "WizardPane1");
  auto& chk = add<standard::CheckBox>("CheckBox", "chk", "fra");
  w.open();
  fra.SetEnabled(host::False);
  // The click goes to the check box's own view and still has no effect, since the view takes no
  // input while the frame is disabled.
  headless::click(chk.view());
  EXPECT_EQ(chk.Value(), 0);
  EXPECT_EQ(chk.Enabled(), host::True);  // its own setting stays
  // A control put in a disabled frame is disabled as it loads.
  auto late = w.form->AddControl(standard::CheckBox::controlClass(), "late");
  // Has to come before InitProperties, which here brings the view into the state the frame asks
  // for.
  w.form->SetContainer("late", "fra");
  late->InitProperties();
  EXPECT_EQ(static_cast<standard::CheckBox&>(*late).view().Enabled(), host::False);
  fra.SetEnabled(host::True);
  // Enabling the frame reaches the content again: the same click now sets the value to 1.
  headless::click(chk.view());
  EXPECT_EQ(chk.Value(), 1);
  // The view is enabled when both the control and its frame are, so a disabled control stays so
  // whatever the frame is set to.
  chk.SetEnabled(host::False);
  fra.SetEnabled(host::True);  // the frame's setting gives no input to a disabled control
  EXPECT_EQ(chk.view().Enabled(), host::False);
}

TEST_F(Standard, ContainersAreRefusedWhereTheyCannotBe) {
  add("CheckBox", "chk", "WizardPane1");
  add("Frame", "fra", "WizardPane1");
  add("Frame", "inner", "fra");
  // Five refusals, all with 5: a container that does not exist, a control that does not exist, a
  // check box as container, a frame inside its own content, and a frame inside itself. The last
  // two would make a loop of containers.
  EXPECT_HOST_ERROR(w.form->SetContainer("chk", "nowhere"), 5, "headless");
  EXPECT_HOST_ERROR(w.form->SetContainer("nobody", "fra"), 5, "headless");
  EXPECT_HOST_ERROR(w.form->SetContainer("fra", "chk"), 5, "headless");
  EXPECT_HOST_ERROR(w.form->SetContainer("fra", "inner"), 5, "headless");
  EXPECT_HOST_ERROR(w.form->SetContainer("fra", "fra"), 5, "headless");
  // The refused calls left the frame where it was.
  EXPECT_EQ(w.form->find("fra")->container()->Name(), "WizardPane1");
  // An empty container name puts the control on the form itself, where container() is null.
  w.form->SetContainer("chk", "");
  EXPECT_EQ(w.form->find("chk")->container(), nullptr);
}

// The walk goes into a container right after naming it and finishes its content before moving on.
// So chk2 and chk1 follow fra, and WizardPane2 comes after all that stands on WizardPane1.
TEST_F(Standard, TabOrderEntersAContainersContentAtItsPlace) {
  add("TextBox", "txtB", "WizardPane1");
  add("Frame", "fra", "WizardPane1");
  add("CheckBox", "chk2", "fra");
  add("CheckBox", "chk1", "fra");
  add("TextBox", "txtA", "WizardPane1");
  add("Label", "lblSkipped", "WizardPane1");
  w.form->extender("txtA")->PutProperty("TabIndex", Variant::ofLong(0));  // ties keep form order
  // The same tie inside the frame: chk1 now has 0, yet chk2 was added before it and stays ahead.
  // TabIndex orders controls within their container, so this 0 does not carry chk1 out of the
  // frame.
  w.form->extender("chk1")->PutProperty("TabIndex", Variant::ofLong(0));
  w.form->extender("lblSkipped")->PutProperty("TabStop", Variant::ofBoolean(host::False));
  EXPECT_EQ(w.form->tabOrder(),
            (std::vector<std::string>{"WizardControl1", "WizardPane1", "txtB", "txtA", "fra",
                                      "chk2", "chk1", "WizardPane2"}));
  // The wizard's controls keep their place and take no TabIndex.
  EXPECT_HOST_ERROR(w.form->extender("WizardPane1")->GetProperty("TabIndex"), 438,
                    host::kRuntimeSource);
}

TEST_F(Standard, TheWizardsWalksSeeOnlyPanes) {
  // More controls than panes, so a walk that counted content as panes would give a different free
  // index and a different second step.
  for (int i = 0; i < 3; ++i) add("CheckBox", "chk" + std::to_string(i), "WizardPane1");
  // The form has two panes, so 3 is the next free index whatever stands on them.
  EXPECT_EQ(w.panes[0]->NextFreePaneIndex(), 3);
  w.open();
  headless::click(w.wizard->cmdNext());
  EXPECT_EQ(w.wizard->CurrentPaneIndex(), 2);
  EXPECT_EQ(w.visiblePanes(), std::vector<std::string>{"WizardPane2"});
  // A content control's TypeName is its class: no walk takes it for a pane.
  EXPECT_EQ(w.form->extender("chk0")->TypeName(), "CheckBox");
}

// The label rule over a form's controls: in tab order, within one container, a label names
// the next control that has no caption of its own.
TEST_F(Standard, LabelsNameTheNextControlWithoutACaptionInTheirContainer) {
  // No TabIndex is set in this test, so the order of these lines is the tab order that the pairing
  // follows.
  auto& lblFolder = add<standard::Label>("Label", "lblFolder", "WizardPane1");
  auto& txtFolder = add("TextBox", "txtFolder", "WizardPane1");
  auto& lblType = add<standard::Label>("Label", "lblType", "WizardPane1");
  auto& cboType = add("ComboBox", "cboType", "WizardPane1");
  auto& lblAgree = add<standard::Label>("Label", "lblAgree", "WizardPane1");
  auto& chkAgree = add<standard::CheckBox>("CheckBox", "chkAgree", "WizardPane1");
  auto& lblBare = add<standard::Label>("Label", "lblBare", "WizardPane1");
  auto& chkBare = add<standard::CheckBox>("CheckBox", "chkBare", "WizardPane1");
  auto& lblFirst = add<standard::Label>("Label", "lblFirst", "WizardPane1");
  auto& lblSecond = add<standard::Label>("Label", "lblSecond", "WizardPane1");
  auto& prgDone = add("ProgressBar", "prgDone", "WizardPane1");
  auto& lblLast = add<standard::Label>("Label", "lblLast", "WizardPane1");
  auto& lstOther = add("ListBox", "lstOther", "WizardPane2");  // after lblLast, another pane
  for (auto* l : {&lblFolder, &lblType, &lblAgree, &lblBare, &lblFirst, &lblSecond, &lblLast})
    l->SetCaption("&" + l->Name());
  chkAgree.SetCaption("I agree");
  // An empty caption does not name a check box, which leaves chkBare open to the label before it;
  // chkAgree names itself.
  chkBare.SetCaption("");
  (void)txtFolder, (void)cboType, (void)prgDone, (void)lstOther;

  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& p : model::labelledControls(*w.form))
    pairs.emplace_back(p.label->Name(), p.control->Name());
  // Three labels get no pair. After lblAgree comes a check box with its own caption, after
  // lblFirst comes another label, which takes the progress bar, and after lblLast nothing follows
  // on its pane, the list box being on the other one.
  const std::vector<std::pair<std::string, std::string>> expected = {{"lblFolder", "txtFolder"},
                                                                     {"lblType", "cboType"},
                                                                     {"lblBare", "chkBare"},
                                                                     {"lblSecond", "prgDone"}};
  EXPECT_EQ(pairs, expected);
}

TEST(Labels, ButtonsAreSpokenWithoutTheirArrows) {
  // Arrows go from either end together with the space beside them, while the one in "a < b" stands
  // between words and stays. A caption that is nothing but an arrow is kept, so that something is
  // left to speak. A single & is dropped as the access key mark and a double one is read as one &,
  // which turns "Rock && Roll >" into "Rock & Roll".
  const std::pair<const char*, const char*> cases[] = {
      {"< &Back", "Back"},
      {"&Next >", "Next"},
      {"&Finish", "Finish"},
      {"Cancel", "Cancel"},
      {"<< Previous", "Previous"},
      {"Next >>", "Next"},
      {"\xC2\xAB Back", "Back"},
      {"Go \xE2\x86\x92", "Go"},
      {"a < b", "a < b"},
      {">", ">"},
      {"", ""},
      {"Rock && Roll >", "Rock & Roll"},
  };
  for (const auto& [caption, spoken] : cases)
    EXPECT_EQ(model::spokenButtonCaption(caption), spoken) << caption;
}

}  // namespace
}  // namespace tramvel
