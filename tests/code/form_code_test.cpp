// Form code on the headless host: handlers, their arguments, the controls' members through the
// dispatch, errors as Lua errors, the sandbox and its limits.

#include "tramvel/code/form_code.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/wizard_fixture.h"
#include "tramvel/headless/headless.h"
#include "tramvel/host/dispatch.h"
#include "tramvel/standard/form_classes.h"
#include "tramvel/standard/standard.h"

namespace tramvel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A form with a frame and three panes, and its code, with what the code reported.
struct Coded {
  explicit Coded(int panes = 3) : w(testing::Panes{panes}) {}
  // Building the FormCode compiles the source, and attaching it runs the main chunk and the form's
  // Load, so their output is in printed before attach returns. The callbacks capture this, so a
  // Coded has to stay where it was built for as long as its code lives.
  code::FormCode& attach(const std::string& source, code::Limits limits = {},
                         std::function<std::string(std::string_view)> translate = nullptr) {
    code::Options o;
    o.limits = limits;
    o.translate = std::move(translate);
    o.onError = [this](const std::string& line) { errors.push_back(line); };
    o.onPrint = [this](const std::string& text) { printed.push_back(text); };
    o.onRefused = [this](const code::Refusal& r) {
      refusals.push_back(r.control + ": " + r.message);
    };
    // Source that does not compile throws here, before code is assigned.
    code = std::make_unique<code::FormCode>(source, "t.lua", std::move(o));
    code->attach(*w.form);
    return *code;
  }
  void next() { headless::click(w.wizard->cmdNext()); }

  // Declared before code, so that when a Coded ends the code is destroyed first, while the form it
  // is attached to still stands.
  testing::WizardForm w;
  std::unique_ptr<code::FormCode> code;
  std::vector<std::string> errors, printed, refusals;
};

// Opening raises BeforePaneChange as 1>1. The first click asks for 1>2, the code writes 3 into
// NewPane, and that 3 is what the frame and the C++ handler get.
TEST(FormCode, ByReferenceArgumentsGoBackAndCppHandlersSeeThemAfterTheCode) {
  Coded c;
  c.attach(R"(
    function WizardControl1_BeforePaneChange(e)
      print(e.OldPane .. ">" .. e.NewPane)
      if e.NewPane == 2 then e.NewPane = 3 end
    end
    function WizardPane3_Validate(e) e.Cancel = true end
  )");
  std::vector<int32_t> seenByCpp;
  // Registered after the code was attached and still expected to receive what the code wrote: 3
  // for the first click, not the 2 the frame asked for.
  c.w.wizard->OnBeforePaneChange(
      [&](int32_t, int32_t& newPane, host::Boolean&) { seenByCpp.push_back(newPane); });
  c.w.open();
  c.next();
  EXPECT_EQ(c.w.wizard->CurrentPaneIndex(), 3);
  c.next();  // refused by the code
  EXPECT_EQ(c.w.wizard->CurrentPaneIndex(), 3);
  // Both lists hold the opening and the first click only: a step cancelled in Validate leaves no
  // BeforePaneChange behind.
  EXPECT_THAT(c.printed, ElementsAre("1>1", "1>2"));
  EXPECT_THAT(seenByCpp, ElementsAre(1, 3));
  EXPECT_TRUE(c.errors.empty());
  EXPECT_THAT(c.code->handlers(),
              ElementsAre("WizardControl1_BeforePaneChange", "WizardPane3_Validate"));
}

