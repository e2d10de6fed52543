// tramvel check's flow warnings and tramvel graph, on small forms written as their files are.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/run_tramvel.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Result = tramvel::testing::Run;

// One pane of a test form, its settings as the file holds them.
struct PaneSpec {
  // Goes into the file unescaped, so quotes inside a value must already be escaped for JSON. An
  // empty text gives an empty "properties" object, which is not the same as "-".
  std::string settings;  // the text inside "properties", or "-" for a pane without them
};

// Writes small forms as JSON text, runs tramvel check or graph on them in a temporary folder and
// compares the output, mostly whole. The warnings carry line and column, so the exact layout that
// form() and pane() produce is part of what the tests expect: one more space or a reordered
// setting moves the columns. Most tests call form(), which replaces f.form.json, and then run the
// program on it; tests that need several frames or nested panes write the file themselves.
class Flow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tramvel-graph-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
  }
  void TearDown() override { fs::remove_all(dir); }

  // The variable is set for the program run here; it names a file of patterns, and leaks that
  // match none of them are still reported.
  Result tramvel(std::vector<std::string> args) {
    // Graphviz's libraries keep some memory until exit, which a leak-checking build reports.
    return tramvel::testing::runIn(dir, TRAMVEL_BIN, std::move(args),
                                   {{"LSAN_OPTIONS", "suppressions=" TRAMVEL_LSAN_SUPP}});
  }

  // A frame starting at pane 1 and the panes given, one control a line, so that a warning's
  // line names its control: the frame is line 3, the first pane line 4.
  void form(const std::vector<PaneSpec>& panes, const std::string& frame = "") {
    std::string text =
        "{\"format\": \"tramvel-form\", \"version\": 1, \"form\": {\"name\": \"F\"},\n"
        "\"controls\": [\n"
        "{\"class\": \"Tramvel.WizardControl\", \"name\": \"W\", \"properties\": "
        "{\"CurrentPaneIndex\": 1" +
        frame + "}}";
    for (size_t i = 0; i < panes.size(); ++i) {
      text += ",\n{\"class\": \"Tramvel.WizardPane\", \"name\": \"P" + std::to_string(i + 1) + "\"";
      if (panes[i].settings != "-") text += ", \"properties\": {" + panes[i].settings + "}";
      text += "}";
    }
    text += "\n]}\n";
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the program is started.
    std::ofstream(dir / "f.form.json") << text;
  }

  fs::path dir;
};

// Fixes the order of the settings and with it the columns. For a pane with a two-character name
// and one-digit numbers, the value of PaneIndex is at column 75, that of BackButtonPaneIndex at
// 101 and that of NextButtonPaneIndex at 127. Text in more must start with a comma.
std::string pane(int index, int back, int next, const std::string& more = "") {
  return "\"PaneIndex\": " + std::to_string(index) +
         ", \"BackButtonPaneIndex\": " + std::to_string(back) +
         ", \"NextButtonPaneIndex\": " + std::to_string(next) + more;
}
// For a first pane, whose Back target 0 names no pane: with the button disabled the target is not
// checked.
const std::string kFirst = ", \"BackButtonEnabled\": false";
// On a finish pane Next ends the wizard, so its target may name a pane that does not exist, as 4
// does in the sound flow of three panes.
const std::string kFinish = ", \"IsFinishPane\": true";

