// The form-file reference. Every value mapping is the codec's own answer for a sample, every
// limit the constant the reader checks, and each rule stated in prose is tried on the reader
// here, so that a change of behaviour fails the generator instead of leaving the text wrong.

#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "docgen.h"
#include "play/format.h"
#include "play/headless_form.h"
#include "tramvel/base/picture_header.h"
#include "tramvel/formfile/form_file.h"
#include "tramvel/formfile/pictures.h"
#include "tramvel/formfile/values.h"
#include "tramvel/headless/headless.h"

namespace tramvel::docgen {

namespace {

using formfile::Json;
using host::Variant;

[[noreturn]] void disagree(const std::string& what) {
  std::cerr << "tramvel-docgen: the form-file reference no longer says what the reader does: "
            << what << '\n';
  std::exit(1);
}

std::string describe(const formfile::SavedValue& v) {
  if (v.unusable)
    return "unusable (error " + std::to_string(v.unusable->number()) + "): the entry is skipped";
  const Variant& x = v.value;
  if (x.isObject()) {
    if (auto p = std::dynamic_pointer_cast<host::Picture>(x.toObject()))
      return p->isEmpty() ? "the empty picture" : "a picture";
    return play::formatValue(x);
  }
  if (x.isEmpty() || x.isNothing()) return std::string(host::kindName(x.kind()));
  return std::string(host::kindName(x.kind())) + " " + play::formatValue(x);
}

formfile::SavedValue decode(std::string_view json) {
  formfile::PictureContext ctx{formfile::systemFiles(), "."};
  return formfile::decodeValue(Json::parse(json), ctx);
}

// Whether the reader takes a document; the message when it refuses.
std::string refusal(const std::string& text) {
  try {
    formfile::parseForm(text, "t.form.json", play::libraryClasses());
    return {};
  } catch (const formfile::FormError& e) {
    return e.message();
  }
}

std::string document(const std::string& formName, const std::string& controls) {
  return R"({"format": "tramvel-form", "version": 1, "form": {"name": ")" + formName +
         R"("}, "controls": [)" + controls + "]}";
}

std::string example() {
  const host::ControlClass& cls = play::libraryClasses().front();
  auto host = headless::Host::create();
  auto form = host->createForm("frmSetup", false);
  auto control = form->AddControl(cls, std::string(cls.info->name) + "1");
  control->InitProperties();
  formfile::FormDocument doc;
  doc.name = "frmSetup";
  doc.caption = "Setup";
  doc.width = 6780;
  doc.height = 4905;
  auto [width, height] = drawnSize(cls);  // as the designer saves a frame it has just drawn
  formfile::ControlEntry entry{cls, std::string(cls.info->name) + "1", 120, 120, width, height, {}};
  control->WriteProperties(entry.properties.emplace());
  doc.controls.push_back(std::move(entry));
  std::string text = formfile::formatForm(doc);

  // Every key the writer uses is one the text below describes.
  const std::set<std::string> top{"format", "version", "form", "controls"};
  const std::set<std::string> formKeys{"name", "caption", "width", "height"};
  const std::set<std::string> controlKeys{"class", "name",   "left",      "top",
                                          "width", "height", "properties"};
  Json j = Json::parse(text);
  for (const auto& [k, v] : j.items())
    if (!top.contains(k)) disagree("the writer uses the top-level key " + k);
  for (const auto& [k, v] : j["form"].items())
    if (!formKeys.contains(k)) disagree("the writer uses the form key " + k);
  for (const auto& [k, v] : j["controls"][0].items())
    if (!controlKeys.contains(k)) disagree("the writer uses the control key " + k);
  if (j["format"] != "tramvel-form" || j["version"] != 1) disagree("format or version");
  return text;
}

