// The two readers of a form file agree: what the direct reader takes, it reads as the tree
// reader does, and what the tree reader refuses, the direct reader leaves to it.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/form_document.h"
#include "tramvel/formfile/form_reader_p.h"
#include "tramvel/formfile/loader.h"
#include "tramvel/headless/headless.h"
#include "tramvel/standard/form_classes.h"
#include "tramvel/standard/standard.h"

namespace tramvel::formfile {
namespace {

using tramvel::testing::describeDocument;

const std::string kPath = "/nonexistent-tramvel-test/t.form.json";

std::string form(const std::string& controls, const std::string& header = {}) {
  return R"({"format": "tramvel-form", "version": 1,
"form": {"name": "frmTest", "caption": "Test", "width": 6780, "height": 4905},)" +
         header + R"(
"controls": [)" +
         controls + "]}";
}

std::string pane(const std::string& name, const std::string& properties,
                 const std::string& rest = {}) {
  return R"({"class": "Tramvel.WizardPane", "name": ")" + name +
         R"(", "left": 2355, "top": 285, "properties": {)" + properties + "}" + rest + "}";
}

// A frame and two panes with content, as a designer draws and saves them.
std::string savedForm() {
  auto host = headless::Host::create();
  auto f = host->createForm("frmSaved", false);
  f->SetCaption("Saved \xC3\xA9 \"quoted\"");
  f->AddControl(formClasses()[0], "WizardControl1")->InitProperties();
  for (int i = 1; i <= 2; ++i) {
    const std::string name = "WizardPane" + std::to_string(i);
    f->AddControl(formClasses()[1], name)->InitProperties();
    int c = 0;
    for (const host::ControlClass* cls :
         {&standard::Label::controlClass(), &standard::TextBox::controlClass(),
          &standard::OptionButton::controlClass(), &standard::CheckBox::controlClass()}) {
      const std::string child = "c" + std::to_string(i) + "_" + std::to_string(++c);
      f->AddControl(*cls, child)->InitProperties();
      f->SetContainer(child, name);
      f->PlaceControl(child, 120, 120.5f * static_cast<float>(c), 2000, 255);
    }
  }
  return formatForm(captureForm(*f));
}

struct Reading {
  const char* name;
  std::string text;
  // Whether the direct reader takes the file itself; else it leaves it to the tree reader.
  bool direct;
};

class BothReaders : public ::testing::TestWithParam<Reading> {};

TEST_P(BothReaders, ReadTheSameDocument) {
  const Reading& c = GetParam();
  auto direct = readFormDirect(c.text, kPath, formClasses(), systemFiles());
  FormDocument tree = readFormTree(c.text, kPath, formClasses(), systemFiles());
  ASSERT_EQ(direct.has_value(), c.direct);
  if (direct) {
    EXPECT_EQ(describeDocument(*direct), describeDocument(tree));
  }
  // Whichever reads it, the public reader gives the same document.
  EXPECT_EQ(describeDocument(parseForm(c.text, kPath, formClasses())), describeDocument(tree));
}

const std::string kFont =
    R"("Font": {"font": {"name": "Serif", "size": 10.5, "bold": true, "italic": false,
"underline": true, "strikethrough": false, "weight": 700, "charset": -1}})";

