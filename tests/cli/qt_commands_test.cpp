// The Qt commands as users' scripts run them: run, design and render, their exit statuses,
// messages and pictures. Everything runs on the offscreen platform; TRAMVEL_TEST_USER stands
// in for the user of run and design.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/cli/run_tramvel.h"
#include "tests/support/sample_folder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <QImage>
#include <QSet>
#include <nlohmann/json.hpp>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

using Result = tramvel::testing::Run;
using tramvel::testing::slurp;

// At 96 DPI, 15 twips a pixel; the frame sits at (120, 120) twips on the sample form.
constexpr int kFrame = 8;
// The pane's place in a 1x picture, offset from the frame: x starts at 8 + 149 = 157 and y at 8 +
// 11 = 19. Only pictures rendered without a scale factor may be cropped with it.
const QRect kPaneArea(kFrame + 149, kFrame + 11, 274, 228);
const QRect kNextButton(kFrame + 264, kFrame + 265, 75, 23);

// Googletest builds a new fixture for each test, so every test has its own sample folder and may
// overwrite, delete or add files there without disturbing the others.
class QtCommands : public ::testing::Test {
 protected:
  // Runs the built binary in the test's folder on the offscreen platform, with the extra
  // environment given (and no test user unless one is given), stdout and stderr kept apart.
  Result tramvel(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
    // emplace leaves a key that is already there alone, so a value a test passes in env wins over
    // these defaults.
    env.emplace("QT_QPA_PLATFORM", "offscreen");
    env.emplace("TRAMVEL_TEST_USER", "");
    return tramvel::testing::runIn(dir, TRAMVEL_BIN, std::move(args), env);
  }

  // Renders and loads the picture; fails the test when render does not succeed.
  QImage render(const fs::path& form, std::vector<std::string> actions, const std::string& name,
                bool design = false, std::map<std::string, std::string> env = {}) {
    // The output path is absolute because this process loads the picture itself and does not run
    // in the test's folder as the command does. The actions go last and may also hold Qt options
    // such as -reverse.
    std::vector<std::string> args = {"render", form.string(), "-o", (dir / name).string()};
    if (design) args.push_back("--design");
    args.insert(args.end(), actions.begin(), actions.end());
    Result r = tramvel(args, std::move(env));
    // ASSERT macros need a function returning void, so a failure is recorded here and the test
    // goes on with a null image.
    EXPECT_EQ(r.status, 0) << r.err;
    QImage img(QString::fromStdString((dir / name).string()));
    EXPECT_FALSE(img.isNull()) << name;
    // One common pixel format lets whole pictures and single pixels be compared, since QImage
    // finds images of different formats unequal.
    return img.convertToFormat(QImage::Format_RGB32);
  }

  // A copy of the sample, changed by edit.
  fs::path variant(const std::string& name, const std::function<void(Json&)>& edit) {
    // Json is the ordered kind, so the copy keeps the key order of the sample and differs only
    // where edit changed it. The temporary stream closes at the end of its statement, so the file
    // is complete before its path is returned.
    Json doc = Json::parse(slurp(sample));
    edit(doc);
    std::ofstream(dir / name) << doc.dump(2);
    return dir / name;
  }

  // Members are initialised in the order they are declared, so folder must stay ahead of dir and
  // sample, which are read from it.
  tramvel::testing::SampleFolder folder{"qtcli", {"setup.form.json", "setup.lua"}};
  const fs::path dir = folder.dir, sample = folder.form();
};

