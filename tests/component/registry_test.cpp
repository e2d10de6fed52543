// The class registry and the module server in process: registration, class objects,
// instances on a form or on their own, page factories, and unload reporting.

#include "tramvel/host/registry.h"
#include "tests/support/host_error.h"

#include <gtest/gtest.h>

#include "tests/support/wizard_fixture.h"
#include "tramvel/component/library.h"
#include "tramvel/component/toolbox.h"
#include "tramvel/headless/page.h"

namespace tramvel {
namespace {

using host::Variant;
namespace status = host::status;
namespace errc = host::errc;

constexpr const char* kPaneClsid = "{7592D32D-7844-443B-9CB5-1F4F3A045968}";
constexpr const char* kPageClsid = "{C8FD3975-4A8E-4F7F-B0BB-14E32A9D61EC}";
constexpr const char* kLibid = "{6B452718-1C08-464A-909F-E7F04140AC0F}";

// Makes a registration with just an id and an optional ProgID, enough for the lookup tests.
host::ClassRegistration entry(std::string clsid, std::string progId = {}) {
  host::ClassRegistration e;
  e.clsid = std::move(clsid);
  e.progId = std::move(progId);
  return e;
}

// Asks the in-process server for a class object and hands its reference to the caller, who must
// call Release or CanUnloadNow will keep answering False. An ASSERT cannot be used in a function
// that returns a value, so a failed request is recorded and the caller gets the pointer as the
// server left it.
host::ClassObject* classObject(const char* clsid) {
  void* out = nullptr;
  EXPECT_EQ(component::moduleServer().GetClassObject(clsid, host::kClassObjectIid.data(), &out),
            status::Ok);
  return static_cast<host::ClassObject*>(out);
}

TEST(ClassRegistry, RegistersEveryClassByGuidAndProgIdAndTheTypeLibrary) {
  host::ClassRegistry reg;
  auto& server = component::moduleServer();
  // The module path is stored as given; no file has to exist there.
  ASSERT_EQ(server.RegisterServer(&reg, "/opt/tramvel/libTramvel.so"), status::Ok);
  ASSERT_EQ(reg.Classes().size(), 4u);
  // Walks the type library's own class list, so a class added there is checked against its
  // registration without a change to this loop.
  for (const host::ClassInfo* c : component::typeLibrary().classes) {
    const host::ClassRegistration* byGuid = reg.FindClass(c->guid);
    ASSERT_NE(byGuid, nullptr) << c->name;
    EXPECT_EQ(reg.FindClass(c->progId), byGuid);
    EXPECT_EQ(byGuid->name, c->name);
    EXPECT_EQ(byGuid->description, c->description);
    EXPECT_EQ(byGuid->module, "/opt/tramvel/libTramvel.so");
    EXPECT_EQ(byGuid->typeLibrary, kLibid);
    EXPECT_EQ(byGuid->version, "6.2");
    EXPECT_EQ(byGuid->toolboxBitmap.size(), component::toolboxBitmap(c->name).size());
  }
  // The ProgID is written in lower case here, since lookup must ignore case.
  const host::ClassRegistration* frame = reg.FindClass("tramvel.wizardcontrol");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->defaultInterface, "{0E00D156-3520-49F4-A0E3-AD8C8F830813}");
  EXPECT_EQ(frame->defaultSource, "{8D04D20B-2408-4A4C-83B0-1A5AFE0D12A2}");
  EXPECT_EQ(frame->helpContext, 100);
  // The property page has no event interface, so its default source stays empty, unlike that of
  // the wizard above.
  EXPECT_TRUE(reg.FindClass(kPageClsid)->defaultSource.empty());
  EXPECT_EQ(reg.FindClass(kPageClsid)->kind, host::ClassKind::PropertyPage);
  const host::TypeLibraryRegistration* tl = reg.FindTypeLibrary(kLibid);
  ASSERT_NE(tl, nullptr);
  EXPECT_EQ(tl->name, "Tramvel");
  EXPECT_EQ(tl->helpFile, "Tramvel.hlp");
  EXPECT_EQ(tl->locale, 0x409u);
  // Checks both parts of the version in one number: major 6 and minor 2 give 6 * 10 + 2 = 62.
  EXPECT_EQ(tl->majorVersion * 10 + tl->minorVersion, 62);

