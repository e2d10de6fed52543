// The frame's 25 saved entries: initialising, saving and loading.

#include <gtest/gtest.h>

#include "tests/support/wizard_fixture.h"

namespace tramvel {
namespace {

using host::Variant;
using testing::describe;
using testing::WizardForm;

// Saves frames to property bags and loads them back on a design-time form, checking the entries
// written, the values a load falls back on and the notices it raises. load() creates a frame
// without initialising it and reads a bag into it, so what the bag lacks comes from the reading
// defaults or stays as created. Frames from addFrame() are already initialised and serve as the
// source for saving. A bad entry costs that entry alone: the rest of the save or load goes on and
// the caller gets no error.
struct FramePersistence : ::testing::Test {
  WizardForm w{false};
  std::shared_ptr<WizardControl> load(headless::PropertyBag& bag,
                                      const std::string& name = "Loaded") {
    auto f = std::static_pointer_cast<WizardControl>(
        w.form->AddControl(WizardControl::controlClass(), name));
    f->ReadProperties(bag);
    return f;
  }
  static std::vector<std::string> keys(const headless::PropertyBag& bag) {
    std::vector<std::string> k;
    for (const auto& [key, value] : bag.entries) k.push_back(key);
    return k;
  }
};

TEST_F(FramePersistence, ANewFrameSavesTheTwentyFiveEntriesInOrder) {
  auto frame = w.addFrame();
  headless::PropertyBag bag;
  frame->WriteProperties(bag);
  // The keys are the control's own table; each is written once, in its order.
  EXPECT_EQ(keys(bag), std::vector<std::string>(WizardControl::savedKeys().begin(),
                                                WizardControl::savedKeys().end()));
  auto value = [&](const char* k) { return describe(*bag.find(k)); };
  EXPECT_EQ(value("CancelCaption"), "\"Cancel\"");
  EXPECT_EQ(value("NextButtonPaneIndex"), "2");
  EXPECT_EQ(value("CurrentPaneIndex"), "1");
  EXPECT_EQ(value("UseWizardPanes"), "True");
  EXPECT_EQ(value("BackColor"), "0x8000000F");
  EXPECT_EQ(value("PaletteMode"), "3");
  EXPECT_EQ(value("Image"), "Nothing");  // a new frame has no picture object of its own
  EXPECT_EQ(value("Stretch"), "True");
}

TEST_F(FramePersistence, AnEmptyBagGivesTheReadingDefaults) {
  headless::PropertyBag empty;
  auto f = load(empty);
  EXPECT_EQ(f->cmdNext().Caption(), "&Next >");
  EXPECT_EQ(f->cmdBack().Caption(), "< &Back");
  EXPECT_EQ(f->cmdCancel().Caption(), "Cancel");  // read without a default: kept as created
  EXPECT_EQ(f->NextButtonPaneIndex(), 2);
  EXPECT_EQ(f->CurrentPaneIndex(), 1);
  EXPECT_EQ(f->UseWizardPanes(), host::True);
  // A missing Image entry gives an empty picture object, unlike a newly initialised frame, which
  // has no object at all and saves Nothing.
  ASSERT_NE(f->frameImage(), nullptr);
  EXPECT_TRUE(f->frameImage()->isEmpty());
  EXPECT_EQ(f->site().Surface().BackColor(), 0x8000000Fu);
  EXPECT_EQ(f->site().Surface().Font(), w.host->ambientFont);
  EXPECT_TRUE(w.form->notices.empty());
}

TEST_F(FramePersistence, SaveAndLoadGiveTheSameFrame) {
  auto frame = w.addFrame();
  frame->SetIsFinishPane(host::True);
  frame->SetFinishCaption("&Done");
  frame->SetCancelCaption("Quit");
  frame->SetShowGroove(host::False);
  frame->SetBackColor(0x00112233);
  frame->SetFont(host::Font::make("Tahoma", 9));
  // No pane is needed: on a design-time form the index is recorded without a move, so 7 can be
  // saved and read back.
  frame->SetCurrentPaneIndex(7);
  headless::PropertyBag bag;
  frame->WriteProperties(bag);
  w.clearLog();
  auto f = load(bag);
  EXPECT_EQ(f->cmdNext().Caption(), "&Done");
  EXPECT_EQ(f->cmdCancel().Caption(), "Quit");
  EXPECT_FALSE(host::isTrue(f->Line1(0).Visible()));
  EXPECT_FALSE(host::isTrue(f->Line1(1).Visible()));
  for (auto* b : {&f->cmdBack(), &f->cmdNext(), &f->cmdCancel()}) {
    EXPECT_EQ(b->BackColor(), 0x00112233u);
    EXPECT_EQ(b->Font()->name, "Tahoma");
  }
  EXPECT_EQ(f->Label1().Font()->name, "Tahoma");
  EXPECT_EQ(f->CurrentPaneIndex(), 7);
  EXPECT_TRUE(w.events.empty());
  headless::PropertyBag again;
  f->WriteProperties(again);
  // The sizes must agree before the loop, which indexes both bags with the same i; ASSERT stops
  // here where EXPECT would let it read on.
  ASSERT_EQ(again.entries.size(), bag.entries.size());
  for (size_t i = 0; i < bag.entries.size(); ++i)
    EXPECT_EQ(describe(again.entries[i].second), describe(bag.entries[i].second))
        << bag.entries[i].first;
}

TEST_F(FramePersistence, LoadingNotifiesOnlyAChangedStretch) {
  auto frame = w.addFrame();
  // The image box is created stretching, so a saved False is a change during the load: it notifies
  // and resets the box to 1800 wide. A saved True matches and stays silent.
  frame->SetStretch(host::False);
  headless::PropertyBag bag;
  frame->WriteProperties(bag);
  w.clearLog();
  auto f = load(bag);
  EXPECT_EQ(w.form->notices, std::vector<std::string>{"Loaded.Stretch"});
  EXPECT_FALSE(host::isTrue(f->Image1().Stretch()));
  EXPECT_FLOAT_EQ(f->Image1().Width(), 1800);
  bag.set("Stretch", Variant::ofBoolean(host::True));
  w.clearLog();
  load(bag, "Loaded2");
  EXPECT_TRUE(w.form->notices.empty());
}

TEST_F(FramePersistence, UnusableEntriesAreSkippedAndTheRestLoads) {
  headless::PropertyBag bag;
  // 70000 and -40000 lie outside the 16-bit range of -32768 to 32767, so PaletteMode stays 3 and
  // BackStyle stays 1.
  bag.set("PaletteMode", Variant::ofLong(70000));
  bag.set("BackStyle", Variant::ofLong(-40000));
  // An entry that is present but unusable does not get the reading default: the target stays 0,
  // where a missing entry would give 2.
  bag.set("NextButtonPaneIndex", Variant::ofString("three"));
  bag.set("CancelCaption", Variant::nothing());
  bag.set("FinishCaption", Variant::ofString("Fertig"));
  bag.set("IsFinishPane", Variant::ofBoolean(host::True));
  auto f = load(bag);
  EXPECT_EQ(f->site().Surface().PaletteMode(), 3);
  EXPECT_EQ(f->site().Surface().BackStyle(), 1);
  EXPECT_EQ(f->NextButtonPaneIndex(), 0);  // the member keeps its empty value
  EXPECT_EQ(f->cmdCancel().Caption(), "Cancel");
  EXPECT_EQ(f->cmdNext().Caption(), "Fertig");
}

TEST_F(FramePersistence, UseWizardPanesKeepsTheTypeTheBagGave) {
  headless::PropertyBag bag;
  // The value is held in the type that was read: it answers as True, but saving writes a Long back
  // instead of a Boolean.
  bag.set("UseWizardPanes", Variant::ofLong(1));
  auto f = load(bag);
  EXPECT_EQ(f->UseWizardPanes(), host::True);
  headless::PropertyBag out;
  f->WriteProperties(out);
  EXPECT_EQ(out.find("UseWizardPanes")->kind(), host::VariantKind::Long);
}

TEST_F(FramePersistence, AFailedWriteLeavesOnlyItsEntryOut) {
  auto frame = w.addFrame();
  headless::PropertyBag bag;
  bag.failWrite.insert("Style");
  frame->WriteProperties(bag);
  // 25 entries less the refused Style; the failure neither reaches the caller nor stops the other
  // writes.
  EXPECT_EQ(bag.entries.size(), 24u);
  EXPECT_EQ(bag.find("Style"), nullptr);
  EXPECT_NE(bag.find("UseWizardPanes"), nullptr);
}

TEST_F(FramePersistence, AFailedFontReadKeepsTheAmbientFont) {
  headless::PropertyBag bag;
  bag.set("Font", Variant::ofString("not a font"));
  auto f = load(bag);
  EXPECT_EQ(f->cmdNext().Font(), w.host->ambientFont);
  EXPECT_EQ(f->Label1().Font(), w.host->ambientFont);
}

// Every font target takes the ambient font just before its saved font is read, so an unusable
// saved font leaves each with the ambient font of the load, not the one it was created with.
struct FontTarget {
  const char* name;
  // A plain function pointer, so the getters in the table must be lambdas without captures.
  std::shared_ptr<host::Font> (*font)(WizardControl&);
};

class FrameFontTargets : public ::testing::TestWithParam<FontTarget> {};

TEST_P(FrameFontTargets, AnUnusableSavedFontLeavesTheAmbientFontOfTheLoad) {
  WizardForm w{false};
  auto f = std::static_pointer_cast<WizardControl>(
      w.form->AddControl(WizardControl::controlClass(), "Loaded"));
  // Changed after the frame was created and before it reads, so finding Verdana shows that the
  // font came from the load and not from creation.
  w.host->ambientFont = host::Font::make("Verdana", 10);
  headless::PropertyBag bag;
  bag.set("Font", Variant::ofString("not a font"));
  f->ReadProperties(bag);
  EXPECT_EQ(GetParam().font(*f), w.host->ambientFont);
}

// The last argument names each case after its target, so a failure says which one missed the
// ambient font. The names must stay unique.
INSTANTIATE_TEST_SUITE_P(
    Targets, FrameFontTargets,
    ::testing::Values(
        FontTarget{"cmdNext", [](WizardControl& f) { return f.cmdNext().Font(); }},
        FontTarget{"cmdBack", [](WizardControl& f) { return f.cmdBack().Font(); }},
        FontTarget{"cmdCancel", [](WizardControl& f) { return f.cmdCancel().Font(); }},
        FontTarget{"Surface", [](WizardControl& f) { return f.site().Surface().Font(); }},
        FontTarget{"Label1", [](WizardControl& f) { return f.Label1().Font(); }}),
    [](const ::testing::TestParamInfo<FontTarget>& i) { return std::string(i.param.name); });

TEST_F(FramePersistence, InitPropertiesGivesFreshDefaultsWithoutNotices) {
  auto frame = w.addFrame();
  EXPECT_TRUE(w.form->notices.empty());
  EXPECT_EQ(frame->NextButtonCaption(), "&Next >");
  EXPECT_EQ(frame->FinishCaption(), "&Finish");
  EXPECT_EQ(frame->BackButtonPaneIndex(), 0);
  EXPECT_EQ(frame->NextButtonPaneIndex(), 2);
  EXPECT_EQ(frame->CurrentPaneIndex(), 1);
  EXPECT_EQ(frame->AutoSizeAtDesignTime(), host::True);
  EXPECT_EQ(frame->BorderAtDesignTime(), host::True);
  EXPECT_EQ(frame->ShowGroove(), host::True);
  EXPECT_EQ(frame->frameStretch(), host::True);
  EXPECT_EQ(frame->cmdBack().Font(), w.host->ambientFont);
  EXPECT_EQ(frame->Label1().Font(), w.host->ambientFont);
  // The finish caption is stored from the start, but the Next button shows it once the flag is
  // set.
  frame->SetIsFinishPane(host::True);
  EXPECT_EQ(frame->cmdNext().Caption(), "&Finish");
}

}  // namespace
}  // namespace tramvel