TEST_F(QtCommands, HelpAndUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    int status;
    // outStarts must open stdout, while errHas may stand anywhere in stderr. An empty text is met
    // by whatever the command prints.
    std::string outStarts, errHas;
  };
  // A bare file name is enough because the command runs in the test's folder.
  const std::string form = "setup.form.json";
  const Case cases[] = {
      {{"run", "--help"},
       0,
       "usage: tramvel run [--locale LANG] [QT-OPTION...] FORM [--headless]\n",
       ""},
      {{"design", "--help"}, 0, "usage: tramvel design [--locale LANG] [QT-OPTION...] FORM\n", ""},
      {{"render", "--help"},
       0,
       "usage: tramvel render FORM -o OUT.png [--design] [--strict] [--locale LANG] "
       "[QT-OPTION...]\n",
       ""},
      {{"run", form, "-style"}, 2, "", "tramvel run: -style needs a value"},
      {{"render", form, "-o", "a.png", "-platform"}, 2, "", "-platform needs a value"},
      {{"run"}, 2, "", "no form file given"},
      {{"run", form, form}, 2, "", "usage: tramvel run [--locale LANG] [QT-OPTION...] FORM"},
      {{"run", "--design", form}, 2, "", "usage: tramvel run [--locale LANG] [QT-OPTION...] FORM"},
      {{"design"}, 2, "", "no form file given"},
      {{"design", form, "extra"},
       2,
       "",
       "usage: tramvel design [--locale LANG] [QT-OPTION...] FORM"},
      {{"render", form}, 2, "", "no -o OUT.png given"},
      {{"render", "-o", "out.png"}, 2, "", "no form file given"},
      {{"render", form, "-o"}, 2, "", "-o needs one output file"},
      {{"render", form, "-o", "a.png", "-o", "b.png"}, 2, "", "-o needs one output file"},
      {{"render", form, "-o", "a.png", "--notices"}, 2, "", "unknown option '--notices'"},
      {{"render", form, "-o", "a.png", "next", "jump"},
       2,
       "",
       "tramvel render: cannot parse action 'jump': unknown action 'jump'"},
      {{"render", form, "-o", "a.png", "set:WizardPane1.Caption=unquoted"},
       2,
       "",
       "cannot parse action 'set:WizardPane1.Caption=unquoted'"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    Result r = tramvel(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(r.out.rfind(c.outStarts, 0), 0u) << r.out;
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
  }
  // An action that cannot be parsed stops render before anything runs or is written.
  EXPECT_FALSE(fs::exists(dir / "a.png"));
}

TEST_F(QtCommands, AFileThatIsNotAFormIsRefusedWithItsPlace) {
  // The unsupported version stands on the third line of the text, which is where the :3: expected
  // below comes from.
  std::ofstream(dir / "bad.form.json")
      << "{\n  \"format\": \"tramvel-form\",\n  \"version\": 9\n}\n";
  const std::string bad = (dir / "bad.form.json").string();
  const std::string missing = (dir / "missing.form.json").string();
  const std::vector<std::vector<std::string>> commands = {
      {"run"}, {"design"}, {"render", "-o", "x.png"}};
  for (const auto& command : commands) {
    for (const std::string& file : {bad, missing}) {
      SCOPED_TRACE(command[0] + " " + file);
      std::vector<std::string> args = command;
      // The file goes right after the command's name, so render gets its form before -o x.png.
      args.insert(args.begin() + 1, file);
      // Should a window open after all, this user closes it and the command ends by itself. That
      // gives 3 for run and 0 for design, so neither can pass for the 1 expected here.
      Result r = tramvel(args, {{"TRAMVEL_TEST_USER", "close"}});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      // A file that was read is reported with its line, as in "bad.form.json:3:", while one that
      // could not be opened has no line to name.
      std::string prefix = "tramvel " + command[0] + ": " + file + (file == bad ? ":3:" : ": ");
      EXPECT_NE(r.err.find(prefix), std::string::npos) << r.err;
    }
  }
  EXPECT_FALSE(fs::exists(dir / "x.png"));
}

TEST_F(QtCommands, RunEndsWithTheStatusOfHowTheUserEndedIt) {
  struct Case {
    const char* user;
    int status;
  };
  // Cancelling and closing the window share status 3, so a script can tell a finished wizard from
  // an abandoned one but not how it was abandoned.
  for (Case c : {Case{"finish", 0}, Case{"cancel", 3}, Case{"close", 3}}) {
    SCOPED_TRACE(c.user);
    Result r = tramvel({"run", sample.string()}, {{"TRAMVEL_TEST_USER", c.user}});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // Control 0 is the WizardControl, so erasing it leaves only the panes. The user "finish" would
  // give 0 on an intact form, so the 1 below comes from the form itself.
  fs::path noFrame = variant("panes.form.json", [](Json& d) { d["controls"].erase(0); });
  Result r = tramvel({"run", noFrame.string()}, {{"TRAMVEL_TEST_USER", "finish"}});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the form has no WizardControl"), std::string::npos) << r.err;
}

// Qt's standard options go to Qt, wherever they stand; what the user did not cause prints
// nothing on stderr, also in a session without a runtime folder.
TEST_F(QtCommands, QtOptionsAreTakenAndNothingStrayIsPrinted) {
  // With TMPDIR set to the test's folder, the runtime folder Qt makes for itself ends up in dir,
  // where the check after the loop looks for it.
  const std::map<std::string, std::string> fresh = {{"XDG_RUNTIME_DIR", ""},
                                                    {"TMPDIR", dir.string()}};
  struct Case {
    std::vector<std::string> args;
    const char* user;
    int status;
  };
  // The cases put options before and after the form, with the value as a separate word or joined
  // by =. A separate value such as fusion must not be taken for the form, nor -reverse for an
  // action of render.
  const Case cases[] = {
      {{"run", "-style", "fusion", sample.string(), "-reverse"}, "finish", 0},
      {{"run", "-style=windows", sample.string()}, "cancel", 3},
      {{"design", sample.string(), "-platform", "offscreen"}, "close", 0},
      {{"render", sample.string(), "-o", "r.png", "-reverse", "next"}, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    auto env = fresh;
    env["TRAMVEL_TEST_USER"] = c.user;
    Result r = tramvel(c.args, env);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err, "");
  }
  const char* user = getenv("USER");
  // The folder is named after USER, or after the numeric user id when USER is unset or empty.
  std::string folder = "runtime-" + (user && *user ? std::string(user) : std::to_string(getuid()));
  struct stat st {};
  // lstat does not follow links, so the mode checked is that of the entry itself. The mask 0777
  // drops the file type bits and leaves the permissions, which must admit the owner alone.
  ASSERT_EQ(lstat((dir / folder).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A mirrored picture differs from the plain one.
  QImage mirrored = render(sample, {"-reverse"}, "mirrored.png");
  QImage plain = render(sample, {}, "plain.png");
  EXPECT_NE(mirrored, plain);
}

TEST_F(QtCommands, RenderPrintsWhatPlayPrints) {
  // Each flow is run by play and by render, plain and with --design, and the two outputs must be
  // identical. A new kind of action is covered by adding it to a flow.
  const std::vector<std::vector<std::string>> flows = {
      {},
      {"next", "next", "dump"},
      {"back", "next", "set:WizardPane1.PaneIndex=2", "get:WizardPane3.Caption", "cancel"},
      {"on:WizardControl1.BeforePaneChange:NewPane=4", "next", "click:WizardControl1.cmdBack",
       "dblclick:WizardPane3.Label1", "click:WizardControl1.Nothing", "next", "dump"},
      {"call:WizardPane1.About", "page:WizardPane2,WizardPane3", "fields", "field:txtCaption=Hi",
       "field:optStyle[0]=True", "apply", "focus", "tab", "fields", "next", "dump"},
      {"apply", "page:WizardControl1", "field:txtCurrentPaneIndex=x", "apply", "fields"},
  };
  for (bool design : {false, true}) {
    for (const auto& flow : flows) {
      std::string line = design ? "--design " : "";
      for (const auto& a : flow) line += a + " ";
      SCOPED_TRACE(line);
      std::vector<std::string> play = {"play", sample.string()};
      std::vector<std::string> render = {"render", sample.string(), "-o", "flow.png"};
      // The comma makes both calls one statement, so both lists get --design or neither does.
      if (design) play.push_back("--design"), render.push_back("--design");
      play.insert(play.end(), flow.begin(), flow.end());
      render.insert(render.end(), flow.begin(), flow.end());
      Result p = tramvel(play), r = tramvel(render);
      EXPECT_EQ(p.status, 0) << p.err;
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, p.out);
      EXPECT_TRUE(fs::exists(dir / "flow.png"));
      // Without this removal the check after the strict run would be met by the picture left from
      // the run before.
      fs::remove(dir / "flow.png");
      // --strict lists the same failures and exits the same; the picture is still written.
      play.insert(play.begin() + 2, "--strict");
      // Position 4 is just past "render FORM -o flow.png", whereas play has only its name and the
      // form before the option. Both place --strict ahead of the actions.
      render.insert(render.begin() + 4, "--strict");
      Result ps = tramvel(play), rs = tramvel(render);
      EXPECT_EQ(rs.status, ps.status) << rs.err;
      EXPECT_EQ(rs.out, ps.out);
      EXPECT_TRUE(fs::exists(dir / "flow.png"));
      fs::remove(dir / "flow.png");
    }
  }
  // With --strict a failed action gives status 4, distinct from 1 for a form or output that fails
  // and 2 for wrong usage.
  Result failed = tramvel({"render", sample.string(), "-o", "f.png", "--strict", "get:Nope.X"});
  EXPECT_EQ(failed.status, 4);
  EXPECT_EQ(failed.lines().back(), "failed: get:Nope.X: error 424 (play): No control named Nope");
}

TEST_F(QtCommands, RenderDrawsTheFormAtItsSizeAt96Dpi) {
  EXPECT_EQ(render(sample, {}, "form.png").size(), QSize(452, 327));
  EXPECT_EQ(render(sample, {}, "design.png", true).size(), QSize(452, 327));
  // Sizes are in twips: 6540 / 15 = 436 and 4485 / 15 = 299 pixels. With the frame moved to the
  // corner, the picture must have just this size, with no border or title bar added.
  fs::path frameOnly = variant("frame.form.json", [](Json& d) {
    d["form"]["width"] = 6540;
    d["form"]["height"] = 4485;
    d["controls"][0]["left"] = 0;
    d["controls"][0]["top"] = 0;
  });
  EXPECT_EQ(render(frameOnly, {}, "frame.png").size(), QSize(436, 299));
}

TEST_F(QtCommands, RenderWritesThroughALinkAndRefusesAFifo) {
  fs::create_directory(dir / "shots");
  // A relative link target is resolved from the folder of the link, so this one means
  // dir/shots/form.png. That file does not exist yet, so render has to create it through the link
  // rather than put a new file in the link's place.
  fs::create_symlink("shots/form.png", dir / "latest.png");
  EXPECT_EQ(render(sample, {}, "latest.png").size(), QSize(452, 327));
  EXPECT_TRUE(fs::is_symlink(dir / "latest.png"));
  EXPECT_TRUE(fs::is_regular_file(dir / "shots" / "form.png"));

  // Opening a FIFO for writing normally waits until someone reads from it, so render has to notice
  // the file type first or this test would hang. The last check shows that the pipe was not
  // replaced by a picture either.
  ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0644), 0);
  Result r = tramvel({"render", sample.string(), "-o", "pipe.png"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("pipe.png: cannot write: it is a FIFO, not a regular file"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(fs::status(dir / "pipe.png").type(), fs::file_type::fifo);
}

// At every scale the groove shows its dark line above its light one and the image box its
// border on all four sides: lines of one logical pixel once fell between device pixels.
TEST_F(QtCommands, LinesStayVisibleAtEveryScale) {
  // The colours as drawn at 1x: the groove at frame rows 251 and 252, the image box from
  // (11, 11) to (131, 239) of the frame.
  const QImage plain = render(sample, {}, "plain.png");
  const QRgb dark = plain.pixel(kFrame + 200, kFrame + 251);
  const QRgb light = plain.pixel(kFrame + 200, kFrame + 252);
  const QRgb border = plain.pixel(kFrame + 11, kFrame + 120);
  const QRgb back = plain.pixel(kFrame + 5, kFrame + 120);
  // The walks below tell the parts apart by colour alone, so the four colours must all differ.
  ASSERT_EQ(QSet<QRgb>({dark, light, border, back}).size(), 4);

  for (const char* scale : {"1", "1.25", "1.5", "1.75", "2"}) {
    SCOPED_TRACE(std::string("QT_SCALE_FACTOR=") + scale);
    const double s = std::stod(scale);
    const QImage img = render(sample, {}, "scaled.png", false, {{"QT_SCALE_FACTOR", scale}});
    ASSERT_EQ(img.width(), static_cast<int>(std::lround(452 * s)));
    // Turns a logical coordinate into a device pixel by cutting off the fraction: row 259 at scale
    // 1.25 is 323.75, so pixel 323.
    auto px = [&](double v) { return static_cast<int>(v * s); };
    // The colours met on the way from one logical point to another, repeats dropped.
    auto walk = [&](double x0, double y0, double x1, double y1) {
      std::vector<QRgb> seen;
      const QPoint a(px(x0), px(y0)), b(px(x1), px(y1));
      // The longer axis sets the number of steps, so the walk moves at most one pixel at a time
      // and cannot jump over a thin line. The two ends must fall on different pixels, because n is
      // a divisor below.
      const int n = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
      for (int i = 0; i <= n; ++i) {
        // Multiplying before dividing keeps the integer arithmetic exact at both ends; i / n on
        // its own would be 0 until the last step.
        QRgb c = img.pixel(a.x() + (b.x() - a.x()) * i / n, a.y() + (b.y() - a.y()) * i / n);
        if (seen.empty() || seen.back() != c) seen.push_back(c);
      }
      return seen;
    };
    // The walk goes down one column from above the groove to below it. The whole list is compared,
    // so a blended colour between the lines fails as surely as a missing line.
    EXPECT_EQ(walk(kFrame + 200, kFrame + 245, kFrame + 200, kFrame + 258),
              (std::vector<QRgb>{back, dark, light, back}));
    // Coming in from each side of the image box, the first thing met is its border.
    const double midX = kFrame + 71, midY = kFrame + 125;
    // Each walk starts 6 logical pixels outside the box, for example at 5 for the left edge at 11
    // and at 137 for the right edge at 131, and ends at the centre, (11 + 131) / 2 = 71 and (11 +
    // 239) / 2 = 125. The first entry names std::tuple and so fixes the type of the others.
    for (auto [x0, y0, x1, y1, side] : {std::tuple{kFrame + 5.0, midY, midX, midY, "left"},
                                        {kFrame + 137.0, midY, midX, midY, "right"},
                                        {midX, kFrame + 5.0, midX, midY, "top"},
                                        {midX, kFrame + 245.0, midX, midY, "bottom"}}) {
      auto seen = walk(x0, y0, x1, y1);
      // Background, border and something inside make three colours at least; stopping here also
      // keeps the two indexes below within the list.
      ASSERT_GE(seen.size(), 3u) << side;
      EXPECT_EQ(seen[0], back) << side;
      EXPECT_EQ(seen[1], border) << side;
    }
  }
}

TEST_F(QtCommands, RenderAfterNextShowsTheNextStepAndFinishOnTheLast) {
  std::vector<QImage> steps;
  std::vector<std::string> actions;
  for (int i = 1; i <= 4; ++i) {
    steps.push_back(render(sample, actions, "step" + std::to_string(i) + ".png"));
    // Added after the render, so picture i is taken after i - 1 presses of Next: the first shows
    // the form as opened and the fourth comes after three.
    actions.push_back("next");
  }
  // Comparing every pair, not just neighbours, also catches a step that shows an earlier pane
  // again. Only the pane area is compared, so a change in the buttons cannot hide a pane that
  // stayed the same.
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      EXPECT_NE(steps[i].copy(kPaneArea), steps[j].copy(kPaneArea))
          << "steps " << i + 1 << " and " << j + 1;
  // The last step's Next button is drawn as a first step's is when that step is a finish step.
  fs::path finishFirst = variant(
      "finish.form.json", [](Json& d) { d["controls"][1]["properties"]["IsFinishPane"] = true; });
  QImage finish = render(finishFirst, {}, "finish.png");
  EXPECT_EQ(steps[3].copy(kNextButton), finish.copy(kNextButton));
  EXPECT_NE(steps[0].copy(kNextButton), finish.copy(kNextButton));
  // Steps 1 and 2 share the same button picture, so the difference above comes from the finish
  // step and not from moving on.
  EXPECT_EQ(steps[0].copy(kNextButton), steps[1].copy(kNextButton));

  Result r = tramvel({"render", sample.string(), "-o", "last.png", "next", "next", "next", "dump"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("WizardControl1.cmdNext caption=\"&Finish\" enabled=True visible=True "
                       "focus=True\n"),
            std::string::npos)
      << r.out;
  size_t shown = 0;
  // The search text is 11 characters long and a one-digit pane number follows, so the properties
  // start at offset 12. A line for a control inside a pane has a dot there and is not counted.
  // Pane numbers of two digits would need another offset.
  for (size_t at = 0; (at = r.out.find("\nWizardPane", at)) != std::string::npos; ++at)
    if (r.out.compare(at + 12, 14, " visible=True ") == 0) ++shown;
  EXPECT_EQ(shown, 1u) << r.out;
}

TEST_F(QtCommands, RenderThatCannotWriteSaysWhy) {
  // The folder "no" does not exist, so the write fails although the form itself is good.
  Result r = tramvel({"render", sample.string(), "-o", (dir / "no" / "such.png").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("tramvel render: " + (dir / "no" / "such.png").string() + ": cannot write"),
            std::string::npos)
      << r.err;
  // The form opened, so what play prints is printed.
  EXPECT_NE(r.out.find("WizardControl1.AfterPaneChange(NewPane=1)"), std::string::npos);
}

TEST_F(QtCommands, DesignSavesBackToTheFormOrLeavesItAsItWas) {
  std::string before = slurp(sample);
  Result closed = tramvel({"design", sample.string()}, {{"TRAMVEL_TEST_USER", "close"}});
  EXPECT_EQ(closed.status, 0) << closed.err;
  // The whole text is compared, so even a rewrite that changes only the layout of the JSON counts
  // as a change.
  EXPECT_EQ(slurp(sample), before);

  Result saved = tramvel({"design", sample.string()}, {{"TRAMVEL_TEST_USER", "save"}});
  EXPECT_EQ(saved.status, 0) << saved.err;
  // The saved form plays as the original did.
  std::vector<std::string> flow = {"next", "next", "next", "dump"};
  // The comparison needs the form in the examples folder, since the copy in the test's folder has
  // just been overwritten by the save.
  std::vector<std::string> original = {"play",
                                       (fs::path(TRAMVEL_EXAMPLES) / "setup.form.json").string()};
  std::vector<std::string> again = {"play", sample.string()};
  original.insert(original.end(), flow.begin(), flow.end());
  again.insert(again.end(), flow.begin(), flow.end());
  Result a = tramvel(original), b = tramvel(again);
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(b.out, a.out);
  Json doc = Json::parse(slurp(sample));
  // Equal play output would not show everything a save might lose, so the file is also checked for
  // its five controls and for a Style still stored as the number 1.
  EXPECT_EQ(doc["controls"].size(), 5u);
  EXPECT_EQ(doc["controls"][2]["properties"]["Style"], 1);
}

TEST_F(QtCommands, DesignWarnsOfPictureFilesThatAreNotThereAndKeepsThemWhenSaving) {
  // Taking the pictures away leaves the form's reference to images/welcome.png pointing at
  // nothing.
  fs::remove_all(dir / "images");
  Result saved = tramvel({"design", sample.string()}, {{"TRAMVEL_TEST_USER", "save"}});
  EXPECT_EQ(saved.status, 0) << saved.err;
  EXPECT_NE(
      saved.err.find("warning: WizardPane1.Image: picture file not found: images/welcome.png\n"),
      std::string::npos)
      << saved.err;
  // A picture that cannot be loaded must still be saved as its file reference; dropping it would
  // lose the user's setting merely because the file was absent during editing.
  Json doc = Json::parse(slurp(sample));
  EXPECT_EQ(doc["controls"][1]["properties"]["Image"],
            Json::parse(R"({"picture": {"file": "images/welcome.png"}})"));
}

}  // namespace
