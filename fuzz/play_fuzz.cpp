// Play scripts on the sample form: random sequences of actions (clicks, handlers, property
// pages, saves), at run time or at design time. Whatever the actions do to each other, play must
// not crash, and what a save wrote must read back.
//
// An input is a script in one of two forms. Bytes: the first byte's low bit picks design time,
// then each action is chosen by a byte and its names and values by the bytes after it, from the
// sample's controls, the members and events of their classes and the pages' fields, so that
// nearly every input is a script that does something. Text, for seeds that a person reads: "#"
// or "#design" on the first line, then one action a line as the command takes them.
//
// At run time the form may carry generated code too (bytes: the first byte's second bit; text: a
// line "code:" and Lua after it to the end): handlers of the controls' events whose bodies write
// arguments, refuse steps, move the frame, loop forever, allocate without end or reach for what
// the sandbox removed. Every handler must end within its limits, and the code's memory stay
// within its cap.
//
// Saves go to a folder of each run's own, and picture values name the sample's pictures, so that
// a script touches no other file.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "play/actions.h"
#include "play/headless_form.h"
#include "play/headless_stage.h"
#include "play/pages.h"
#include "tramvel/code/form_code.h"
#include "tramvel/formfile/form_file.h"
#include "tramvel/formfile/loader.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/pane/wizard_pane.h"

namespace {

namespace fs = std::filesystem;
using namespace tramvel;

constexpr size_t kMaxActions = 48;
constexpr std::string_view kPictures[] = {"images/welcome.png", "images/side.bmp",
                                          "images/done.png", "images/none.png"};

class NullBuffer final : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
  std::abort();
}

