// Play scripts on the sample form: one action a line (clicks, handlers, property pages, saves),
// run at run time, or at design time when the first line is "--design". Whatever the actions do
// to each other, play must not crash, and what a save wrote must read back.
//
// Saves go to one folder of the fuzzer's own, and picture values name the sample's pictures, so
// that a script touches no other file.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "tramvel/cli/play_actions.h"
#include "tramvel/cli/play_headless.h"
#include "tramvel/cli/play_pages.h"
#include "tramvel/formfile/form_file.h"
#include "tramvel/formfile/loader.h"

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

bool setUp() {
  play::registerPageActionKinds();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = setUp();
  (void)ready;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  for (size_t start = 0; start <= text.size() && lines.size() < kMaxActions;) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  bool design = !lines.empty() && lines.front() == "--design";
  SaveFolder saves;
  std::vector<play::Action> actions;
  unsigned pick = 0;
  for (const std::string& line : lines) {
    try {
      actions.push_back(play::parseAction(confine(line, pick++, saves.path)));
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
    runner->run(play::Action{"open", [](play::Runner& r) { r.stage().form().Open(); }});
    runner->runAll(actions);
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
