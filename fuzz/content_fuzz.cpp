// The sample form's standard controls, typing, the designer's operations and flow files, in
// random scripts. Whatever they do, nothing may crash, a text box holds UTF-8 text, every line
// play prints is one line of UTF-8 that poses as no terminal control, what a save writes
// reads back, and undoing the designer's steps gives back the very file, redoing them the file
// after them.
//
// An input is bytes: the first picks the mode (its low two bits) and design time (the next
// bit), then each step is chosen by a byte and its names and values by the bytes after it,
// from the sample's controls and the members of their classes, so that nearly every input is
// a script that does something. Modes: 0 play actions on the controls, 1 the designer's
// operations, 2 a flow file of actions and expectations, 3 the designer's operations and then
// play actions on what they left.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "play/actions.h"
#include "play/headless_form.h"
#include "play/headless_stage.h"
#include "play/script.h"
#include "tramvel/base/utf8.h"
#include "tramvel/edit/form_editor.h"
#include "tramvel/edit/library/design_classes.h"
#include "tramvel/formfile/form_file.h"
#include "tramvel/formfile/loader.h"
#include "tramvel/standard/standard.h"

namespace {

namespace fs = std::filesystem;
using namespace tramvel;

constexpr size_t kMaxSteps = 40;

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
  std::abort();
}

constexpr std::string_view kControls[] = {
    "chkProgram",   "chkDocs",    "chkExamples", "fraComponents",  "lblSetupType",
    "cboSetupType", "lblFolder",  "txtFolder",   "lblFolderError", "lblSummary",
    "lblProgress",  "prgInstall", "WizardPane2", "WizardControl1", "nobody"};
constexpr std::string_view kClasses[] = {
    "CheckBox",    "TextBox",       "ComboBox",          "Label",
    "Frame",       "OptionButton",  "ListBox",           "Image",
    "ProgressBar", "CommandButton", "Tramvel.WizardPane"};
constexpr std::string_view kValues[] = {
    "True",         "False",     "0",       "1",     "2",         "3",
    "-1",           "32767",     "40000",   "2.5",   "1e300",     "0x8000000F",
    "\"x\"",        "\"\"",      "Nothing", "empty", "\"a\\nb\"", "\"\xc3\xa9\"",
    "\"\\x1b[2J\"", "2147483647"};
constexpr std::string_view kKeys[] = {"0",     "8",      "13",    "65",     "97",
                                      "233",   "-1",     "8364",  "-10240", "-9217",
                                      "32767", "-32768", "\"q\"", "Nothing"};
// Bytes that typing meets: plain, UTF-8 of two to four bytes, controls, and bytes of no
// character.
constexpr std::string_view kTyped[] = {"a",
                                       "\xc3\xa9",
                                       "\xe2\x82\xac",
                                       "\xf0\x9f\x98\x80",
                                       "\b",
                                       "\r",
                                       "\t",
                                       "\x1b",
                                       "\xff",
                                       "\xc3",
                                       "\"",
                                       "\\",
                                       "=",
                                       ",",
                                       " "};
constexpr std::string_view kPatterns[] = {
    "^txtFolder", "Change\\(\\)$", "KeyAscii=[0-9]+", ".*", "^error [0-9]+ \\(play\\)",
    "[",          "x{2,3}"};