// A folder of its own for each run's saves.
class SaveFolder {
 public:
  SaveFolder() {
    // In memory where there is such a folder: every save syncs its file.
    std::error_code ec;
    fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string tmpl = (base / "tramvel-play-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) fail("no folder for the saves", tmpl);
    path = tmpl;
  }
  ~SaveFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

// ---- Scripts from bytes -----------------------------------------------------------------------

constexpr std::string_view kControls[] = {"WizardControl1", "WizardPane1", "WizardPane2",
                                          "WizardPane3", "WizardPane4"};
constexpr std::string_view kFrameWidgets[] = {"cmdNext", "cmdBack", "cmdCancel", "Image1",
                                              "Label1"};
constexpr std::string_view kValues[] = {"True",  "False",      "0",           "1",     "2",
                                        "3",     "4",          "5",           "-1",    "32767",
                                        "40000", "2147483647", "-2147483647", "2.5",   "0x8000000F",
                                        "\"x\"", "\"\"",       "Nothing",     "empty", "picture:"};
constexpr std::string_view kFields[] = {"txtCurrentPaneIndex",
                                        "txtPaneIndex",
                                        "txtCaption",
                                        "txtCancelCaption",
                                        "txtFinishCaption",
                                        "txtBackButtonCaption",
                                        "txtNextButtonCaption",
                                        "txtBackButtonPaneIndex",
                                        "txtNextButtonPaneIndex",
                                        "chkUseWizardPanes",
                                        "chkIsFinishPane",
                                        "chkAutoSizeAtDesignTime",
                                        "chkBorderAtDesignTime",
                                        "chkBackButtonEnabled",
                                        "chkBackButtonVisible",
                                        "chkNextButtonEnabled",
                                        "chkNextButtonVisible",
                                        "optStyle[0]",
                                        "optStyle[1]",
                                        "lblCaption"};
constexpr std::string_view kFieldValues[] = {"0",    "1", "2", "3",          "-1",
                                             "True", "x", "",  "99999999999"};

const host::ClassInfo& classOf(std::string_view control) {
  return control == "WizardControl1" ? *WizardControl::controlClass().info
                                     : *WizardPane::controlClass().info;
}

// Handler bodies: ordinary work, by-reference arguments, refusals, errors and every limit.
constexpr std::string_view kBodies[] = {
    "e.Cancel = true",
    "e.NewPane = 4",
    "e.NewPane = -7",
    "wizard.refuse('not yet')",
    "WizardControl1.CurrentPaneIndex = 3",
    "WizardControl1.NextButtonPaneIndex = 4",
    "WizardPane2.PaneIndex = 1",
    "WizardPane3.Caption = WizardPane2.Caption .. '!'",
    "local ok, err = pcall(function() WizardPane3.PaneIndex = 2 end) print(ok, tostring(err))",
    "for k, v in pairs(e) do e[k] = v end",
    "e.Cancel = {}",
    "print(WizardControl1.CurrentPaneIndex, e.OldPane, e.NewPane)",
    "error('plain')",
    "error({})",
    "while true do end",
    "local t = {} while true do t[#t + 1] = {} end",
    "local s = string.rep('x', 1 << 26)",
    "WizardPane1.Caption = string.rep('y', 1 << 20) local t = {} for i = 1, 64 do t[i] = "
    "WizardPane1.Caption end",
    "local function f() return f() + 1 end f()",
    "io.open('x')",
    "os.exit(1)",
    "load('return 1')()",
    "collectgarbage('stop')",
    "string.dump(print)",
    "WizardPane1:NoSuchMethod()",
    "getmetatable(WizardPane1).__index = nil",
};

class ScriptBytes {
 public:
  ScriptBytes(std::span<const uint8_t> bytes, const fs::path& saves)
      : bytes_(bytes), saves_(saves) {}

  bool more() const { return at_ < bytes_.size(); }
  uint8_t next() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
  template <class Range>
  const auto& pick(const Range& from) {
    return from[next() % std::size(from)];
  }

  // A few handlers of the sample's controls' events, and a Load of the form.
  std::string code() {
    std::string lua;
    for (unsigned n = next() % 6; n > 0; --n) {
      const std::string ctl(pick(kControls));
      const host::ClassInfo& cls = classOf(ctl);
      lua += "function " + ctl + "_" + std::string(pick(cls.events->events).name) + "(e)\n  " +
             std::string(pick(kBodies)) + "\nend\n";
    }
    if (next() % 4 == 0)
      lua += "function frmSetup_Load()\n  " + std::string(pick(kBodies)) + "\nend\n";
    return lua;
  }

  std::string action(int depth = 0) {
    const std::string ctl(pick(kControls));
    const host::ClassInfo& cls = classOf(ctl);
    auto member = [&](host::MemberKind kind) {
      std::vector<std::string_view> names;
      for (const host::Member& m : cls.dispatch->members)
        if (m.kind == kind) names.push_back(m.name);
      return std::string(pick(names));
    };
    auto event = [&]() -> const host::EventInfo& { return pick(cls.events->events); };
    switch (next() % 22) {
      case 0:
        return "next";
      case 1:
        return "back";
      case 2:
        return "cancel";
      case 3:
      case 4:
        return std::string(next() % 2 ? "click:" : "dblclick:") + ctl + "." +
               std::string(ctl == "WizardControl1" ? pick(kFrameWidgets) : "Label1");
      case 5:
        return "set:" + ctl + "." + member(host::MemberKind::Property) + "=" + value();
      case 6:
        return "get:" + ctl + "." + member(host::MemberKind::Property);
      case 7:
        return "call:" + ctl + "." + member(host::MemberKind::Method);
      case 8: {
        const host::EventInfo& e = event();
        std::string line = "on:" + ctl + "." + std::string(e.name) + ":";
        if (e.params.empty()) return line + "Cancel=True";
        return line + std::string(pick(e.params).name) + "=" + value();
      }
      case 9:
        return "off:" + ctl + "." + std::string(event().name);
      case 10:
      case 11:
      case 12:
        if (depth < 4)
          return "once:" + ctl + "." + std::string(event().name) + ":" + action(depth + 1);
        return "dump";
      case 13:
        return (next() % 2 ? "resize:" : "show:") + ctl;
      case 14:
        return "dump";
      case 15:
        return "save:" + (saves_ / ("s" + std::to_string(next() % 3) + ".form.json")).string();
      case 16:
      case 17:
        if (next() % 4 == 0) return "page:" + ctl + "," + std::string(pick(kControls));
        return "page:" + ctl;
      case 18:
        return "field:" + std::string(pick(kFields)) + "=" + std::string(pick(kFieldValues));
      case 19:
        return next() % 2 ? "fields" : "tab";
      case 20:
        return "apply";
      default:
        return "focus";
    }
  }

 private:
  std::string value() {
    std::string v(pick(kValues));
    if (v == "picture:") v += (fs::path(TRAMVEL_EXAMPLES) / pick(kPictures)).string();
    return v;
  }

  std::span<const uint8_t> bytes_;
  const fs::path& saves_;
  size_t at_ = 0;
};

// ---- Scripts as text ----------------------------------------------------------------------------

// The line with a save's path and a picture's path replaced by ours; both run to the end of
// the action, so the rest of the line goes with them.
std::string confine(std::string line, unsigned pick, const fs::path& saves) {
  if (size_t at = line.find("save:"); at != std::string::npos)
    line =
        line.substr(0, at + 5) + (saves / ("s" + std::to_string(pick % 3) + ".form.json")).string();
  if (size_t at = line.find("picture:"); at != std::string::npos)
    line = line.substr(0, at + 8) +
           (fs::path(TRAMVEL_EXAMPLES) / kPictures[pick % std::size(kPictures)]).string();
  return line;
}

// Small limits, so that a handler that runs or grows without end ends soon.
constexpr code::Limits kLimits{200'000, size_t{4} << 20};

code::Options codeOptions() {
  code::Options o;
  o.limits = kLimits;
  return o;
}

bool setUp() {
  play::registerPageActionKinds();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = setUp();
  (void)ready;
  SaveFolder saves;
  std::vector<std::string> lines;
  bool design = false;
  std::string lua;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!text.empty() && text.front() == '#') {
    for (size_t start = 0; start <= text.size() && lines.size() <= kMaxActions;) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      lines.emplace_back(text.substr(start, end - start));
      start = end + 1;
    }
    design = lines.front() == "#design";
    lines.erase(lines.begin());
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == "code:") {
        for (size_t j = i + 1; j < lines.size(); ++j) lua += lines[j] + "\n";
        lines.resize(i);
        break;
      }
    unsigned pick = 0;
    for (std::string& line : lines) line = confine(line, pick++, saves.path);
  } else if (size > 0) {
    design = data[0] & 1;
    ScriptBytes script(std::span(data + 1, size - 1), saves.path);
    if (data[0] & 2) lua = script.code();
    while (script.more() && lines.size() < kMaxActions) lines.push_back(script.action());
  }
  std::vector<play::Action> actions;
  for (const std::string& line : lines) {
    try {
      actions.push_back(play::parseAction(line));
    } catch (const play::ParseError&) {
    }
  }

