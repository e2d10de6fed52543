// Every standard class on both hosts: one suite over the family, each class's part in it
// declared once (what it saves, what a session with it raises, which of the suite's steps it
// takes), run against the headless and the Qt host alike.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/qt/conformance_hosts.h"
#include "tests/support/wizard_fixture.h"
#include "tramvel/host/automation.h"
#include "tramvel/host/dispatch.h"
#include "tramvel/standard/standard.h"

namespace tramvel {
namespace {

using host::Variant;
using Lines = std::vector<std::string>;

struct Setting {
  const char* name;
  Variant value;
};

// One thing done to a control and the events it raises, in order.
struct Step {
  enum Kind { Set, Click, DblClick, Type } kind;
  const char* what;  // Set: the property; Type: the keys
  Variant value;
  Lines events;
};

Step set(const char* property, Variant value, Lines events = {}) {
  return {Step::Set, property, std::move(value), std::move(events)};
}
Step click(Lines events) { return {Step::Click, "", {}, std::move(events)}; }
Step dblClick(Lines events) { return {Step::DblClick, "", {}, std::move(events)}; }
Step type(const char* keys, Lines events) { return {Step::Type, keys, {}, std::move(events)}; }

// A class's part in the suite.
struct ClassCase {
  /// Settings that differ from a new control's, and the entries a save writes for them (and
  /// the tab index, which every control writes).
  std::vector<Setting> settings;
  Lines saved;
  /// A session: each step with the events it must raise, no more and no fewer.
  std::vector<Step> session;
  /// Deviations from the family: a class whose widget takes no focus.
  bool takesFocus = true;
};

Variant str(const char* s) { return Variant::ofString(s); }
Variant yes() { return Variant::ofBoolean(host::True); }
Variant no() { return Variant::ofBoolean(host::False); }
Variant num(int32_t v) { return Variant::ofLong(v); }

template <class C>
ClassCase caseOf();

template <>
ClassCase caseOf<standard::Label>() {
  return {{{"Caption", str("&Name:")}, {"WordWrap", yes()}},
          {"Caption = \"&Name:\"", "WordWrap = True", "TabIndex = 0"},
          {set("Caption", str("&Name:")), click({"Click"}), dblClick({"DblClick"})},
          false};
}

template <>
ClassCase caseOf<standard::TextBox>() {
  return {{{"Text", str("abc")}, {"PasswordChar", str("*")}, {"MaxLength", num(8)}},
          {"Text = \"abc\"", "PasswordChar = \"*\"", "MaxLength = 8", "TabIndex = 0"},
          {set("Text", str("ab"), {"Change"}), set("Text", str("ab")),
           type("c", {"KeyPress", "Change"}), set("Locked", yes()), type("d", {"KeyPress"})}};
}

template <>
ClassCase caseOf<standard::CheckBox>() {
  return {{{"Caption", str("&Docs")}, {"Value", num(2)}, {"Enabled", no()}},
          {"Caption = \"&Docs\"", "Value = 2", "Enabled = False", "TabIndex = 0"},
          {click({"Click"}), set("Value", num(1)), set("Value", num(2), {"Click"}),
           click({"Click"}), set("Enabled", no()), click({})}};
}

template <>
ClassCase caseOf<standard::OptionButton>() {
  return {{{"Caption", str("&Typical")}, {"Value", yes()}},
          {"Caption = \"&Typical\"", "Value = True", "TabIndex = 0"},
          {click({"Click"}), click({}), set("Value", no()), set("Value", yes(), {"Click"})}};
}

template <>
ClassCase caseOf<standard::ComboBox>() {
  return {{{"List", str("Typical\nCustom")}, {"ListIndex", num(1)}},
          {"List = \"Typical\nCustom\"", "ListIndex = 1", "Text = \"Custom\"", "TabIndex = 0"},
          {set("List", str("Typical\nCustom")), set("Text", str("Mine"), {"Change"}),
           set("Text", str("Mine")),  // the same text says nothing
           set("ListIndex", num(1), {"Change", "Click"}), set("ListIndex", num(1)),
           type("x", {"KeyPress", "Change"}), set("Style", num(2)),
           set("Text", str("Typical"), {"Change", "Click"}), set("Text", str("Typical"))}};
}

template <>
ClassCase caseOf<standard::ListBox>() {
  return {{{"List", str("a\nb\nc")}, {"ListIndex", num(2)}},
          {"List = \"a\nb\nc\"", "ListIndex = 2", "TabIndex = 0"},
          {set("List", str("a\nb")), set("ListIndex", num(0), {"Click"}), set("ListIndex", num(0)),
           dblClick({"DblClick"})}};
}

template <>
ClassCase caseOf<standard::CommandButton>() {
  return {{{"Caption", str("&Go")}, {"Default", yes()}, {"Cancel", yes()}},
          {"Caption = \"&Go\"", "Default = True", "Cancel = True", "TabIndex = 0"},
          {click({"Click"}), set("Enabled", no()), click({})}};
}

template <>
ClassCase caseOf<standard::Frame>() {
  return {{{"Caption", str("&Options")}, {"ForeColor", Variant::ofColour(0xFF)}},
          {"Caption = \"&Options\"", "TabIndex = 0", "ForeColor = 0x000000FF"},
          {click({"Click"})},
          false};
}

template <>
ClassCase caseOf<standard::Image>() {
  return {{{"Stretch", yes()}, {"ToolTipText", str("The logo")}},
          {"Stretch = True", "TabIndex = 0", "ToolTipText = \"The logo\""},
          {click({"Click"}), dblClick({"DblClick"})},
          false};
}

template <>
ClassCase caseOf<standard::ProgressBar>() {
  return {{{"Min", num(10)}, {"Max", num(50)}, {"Value", num(50)}},
          {"Min = 10", "Max = 50", "Value = 50", "TabIndex = 0"},
          {set("Max", num(50)), set("Value", num(50)), click({})},
          false};
}

template <class H, class C>
struct On {
  using Host = H;
  using Class = C;
};

template <class T>
class StandardOnHost : public ::testing::Test {
 protected:
  using Class = typename T::Class;
  void SetUp() override { this->h.make(true); }
  void TearDown() override { h.finish(); }
  // A control of the class, as a designer draws it, on the open form.
  Class& add(const std::string& name) {
    auto c = h.form->AddControl(Class::controlClass(), name);
    c->InitProperties();
    h.form->PlaceControl(name, 120, 120 + 600 * static_cast<float>(h.form->size() - 1), 2400, 450);
    h.form->ResizeControl(name);
    return static_cast<Class&>(*c);
  }
  typename T::Host h;
  ClassCase expected = caseOf<Class>();
};

using Cases = ::testing::Types<
    On<test::HeadlessHost, standard::Label>, On<test::QtHost, standard::Label>,
    On<test::HeadlessHost, standard::TextBox>, On<test::QtHost, standard::TextBox>,
    On<test::HeadlessHost, standard::CheckBox>, On<test::QtHost, standard::CheckBox>,
    On<test::HeadlessHost, standard::OptionButton>, On<test::QtHost, standard::OptionButton>,
    On<test::HeadlessHost, standard::ComboBox>, On<test::QtHost, standard::ComboBox>,
    On<test::HeadlessHost, standard::ListBox>, On<test::QtHost, standard::ListBox>,
    On<test::HeadlessHost, standard::CommandButton>, On<test::QtHost, standard::CommandButton>,
    On<test::HeadlessHost, standard::Frame>, On<test::QtHost, standard::Frame>,
    On<test::HeadlessHost, standard::Image>, On<test::QtHost, standard::Image>,
    On<test::HeadlessHost, standard::ProgressBar>, On<test::QtHost, standard::ProgressBar>>;

class CaseNames {
 public:
  template <class T>
  static std::string GetName(int) {
    return std::string(T::Class::controlClass().info->name) +
           test::HostNames::GetName<typename T::Host>(0);
  }
};
TYPED_TEST_SUITE(StandardOnHost, Cases, CaseNames);

TYPED_TEST(StandardOnHost, ItsWidgetFillsItsSurface) {
  auto& c = this->add("Ctl1");
  host::Surface& s = c.site().Surface();
  EXPECT_EQ(c.view().Left(), 0);
  EXPECT_EQ(c.view().Width(), s.ScaleWidth());
  EXPECT_EQ(c.view().Height(), s.ScaleHeight());
  EXPECT_EQ(c.view().TabIndex() >= 0, this->expected.takesFocus);
}

// Saved, loaded into a new control and saved again, the settings come back entry by entry.
TYPED_TEST(StandardOnHost, SettingsRoundTripEntryByEntry) {
  auto& c = this->add("Ctl1");
  for (const Setting& s : this->expected.settings) host::putProperty(c, s.name, s.value);
  headless::PropertyBag saved;
  c.WriteProperties(saved);
  EXPECT_EQ(testing::describeEntries(saved), this->expected.saved);

  auto copy = this->h.form->AddControl(TypeParam::Class::controlClass(), "Ctl2");
  copy->ReadProperties(saved);
  headless::PropertyBag again;
  copy->WriteProperties(again);
  EXPECT_EQ(testing::describeEntries(again), testing::describeEntries(saved));
}

// What play and render print for the same actions: the events of each step, once each.
TYPED_TEST(StandardOnHost, ASessionRaisesEachStepsEventsOnce) {
  auto& c = this->add("Ctl1");
  this->h.form->Open();
  Lines events;
  const host::ClassInfo& cls = c.Class();
  c.site().Events().connect([&](int32_t id, std::span<Variant>) {
    const host::EventInfo* e = cls.events ? host::findEvent(*cls.events, id) : nullptr;
    std::string name = e ? std::string(e->name) : "?" + std::to_string(id);
    bool focus = name == "GotFocus" || name == "LostFocus";
    if (!focus || !TypeParam::Host::kFocusFollowsTheWindow) events.push_back(name);
  });
  for (size_t i = 0; i < this->expected.session.size(); ++i) {
    const Step& step = this->expected.session[i];
    SCOPED_TRACE("step " + std::to_string(i) + " " + step.what);
    events.clear();
    switch (step.kind) {
      case Step::Set:
        host::putProperty(c, step.what, step.value);
        break;
      case Step::Click:
        this->h.click(c.view());
        break;
      case Step::DblClick:
        this->h.dblClick(c.view());
        break;
      case Step::Type:
        this->h.type(c.view(), step.what);
        break;
    }
    EXPECT_EQ(events, step.events);
  }
}

}  // namespace
}  // namespace tramvel
