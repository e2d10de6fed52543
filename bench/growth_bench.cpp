// Growth of the commands over forms of 1,000 and 10,000 panes, each pane holding five content
// controls: check, graph (DOT and SVG), render (load, draw and tear down 60,000 Qt controls),
// new --panes, and play --script over 10,000 and 100,000 printed lines each checked by an
// expect-not. Each case runs the command as a user does and reports its time less the
// command's start-up ("net_ms"); the 10,000 case should take at most 15 times the 1,000 case.
// TRAMVEL_BENCH_COMMAND runs another build's command instead (an older one, to compare).
// TRAMVEL_BENCH_TIMEOUT (seconds, 120 unless set) stops a run that takes longer.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string command() {
  const char* c = std::getenv("TRAMVEL_BENCH_COMMAND");
  return c && *c ? c : TRAMVEL_COMMAND;
}

double timeout() {
  const char* t = std::getenv("TRAMVEL_BENCH_TIMEOUT");
  return t && *t ? std::atof(t) : 120;
}

fs::path dir() {
  static fs::path d = [] {
    auto p = fs::temp_directory_path() / ("tramvel-growth-" + std::to_string(getpid()));
    fs::create_directories(p);
    return p;
  }();
  return d;
}

// Runs the command with its output to /dev/null; the seconds it took, or a negative number
// when it failed or ran out of time (then killed).
double run(std::vector<std::string> args) {
  args.insert(args.begin(), command());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  auto t0 = Clock::now();
  pid_t pid;
  int started = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (started != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::duration<double>(Clock::now() - t0).count() > timeout()) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -2;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  double s = std::chrono::duration<double>(Clock::now() - t0).count();
  // check and play report what they found with their exit status; a signal is a failure.
  return WIFEXITED(status) && WEXITSTATUS(status) < 6 ? s : -1;
}

double startUp() {
  static double s = [] {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) best = std::min(best, run({"version"}));
    return best;
  }();
  return s;
}

// A frame and `panes` panes, each a step of the flow holding a label, a text box, two option
// buttons (the first chosen) and a check box; the last pane finishes.
fs::path form(int panes) {
  fs::path path = dir() / ("c" + std::to_string(panes) + ".form.json");
  if (fs::exists(path)) return path;
  std::string t =
      "{\"format\": \"tramvel-form\", \"version\": 1, \"form\": {\"name\": \"frmBench\", "
      "\"caption\": \"Bench\", \"width\": 6780, \"height\": 4905},\n\"controls\": [\n"
      "{\"class\": \"Tramvel.WizardControl\", \"name\": \"WizardControl1\", \"left\": 120, "
      "\"top\": 120, \"width\": 6540, \"height\": 4485, \"properties\": {\"CurrentPaneIndex\": 1}}";
  auto child = [](const char* cls, const std::string& name, int top, const std::string& props) {
    return "{\"class\": \"" + std::string(cls) + "\", \"name\": \"" + name +
           "\", \"left\": 120, \"top\": " + std::to_string(top) +
           ", \"width\": 2000, \"height\": 255, \"properties\": {" + props + "}}";
  };
  for (int i = 1; i <= panes; ++i) {
    std::string n = std::to_string(i);
    t += ",\n{\"class\": \"Tramvel.WizardPane\", \"name\": \"WizardPane" + n +
         "\", \"left\": 2355, \"top\": 285, \"width\": 4110, \"height\": 3420, \"properties\": "
         "{\"Caption\": \"Step " +
         n + "\", \"PaneIndex\": " + n + ", \"BackButtonPaneIndex\": " + std::to_string(i - 1) +
         ", \"NextButtonPaneIndex\": " + std::to_string(i + 1) +
         (i == panes ? ", \"IsFinishPane\": true" : "") + "}, \"controls\": [" +
         child("Label", "lbl" + n, 120, "\"Caption\": \"Label " + n + "\"") + ", " +
         child("TextBox", "txt" + n, 480, "\"Text\": \"text\"") + ", " +
         child("OptionButton", "optA" + n, 900, "\"Caption\": \"A\", \"Value\": true") + ", " +
         child("OptionButton", "optB" + n, 1200, "\"Caption\": \"B\"") + ", " +
         child("CheckBox", "chk" + n, 1500, "\"Caption\": \"C\"") + "]}";
  }
  t += "\n]}\n";
  std::ofstream(path) << t;
  return path;
}

// A flow that prints a line and checks with expect-not, `lines` times.
fs::path flow(int lines) {
  fs::path path = dir() / ("f" + std::to_string(lines) + ".flow");
  if (fs::exists(path)) return path;
  std::ofstream out(path);
  for (int i = 0; i < lines; ++i)
    out << "get:WizardPane1.Caption\nexpect-not:WizardPane1.Caption = \"never\"\n";
  return path;
}

void measure(benchmark::State& state, const std::vector<std::string>& args) {
  double total = 0;
  for (auto _ : state) {
    double s = run(args);
    if (s < 0) {
      state.SkipWithError(s == -2 ? "ran out of time" : "the command failed");
      return;
    }
    state.SetIterationTime(s);
    total += s;
  }
  double mean = total / static_cast<double>(state.iterations());
  state.counters["net_ms"] = (mean - startUp()) * 1e3;
  state.counters["controls"] = static_cast<double>(state.range(0)) * 6 + 1;
}

void BM_Check(benchmark::State& state) {
  measure(state, {"check", form(static_cast<int>(state.range(0))).string()});
}
void BM_GraphDot(benchmark::State& state) {
  measure(state, {"graph", form(static_cast<int>(state.range(0))).string()});
}
void BM_GraphSvg(benchmark::State& state) {
  measure(state, {"graph", form(static_cast<int>(state.range(0))).string(), "-o",
                  (dir() / "g.svg").string()});
}
void BM_Render(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  measure(state, {"render", form(static_cast<int>(state.range(0))).string(), "-o",
                  (dir() / "r.png").string()});
}
void BM_NewPanes(benchmark::State& state) {
  measure(state, {"new", (dir() / "n.form.json").string(), "--force", "--panes",
                  std::to_string(std::min<int64_t>(state.range(0), 9999))});
}
// Arg: thousands of printed lines, each checked by an expect-not.
void BM_PlayExpectNot(benchmark::State& state) {
  measure(state, {"play", form(10).string(), "--script",
                  flow(static_cast<int>(state.range(0)) * 10).string()});
}

BENCHMARK(BM_Check)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphDot)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphSvg)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewPanes)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayExpectNot)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(dir());
  return 0;
}