void checkRules() {
  std::string frame = std::string(play::libraryClasses().front().info->progId);
  auto control = [&](const std::string& name) {
    return R"({"class": ")" + frame + R"(", "name": ")" + name + R"("})";
  };
  if (!refusal(document("frmA", control("A_1"))).empty()) disagree("a plain name is refused");
  if (refusal(document("frmA", control("1A"))).empty()) disagree("a name may start with a digit");
  if (!refusal(document("frmA", control(std::string(255, 'a')))).empty())
    disagree("a name of 255 characters is refused");
  if (refusal(document("frmA", control(std::string(256, 'a')))).empty())
    disagree("a name of 256 characters is taken");
  if (refusal(document("frmA", control("A") + "," + control("A"))).empty())
    disagree("two controls of one name are taken");
  if (refusal(document("frmA", R"({"class": "NoSuchClass", "name": "A"})")).empty())
    disagree("an unknown class is taken");
  if (refusal(R"({"format": "tramvel-form", "version": 2, "form": {"name": "f"},
                  "controls": []})")
          .empty())
    disagree("version 2 is taken");
  std::string deep(formfile::kMaxDepth + 1, '[');
  if (refusal(deep).empty()) disagree("nesting past the depth limit is taken");
  for (std::string_view dir : {"../x.png", "/etc/x.png"})
    if (!decode(R"({"picture": {"file": ")" + std::string(dir) + R"("}})").unusable)
      disagree("a picture file outside the folder is taken");
}

void valueTables(std::ostream& o) {
  o << "## Values\n\n"
       "A saved value is plain JSON wherever plain JSON says it; only what it cannot say is "
       "tagged. How the reader takes each kind of JSON value (the answer of this build's "
       "reader for each sample):\n\n"
       "| In the file | Read as |\n|---|---|\n";
  const char* samples[] = {
      R"("< &Back")",
      "true",
      "false",
      "42",
      "-7",
      "2147483647",
      "2147483648",
      "2147483663",
      "4294967295",
      "4294967296",
      "-2147483649",
      "2.5",
      "null",
      R"({"variant": "Empty"})",
      R"({"variant": "Boolean", "value": 5})",
      R"({"variant": "Single", "value": 1.5})",
      R"({"picture": null})",
      R"({"picture": {"format": "png", "data": "not base64!"}})",
      R"({"font": {"name": "Arial", "size": 9, "bold": true}})",
      R"({"other": 1})",
      "[1, 2]",
  };
  for (const char* s : samples)
    o << "| " << code(s) << " | " << cell(describe(decode(s))) << " |\n";
  o << "\nA value of a type the target does not expect is handed to the control as it is: "
       "its own conversion decides, and the guarded load skips that entry (`tramvel check` "
       "lists it). An integer from 2^31 to 2^32-1 is a Colour; a larger one is a Double, so "
       "a 32-bit target refuses it. 16-bit values are written as plain integers and narrowed "
       "by their target.\n\n"
       "How the writer saves each kind of value:\n\n"
       "| Value | In the file |\n|---|---|\n";
  auto font = std::make_shared<host::Font>();
  std::pair<std::string, Variant> values[] = {
      {"Empty", Variant()},
      {"Nothing", Variant::nothing()},
      {"Boolean True", Variant::ofBoolean(host::True)},
      {"Boolean False", Variant::ofBoolean(host::False)},
      {"Boolean 5", Variant::ofBoolean(5)},
      {"Integer 7", Variant::ofInteger(7)},
      {"Long 2", Variant::ofLong(2)},
      {"Single 1.5", Variant::ofSingle(1.5f)},
      {"Double 2.5", Variant::ofDouble(2.5)},
      {"String", Variant::ofString("&Next >")},
      {"Colour 0x8000000F", Variant::ofColour(0x8000000F)},
      {"the empty picture", Variant::ofObject(host::Picture::empty())},
      {"a font", Variant::ofObject(font)},
  };
  for (const auto& [name, v] : values)
    o << "| " << name << " | " << code(formfile::encodeValue(v).dump()) << " |\n";
  o << "\nA value a form file cannot hold (a number that is not finite, an object other than a "
       "picture or a font, text that is not UTF-8) fails the save, which then leaves the old "
       "file as it was.\n\n";
}