class Bytes {
 public:
  explicit Bytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool more() const { return at_ < bytes_.size(); }
  uint8_t next() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
  template <class Range>
  const auto& pick(const Range& from) {
    return from[next() % std::size(from)];
  }
  float number() { return static_cast<float>(static_cast<int8_t>(next())) * 60; }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// The names of a control's members of a kind, from its class's table.
std::vector<std::string_view> members(model::Form& form, std::string_view control,
                                      host::MemberKind kind) {
  std::vector<std::string_view> names;
  auto ext = form.control(control);
  if (!ext) return {"Caption"};
  for (const host::Member& m : ext->Class().dispatch->members)
    if (m.kind == kind) names.push_back(m.name);
  if (names.empty()) names.push_back("Caption");
  return names;
}

// ---- Play actions ----------------------------------------------------------------------------

std::string typedText(Bytes& b) {
  std::string text;
  for (int n = b.next() % 6; n >= 0; --n) text += b.pick(kTyped);
  if (b.next() % 2 == 0) return text;
  // Quoted, with play's escapes.
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string action(Bytes& b, model::Form& form, int depth = 0) {
  std::string ctl(b.pick(kControls));
  switch (b.next() % 14) {
    case 0:
      return "next";
    case 1:
      return "back";
    case 2:
    case 3:
      return (b.next() % 3 == 0 ? "dblclick:" : "click:") + ctl;
    case 4:
    case 5:
      return "type:" + ctl + "=" + typedText(b);
    case 6:
      return "set:" + ctl + "." +
             std::string(b.pick(members(form, ctl, host::MemberKind::Property))) + "=" +
             std::string(b.pick(kValues));
    case 7:
      return "get:" + ctl + "." +
             std::string(b.pick(members(form, ctl, host::MemberKind::Property)));
    case 8: {
      std::string m(b.pick(members(form, ctl, host::MemberKind::Method)));
      if (b.next() % 2) return "call:" + ctl + "." + m;
      return "call:" + ctl + "." + m + "(" + std::string(b.pick(kValues)) + "," +
             std::string(b.pick(kValues)) + ")";
    }
    case 9:
      return "on:" + ctl + ".KeyPress:KeyAscii=" + std::string(b.pick(kKeys));
    case 10:
      return "off:" + ctl + ".KeyPress";
    case 11:
      if (depth < 3)
        return "once:" + ctl + "." + (b.next() % 2 ? "Change" : "KeyPress") + ":" +
               action(b, form, depth + 1);
      return "dump";
    case 12:
      return "dump";
    default:
      return "get:" + ctl + ".Text";
  }
}

// Whatever play printed: one line each, UTF-8, no control character.
void checkPrinted(const std::string& out) {
  if (!base::isUtf8(out)) fail("play printed text that is not UTF-8", out);
  for (char c : out)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f)
      fail("play printed a control character", out);
}

// Every text a user can type into holds UTF-8.
void checkTexts(model::Form& form) {
  for (const auto& ext : form.Controls()) {
    auto object = ext->Object();
    std::string text;
    if (auto* t = dynamic_cast<standard::TextBox*>(object.get()))
      text = t->Text();
    else if (auto* c = dynamic_cast<standard::ComboBox*>(object.get()))
      text = c->Text();
    else
      continue;
    if (!base::isUtf8(text)) fail("a text box holds text that is not UTF-8", text);
  }
}

// ---- The designer's operations ---------------------------------------------------------------

std::string someControl(Bytes& b, model::Form& form) {
  auto all = form.Controls();
  if (all.empty() || b.next() % 8 == 0) return std::string(b.pick(kControls));
  return std::string(all[b.next() % all.size()]->Name());
}

void operation(Bytes& b, edit::FormEditor& editor) {
  model::Form& form = editor.form();
  std::string ctl = someControl(b, form);
  std::vector<std::string> names{ctl};
  if (b.next() % 4 == 0) names.push_back(someControl(b, form));
  switch (b.next() % 12) {
    case 0:
    case 1: {
      std::string container = b.next() % 2 ? someControl(b, form) : std::string();
      editor.add(b.pick(kClasses), "", b.number(), b.number(), container);
      break;
    }
    case 2:
      editor.move(ctl, b.number(), b.number());
      break;
    case 3:
      editor.resize(ctl, b.number(), b.number());
      break;
    case 4:
      editor.remove(names);
      break;
    case 5:
      b.next() % 2 ? editor.bringToFront(names) : editor.sendToBack(names);
      break;
    case 6:
      editor.setTabIndex(ctl, static_cast<int8_t>(b.next()));
      break;
    case 7: {
      std::string property(b.pick(members(form, ctl, host::MemberKind::Property)));
      editor.setProperty(ctl, property, play::parseValue(b.pick(kValues)).resolve());
      break;
    }
    case 8:
      editor.copy(names);
      break;
    case 9:
      editor.paste(b.next() % 2 ? someControl(b, form) : std::string());
      break;
    case 10:
      editor.undo();
      break;
    default:
      editor.redo();
      break;
  }
}

// What a save writes reads back.
std::optional<std::string> checkSave(model::Form& form) {
  std::string text;
  try {
    text = formfile::saveText(form);
  } catch (const formfile::SaveError&) {
    return std::nullopt;  // refused, and said why
  }
  try {
    formfile::parseForm(text, "fuzz.form.json", play::libraryClasses());
  } catch (const std::exception& e) {
    fail("a saved form does not read back", std::string(e.what()) + "\n" + text);
  }
  return text;
}

// Undo takes every step back to the very file, and redoing them gives back the file after.
void checkUndo(edit::FormEditor& editor, const std::optional<std::string>& before,
               const std::optional<std::string>& after) {
  if (!before) return;
  const size_t steps = editor.undoCount();
  while (editor.canUndo()) editor.undo();
  if (auto undone = checkSave(editor.form()); undone != before)
    fail("undo did not give back the file",
         *before + "\n---- after undo ----\n" + undone.value_or("(refused)"));
  for (size_t i = 0; i < steps; ++i) editor.redo();
  if (auto redone = checkSave(editor.form()); redone != after)
    fail("redo did not give back the file",
         after.value_or("(refused)") + "\n---- after redo ----\n" + redone.value_or("(refused)"));
}

// ---- Flow files ------------------------------------------------------------------------------

std::string flowText(Bytes& b, model::Form& form) {
  std::string text;
  for (size_t n = 0; b.more() && n < kMaxSteps; ++n) {
    switch (b.next() % 6) {
      case 0:
        text += "expect:" + std::string(b.pick(kControls)) + ".Change()\n";
        break;
      case 1:
        text += "expect~:" + std::string(b.pick(kPatterns)) + "\n";
        break;
      case 2:
        text += "expect-not:error 5 (play): " + std::string(b.pick(kControls)) +
                " cannot be clicked: it is hidden\n";
        break;
      case 3:
        text += "# a comment\n\n";
        break;
      default:
        text += action(b, form) + "\n";
        break;
    }
  }
  return text;
}

std::unique_ptr<formfile::FormDocument> readSample() {
  try {
    return std::make_unique<formfile::FormDocument>(
        formfile::readForm(fs::path(TRAMVEL_EXAMPLES) / "setup.form.json", play::libraryClasses()));
  } catch (const std::exception& e) {
    fail("the sample cannot be read", e.what());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int mode = data[0] & 3;
  const bool design = mode == 1 || mode == 3 || (data[0] & 4);
  Bytes b(std::span(data + 1, size - 1));

  // The sample is read once; each run loads a copy of what was read.
  static const std::unique_ptr<formfile::FormDocument> sample = readSample();
  formfile::FormDocument doc = *sample;
  auto host = headless::Host::create();
  auto form = host->createForm(doc.name, !design);
  try {
    formfile::loadForm(doc, *form);
  } catch (const std::exception& e) {
    fail("the sample does not load", e.what());
  }
  std::ostringstream out;
  {
    auto stage = std::make_unique<play::HeadlessStage>(form);
    play::Runner runner(*stage, out, false);
    runner.record = true;
    runner.run(play::Action{"open", [](play::Runner& r) { r.stage().form().Open(); }});

    if (mode == 1 || mode == 3) {
      edit::FormEditor editor(*form, edit::libraryClasses());
      std::optional<std::string> before = mode == 1 ? checkSave(*form) : std::nullopt;
      for (size_t n = 0; b.more() && n < (mode == 1 ? kMaxSteps : kMaxSteps / 2); ++n) {
        try {
          operation(b, editor);
        } catch (const host::Error&) {
          // Refused: the form is as it was.
        } catch (const play::ParseError&) {
        }
      }
      std::optional<std::string> after = checkSave(*form);
      if (mode == 1) checkUndo(editor, before, after);
    }
    if (mode == 0 || mode == 3) {
      for (size_t n = 0; b.more() && n < kMaxSteps; ++n) {
        try {
          runner.run(play::parseAction(action(b, *form)));
        } catch (const play::ParseError&) {
        }
      }
    } else if (mode == 2) {
      std::vector<play::ScriptStep> steps;
      try {
        steps = play::parseScript(flowText(b, *form), "fuzz.flow");
      } catch (const play::ScriptError&) {
      }
      play::ExpectationCursor cursor;
      for (const play::ScriptStep& step : steps) {
        if (step.action)
          runner.run(*step.action);
        else if (auto why = cursor.check(*step.expectation, runner.printed)) {
          // Printed as they stand on stderr.
          std::string lines;
          for (const std::string& l : *why) lines += l + "\n";
          checkPrinted(lines);
          break;
        }
      }
    }
    checkTexts(*form);
    if (mode != 1) checkSave(*form);
  }
  checkPrinted(out.str());
  form->clear();
  return 0;
}