  // Registering again replaces, never duplicates.
  ASSERT_EQ(server.RegisterServer(&reg, "/elsewhere/libTramvel.so"), status::Ok);
  EXPECT_EQ(reg.Classes().size(), 4u);
  EXPECT_EQ(reg.FindClass(kPaneClsid)->module, "/elsewhere/libTramvel.so");

  EXPECT_EQ(server.UnregisterServer(&reg), status::Ok);
  EXPECT_TRUE(reg.Classes().empty());
  EXPECT_TRUE(reg.TypeLibraries().empty());
  // A second removal finds nothing and says so with False, which is not an error.
  EXPECT_EQ(server.UnregisterServer(&reg), status::False);
  EXPECT_EQ(server.RegisterServer(nullptr, "x"), status::InvalidArgument);
  EXPECT_EQ(server.UnregisterServer(nullptr), status::InvalidArgument);
}

TEST(ClassRegistry, LookupsAndRefusals) {
  host::ClassRegistry reg;
  // A class id without its braces is refused, not completed.
  EXPECT_HOST_ERROR([&] { reg.RegisterClass(entry("7592D32D-7844-443B-9CB5-1F4F3A045968")); }(),
                    errc::InvalidProcedureCall, host::kRuntimeSource);
  host::TypeLibraryRegistration badLibrary;
  badLibrary.libid = "{not-a-guid}";
  EXPECT_HOST_ERROR([&] { reg.RegisterTypeLibrary(badLibrary); }(), errc::InvalidProcedureCall,
                    host::kRuntimeSource);
  reg.RegisterClass(entry("{00000000-0000-0000-0000-000000000001}", "Demo.Thing"));
  // Two classes may claim one ProgID. The later one answers for it, and once that is unregistered
  // the lookup falls back to the earlier class, which was hidden but not lost.
  reg.RegisterClass(entry("{00000000-0000-0000-0000-000000000002}", "Demo.Thing"));
  EXPECT_EQ(reg.FindClass("DEMO.THING")->clsid, "{00000000-0000-0000-0000-000000000002}");
  EXPECT_TRUE(reg.UnregisterClass("{00000000-0000-0000-0000-000000000002}"));
  EXPECT_EQ(reg.FindClass("demo.thing")->clsid, "{00000000-0000-0000-0000-000000000001}");
  EXPECT_EQ(reg.FindClass(""), nullptr);

  // Besides the two empty forms, each text breaks one rule: a last group of 11 digits, a G that is
  // no hex digit, parentheses for braces, and a plus sign for a hyphen.
  for (const char* bad :
       {"", "{}", "{7592D32D-7844-443B-9CB5-1F4F3A04596}", "{7592D32D-7844-443B-9CB5-1F4F3A04596G}",
        "(7592D32D-7844-443B-9CB5-1F4F3A045968)", "{7592D32D+7844-443B-9CB5-1F4F3A045968}"})
    EXPECT_FALSE(host::isGuidText(bad)) << bad;
  EXPECT_TRUE(host::isGuidText("{7592d32d-7844-443b-9cb5-1f4f3a045968}"));
}

TEST(ClassObjects, RefusedRequestsLeaveNothingBehind) {
  auto& server = component::moduleServer();
  // Begins as a non-null value that is never dereferenced, so the check below shows that a refused
  // request sets it to null.
  void* out = reinterpret_cast<void*>(1);
  const std::string iid(host::kClassObjectIid);
  EXPECT_EQ(server.GetClassObject("{00000000-0000-0000-0000-000000000000}", iid.c_str(), &out),
            status::ClassNotAvailable);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(server.GetClassObject(kPaneClsid, "{0E00D156-3520-49F4-A0E3-AD8C8F830813}", &out),
            status::NoInterface);
  // A ProgID is not accepted in place of a class id, even one that the registry would find.
  EXPECT_EQ(server.GetClassObject("Tramvel.WizardPane", iid.c_str(), &out),
            status::InvalidArgument);
  EXPECT_EQ(server.GetClassObject(nullptr, iid.c_str(), &out), status::InvalidArgument);
  EXPECT_EQ(server.GetClassObject(kPaneClsid, nullptr, &out), status::InvalidArgument);
  EXPECT_EQ(server.GetClassObject(kPaneClsid, iid.c_str(), nullptr), status::InvalidArgument);
  // The server is shared by all tests in this process, so a reference left by a refused request
  // would also upset the unload checks of later tests.
  EXPECT_EQ(server.CanUnloadNow(), status::Ok);
}

TEST(ClassObjects, ControlsAreCreatedOnTheCallersFormInItsOrder) {
  auto host = headless::Host::create();
  auto form = host->createForm("frmWizard", false);
  host::ClassObject* co = classObject(kPaneClsid);
  ASSERT_NE(co, nullptr);
  EXPECT_EQ(co->Class().name, "WizardPane");
  // The first two panes take numbered names from the form, WizardPane1 and WizardPane2; the third
  // brings its own.
  auto a = co->CreateInstance(form.get());
  auto b = co->CreateInstance(form.get());
  auto c = co->CreateInstance(form.get(), "Custom");
  EXPECT_EQ(form->Controls()[0]->Name(), "WizardPane1");
  EXPECT_EQ(form->Controls()[1]->Name(), "WizardPane2");
  EXPECT_EQ(form->control("Custom"), c);
  EXPECT_EQ(form->control("WizardPane1"), a);
  // The form refuses a name already in use, so the error carries the headless host's source and
  // not the runtime's.
  EXPECT_HOST_ERROR([&] { co->CreateInstance(form.get(), "Custom"); }(), errc::InvalidProcedureCall,
                    "headless");

  // Creation is the Initialize step: settings are the form's business, as for any control.
  a->Put("PaneIndex", Variant::ofLong(4));
  // Both panes sit on one form, where the index 4 is already taken by the first.
  EXPECT_HOST_ERROR([&] { b->Put("PaneIndex", Variant::ofLong(4)); }(), 380, "WizardPane");

  EXPECT_EQ(component::moduleServer().CanUnloadNow(), status::False);
  co->Release();
  // Dropping these pointers is not enough, because the form has its own references; only clearing
  // it destroys the panes.
  a.reset(), b.reset(), c.reset();
  EXPECT_EQ(component::moduleServer().CanUnloadNow(), status::False) << "the form holds them";
  form->clear();
  EXPECT_EQ(component::moduleServer().CanUnloadNow(), status::Ok);
}

TEST(ClassObjects, AControlWithoutAFormLivesOnAFormOfItsOwn) {
  host::ClassObject* co = classObject(kPaneClsid);
  auto pane = co->CreateInstance(nullptr);
  // The class object may go first: the pane keeps what it needs to work, including a form of its
  // own.
  co->Release();
  pane->Put("Caption", Variant::ofString("Alone"));
  pane->Put("PaneIndex", Variant::ofLong(3));
  EXPECT_EQ(pane->Get("PaneIndex"), Variant::ofLong(3));
  EXPECT_EQ(pane->Get("Caption"), Variant::ofString("Alone"));
  // Only the pane counts as a live instance; the form made for it does not add to the number.
  EXPECT_EQ(component::moduleServer().LiveInstances(), 1u);
  EXPECT_EQ(component::moduleServer().CanUnloadNow(), status::False);
  pane.reset();
  EXPECT_EQ(component::moduleServer().CanUnloadNow(), status::Ok);
}

TEST(ClassObjects, LocksAndReferencesKeepTheLibraryLoaded) {
  auto& server = component::moduleServer();
  host::ClassObject* co = classObject(kPaneClsid);
  EXPECT_EQ(server.CanUnloadNow(), status::False);
  // The lock is taken while the class object is still referenced, so after Release the lock alone
  // holds the library.
  co->LockServer(true);
  co->Release();
  EXPECT_EQ(server.CanUnloadNow(), status::False);
  // LockServer acts on the server's count, so it is called here through a pointer whose reference
  // was already given back. The server keeps its class objects beyond Release, as the next calls
  // rely on.
  co->LockServer(false);
  co->LockServer(false);  // an unmatched unlock does not go below zero
  EXPECT_EQ(server.Locks(), 0);
  EXPECT_EQ(server.CanUnloadNow(), status::Ok);
}

TEST(ClassObjects, APageClassObjectCreatesThePageOnADesignersSite) {
  testing::WizardForm f(testing::Panes{1}, false);
  auto site = std::make_shared<headless::PageSite>(f.host, "ppWizardPane");
  // The site must offer a selection before the page is told of it; SelectionChanged below then
  // reads the chosen pane.
  site->selection.push_back(f.panes[0]);
  host::ClassObject* co = classObject(kPageClsid);
  auto page = co->CreatePage(site);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Class().name, "ppWizardPane");
  EXPECT_EQ(page->Caption(), "General");
  page->SelectionChanged();
  EXPECT_NE(site->widgets().find("txtCaption"), nullptr);
  EXPECT_HOST_ERROR([&] { co->CreatePage(nullptr); }(), errc::ClientSiteNotAvailable,
                    host::kRuntimeSource);
  co->Release();