INSTANTIATE_TEST_SUITE_P(
    Files, BothReaders,
    ::testing::Values(
        Reading{"as_saved", savedForm(), true},
        Reading{"byte_order_mark_and_code",
                "\xEF\xBB\xBF" + form(pane("P1", "\"Caption\": \"x\""), "\n  \"code\": \"a.lua\","),
                true},
        Reading{"code_null", form(pane("P1", ""), "\"code\": null,"), true},
        Reading{"empty_lists", form(""), true},
        Reading{"fonts_and_pictures",
                form(pane("P1", kFont + R"(, "Image": {"picture": null}, "Picture": null)")), true},
        Reading{"empty_font", form(pane("P1", R"("Font": {"font": {}})")), true},
        // Values a font cannot hold are read the general way, and come out unusable.
        Reading{"font_out_of_range",
                form(pane("P1", R"("Font": {"font": {"weight": 40000, "size": 1e999}})")), true},
        Reading{"font_unknown_member", form(pane("P1", R"("Font": {"font": {"colour": 1}})")),
                true},
        Reading{"picture_file", form(pane("P1", R"("Image": {"picture": {"file": "a.png"}})")),
                true},
        Reading{"picture_data",
                form(pane("P1", R"("Image": {"picture": {"format": "png", "data": "AAAA"}})")),
                true},
        Reading{"tagged_values",
                form(R"({"class": "Tramvel.WizardControl", "name": "W", "properties":
{"IsFinishPane": {"variant": "Boolean", "value": 5}}})"),
                true},
        // An integer past a Long is a colour, except for a property that holds no colour.
        Reading{"large_integers",
                form(pane("P1", R"("BackColor": 2147483663, "PaneIndex": 3000000000)")), true},
        Reading{"numbers", form(pane("P1", R"("PaneIndex": -0, "BackStyle": 1e2)")), true},
        Reading{"escaped_strings", form(pane("P1", R"("Caption": "a\"b\\c\u00e9\ud83d\ude00\n")")),
                true},
        Reading{"entries_out_of_their_order",
                form(pane("P1", R"("PaneIndex": 2, "Caption": "x", "BackColor": 255)")), true},
        // A container's settings after its content: pictures are still read in the controls'
        // order.
        Reading{"settings_after_content",
                form(R"({"class": "Tramvel.WizardPane", "name": "P1", "controls": [)"
                     R"({"class": "Label", "name": "L1"}], "properties": {"Caption": "x"}})"),
                true},
        Reading{"declared_settings",
                form(R"({"class": "Label", "name": "L1", "properties": {"Caption": "x", )" + kFont +
                     R"(, "BackColor": 4294967295, "TabIndex": 3000000000, "Visible": true,
"Enabled": {"variant": "Boolean", "value": 1}}},
{"class": "Image", "name": "I1", "properties": {"Picture": {"picture": null}, "Stretch": true}})"),
                true},
        Reading{"members_in_another_order",
                form(R"({"name": "P1", "top": 1.5, "class": "Tramvel.WizardPane"})"), true},
        // Shapes the direct reader leaves to the tree reader.
        Reading{"unknown_key", form(pane("P1", "", R"(, "comment": "x")")), false},
        Reading{"escaped_name", form(pane("\\u0050\\u0031", "")), false},
        Reading{"escaped_key", form(pane("P1", R"("\u0043aption": "x")")), false},
        Reading{
            "properties_before_class",
            form(R"({"properties": {"Caption": "x"}, "class": "Tramvel.WizardPane", "name": "P"})"),
            false},
        Reading{"content_before_name",
                form(R"({"class": "Tramvel.WizardPane", "controls": [], "name": "P1"})"), false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every file the tree reader refuses is left to it, so that its message stands.
TEST(FormReaders, TheDirectReaderTakesNothingTheTreeRefuses) {
  const std::string saved = savedForm();
  const std::string refused[] = {
      form(pane("P1", R"("Font": {"font": {"bold": true, "bold": false}})")),
      form(pane("P1", R"("Caption": "a)"
                      "\xC3\x28"
                      R"(")")),
      // A class that declares its settings takes no other, and each of its type.
      form(R"({"class": "Label", "name": "L1", "properties": {"Caption": 1}})"),
      form(R"({"class": "Label", "name": "L1", "properties": {"Unknown": 1}})"),
      form(R"({"class": "Label", "name": "L1", "properties": {"Font": {"picture": null}}})"),
      form(R"({"class": "Label", "name": "L1", "properties": {"Caption": "a", "Caption": "b"}})"),
      form(pane("P1", "") + "," + pane("P1", "")),
      form(R"({"class": "Tramvel.WizardPane", "name": "P1", "left": 1e999})"),
      form(R"({"class": "Label", "name": "L1", "controls": []})"),
      form(pane("P1", ""), "\"code\": \"../a.lua\","),
      saved.substr(0, saved.size() / 2),
      saved + "x",
  };
  for (const std::string& text : refused) {
    EXPECT_FALSE(readFormDirect(text, kPath, formClasses(), systemFiles())) << text;
    EXPECT_THROW(readFormTree(text, kPath, formClasses(), systemFiles()), FormError) << text;
  }
}

// Content nested as deep as a file may hold is read; one level more is refused.
TEST(FormReaders, AgreeOnTheDeepestContent) {
  auto nested = [](int levels) {
    std::string text = R"({"class": "Frame", "name": "F0"})";
    for (int i = levels; i-- > 1;)
      text = R"({"class": "Frame", "name": "F)" + std::to_string(i) + R"(", "controls": [)" + text +
             "]}";
    return form(text);
  };
  // The document, its list, then an entry and its list for each level.
  const int deepest = (kMaxDepth - 1) / 2;
  auto direct = readFormDirect(nested(deepest), kPath, formClasses(), systemFiles());
  ASSERT_TRUE(direct);
  EXPECT_EQ(direct->controls.size(), static_cast<size_t>(deepest));
  EXPECT_FALSE(readFormDirect(nested(deepest + 1), kPath, formClasses(), systemFiles()));
  EXPECT_THROW(readFormTree(nested(deepest + 1), kPath, formClasses(), systemFiles()), FormError);
}

}  // namespace
}  // namespace tramvel::formfile