TEST_F(Flow, CheckWarnsAboutFlowFaultsWithTheirPlace) {
  // The out lines are the complete expected output, in order; an empty list also means that
  // --strict must pass.
  struct Case {
    const char* name;
    std::vector<PaneSpec> panes;
    Lines out;
  };
  // One fault can bring several warnings. When P1's Next leads to 7, P2 can no longer be reached,
  // and as P2 is the finish step, W has no way to finish. Of panes with one index the first in the
  // file is found. A pane without a saved index takes one above those listed before it, so P1 at
  // the top becomes 1 and clashes with P2; having no value to point at, its warning names column
  // 1.
  const Case cases[] = {
      {"a sound flow", {{pane(1, 0, 2, kFirst)}, {pane(2, 1, 3)}, {pane(3, 2, 4, kFinish)}}, {}},
      {"a Next target that names no pane",
       {{pane(1, 0, 7, kFirst)}, {pane(2, 1, 3, kFinish)}},
       {"f.form.json:4:127: warning: P1.NextButtonPaneIndex: Next leads to pane 7, which no pane "
        "has (the frame raises WizardPaneError)",
        "f.form.json:5:75: warning: P2.PaneIndex: pane 2 is reached by no path of Next and Back "
        "from P1, the first pane W shows",
        "f.form.json:3:84: warning: W.CurrentPaneIndex: no finish step (IsFinishPane True) can be "
        "reached from P1, the first pane shown; the wizard can only be left with Cancel"}},
      {"a Back target on an enabled Back button",
       {{pane(1, 0, 2)}, {pane(2, 1, 3, kFinish)}},
       {"f.form.json:4:101: warning: P1.BackButtonPaneIndex: Back leads to pane 0, which no pane "
        "has (the frame raises WizardPaneError)"}},
      {"targets of hidden and disabled buttons do not count",
       {{pane(1, 0, 9, kFirst + ", \"NextButtonVisible\": false")}, {pane(2, 1, 3, kFinish)}},
       {"f.form.json:5:75: warning: P2.PaneIndex: pane 2 is reached by no path of Next and Back "
        "from P1, the first pane W shows",
        "f.form.json:3:84: warning: W.CurrentPaneIndex: no finish step (IsFinishPane True) can be "
        "reached from P1, the first pane shown; the wizard can only be left with Cancel"}},
      {"two panes of one index",
       {{pane(1, 0, 2, kFirst)}, {pane(2, 1, 3, kFinish)}, {pane(2, 1, 3)}},
       {"f.form.json:6:75: warning: P3.PaneIndex: PaneIndex 2 is P2's too; the frame finds P2 "
        "and never shows P3"}},
      {"a pane without settings listed before the panes it numbers itself above",
       {{"-"}, {pane(1, 0, 2, kFirst)}, {pane(2, 1, 3, kFinish)}},
       {"f.form.json:4:1: warning: P1.PaneIndex: has no saved PaneIndex and numbered itself 1 at "
        "load, one above the panes listed before it; P2, listed after it, holds 1 too and is "
        "never shown"}},
      {"a finish step whose Next cannot be clicked",
       {{pane(1, 0, 2, kFirst + kFinish + ", \"NextButtonEnabled\": false")}},
       {"f.form.json:4:201: warning: P1.NextButtonEnabled: a finish step whose Next button is "
        "disabled"}},
  };
  for (const Case& c : cases) {
    // Adds the case's name to failure messages, which would otherwise not tell which turn of the
    // loop failed.
    SCOPED_TRACE(c.name);
    form(c.panes);
    Result r = tramvel({"check", "f.form.json"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.lines(), c.out);
    // Warnings leave a plain check at status 0; under --strict a single one makes it 1.
    EXPECT_EQ(tramvel({"check", "--strict", "f.form.json"}).status, c.out.empty() ? 0 : 1);
  }
}

// Every frame shows the same panes: a fault is warned about once however many frames there
// are, a pane when no frame reaches it, a frame when it reaches no finish step.
TEST_F(Flow, CheckWarnsAboutEachFaultOnceWhateverTheFrames) {
  std::string text =
      "{\"format\": \"tramvel-form\", \"version\": 1, \"form\": {\"name\": \"F\"},\n"
      "\"controls\": [\n";
  for (const char* frame : {"W1", "W2", "W3"})
    text += "{\"class\": \"Tramvel.WizardControl\", \"name\": \"" + std::string(frame) +
            "\", \"properties\": {\"CurrentPaneIndex\": " + (frame[1] == '3' ? "4" : "1") + "}},\n";
  // P1 leads past pane 2 to the finish step 3, so no frame reaches P2. W3 starts on P4, whose Back
  // is disabled and whose Next names no pane, so W3 alone cannot finish, yet P4 counts as reached.
  // P5 repeats index 3 and is never shown, so its own targets bring no warning.
  const std::string panes[] = {pane(1, 0, 3, kFirst), pane(2, 1, 3), pane(3, 1, 4, kFinish),
                               pane(4, 3, 5, kFirst), pane(3, 2, 4)};
  for (size_t i = 0; i < std::size(panes); ++i)
    text += std::string(i ? ",\n" : "") + "{\"class\": \"Tramvel.WizardPane\", \"name\": \"P" +
            std::to_string(i + 1) + "\", \"properties\": {" + panes[i] + "}}";
  text += "\n]}\n";
  std::ofstream(dir / "f.form.json") << text;
  Result r = tramvel({"check", "f.form.json"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Duplicate indexes come first, then the panes' faults in file order, then the frames. W3's
  // value is at column 85, one further than in form(), because its name is a character longer.
  EXPECT_EQ(
      r.lines(),
      (Lines{"f.form.json:10:75: warning: P5.PaneIndex: PaneIndex 3 is P3's too; the frame "
             "finds P3 and never shows P5",
             "f.form.json:7:75: warning: P2.PaneIndex: pane 2 is reached by no path of Next "
             "and Back from P1, the first pane W1 shows, nor from the first pane of any "
             "other frame",
             "f.form.json:9:127: warning: P4.NextButtonPaneIndex: Next leads to pane 5, which "
             "no pane has (the frame raises WizardPaneError)",
             "f.form.json:5:85: warning: W3.CurrentPaneIndex: no finish step (IsFinishPane "
             "True) can be reached from P4, the first pane shown; the wizard can only be "
             "left with Cancel"}));
}

// Panes inside a container are placed where they stand in the file, and their saved
// PaneIndex counts as saved.
TEST_F(Flow, WarningsOnPanesInsideAContainerPointAtTheirOwnEntries) {
  std::ofstream(dir / "f.form.json")
      << "{\"format\": \"tramvel-form\", \"version\": 1, \"form\": {\"name\": \"F\"},\n"
         "\"controls\": [\n"
         "{\"class\": \"Tramvel.WizardControl\", \"name\": \"W\", \"properties\": "
         "{\"CurrentPaneIndex\": 1}},\n"
         "{\"class\": \"Frame\", \"name\": \"fra\", \"controls\": [\n"
         "{\"class\": \"Frame\", \"name\": \"inner\", \"controls\": [\n"
         "{\"class\": \"Tramvel.WizardPane\", \"name\": \"P1\", \"properties\": {"
      << pane(1, 0, 7, kFirst)
      << "}},\n"
         "{\"class\": \"Tramvel.WizardPane\", \"name\": \"P2\", \"properties\": {"
      << pane(1, 0, 2)
      << "}}]}]}\n"
         "]}\n";
  Result r = tramvel({"check", "f.form.json"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines(),
            (Lines{"f.form.json:7:75: warning: P2.PaneIndex: PaneIndex 1 is P1's too; the frame "
                   "finds P1 and never shows P2",
                   "f.form.json:6:127: warning: P1.NextButtonPaneIndex: Next leads to pane 7, "
                   "which no pane has (the frame raises WizardPaneError)",
                   "f.form.json:3:84: warning: W.CurrentPaneIndex: no finish step (IsFinishPane "
                   "True) can be reached from P1, the first pane shown; the wizard can only be "
                   "left with Cancel"}));
}

// A form from `new --panes 0` can never show a step: check --strict fails it until a pane is
// drawn into it.
TEST_F(Flow, AFrameWithoutPanesShowsNoStepAndStrictFailsIt) {
  ASSERT_EQ(tramvel({"new", "f.form.json", "--panes", "0"}).status, 0);
  Result r = tramvel({"check", "--strict", "f.form.json"});
  EXPECT_EQ(r.status, 1);
  // The place is that of the setting in the file that new writes, so a change to that file's
  // layout moves it.
  EXPECT_EQ(r.lines(), (Lines{"f.form.json:30:29: warning: WizardControl1.CurrentPaneIndex: the "
                              "frame manages no pane, so the wizard shows no step (its first "
                              "Show raises WizardPaneError)"}));
  // One finish pane is enough for a sound flow: the wizard opens on it and its Next finishes, so
  // it needs no other pane.
  ASSERT_EQ(tramvel({"edit", "f.form.json", "add:WizardPane=2355,285",
                     "set:WizardPane1.IsFinishPane=True"})
                .status,
            0);
  EXPECT_EQ(tramvel({"check", "--strict", "f.form.json"}).status, 0);
}

TEST_F(Flow, AFrameThatManagesNoPanesHasNoFlowToCheck) {
  // Back to 0 and Next to 9 would both be warned about if the frame managed the pane.
  form({{pane(1, 0, 9)}}, ", \"UseWizardPanes\": false");
  EXPECT_EQ(tramvel({"check", "--strict", "f.form.json"}).out, "");
}

TEST_F(Flow, CheckStrictFailsOnSkippedEntriesToo) {
  // The flow itself is sound, one finish pane with Back disabled, so the status 1 comes from the
  // skipped Caption alone.
  form({{pane(1, 0, 2, kFirst + kFinish + ", \"Caption\": [1]")}});
  Result r = tramvel({"check", "--strict", "f.form.json"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.lines(), (Lines{"P1.Caption: error 13 (formfile): Unsupported value: a list"}));
}

TEST_F(Flow, NumbersOutOfTheirRangeSkipJustTheirEntry) {
  // 3000000000 and 4294967295 are above 2147483647, the largest signed 32-bit number, and 1e400 is
  // beyond a Double, which ends near 1.8e308. BackColor 2147483663 is above that limit too, yet no
  // error is expected for it.
  form({{pane(1, 0, 2, kFirst + kFinish + ", \"Style\": 3000000000, \"BackColor\": 2147483663")},
        {"\"PaneIndex\": 3000000000, \"NextButtonPaneIndex\": 1e400"}},
       ", \"NextButtonPaneIndex\": 4294967295");
  Result r = tramvel({"check", "f.form.json"});
  EXPECT_EQ(r.status, 0) << r.err;
  Lines lines = r.lines();
  // Keeps the load errors, which come first, and drops what follows them. Taking the smaller size
  // stops resize from padding a shorter output with empty lines.
  lines.resize(std::min<size_t>(lines.size(), 4));
  EXPECT_EQ(lines, (Lines{"W.NextButtonPaneIndex: error 6 (Tramvel): Overflow",
                          "P1.Style: error 6 (Tramvel): Overflow",
                          "P2.PaneIndex: error 6 (Tramvel): Overflow",
                          "P2.NextButtonPaneIndex: error 6 (formfile): A number beyond the range "
                          "of a Double"}));
}

TEST_F(Flow, TheNewFormAndTheSampleCheckClean) {
  ASSERT_EQ(tramvel({"new", "n.form.json", "--panes", "4"}).status, 0);
  for (std::string f :
       {std::string("n.form.json"), std::string(TRAMVEL_EXAMPLES) + "/setup.form.json"}) {
    Result r = tramvel({"check", "--strict", f});
    EXPECT_EQ(r.status, 0) << f << r.out;
    // Checked besides the status so that a failure shows the text that was printed.
    EXPECT_EQ(r.out, "") << f;
  }
}

TEST_F(Flow, GraphPrintsTheFlowAsDot) {
  // Each pane shows another kind of node: P1 is where W starts, P2 is a finish step with a long
  // caption, and P3 is a pane that nothing leads to, with a Next to a missing pane. The quotes in
  // P1's caption are escaped once for JSON and again in the DOT text.
  form({{pane(1, 0, 2, kFirst + ", \"Caption\": \"Hello \\\"you\\\"\"")},
        {pane(2, 1, 5, kFinish + ", \"Caption\": \"A caption longer than the node shows\"")},
        {pane(3, 2, 4)}});
  Result r = tramvel({"graph", "f.form.json"});
  EXPECT_EQ(r.status, 0) << r.err;
  // P2's Next goes to the finish node and its target 5 is ignored, while P1 has no Back edge
  // because that button is disabled. A long caption keeps its first 28 characters and gets three
  // dots. Missing panes get a red node of their own.
  EXPECT_EQ(
      r.out,
      "digraph \"F\" {\n"
      "  rankdir=LR;\n"
      "  node [shape=box, style=rounded, fontname=\"DejaVu Sans\", fontsize=10];\n"
      "  edge [fontname=\"DejaVu Sans\", fontsize=9];\n"
      "  start [shape=point, width=0.15, label=\"\"];\n"
      "  start -> \"P1\" [label=\"W\"];\n"
      "  \"P1\" [label=\"1: P1\\nHello \\\"you\\\"\", penwidth=2];\n"
      "  \"P2\" [label=\"2: P2\\nA caption longer than the no...\", peripheries=2];\n"
      "  \"P3\" [label=\"3: P3\", style=\"rounded,dashed\", color=gray50, fontcolor=gray50];\n"
      "  \"P1\" -> \"P2\" [label=Next];\n"
      "  \"P2\" -> finish [label=Finish];\n"
      "  \"P2\" -> \"P1\" [label=Back, style=dashed];\n"
      "  \"P3\" -> \"missing 4\" [label=Next, color=red, fontcolor=red];\n"
      "  \"P3\" -> \"P2\" [label=Back, style=dashed];\n"
      "  finish [shape=doublecircle, label=\"Finish\", fontsize=9];\n"
      "  \"missing 4\" [label=\"4: no pane\", color=red, fontcolor=red, "
      "style=\"rounded,dashed\"];\n"
      "}\n");
}

TEST_F(Flow, GraphWritesDotSvgAndPng) {
  std::string sample = std::string(TRAMVEL_EXAMPLES) + "/setup.form.json";
  ASSERT_EQ(tramvel({"graph", sample, "-o", "g.dot"}).status, 0);
  // Writing DOT to a file must give the same bytes as printing it, and needs no Graphviz, unlike
  // the two formats below.
  EXPECT_EQ(tramvel::testing::slurp(dir / "g.dot"), tramvel({"graph", sample}).out);
#ifdef TRAMVEL_HAVE_GRAPHVIZ
  ASSERT_EQ(tramvel({"graph", sample, "-o", "g.svg"}).status, 0);
  EXPECT_NE(tramvel::testing::slurp(dir / "g.svg").find("<svg"), std::string::npos);
  Result png = tramvel({"graph", sample, "-o", "g.png"});
  ASSERT_EQ(png.status, 0) << png.err;
  // The first eight bytes of a PNG file are its fixed signature; the picture itself is not
  // compared.
  EXPECT_EQ(tramvel::testing::slurp(dir / "g.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
#endif
  // An ending that names no known format is a fault of the command line, with or without Graphviz
  // in the build.
  EXPECT_EQ(tramvel({"graph", sample, "-o", "g.gif"}).status, 2);
  EXPECT_EQ(tramvel({"graph", "nope.form.json"}).status, 1);
}

// Past 200 panes the flow is drawn in rows without a layout; the DOT text stays the flow's.
TEST_F(Flow, ALargeFlowIsDrawnInRows) {
  std::vector<PaneSpec> panes;
  // 201 is the first count past the limit. The panes form one chain that ends in a finish step. P1
  // keeps its Back button enabled, so its target 0 adds a missing pane to the drawing.
  for (int i = 1; i <= 201; ++i) panes.push_back({pane(i, i - 1, i + 1, i == 201 ? kFinish : "")});
  form(panes);
  Result dot = tramvel({"graph", "f.form.json"});
  ASSERT_EQ(dot.status, 0) << dot.err;
  // Positions belong to the drawing, so none may show up in the printed text.
  EXPECT_EQ(dot.out.find("pos="), std::string::npos);
  EXPECT_NE(dot.out.find("label=Next"), std::string::npos);
#ifdef TRAMVEL_HAVE_GRAPHVIZ
  Result svg = tramvel({"graph", "f.form.json", "-o", "g.svg"});
  ASSERT_EQ(svg.status, 0) << svg.err;
  std::string drawn = tramvel::testing::slurp(dir / "g.svg");
  // The first and last pane, the finish node and the missing pane 0 stand for the whole chain. The
  // angle brackets match the end and start of the tags around a text, so 1: P1 is not found inside
  // a longer label.
  for (const char* node : {">1: P1<", ">201: P201<", ">Finish<", ">0: no pane<"})
    EXPECT_NE(drawn.find(node), std::string::npos) << node;
#endif
}

}  // namespace