void pictures(std::ostream& o) {
  std::string formats;
  for (auto f : {host::PictureFormat::Png, host::PictureFormat::Bmp, host::PictureFormat::Gif,
                 host::PictureFormat::Jpeg, host::PictureFormat::Ico}) {
    if (formfile::parseFormatName(host::formatName(f)) != f) disagree("picture format names");
    formats += (formats.empty() ? "" : ", ") + code(host::formatName(f));
  }
  if (formfile::parseFormatName("jpg") != host::PictureFormat::Jpeg) disagree("jpg");
  o << "## Pictures\n\n"
       "A picture is one of:\n\n"
       "- `{\"picture\": {\"format\": \"png\", \"data\": \"BASE64\"}}`: the image file's bytes, "
       "embedded as base64; `format` is one of "
    << formats
    << " (`jpg` is taken for `jpeg`). This is how pictures are saved, so that a saved form is "
       "complete wherever it is copied.\n"
       "- `{\"picture\": {\"file\": \"images/welcome.png\"}}`: a file, by a path relative to "
       "the form file's folder; `format` may be given too. The path must stay inside that "
       "folder: an absolute path, a `..` out of it or a symbolic link leading out is refused "
       "(error "
    << formfile::errc::PathFileAccess
    << "), and so is a folder, a FIFO, a device or a loop of symbolic links in place of the "
       "file, each named for what it is; a missing file is error "
    << formfile::errc::FileNotFound
    << ".\n"
       "- `{\"picture\": null}`: the empty picture (what the host's `LoadPicture` gives "
       "without a file), which is not the same as `null` (Nothing, no object).\n\n"
       "Picture bytes that are not an image of their format, or whose header gives a side of "
       "more than "
    << base::kMaxPictureSide << " pixels, are unusable (error " << formfile::errc::InvalidPicture
    << "): that entry is skipped and the rest of the form loads. A picture file is read up to "
    << (formfile::kMaxFileBytes >> 20) << " MiB.\n\n";
}

void fonts(std::ostream& o) {
  Json f = formfile::encodeValue(Variant::ofObject(std::make_shared<host::Font>()));
  o << "## Fonts\n\n"
       "A font is an object under `font`; every key is optional and a missing one keeps the "
       "default shown here (a new font's values):\n\n```json\n"
    << f.dump() << "\n```\n\n"
    << "`name` is text, `size` a number (points), `bold`, `italic`, `underline` and "
       "`strikethrough` are `true` or `false`, `weight` and `charset` 16-bit integers. Any "
       "other key makes the value unusable.\n\n";
  for (const auto& [k, v] : f["font"].items())
    if (std::string("name size bold italic underline strikethrough weight charset").find(k) ==
        std::string::npos)
      disagree("the font key " + k);
}

}  // namespace

