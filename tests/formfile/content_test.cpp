// Containers' controls in form files: nested "controls" lists, the checks of the standard
// controls' entries, and a byte-stable round trip.

#include <gtest/gtest.h>

#include <vector>

#include "tramvel/formfile/form_file.h"
#include "tramvel/formfile/loader.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/headless/headless.h"
#include "tramvel/pane/wizard_pane.h"
#include "tramvel/standard/standard.h"

namespace tramvel::formfile {
namespace {

std::vector<host::ControlClass> classes() {
  std::vector<host::ControlClass> all{WizardControl::controlClass(), WizardPane::controlClass()};
  for (const auto& c : standard::classes()) all.push_back(c);
  return all;
}

std::string form(const std::string& controls) {
  return "{\"format\": \"tramvel-form\", \"version\": 1,\n"
         "\"form\": {\"name\": \"frmTest\", \"caption\": \"Test\", \"width\": 6780, \"height\": "
         "4905},\n\"controls\": [\n" +
         controls + "]}";
}

// A pane with one control inside it, on the fifth line.
std::string onPane(const std::string& inner) {
  return form("{\"class\": \"Tramvel.WizardPane\", \"name\": \"WizardPane1\", \"controls\": [\n" +
              inner + "]}\n");
}

struct Refusal {
  const char* name;
  std::string text;
  const char* expected;  // what() after the path
};

class ContentRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ContentRefusal, NamesTheControlWithFileLineAndColumn) {
  try {
    parseForm(GetParam().text, "dir/c.form.json", classes());
    FAIL() << "accepted";
  } catch (const FormError& e) {
    EXPECT_EQ(std::string(e.what()), std::string("dir/c.form.json:") + GetParam().expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ContentRefusal,
    ::testing::Values(
        Refusal{"unknown_class", onPane("{\"class\": \"Slider\", \"name\": \"sld\"}"),
                "5:11: unknown control class \"Slider\""},
        Refusal{"unknown_property",
                onPane("{\"class\": \"CheckBox\", \"name\": \"chkDocs\", \"properties\": "
                       "{\"Checked\": true}}"),
                "5:68: control chkDocs (CheckBox): unknown property \"Checked\""},
        Refusal{"wrong_type",
                onPane("{\"class\": \"CheckBox\", \"name\": \"chkDocs\", \"properties\": "
                       "{\"Value\": \"yes\"}}"),
                "5:66: control chkDocs (CheckBox): \"Value\" must be an integer, not \"yes\""},
        Refusal{"string_for_boolean",
                onPane("{\"class\": \"TextBox\", \"name\": \"txt\", \"properties\": "
                       "{\"Locked\": 1}}"),
                "5:62: control txt (TextBox): \"Locked\" must be true or false, not 1"},
        Refusal{"inside_a_control_that_cannot_contain",
                onPane("{\"class\": \"Label\", \"name\": \"lbl\", \"controls\": []}"),
                "5:47: control lbl: a Label cannot contain controls"},
        Refusal{"controls_not_a_list",
                onPane("{\"class\": \"Frame\", \"name\": \"fra\", \"controls\": {}}"),
                "5:47: control fra: \"controls\" must be a list"},
        Refusal{"a_name_twice_at_two_depths",
                onPane("{\"class\": \"Frame\", \"name\": \"WizardPane1\"}"),
                "5:28: a second control named WizardPane1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormFileContent, AFormWithoutContentAndAWizardControlsUnknownEntryLoadAsBefore) {
  // The wizard's controls keep taking what they do not know, for check to report.
  auto doc = parseForm(form("{\"class\": \"Tramvel.WizardPane\", \"name\": \"P\", "
                            "\"properties\": {\"Mystery\": 1}}"),
                       "x.form.json", classes());
  ASSERT_EQ(doc.controls.size(), 1u);
  EXPECT_EQ(doc.controls[0].container, "");
}

TEST(FormFileContent, NestedControlsRoundTripByteForByte) {
  const std::string text = form(
      "{\"class\": \"Tramvel.WizardControl\", \"name\": \"WizardControl1\"},\n"
      "{\"class\": \"Tramvel.WizardPane\", \"name\": \"WizardPane1\", \"controls\": [\n"
      "  {\"class\": \"Frame\", \"name\": \"fra\", \"left\": 120, \"top\": 480,\n"
      "   \"properties\": {\"Caption\": \"&Parts\"}, \"controls\": [\n"
      "    {\"class\": \"CheckBox\", \"name\": \"chk\", \"properties\": {\"Value\": 1}},\n"
      "    {\"class\": \"OptionButton\", \"name\": \"opt\"}]},\n"
      "  {\"class\": \"ComboBox\", \"name\": \"cbo\", \"properties\": {\"Style\": 2, "
      "\"List\": \"a\\nb\", \"ListIndex\": 1}},\n"
      "  {\"class\": \"TextBox\", \"name\": \"txt\", \"properties\": {\"MultiLine\": true, "
      "\"Text\": \"x\", \"PasswordChar\": \"\", \"MaxLength\": 9}}]},\n"
      "{\"class\": \"ProgressBar\", \"name\": \"bar\", \"properties\": {\"Value\": 30}}\n");
  auto host = headless::Host::create();
  auto load = [&](const std::string& t) {
    auto doc = parseForm(t, "r.form.json", classes());
    auto f = host->createForm(doc.name, true);
    EXPECT_TRUE(loadForm(doc, *f).empty());
    return f;
  };
  auto first = load(text);
  EXPECT_EQ(first->find("chk")->container()->Name(), "fra");
  EXPECT_EQ(first->find("cbo")->container()->Name(), "WizardPane1");
  EXPECT_EQ(first->find("bar")->container(), nullptr);
  EXPECT_EQ(host::getProperty(*first->control("cbo"), "Text").toString(), "b");
  EXPECT_EQ(host::getProperty(*first->control("txt"), "MultiLine").toBoolean(), host::True);
  std::string saved = formatForm(captureForm(*first));
  EXPECT_NE(saved.find("\"controls\": [\n            {\n              \"class\": \"CheckBox\""),
            std::string::npos)
      << saved;
  std::string again = formatForm(captureForm(*load(saved)));
  EXPECT_EQ(again, saved);
}

TEST(FormFileContent, AControlWhoseContainerIsMissingIsSavedOnTheForm) {
  FormDocument doc;
  doc.name = "f";
  ControlEntry lost{standard::Label::controlClass(), "lbl", 0, 0, 100, 100, {}};
  lost.container = "Gone";
  doc.controls.push_back(lost);
  auto back = parseForm(formatForm(doc), "f.form.json", classes());
  ASSERT_EQ(back.controls.size(), 1u);
  EXPECT_EQ(back.controls[0].name, "lbl");
  EXPECT_EQ(back.controls[0].container, "");
}

}  // namespace
}  // namespace tramvel::formfile
