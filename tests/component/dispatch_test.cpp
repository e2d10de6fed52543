// Dispatch on both controls: names to DISPIDs, get, let, set and method calls, and the
// refusals of the dispatch layer, which change nothing.

#include "tramvel/host/dispatch.h"
#include "tests/support/host_error.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/wizard_fixture.h"
#include "tramvel/component/library.h"
#include "tramvel/host/automation.h"

namespace tramvel {
namespace {

using host::InvokeKind;
using host::Variant;
using testing::WizardForm;
namespace errc = host::errc;

// Every readable property of a control, as Get returns it.
std::vector<Variant> snapshot(host::Dispatch& d) {
  std::vector<Variant> values;
  // Methods are passed over, because reading one is refused with WrongArguments. The values come
  // in the order of the type information, so two snapshots of one control compare place by place.
  for (const host::Member& m : d.GetTypeInfo().members)
    if (m.kind == host::MemberKind::Property)
      values.push_back(d.Invoke(m.dispid, InvokeKind::PropertyGet, {}));
  return values;
}

TEST(DispatchNames, EveryMemberIsFoundByItsNameInAnyCase) {
  WizardForm f(testing::Panes{1}, false);
  // The casts give both pointers one type, which the braced list needs.
  for (host::Dispatch* d : {static_cast<host::Dispatch*>(f.wizard.get()),
                            static_cast<host::Dispatch*>(f.panes[0].get())}) {
    for (const host::Member& m : d->GetTypeInfo().members) {
      std::string upper(m.name), lower(m.name);
      // toupper and tolower are undefined for a negative char, hence the step through unsigned
      // char.
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_EQ(d->GetIDOfName(upper), m.dispid) << m.name;
      EXPECT_EQ(d->GetIDOfName(lower), m.dispid) << m.name;
    }
  }
}

TEST(DispatchNames, SeveralNamesAtOnceAndUnknownNames) {
  WizardForm f(testing::Panes{1}, false);
  // Mixed case on purpose. The identifiers come back in the order of the names, not in that of the
  // members.
  std::string_view names[] = {"PaneIndex", "about", "STRETCH", "BackStyle"};
  EXPECT_EQ(f.panes[0]->GetIDsOfNames(names),
            (std::vector<int32_t>{0x68030007, -552, 0x6803fe0b, -502}));
  // Near misses: nothing, one letter too many, one too few, and a space inside, so neither a
  // prefix nor a loose match may count. Name and Left are no members of these controls either.
  for (std::string_view bad : {"", "PaneIndexx", "PaneInde", "Pane Index", "Name", "Left"}) {
    EXPECT_HOST_ERROR([&] { f.panes[0]->GetIDOfName(bad); }(), errc::NoSuchMember,
                      host::kRuntimeSource);
    EXPECT_HOST_ERROR([&] { f.wizard->GetIDOfName(bad); }(), errc::NoSuchMember,
                      host::kRuntimeSource);
  }
  // One unknown name fails the whole call, although Caption alone would be found.
  std::string_view mixed[] = {"Caption", "Nope"};
  EXPECT_HOST_ERROR([&] { f.panes[0]->GetIDsOfNames(mixed); }(), errc::NoSuchMember,
                    host::kRuntimeSource);
}

TEST(DispatchIds, StandardIdentifiersReachThePaneOnly) {
  WizardForm f(testing::Panes{1}, false);
  auto& pane = *f.panes[0];
  // An array of one, since a let takes exactly one argument, the new value.
  Variant v[1] = {Variant::ofLong(0)};
  pane.Invoke(-502, InvokeKind::PropertyLet, v);
  EXPECT_EQ(pane.BackStyle(), 0);
  EXPECT_EQ(pane.Invoke(-502, InvokeKind::PropertyGet, {}), Variant::ofLong(0));
  auto font = host::Font::make("Arial", 12);
  Variant fv[1] = {Variant::ofObject(font)};
  // A font is an object, so it is assigned with PropertySet; the pane then holds the same font,
  // not an equal copy.
  pane.Invoke(-512, InvokeKind::PropertySet, fv);
  EXPECT_EQ(pane.Font(), font);

  // The frame has BackStyle and Font as well, but under identifiers of its own, which the two
  // checks after this loop use.
  for (int32_t id : {-502, -512})
    EXPECT_HOST_ERROR([&] { f.wizard->Invoke(id, InvokeKind::PropertyGet, {}); }(),
                      errc::NoSuchMember, host::kRuntimeSource);
  EXPECT_EQ(f.wizard->Invoke(0x68030016, InvokeKind::PropertyGet, {}).toLong(),
            f.wizard->BackStyle());
  EXPECT_EQ(f.wizard->Invoke(0x68030011, InvokeKind::PropertyGet, {}).toObject(), f.wizard->Font());
}

TEST(DispatchIds, AboutThroughItsStandardIdentifierShowsTheAboutBoxOnBothControls) {
  WizardForm f(testing::Panes{1}, false);
  for (host::Dispatch* d : {static_cast<host::Dispatch*>(f.wizard.get()),
                            static_cast<host::Dispatch*>(f.panes[0].get())}) {
    // The history may already hold entries, so the growth is checked and not the total.
    size_t before = f.host->modalHistory.size();
    EXPECT_TRUE(d->Invoke(-552, InvokeKind::Method, {}).isEmpty());
    // Checked with ASSERT, because back() on an empty history would be undefined.
    ASSERT_EQ(f.host->modalHistory.size(), before + 1);
    EXPECT_EQ(f.host->modalHistory.back()->name(), "frmAbout");
  }
}

TEST(DispatchInvoke, LetConvertsThroughTheVariantRules) {
  WizardForm f(testing::Panes{2}, false);
  auto& pane = *f.panes[0];
  // Text is converted to the property's type, and the blanks around the number are ignored: " 7 "
  // becomes 7.
  pane.Put("PaneIndex", Variant::ofString(" 7 "));
  EXPECT_EQ(pane.PaneIndex(), 7);
  EXPECT_EQ(pane.Get("paneindex"), Variant::ofLong(7));
  // The other way round, a number given to a String property is stored as its text.
  pane.Put("Caption", Variant::ofLong(42));
  EXPECT_EQ(pane.Get("Caption"), Variant::ofString("42"));
  pane.Put("IsFinishPane", Variant::ofString("True"));
  EXPECT_EQ(pane.Get("IsFinishPane"), Variant::ofBoolean(host::True));
  // A plain Long goes in and a colour comes out: the property's type decides the kind that is read
  // back.
  pane.Put("BackColor", Variant::ofLong(255));
  EXPECT_EQ(pane.Get("BackColor"), Variant::ofColour(255));
  // A Double without a fraction is accepted for a Long and read back as one.
  pane.Put("Style", Variant::ofDouble(1.0));
  EXPECT_EQ(pane.Get("Style"), Variant::ofLong(1));

  f.wizard->Put("BackButtonCaption", Variant::ofString("< Zurück"));
  // The text is looked up on the button itself, which shows that the property passes it on.
  EXPECT_EQ(f.wizard->cmdBack().Caption(), "< Zurück");
  EXPECT_EQ(f.wizard->Get("ClientWidth").kind(), host::VariantKind::Single);
}

TEST(DispatchInvoke, SetAssignsTheObjectItselfAndNothingClearsIt) {
  WizardForm f(testing::Panes{1}, false);
  auto& pane = *f.panes[0];
  auto pic = host::Picture::make(host::PictureFormat::Png, {1, 2, 3}, 1, 1);
  Variant a[1] = {Variant::ofObject(pic)};
  pane.Invoke(pane.GetIDOfName("Picture"), InvokeKind::PropertySet, a);
  // The handles are compared, which shows that the picture read back is the one assigned.
  EXPECT_EQ(pane.Get("Picture").toPicture()->Handle(), pic->Handle());
  // Put has no argument for let or set; given an object for an object property, it must assign by
  // reference.
  pane.Put("Image", Variant::ofObject(pic));
  EXPECT_EQ(pane.Image(), pic);
  // Nothing is accepted where an object may stand and empties the property, while a String
  // property refuses it.
  Variant nothing[1] = {Variant::nothing()};
  pane.Invoke(pane.GetIDOfName("Picture"), InvokeKind::PropertySet, nothing);
  EXPECT_TRUE(pane.Get("Picture").isNothing());
}

// One refused call. The member is looked up on the frame when onFrame is true and otherwise on the
// first pane, and number is the error expected.
struct Refusal {
  const char* what;
  bool onFrame;
  const char* member;
  InvokeKind kind;
  std::vector<Variant> args;
  int32_t number;
};

// The limits are 2147483647 for a Long, so 3e9 overflows, and 32767 for a 16-bit Integer, so 40000
// does. A missing value gives WrongArguments for PaneIndex but PropertyReadOnly for ClientLeft, so
// the read-only check has to come before the count of arguments. In a set, a value that is no
// object gives ObjectRequired, while an object of the wrong class gives TypeMismatch.
std::vector<Refusal> refusals() {
  auto pic = Variant::ofObject(host::Picture::make(host::PictureFormat::Png, {1}, 1, 1));
  auto font = Variant::ofObject(host::Font::make("Arial", 10));
  const auto Get = InvokeKind::PropertyGet, Let = InvokeKind::PropertyLet,
             Set = InvokeKind::PropertySet, Call = InvokeKind::Method;
  const bool frame = true, pane = false;
  // clang-format off
  return {
      {"text that is no number",    pane,  "PaneIndex",    Let,  {Variant::ofString("abc")}, errc::TypeMismatch},
      {"an object for a Long",      pane,  "PaneIndex",    Let,  {pic},                      errc::TypeMismatch},
      {"Nothing for a String",      pane,  "Caption",      Let,  {Variant::nothing()},       errc::TypeMismatch},
      {"a Long beyond 32 bits",     pane,  "PaneIndex",    Let,  {Variant::ofDouble(3e9)},   errc::Overflow},
      {"pane BackStyle 40000",      pane,  "BackStyle",    Let,  {Variant::ofLong(40000)},   errc::Overflow},
      {"frame BackStyle 40000",     frame, "BackStyle",    Let,  {Variant::ofLong(40000)},   errc::Overflow},
      {"a font for a picture",      pane,  "Picture",      Set,  {font},                     errc::TypeMismatch},
      {"let without a value",       pane,  "PaneIndex",    Let,  {},                         errc::WrongArguments},
      {"let with two values",       pane,  "Caption",      Let,  {pic, pic},                 errc::WrongArguments},
      {"get with an argument",      pane,  "PaneIndex",    Get,  {Variant::ofLong(1)},       errc::WrongArguments},
      {"a method with an argument", frame, "ResetImage",   Call, {Variant::ofLong(1)},       errc::WrongArguments},
      {"a method read",             pane,  "About",        Get,  {},                         errc::WrongArguments},
      {"a method assigned",         frame, "ResetImage",   Let,  {Variant::ofLong(1)},       errc::WrongArguments},
      {"a property called",         pane,  "PaneIndex",    Call, {},                         errc::WrongArguments},
      {"let on an object property", pane,  "Picture",      Let,  {pic},                      errc::WrongArguments},
      {"set on a value property",   pane,  "Caption",      Set,  {pic},                      errc::WrongArguments},
      {"set with a value",          frame, "Image",        Set,  {Variant::ofString("x")},   errc::ObjectRequired},
      {"ClientLeft",                frame, "ClientLeft",   Let,  {Variant::ofSingle(1)},     errc::PropertyReadOnly},
      {"ClientTop",                 frame, "ClientTop",    Let,  {Variant::ofSingle(1)},     errc::PropertyReadOnly},
      {"ClientWidth",               frame, "ClientWidth",  Let,  {Variant::ofSingle(1)},     errc::PropertyReadOnly},
      {"ClientHeight",              frame, "ClientHeight", Let,  {Variant::ofSingle(1)},     errc::PropertyReadOnly},
      {"ClientHeight by reference", frame, "ClientHeight", Set,  {pic},                      errc::PropertyReadOnly},
      {"ClientLeft without value",  frame, "ClientLeft",   Let,  {},                         errc::PropertyReadOnly},
  };
  // clang-format on
}

TEST(DispatchRefusals, RefusedCallsRaiseTheHostErrorAndChangeNothing) {
  for (const Refusal& r : refusals()) {
    SCOPED_TRACE(r.what);
    // A new form for each case, so that no case starts from what another left behind.
    WizardForm f(testing::Panes{2}, false);
    host::Dispatch& d = r.onFrame ? static_cast<host::Dispatch&>(*f.wizard) : *f.panes[0];
    auto before = snapshot(d);
    // Building the form may have left notices. With the list cleared, whatever is found afterwards
    // comes from the refused call.
    f.form->notices.clear();
    // The case is const, so the call gets a copy of its arguments that it may write to.
    std::vector<Variant> args = r.args;
    EXPECT_HOST_ERROR([&] { d.Invoke(d.GetIDOfName(r.member), r.kind, args); }(), r.number,
                      host::kRuntimeSource);
    EXPECT_EQ(snapshot(d), before);
    // The streamed text is evaluated only when the check fails, that is, when there is a first
    // notice to show.
    EXPECT_TRUE(f.form->notices.empty()) << f.form->notices.front();
  }
}

TEST(DispatchRefusals, UnknownIdentifiersAndTheControlsOwnRefusal) {
  WizardForm f(testing::Panes{2}, false);
  // Zero, one, the largest 32-bit value and numbers that belong to no member of the pane.
  for (int32_t id : {0, 1, 0x68030020, -501, 0x7fffffff})
    EXPECT_HOST_ERROR([&] { f.panes[0]->Invoke(id, InvokeKind::PropertyGet, {}); }(),
                      errc::NoSuchMember, host::kRuntimeSource);
  // The pane's own error passes through unchanged.
  EXPECT_HOST_ERROR([&] { f.panes[0]->Put("PaneIndex", Variant::ofLong(2)); }(), 380, "WizardPane");
  // Index 2 is taken by the second pane, so the first keeps 1.
  EXPECT_EQ(f.panes[0]->PaneIndex(), 1);
}

TEST(DispatchObjects, AControlIsReachableAsADispatchObject) {
  WizardForm f(testing::Panes{1}, false);
  // The variant holds the pane itself, so the caption written through d is read back from the
  // pane.
  Variant held = Variant::ofObject(f.panes[0]);
  auto d = host::toDispatch(held);
  d->Put("Caption", Variant::ofString("Welcome"));
  EXPECT_EQ(f.panes[0]->Caption(), "Welcome");
  // The type information carries the name of the interface, with its underscore, not that of the
  // class.
  EXPECT_EQ(d->GetTypeInfo().name, "_WizardPane");
  EXPECT_EQ(host::toDispatch(Variant::ofObject(f.wizard))->GetTypeInfo().name, "_WizardControl");

  // Three ways to have no dispatch object, each with its own error: Nothing is an object variable
  // that is not set, a Long is no object at all, and a Font is an object that cannot be reached
  // this way.
  EXPECT_HOST_ERROR([] { host::toDispatch(Variant::nothing()); }(), errc::ObjectVariableNotSet,
                    host::kRuntimeSource);
  EXPECT_HOST_ERROR([] { host::toDispatch(Variant::ofLong(1)); }(), errc::ObjectRequired,
                    host::kRuntimeSource);
  EXPECT_HOST_ERROR([] { host::toDispatch(Variant::ofObject(host::Font::make("Arial", 9))); }(),
                    errc::NoSuchMember, host::kRuntimeSource);
}

TEST(DispatchByName, TheExtendersLateBoundAccessTakesTheSamePath) {
  WizardForm f(testing::Panes{2}, false);
  // The extender is found by the control's name on the form. The property names passed to it are
  // matched in any case, and values are converted, so the text 9 becomes the index 9.
  auto ext = f.form->extender("WizardPane2");
  EXPECT_EQ(ext->GetProperty("paneindex"), Variant::ofLong(2));
  ext->PutProperty("PANEINDEX", Variant::ofString("9"));
  EXPECT_EQ(f.panes[1]->PaneIndex(), 9);
  auto pic = host::Picture::make(host::PictureFormat::Bmp, {1}, 1, 1);
  ext->PutProperty("Image", Variant::ofObject(pic));  // by reference, as the property takes it
  EXPECT_EQ(f.panes[1]->Image(), pic);
  EXPECT_HOST_ERROR([&] { ext->PutProperty("Image", Variant::ofString("a.bmp")); }(),
                    errc::ObjectRequired, host::kRuntimeSource);
  EXPECT_HOST_ERROR([&] { ext->GetProperty("About"); }(), errc::WrongArguments,
                    host::kRuntimeSource);
  EXPECT_HOST_ERROR([&] { ext->GetProperty("Nope"); }(), errc::NoSuchMember, host::kRuntimeSource);

  auto frameExt = f.form->extender("WizardControl1");
  EXPECT_HOST_ERROR([&] { frameExt->PutProperty("ClientTop", Variant::ofLong(0)); }(),
                    errc::PropertyReadOnly, host::kRuntimeSource);
  // The refused write is followed by a read, which is allowed and gives the same Single as the
  // typed call.
  EXPECT_EQ(frameExt->GetProperty("ClientTop"), Variant::ofSingle(f.wizard->ClientTop()));
  // Methods are found in any case too. No result is checked: the call just must not raise an
  // error.
  host::callMethod(*f.wizard, "resetimage");
}

}  // namespace
}  // namespace tramvel