void writeFormFile(Files& out) {
  checkRules();
  std::ostringstream o;
  o << "# The form-file format\n\n"
    << "<!-- Generated by tramvel-docgen. Do not edit: run "
       "`cmake --build build --target docs`. -->\n\n"
    << "A form is saved as one JSON document, `*.form.json`, in UTF-8. The writer keeps the "
       "form's control order and each control's entries in the order the control wrote "
       "them, so that a saved form diffs well.\n\n"
    << "## The document\n\n"
    << "| Key | Required | What it holds |\n|---|---|---|\n"
    << "| `format` | yes | the text `\"tramvel-form\"` |\n"
    << "| `version` | yes | the integer `1`; another version is refused |\n"
    << "| `form` | yes | the form: `name` (required), `caption` (text), `width` and `height` "
       "(twips, 0 when missing) |\n"
    << "| `code` | no | the form's Lua code file, by a path relative to the form's folder that "
       "stays inside it (the rules of picture files); `null` or missing for a form without "
       "code |\n"
    << "| `controls` | yes | the form's controls, in their order: a list of control entries "
       "|\n\n"
    << "A control entry:\n\n"
    << "| Key | Required | What it holds |\n|---|---|---|\n"
    << "| `class` | yes | the control's class, as the reference names it (";
  bool first = true;
  for (const host::ControlClass& c : play::libraryClasses()) {
    o << (first ? "" : ", ") << code(c.info->progId);
    first = false;
  }
  o << "); any other class refuses the file |\n"
    << "| `name` | yes | the control's name, unique on the form |\n"
    << "| `left`, `top` | no | its place in twips (0 when missing) |\n"
    << "| `width`, `height` | no | its size in twips (the class's size when drawn when "
       "missing) |\n"
    << "| `properties` | no | its saved entries, by name, in the order the control wrote "
       "them (see each control's page for its entries); without it the control has no "
       "saved settings and gets `InitProperties` instead of `ReadProperties` |\n\n"
    << "Names of the form and of controls are a letter followed by letters, digits and "
       "underscores, at most 255 characters. Places and sizes are numbers of twips (1/1440 "
       "inch); whole twips are written as integers.\n\n"
    << "A form with one control just drawn, as the writer saves it:\n\n```json\n"
    << example() << "```\n\n";
  valueTables(o);
  pictures(o);
  fonts(o);
  o << "## Loading\n\n"
    << "Each control is created in the file's order and given its saved settings "
       "(`ReadProperties` with its entries, or `InitProperties` when it has none), then its "
       "place and size without a resize notification. Then every control gets its first "
       "resize, in order, and every frame its Show notification. Settings come before the "
       "first layout, as the controls' lifecycle needs. An entry that cannot be used is "
       "skipped by the control's guarded load, and the rest of the form loads; `tramvel "
       "check` lists what was skipped.\n\n"
    << "A picture file that cannot be used (not there, as in a copy of the form without its "
       "pictures, outside the form's folder, or not an image) leaves the control without "
       "it, and the reference is kept: while the control still holds what it held after the "
       "load, saving writes the reference back as it was read. `tramvel play` and `tramvel "
       "design` say so on stderr: `FORM:LINE:COLUMN: warning: CTL.PROP: picture file not "
       "found: PATH`, or `...: picture file not used: PATH: error N (SOURCE): "
       "DESCRIPTION`.\n\n"
    << "## Code\n\n"
    << "A running form runs its code file (`tramvel run`, `play`, `render` and the embedding "
       "API; design time never does): every control is a global of its name whose "
       "properties and methods go through the automation dispatch (`txtFolder.Text`, "
       "`cboSetupType:AddItem(\"Full\", 0)`, `lstItems.List[0]`), and a global function "
       "`CONTROL_EVENT(e)` handles that event, with the event's arguments by name in `e`; "
       "what it writes to a by-reference argument (`e.Cancel = true`) goes back to the "
       "control. `FORM_Load()` runs after the form loads, before it shows. A refused value "
       "is a Lua error with `number`, `source` and `description` that `pcall` catches; "
       "`wizard.refuse(MESSAGE)` refuses the step of a Validate or BeforePaneChange handler "
       "and gives the user the reason. A code file that is not there leaves the form "
       "without its code, with a warning at the place where the form names it "
       "(`tramvel run` refuses the form); the reference is saved back as it was read.\n\n"
    << "## Saving\n\n"
    << "Saving is atomic: the text is written to a temporary file beside the target, "
       "flushed, and renamed over it. A failed save leaves the old file untouched and says "
       "why. A symbolic link is written through: the file it names is replaced, beside "
       "itself; a FIFO, a device or a directory at the path is refused. A save never writes "
       "what the reader refuses: past a limit below, or with a picture that the reader "
       "would skip, it fails before anything is written. A save past the process's "
       "file-size limit fails with `the file would pass the file-size limit`. Where the file "
       "system allows, the file being written has no name until it is complete; otherwise "
       "the next save removes temporary files that a killed save left.\n\n"
    << "## Limits\n\n"
    << "A file that is not a form is refused as a whole, with its path, line and column "
       "(`path:line:column: message`): text that is not JSON, a document without the keys "
       "above, a wrong `format`, another `version`, an unknown control class, two controls "
       "of one name, a name that is not a name, or:\n\n"
    << "| Limit | Value |\n|---|---|\n"
    << "| Size of a form file | " << (formfile::kMaxFormBytes >> 20) << " MiB |\n"
    << "| Nesting depth of its JSON | " << formfile::kMaxDepth << " |\n"
    << "| Controls of a form, those inside containers included | " << formfile::kMaxControls
    << " |\n"
    << "| Size of a picture file | " << (formfile::kMaxFileBytes >> 20) << " MiB |\n"
    << "| Width or height of a picture | " << base::kMaxPictureSide
    << " pixels (past it the entry is skipped) |\n";
  out["form-file.md"] = o.str();
}

}  // namespace tramvel::docgen