  NullBuffer nothing;
  std::ostream out(&nothing);
  {
    // The sample is read once; each run loads a copy of what was read.
    static const formfile::FormDocument sample = [] {
      try {
        return formfile::readForm(fs::path(TRAMVEL_EXAMPLES) / "setup.form.json",
                                  play::libraryClasses());
      } catch (const std::exception& e) {
        fail("the sample cannot be read", e.what());
      }
    }();
    formfile::FormDocument doc = sample;
    auto host = headless::Host::create();
    auto form = host->createForm(doc.name, !design);
    auto stage = std::make_unique<play::HeadlessStage>(form);
    auto runner = std::make_unique<play::Runner>(*stage, out, false);
    try {
      formfile::loadForm(doc, *form);
    } catch (const std::exception& e) {
      fail("the sample does not load", e.what());
    }
    // Design time never runs a form's code.
    std::unique_ptr<code::FormCode> formCode;
    if (!lua.empty() && !design) {
      try {
        formCode = std::make_unique<code::FormCode>(lua, "fuzz.lua", codeOptions());
        formCode->attach(*form);
      } catch (const code::CompileError&) {
        formCode.reset();
      }
    }
    runner->run(play::Action{"open", [](play::Runner& r) { r.stage().form().Open(); }});
    runner->runAll(actions);
    // A value the host hands over goes in before the cap is looked at: the code may hold one
    // past it, never more.
    if (formCode && formCode->memoryInUse() > 2 * kLimits.memory)
      fail("the code holds more than its cap", std::to_string(formCode->memoryInUse()));
    runner.reset();
    stage.reset();
  }

  for (const auto& entry : fs::directory_iterator(saves.path)) {
    try {
      play::loadHeadless(entry.path(), true);
    } catch (const std::exception& e) {
      fail("a saved form does not read back", e.what());
    }
    fs::remove(entry.path());
  }
  return 0;
}