// Whatever a handler does with its arguments, each call has its own: what a call wrote is gone
// at the next, also when the event comes again while the handler runs, and a kept table keeps
// the values of its call.
TEST(FormCode, EachCallHasArgumentsOfItsOwn) {
  // Four panes, because the handler jumps to pane 4 while the step to pane 3 is still under way.
  Coded c(4);
  // The globals refused and nested start as nil and outlast the call, so each special branch runs
  // once. The local was is taken before any write and shows the arguments as they arrived.
  c.attach(R"(
    function WizardControl1_BeforePaneChange(e)
      local was = tostring(e.Cancel) .. " " .. e.OldPane .. ">" .. e.NewPane
      if e.NewPane == 2 and not refused then refused = true e.Cancel = true end
      if e.NewPane == 3 and not nested then nested = true WizardControl1.CurrentPaneIndex = 4 end
      print(was .. ", then " .. tostring(e.Cancel) .. " " .. e.NewPane)
    end
    kept = {}
    function WizardControl1_AfterPaneChange(e)
      kept[#kept + 1] = e
      local seen = {}
      for i, k in ipairs(kept) do seen[i] = k.NewPane end
      print("kept " .. table.concat(seen, " "))
    end
  )");
  c.w.open();
  c.next();  // refused
  c.next();
  c.next();  // to 3, and to 4 inside
  // A refused step raises no AfterPaneChange, so 1>2 appears twice and 2 is kept once. On the last
  // click the inner step 2>4 runs to its end first and keeps 4. Then the outer call goes on with
  // its own Cancel false and NewPane 3, so 3 is kept last.
  EXPECT_THAT(c.printed,
              ElementsAre("false 1>1, then false 1", "kept 1",  //
                          "false 1>2, then true 2",             //
                          "false 1>2, then false 2", "kept 1 2", "false 2>4, then false 4",
                          "kept 1 2 4", "false 2>3, then false 3", "kept 1 2 4 3"));
  EXPECT_TRUE(c.errors.empty());
}

TEST(FormCode, AHandlerTheCodeReplacesGetsArgumentsAsTheNewFunctionNeeds) {
  Coded c;
  // The first handlers declare no parameter, or read e and let it go; their replacements read it
  // or keep it beyond the call. What a handler needs can therefore not be settled once from the
  // function found at attach.
  c.attach(R"(
    kept = {}
    function WizardControl1_AfterPaneChange(e) last = e.NewPane end
    function WizardPane2_Validate() end
    function WizardPane1_Validate()
      WizardControl1_AfterPaneChange = function(e)
        kept[#kept + 1] = e
        print(#kept, kept[1].NewPane, e.NewPane)
      end
      WizardPane2_Validate = function(e) print(e.Cancel) end
    end
  )");
  c.w.open();
  c.next();
  c.next();
  // The first click runs WizardPane1_Validate, which swaps both functions, and the new
  // AfterPaneChange already serves that same step: one table kept, NewPane 2. The second click
  // prints the fresh Cancel, false, and then keeps a second table while kept[1] still reads 2.
  EXPECT_THAT(c.printed, ElementsAre("1\t2\t2", "false", "2\t2\t3"));
  EXPECT_TRUE(c.errors.empty());
}

TEST(FormCode, ARefusedValueIsACatchableErrorWithNumberSourceAndDescription) {
  Coded c;
  // Index 1 belongs to WizardPane1, so both assignments are duplicates. The first is caught by
  // pcall, which receives an error object with fields; the second is left to end its handler.
  c.attach(R"(
    function WizardPane1_Validate(e)
      local ok, err = pcall(function() WizardPane2.PaneIndex = 1 end)
      print(ok, err.number, err.source, err.description, tostring(err))
    end
    function WizardPane2_Validate(e)
      e.Cancel = true
      WizardPane3.PaneIndex = 1
    end
  )");
  c.w.open();
  c.next();
  EXPECT_THAT(c.printed, ElementsAre("false\t380\tWizardPane\tPaneIndex must be unique\t"
                                     "error 380 (WizardPane): PaneIndex must be unique"));
  // The refused assignment left the index as it was.
  EXPECT_EQ(c.w.pane("WizardPane2").PaneIndex(), 2);
  // Uncaught, it ends the handler with its line, and the event goes on as if unhandled: the
  // Cancel written before the failure does not go back.
  c.next();
  EXPECT_THAT(c.errors, ElementsAre("t.lua:8: in WizardPane2_Validate: error 380 (WizardPane): "
                                    "PaneIndex must be unique"));
  EXPECT_EQ(c.w.wizard->CurrentPaneIndex(), 3);
}

TEST(FormCode, RefuseCancelsTheStepAndGivesTheReason) {
  Coded c;
  // The second handler refuses for pane 1 alone, so it fails once, at the opening, and stays quiet
  // when the first click reaches pane 2.
  c.attach(R"(
    function WizardPane2_Validate(e) wizard.refuse("The folder must not be empty") end
    function WizardControl1_AfterPaneChange(e)
      if e.NewPane == 1 then wizard.refuse("no") end
    end
  )");
  c.w.open();
  c.next();
  c.next();
  // The first click moved from 1 to 2, since WizardPane1 has no Validate handler here. The second
  // ran WizardPane2_Validate, whose refuse holds the frame at 2 without the code setting e.Cancel.
  EXPECT_EQ(c.w.wizard->CurrentPaneIndex(), 2);
  // The failed call from AfterPaneChange is reported as an error and leaves no entry here.
  EXPECT_THAT(c.refusals, ElementsAre("WizardPane2: The folder must not be empty"));
  // The pointer is checked with ASSERT because the next line reads through it.
  ASSERT_NE(c.code->lastRefusal(), nullptr);
  EXPECT_EQ(c.code->lastRefusal()->control, "WizardPane2");
  // An event without a step to refuse says so.
  EXPECT_THAT(c.errors, ElementsAre("t.lua:4: in WizardControl1_AfterPaneChange: wizard.refuse: "
                                    "this event has no step to refuse"));
}

TEST(FormCode, TheMainChunkAndTheFormsLoadRunBeforeTheFormShows) {
  Coded c;
  // The chunk reads the index while it is still 1. Load then adds its word and moves the frame to
  // 2, which raises AfterPaneChange while attach is still running, so the handler must already be
  // connected by then.
  c.attach(R"(
    order = {"chunk " .. WizardControl1.CurrentPaneIndex}
    function frmWizard_Load() order[#order + 1] = "load" WizardControl1.CurrentPaneIndex = 2 end
    function WizardControl1_AfterPaneChange(e) print(table.concat(order, ", "), e.NewPane) end
  )");
  // Load moved the frame already; opening shows the pane it moved to.
  EXPECT_THAT(c.printed, ElementsAre("chunk 1, load\t2"));
  c.w.open();
  // Opening raises AfterPaneChange for pane 2 again. The table has not grown since, so the same
  // line is printed a second time.
  EXPECT_THAT(c.printed, ElementsAre("chunk 1, load\t2", "chunk 1, load\t2"));
  EXPECT_EQ(c.w.wizard->CurrentPaneIndex(), 2);
}

TEST(FormCode, AFontsFieldsAreReadByNameInAnyCase) {
  Coded c;
  auto font = host::Font::make("Tahoma", 9.75);
  font->bold = true;
  font->strikethrough = true;
  font->weight = 700;
  font->charset = 204;
  // The font has to be in place before attach, because the main chunk reads it at once.
  c.w.wizard->SetFont(font);
  c.attach(R"(
    local f = WizardControl1.Font
    print(f.Name, f.Size, f.Bold, f.Italic, f.Underline, f.Strikethrough, f.Weight, f.Charset)
    print(f.name, f.BOLD, tostring(f))
    local ok, err = pcall(function() return f.Colour end)
    print(ok, err.number)
  )");
  // Lua's print puts a tab between its values. An unknown field raises error 438, the number an
  // unknown member of a control gives too, instead of reading as nil.
  EXPECT_THAT(c.printed, ElementsAre("Tahoma\t9.75\ttrue\tfalse\tfalse\ttrue\t700\t204",
                                     "Tahoma\ttrue\tFont", "false\t438"));
}

TEST(FormCode, UnderscoreGivesTheTextInTheUsersLanguageOrTheTextItself) {
  // A call that stands last in an argument list passes on each of its results, so select counts
  // what _ returns for two arguments: 1. A table is no text, and the failure is caught by pcall,
  // so the handler goes on to refuse.
  const std::string source = R"(
    function WizardPane1_Validate(e)
      print(_("Next step"), _(""), select("#", _("x", "y")))
      print(pcall(_, {}))
      wizard.refuse(_("Not yet"))
    end
  )";
  Coded plain;
  plain.attach(source);
  plain.w.open();
  plain.next();
  ASSERT_EQ(plain.printed.size(), 2u);
  // Between the two tabs stands the result for the empty text, which is empty again.
  EXPECT_EQ(plain.printed[0], "Next step\t\t1");
  EXPECT_THAT(plain.printed[1], HasSubstr("false"));
  EXPECT_THAT(plain.refusals, ElementsAre("WizardPane1: Not yet"));

  Coded german;
  // Texts the function does not know come back unchanged, as a catalogue without an entry would
  // give them.
  german.attach(source, {}, [](std::string_view text) {
    return text == "Next step" ? "Nächster Schritt"
           : text == "Not yet" ? "Noch nicht"
                               : std::string(text);
  });
  german.w.open();
  german.next();
  ASSERT_FALSE(german.printed.empty());
  EXPECT_EQ(german.printed[0], "Nächster Schritt\t\t1");
  // The reason given to wizard.refuse is translated by the code's own _ before the call, so the
  // refusal carries the German text.
  EXPECT_THAT(german.refusals, ElementsAre("WizardPane1: Noch nicht"));
  EXPECT_TRUE(german.errors.empty());
}

TEST(FormCode, CodeThatDoesNotCompileIsRefusedWithItsLine) {
  try {
    code::FormCode("local x = 1\nfunction (\n", "setup.lua");
    ADD_FAILURE();
  } catch (const code::CompileError& e) {
    EXPECT_EQ(e.file(), "setup.lua");
    EXPECT_EQ(e.line(), 2);
    EXPECT_THAT(e.what(), HasSubstr("setup.lua:2: "));
  }
  // Bytecode is no source.
  EXPECT_THROW(code::compile(std::string("\x1bLua", 4), "b.lua"), code::CompileError);
}

// Whatever the code does, its handler ends with a clear message and the form goes on.
struct Escape {
  const char* body;
  // A part of the error line that has to appear, not the whole line.
  const char* message;
};

class Sandbox : public ::testing::TestWithParam<Escape> {};

// Each case clicks Next twice. The first click runs the failing body, the second a handler of
// another pane in the same FormCode, which shows that the Lua state can still be used after the
// failure, also when memory ran out.
TEST_P(Sandbox, EndsTheHandlerWithAClearMessageAndNoHarm) {
  Coded c;
  std::string source = std::string("function WizardPane1_Validate(e)\n  ") + GetParam().body +
                       "\nend\nfunction WizardPane2_Validate(e) print('still here') end\n";
  // Two million instructions and 8 << 20 = 8388608 bytes, which is 8 MiB. The messages expected
  // below quote both figures, so they change together with these.
  c.attach(source, code::Limits{2'000'000, size_t{8} << 20});
  c.w.open();
  c.next();
  // The test stops here when the count is wrong, since errors[0] is read next.
  ASSERT_EQ(c.errors.size(), 1u) << ::testing::PrintToString(c.errors);
  // A memory error has no place of its own: it gets the last line the budget's count saw.
  EXPECT_THAT(c.errors[0], ::testing::MatchesRegex("t\\.lua:[12]: in WizardPane1_Validate: .*"));
  EXPECT_THAT(c.errors[0], HasSubstr(GetParam().message));
  // A handler that fails cancels nothing, so the step to pane 2 is made.
  EXPECT_EQ(c.w.wizard->CurrentPaneIndex(), 2);
  c.next();
  EXPECT_THAT(c.printed, ElementsAre("still here"));
}

// The loop without end runs into the instruction budget. A single string.rep costs few
// instructions but asks for 100 million bytes, so the memory cap has to stop it. Captions read
// back from the control count against the cap too: 100 copies of a million bytes do not fit in 8
// MiB. The recursion adds 1 after its call returns, so it is no tail call and its stack grows
// until the cap.
INSTANTIATE_TEST_SUITE_P(
    Limits, Sandbox,
    ::testing::Values(
        Escape{"while true do end", "the handler ran past its budget of 2000000 instructions"},
        Escape{"local t = {} while true do t[#t + 1] = {} end", "memory cap of 8 MiB"},
        Escape{"local s = string.rep('x', 100000000)", "memory cap of 8 MiB"},
        Escape{"WizardPane1.Caption = string.rep('x', 1000000)\n"
               "  local t = {} for i = 1, 100 do t[i] = WizardPane1.Caption end",
               "memory cap of 8 MiB"},
        Escape{"local f = io.open('/tmp/x', 'w')", "global 'io'"},
        Escape{"os.exit(1)", "global 'os'"}, Escape{"os.execute('true')", "global 'os'"},
        Escape{"require('os')", "global 'require'"}, Escape{"load('return 1')()", "global 'load'"},
        Escape{"loadfile('/etc/passwd')", "global 'loadfile'"},
        Escape{"dofile('/etc/passwd')", "global 'dofile'"},
        Escape{"debug.sethook()", "global 'debug'"},
        Escape{"package.loadlib('x', 'y')", "global 'package'"},
        Escape{"string.dump(print)", "field 'dump'"},
        Escape{"collectgarbage('stop')", "collectgarbage(\"stop\") is not available"},
        Escape{"getmetatable(WizardPane1).__index = nil", "attempt to index a boolean value"},
        Escape{"error('plain')", "plain"}, Escape{"error({})", "an error value of type table"},
        Escape{"local function f() return f() + 1 end f()", "memory cap of 8 MiB"},
        Escape{"WizardPane1.NoSuchThing = 1", "error 438"},
        Escape{"WizardPane1.Caption = print", "Type mismatch: a Lua function"}));

TEST(FormCode, TheBudgetCanBeRaisedAndEachHandlerCallHasItsOwn) {
  // Each turn of an empty loop costs at least one instruction, so 300000 turns cannot fit in a
  // budget of 100000, while one of 1000000 leaves room for them.
  const char* source = R"(
    function WizardPane1_Validate(e) for i = 1, 300000 do end end
    function WizardPane2_Validate(e) for i = 1, 300000 do end end
  )";
  Coded tight;
  // The memory cap of 64 MiB is far above what these loops need, so the instruction count alone
  // decides.
  tight.attach(source, code::Limits{1'000'000, size_t{64} << 20});
  tight.w.open();
  tight.next();
  tight.next();
  EXPECT_TRUE(tight.errors.empty());
  Coded tighter;
  tighter.attach(source, code::Limits{100'000, size_t{64} << 20});
  tighter.w.open();
  tighter.next();
  // One click ran one handler, so one error is expected.
  EXPECT_EQ(tighter.errors.size(), 1u);
}

TEST(FormCode, ByReferenceValuesOfTheWrongKindAreAHandlerError) {
  Coded c;
  // A table cannot become a Boolean, which is error 13, a type mismatch. The message names the
  // argument, e.Cancel, besides the handler and its line.
  c.attach("function WizardPane1_Validate(e) e.Cancel = {} end\n");
  c.w.open();
  c.next();
  EXPECT_THAT(c.errors, ElementsAre(HasSubstr("t.lua:1: in WizardPane1_Validate: e.Cancel: "
                                              "error 13")));
  // The value that could not be converted cancels nothing, and the step is made as if there were
  // no handler.
  EXPECT_EQ(c.w.wizard->CurrentPaneIndex(), 2);
}

TEST(FormCode, EitherTheCodeOrTheFormMayGoFirst) {
  {
    Coded c;
    c.attach("function WizardPane1_Validate(e) e.Cancel = true end\n");
    c.w.open();
    // Destroying the code has to disconnect its handlers from the form. Otherwise the next click
    // would call into an object that is gone.
    c.code.reset();
    c.next();  // no handler any more
    // With the handler still connected, Cancel would have held the frame at pane 1.
    EXPECT_EQ(c.w.wizard->CurrentPaneIndex(), 2);
  }
  // Held by pointer so that the form can be ended while the code declared after it still lives.
  auto w = std::make_unique<testing::WizardForm>(testing::Panes{2});
  code::FormCode code("function WizardPane1_Validate(e) e.Cancel = true end\n", "t.lua");
  code.attach(*w->form);
  // No expectation follows. The test passes when the code's destructor, run at the closing brace,
  // copes with a form and controls that no longer exist.
  w.reset();
}

TEST(FormCode, ControlsThatLeaveTheFormAreObjectsNotSet) {
  Coded c;
  c.attach(R"(
    function WizardPane1_Validate(e)
      local ok, err = pcall(function() return WizardPane3.Caption end)
      print(ok, tostring(err))
    end
  )");
  c.w.open();
  // Removed after attach, so the code already knows the name. Using it now raises error 91 rather
  // than reaching a control that has left the form.
  c.w.form->remove("WizardPane3");
  c.next();
  EXPECT_THAT(c.printed, ElementsAre(HasSubstr("false\terror 91")));
}

// Every property, method and event of every class a form may hold, through the code and through
// the dispatch from C++ on a second form alike: both give the same results, and every event
// reaches its handler with its arguments by name, by-reference ones going back.

std::string describeForLua(const host::Variant& v) {
  using K = host::VariantKind;
  // Writes a value as the Lua function show in the test below writes it, so that results of both
  // sides compare as text: a Long 0 as 0, the String x as [x]. A change to one has to be made in
  // the other.
  switch (v.kind()) {
    // Both kinds arrive in Lua as nil.
    case K::Empty:
    case K::Nothing:
      return "nil";
    case K::Boolean:
      return host::isTrue(v.rawBoolean()) ? "true" : "false";
    case K::Integer:
    case K::Long:
      return std::to_string(v.toLong());
    case K::Colour:
      return std::to_string(v.toColour());
    case K::Single:
    case K::Double: {
      char buf[32];
      // Six significant digits, the same format show uses for floats.
      std::snprintf(buf, sizeof buf, "%.6g", v.toDouble());
      return buf;
    }
    case K::String:
      // The brackets keep the text 0 apart from the number 0.
      return "[" + v.toString() + "]";
    case K::Object:
      // An object is compared by its type name, which is what tostring gives for it in Lua.
      return std::string(v.toObject()->TypeName());
  }
  // Reached only by a kind the switch does not name.
  return "?";
}

// The same layout as tostring of a caught error in Lua, for example "error 380 (WizardPane):
// PaneIndex must be unique", so refusals compare as text as well.
std::string describeError(const host::Error& e) {
  return "error " + std::to_string(e.number()) + " (" + e.source() + "): " + e.description();
}

// The argument given for a parameter of this type. It has to agree with luaSample, which writes
// the same value as Lua source.
host::Variant sample(host::TypeId t) {
  switch (t) {
    case host::TypeId::String:
      return host::Variant::ofString("x");
    case host::TypeId::Boolean:
      return host::Variant::ofBool(true);
    default:
      // Other types get 0 even where a member may not accept it: a refusal is a result too, and
      // both sides must give the same one.
      return host::Variant::ofLong(0);
  }
}

std::string luaSample(host::TypeId t) {
  switch (t) {
    case host::TypeId::String:
      return "'x'";
    case host::TypeId::Boolean:
      return "true";
    default:
      return "0";
  }
}

// The names frmTest and ctl are the ones the generated Lua code uses.
struct Subject {
  std::shared_ptr<headless::Host> host = headless::Host::create();
  std::shared_ptr<headless::Form> form = host->createForm("frmTest", true);
  std::shared_ptr<host::UserControl> control;
  explicit Subject(const host::ControlClass& cls) {
    control = form->AddControl(cls, "ctl");
    control->InitProperties();
    form->PlaceControl("ctl", 120, 120, cls.info->designWidth, cls.info->designHeight);
    form->Open();
  }
  // The form is emptied here while the host, the form and the control are all still held; the
  // members themselves are destroyed after this body.
  ~Subject() { form->clear(); }
};

class EveryClass : public ::testing::TestWithParam<host::ControlClass> {};

TEST_P(EveryClass, HandlersReachEveryPropertyMethodAndEvent) {
  const host::ClassInfo& cls = *GetParam().info;
  // The generated code adds one line to out for each use of a member, and expected gets one entry
  // for the same use in the same order. The uses stand in Load, so attach runs them.
  std::string lua = R"(
    local function show(ok, v)
      if not ok then return tostring(v) end
      if type(v) == "string" then return "[" .. v .. "]" end
      if math.type(v) == "float" then return string.format("%.6g", v) end
      return tostring(v)
    end
    out = {}
    function frmTest_Load()
  )";
  Subject byCpp(GetParam());
  std::vector<std::string> expected;
  // Appends one entry per call, the result or the text of the host error, as show does with what
  // pcall returns.
  auto viaCpp = [&](auto f) {
    try {
      expected.push_back(describeForLua(f()));
    } catch (const host::Error& e) {
      expected.push_back(describeError(e));
    }
  };
  host::UserControl& ctl = *byCpp.control;
  // Each branch must add as many Lua lines as it makes calls to viaCpp, or the two lists no longer
  // match from there on.
  for (const host::Member& m : cls.dispatch->members) {
    std::string name(m.name);
    if (m.kind == host::MemberKind::Method) {
      std::string args;
      std::vector<host::Variant> values;
      for (const host::ParamInfo& p : m.params) {
        args += (args.empty() ? "" : ", ") + luaSample(p.type);
        values.push_back(sample(p.type));
      }
      lua += "out[#out + 1] = show(pcall(function() return ctl:" + name + "(" + args + ") end))\n";
      // A method without a result gives an empty variant here and no value at all in Lua; both are
      // written as nil.
      viaCpp([&] { return host::callMethod(ctl, name, values); });
    } else if (!m.params.empty()) {
      // A property with parameters is read with an index of 0 and then with no argument, in Lua by
      // brackets and by an empty call.
      lua += "out[#out + 1] = show(pcall(function() return ctl." + name + "[0] end))\n";
      lua += "out[#out + 1] = show(pcall(function() return ctl." + name + "() end))\n";
      viaCpp([&] {
        host::Variant index[] = {host::Variant::ofLong(0)};
        return host::invokeMember(ctl, m, host::InvokeKind::PropertyGet, index);
      });
      viaCpp([&] { return host::invokeMember(ctl, m, host::InvokeKind::PropertyGet, {}); });
    } else {
      lua += "out[#out + 1] = show(pcall(function() return ctl." + name + " end))\n";
      viaCpp([&] { return host::getProperty(ctl, name); });
      // Written only where the class allows let or set, and with the value just read, which keeps
      // the two subjects in step for the members that follow.
      if (m.access & (host::kLet | host::kSet)) {
        lua += "out[#out + 1] = show(pcall(function() ctl." + name + " = ctl." + name + " end))\n";
        viaCpp([&] {
          host::putProperty(ctl, name, host::getProperty(ctl, name));
          // The Lua function that assigns returns nothing, so the matching entry is nil.
          return host::Variant();
        });
      }
    }
  }
  // The results are printed after the last use, and the final end closes frmTest_Load.
  lua += "for _, l in ipairs(out) do print(l) end\nend\n";
  // A handler of each event that records its arguments and writes each by-reference one.
  std::vector<std::string> expectedEvents;
  if (cls.events)
    for (const host::EventInfo& ev : cls.events->events) {
      lua += "function ctl_" + std::string(ev.name) + "(e)\n  local seen = {}\n";
      std::string line = std::string(ev.name) + "(";
      for (size_t i = 0; i < ev.params.size(); ++i) {
        std::string p(ev.params[i].name);
        lua += "  seen[#seen + 1] = '" + p + "=' .. tostring(e." + p + ")\n";
        // A number goes in as 0 and is set to 7, so the value checked after the raise shows that
        // the write came back.
        if (ev.params[i].byRef)
          lua += "  e." + p + " = " + (ev.params[i].type == host::TypeId::Boolean ? "true" : "7") +
                 "\n";
        line += (i ? ", " : "") + p + "=" + describeForLua(sample(ev.params[i].type));
      }
      lua += "  print('event ' .. '" + std::string(ev.name) +
             "(' .. table.concat(seen, ', ') .. ')')\n";
      lua += "end\n";
      expectedEvents.push_back("event " + line + ")");
    }

  Subject byLua(GetParam());
  std::vector<std::string> printed, errors;
  code::Options o;
  o.onPrint = [&](const std::string& t) { printed.push_back(t); };
  o.onError = [&](const std::string& l) { errors.push_back(l); };
  // The two vectors its callbacks write to are declared before it and so outlive it.
  code::FormCode code(lua, "t.lua", std::move(o));
  code.attach(*byLua.form);
  EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
  // The code also defines frmTest_Load, which this count leaves out: it covers the control's
  // events.
  ASSERT_EQ(code.handlers().size(), cls.events ? cls.events->events.size() : 0u);

  // What the members' uses raised while Load ran is no part of the comparison.
  std::vector<std::string> members;
  for (const std::string& line : printed)
    if (!line.starts_with("event ")) members.push_back(line);
  EXPECT_EQ(members, expected);
  // Events raised during Load are dropped, so that printed holds just the ones raised below.
  printed.clear();
  if (cls.events)
    for (const host::EventInfo& ev : cls.events->events) {
      std::vector<host::Variant> args;
      for (const host::ParamInfo& p : ev.params) args.push_back(sample(p.type));
      // The handler's by-reference values are written back into args, which the loop after this
      // reads.
      byLua.control->site().Events().raise(ev.dispid, args);
      for (size_t i = 0; i < ev.params.size(); ++i) {
        if (!ev.params[i].byRef) continue;
        EXPECT_EQ(describeForLua(args[i]),
                  ev.params[i].type == host::TypeId::Boolean ? "true" : "7")
            << ev.name << "." << ev.params[i].name;
      }
    }
  // The expected text was made with describeForLua, which brackets strings. The four characters
  // =[x] become =x, and the loop ends because the replacement does not contain the pattern.
  for (std::string& line : expectedEvents) {
    // tostring shows a string argument bare.
    for (size_t at; (at = line.find("=[x]")) != std::string::npos;) line.replace(at, 4, "=x");
  }
  // Handlers were generated and events raised in the same declared order, so the lists are
  // compared whole.
  EXPECT_EQ(printed, expectedEvents);
  EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

// Test names may hold letters, digits and underscores and must differ from one another; the class
// names serve for both.
INSTANTIATE_TEST_SUITE_P(Classes, EveryClass, ::testing::ValuesIn(formClasses()),
                         [](const auto& info) { return std::string(info.param.info->name); });

}  // namespace
}  // namespace tramvel