  host::ClassObject* pane = classObject(kPaneClsid);
  // A control's class object makes no property pages, even when the site is a good one.
  EXPECT_HOST_ERROR([&] { pane->CreatePage(site); }(), errc::InvalidProcedureCall,
                    host::kRuntimeSource);
  pane->Release();
  // Both class objects are released by now, so the page itself is what keeps the library in use.
  EXPECT_EQ(component::moduleServer().CanUnloadNow(), status::False);
  page.reset();
  EXPECT_EQ(component::moduleServer().CanUnloadNow(), status::Ok);
}

TEST(ClassObjects, PropertyPagesHaveStandardMembersUntilTheirFactoryIsPluggedIn) {
  auto& server = component::moduleServer();
  host::ClassObject* co = classObject(kPageClsid);
  // Without a factory, CreateInstance still returns an object that knows its type name and type
  // information, but it has no Caption and no default member.
  auto page = co->CreateInstance(nullptr);
  EXPECT_EQ(page->TypeName(), "ppWizardPane");
  EXPECT_EQ(page->GetTypeInfo().name, "_ppWizardPane");
  EXPECT_HOST_ERROR([&] { page->Get("Caption"); }(), errc::NoSuchMember, host::kRuntimeSource);
  EXPECT_HOST_ERROR([&] { page->Invoke(0, host::InvokeKind::Method, {}); }(), errc::NoSuchMember,
                    host::kRuntimeSource);

  // A recognisable object for the factory to return; the comparison below shows that
  // CreateInstance passes it on unwrapped.
  auto built = std::make_shared<host::FunctionDispatch>(
      [](int32_t, host::InvokeKind, std::span<Variant>) { return Variant::ofString("page"); });
  // The factory captures the object by value and so holds a reference of its own until it is
  // replaced.
  ASSERT_TRUE(server.PlugIn("ppWizardPane", [built](host::FormHost*) { return built; }));
  // PlugIn accepts only property pages: a control class and an unknown name are both turned down.
  EXPECT_FALSE(server.PlugIn("WizardPane", {})) << "controls come from their own class";
  EXPECT_FALSE(server.PlugIn("ppNothing", {}));
  EXPECT_EQ(co->CreateInstance(nullptr), built);
  // A factory may return null, but CreateInstance turns that into an error so that its caller does
  // not receive an empty reference.
  ASSERT_TRUE(server.PlugIn("ppWizardPane", [](host::FormHost*) { return nullptr; }));
  EXPECT_HOST_ERROR([&] { co->CreateInstance(nullptr); }(), errc::ObjectRequired,
                    host::kRuntimeSource);
  // The server outlives this test, so the factory that returns null must not stay plugged in.
  ASSERT_TRUE(server.PlugIn("ppWizardPane", {}));
  co->Release();
  // The first page, made before any factory was plugged in, still counts as an instance and must
  // go before the unload check.
  page.reset();
  built.reset();
  EXPECT_EQ(server.CanUnloadNow(), status::Ok);
}

}  // namespace
}  // namespace tramvel
