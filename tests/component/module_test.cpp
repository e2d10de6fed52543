// The component library file as a host loads it: dlopen, the four entry points, a pane made
// by its class object on the host's form and used by dispatch, and the file's exports.
// This binary does not link the controls: whatever runs of them comes from the file.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdio>
#include <set>
#include <string>

#include "tests/support/host_error.h"
#include "tramvel/component/tramvel_module.h"
#include "tramvel/headless/headless.h"
#include "tramvel/host/registry.h"

namespace tramvel {
namespace {

using host::Variant;
namespace errc = host::errc;

constexpr const char* kPaneClsid = "{7592D32D-7844-443B-9CB5-1F4F3A045968}";

// Loads the library file anew for each test and looks up its entry points by name. Objects
// obtained from the library run code inside it, so a test must let go of them before TearDown
// closes the handle.
class LoadedModule : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW makes an unresolved symbol fail here and not at a later call. RTLD_LOCAL keeps the
    // library's symbols out of global lookup, so the tests reach it through dlsym.
    handle = dlopen(TRAMVEL_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    registerServer = reinterpret_cast<TramvelRegisterServerFn>(dlsym(handle, "DllRegisterServer"));
    unregisterServer =
        reinterpret_cast<TramvelUnregisterServerFn>(dlsym(handle, "DllUnregisterServer"));
    getClassObject = reinterpret_cast<TramvelGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
    canUnloadNow = reinterpret_cast<TramvelCanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
    ASSERT_TRUE(registerServer && unregisterServer && getClassObject && canUnloadNow);
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp has failed, so the handle may still be null.
    if (handle) dlclose(handle);
  }

  void* handle = nullptr;
  TramvelRegisterServerFn registerServer = nullptr;
  TramvelUnregisterServerFn unregisterServer = nullptr;
  TramvelGetClassObjectFn getClassObject = nullptr;
  TramvelCanUnloadNowFn canUnloadNow = nullptr;
};

TEST_F(LoadedModule, RegistersAndUnregistersItsClassesAndTypeLibrary) {
  host::ClassRegistry registry;
  ASSERT_EQ(registerServer(&registry), TRAMVEL_OK);
  char path[PATH_MAX];
  // The library registers its resolved absolute path, so the build's path must be resolved the
  // same way before comparing.
  ASSERT_NE(realpath(TRAMVEL_MODULE_FILE, path), nullptr);
  for (const char* progId : {"Tramvel.ppWizardPane", "Tramvel.ppWizardControl",
                             "Tramvel.WizardControl", "Tramvel.WizardPane"}) {
    const host::ClassRegistration* c = registry.FindClass(progId);
    ASSERT_NE(c, nullptr) << progId;
    EXPECT_EQ(c->module, path);
    // Comparing pointers shows that the class id and the ProgID lead to one and the same entry.
    EXPECT_EQ(registry.FindClass(c->clsid), c);
  }
  EXPECT_EQ(registry.FindClass("Tramvel.WizardPane")->toolboxBitmap.size(), 238u);
  EXPECT_NE(registry.FindTypeLibrary("{6B452718-1C08-464A-909F-E7F04140AC0F}"), nullptr);
  EXPECT_EQ(unregisterServer(&registry), TRAMVEL_OK);
  EXPECT_TRUE(registry.Classes().empty());
  EXPECT_TRUE(registry.TypeLibraries().empty());
  // With nothing left to remove the answer is TRAMVEL_FALSE, which is distinct from the error for
  // a null registry.
  EXPECT_EQ(unregisterServer(&registry), TRAMVEL_FALSE);
  EXPECT_EQ(registerServer(nullptr), TRAMVEL_E_INVALIDARG);
}

TEST_F(LoadedModule, RefusesBadClassObjectRequests) {
  // Starts out non-null, pointing at itself, so the null check below proves that a failed request
  // clears it.
  void* out = &out;
  EXPECT_EQ(
      getClassObject("{00000000-0000-0000-0000-000000000000}", TRAMVEL_IID_CLASS_OBJECT, &out),
      TRAMVEL_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  // A well-formed GUID that names no supported interface gives E_NOINTERFACE, while text that is
  // not a GUID, as in the next call, is an invalid argument.
  EXPECT_EQ(getClassObject(kPaneClsid, kPaneClsid, &out), TRAMVEL_E_NOINTERFACE);
  EXPECT_EQ(getClassObject("WizardPane", TRAMVEL_IID_CLASS_OBJECT, &out), TRAMVEL_E_INVALIDARG);
  EXPECT_EQ(getClassObject(nullptr, TRAMVEL_IID_CLASS_OBJECT, &out), TRAMVEL_E_INVALIDARG);
  EXPECT_EQ(getClassObject(kPaneClsid, TRAMVEL_IID_CLASS_OBJECT, nullptr), TRAMVEL_E_INVALIDARG);
  EXPECT_EQ(canUnloadNow(), TRAMVEL_OK);
}

TEST_F(LoadedModule, CreatesAWizardPaneOnTheHostsFormAndServesItByDispatch) {
  void* out = nullptr;
  ASSERT_EQ(getClassObject(kPaneClsid, TRAMVEL_IID_CLASS_OBJECT, &out), TRAMVEL_OK);
  auto* co = static_cast<host::ClassObject*>(out);
  EXPECT_EQ(co->Class().name, "WizardPane");
  // The class object alone, before any instance exists, already keeps the library in use.
  EXPECT_EQ(canUnloadNow(), TRAMVEL_FALSE);
  {
    auto hostApp = headless::Host::create();
    auto form = hostApp->createForm("frmWizard", true);
    auto first = co->CreateInstance(form.get());
    auto second = co->CreateInstance(form.get());
    ASSERT_TRUE(first && second);
    // No names were passed, so the form numbers the panes by class in order of creation, and the
    // second becomes WizardPane2.
    EXPECT_EQ(form->Controls()[1]->Name(), "WizardPane2");
    EXPECT_EQ(form->Controls()[1]->TypeName(), "WizardPane");

    first->Put("PaneIndex", Variant::ofLong(5));
    EXPECT_EQ(first->Get("PaneIndex"), Variant::ofLong(5));
    // The host's late-bound access reaches the pane the file made.
    EXPECT_EQ(form->extender("WizardPane1")->GetProperty("paneindex"), Variant::ofLong(5));
    first->Put("Caption", Variant::ofString("Welcome"));
    EXPECT_EQ(first->Get("caption"), Variant::ofString("Welcome"));

    // Two panes on one form cannot share an index: 5 belongs to the first, so the second is
    // refused with error 380, raised by the pane itself and not by the runtime.
    EXPECT_HOST_ERROR([&] { second->Put("PaneIndex", Variant::ofLong(5)); }(), 380, "WizardPane");
    EXPECT_HOST_ERROR([&] { first->Put("PaneIndex", Variant::ofString("five")); }(),
                      errc::TypeMismatch, host::kRuntimeSource);
    EXPECT_HOST_ERROR([&] { first->Get("NoSuchThing"); }(), errc::NoSuchMember,
                      host::kRuntimeSource);
    // A property assignment takes one value here, so two arguments are refused before anything is
    // stored; the index read afterwards is still 5.
    Variant two[2] = {Variant::ofLong(1), Variant::ofLong(2)};
    EXPECT_HOST_ERROR([&] { first->Invoke(0x68030007, host::InvokeKind::PropertyLet, two); }(),
                      errc::WrongArguments, host::kRuntimeSource);
    EXPECT_EQ(first->Get("PaneIndex"), Variant::ofLong(5));

    // References are dropped in stages. After the class object goes, the panes still count, and
    // they are held both by the local pointers and by the form, so both must let go before the
    // library reports that it can unload.
    co->Release();
    EXPECT_EQ(canUnloadNow(), TRAMVEL_FALSE) << "the form still holds two panes";
    first.reset();
    second.reset();
    form->clear();
  }
  EXPECT_EQ(canUnloadNow(), TRAMVEL_OK);
}

// With no form passed, the returned reference is all that keeps the pane alive. It works after its
// class object is released, and resetting it is enough to make the library unloadable.
TEST_F(LoadedModule, APaneWithoutAFormLivesAsLongAsItsReference) {
  void* out = nullptr;
  ASSERT_EQ(getClassObject(kPaneClsid, TRAMVEL_IID_CLASS_OBJECT, &out), TRAMVEL_OK);
  auto* co = static_cast<host::ClassObject*>(out);
  auto pane = co->CreateInstance(nullptr);
  co->Release();
  pane->Put("PaneIndex", Variant::ofLong(8));
  EXPECT_EQ(pane->Get("PaneIndex"), Variant::ofLong(8));
  EXPECT_EQ(canUnloadNow(), TRAMVEL_FALSE);
  pane.reset();
  EXPECT_EQ(canUnloadNow(), TRAMVEL_OK);
}

TEST(ModuleExports, OnlyTheFourEntryPoints) {
  std::string nm = TRAMVEL_NM;
  if (nm.empty()) GTEST_SKIP() << "no nm";
  // The -D option lists the dynamic symbols, and --defined-only leaves out those the library
  // merely imports. The quotes keep a path with spaces in one piece for the shell.
  FILE* p = popen((nm + " -D --defined-only '" TRAMVEL_MODULE_FILE "' 2>/dev/null").c_str(), "r");
  if (!p) GTEST_SKIP() << "nm cannot run";
  std::set<std::string> symbols;
  char line[1024];
  while (fgets(line, sizeof line, p)) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    // The name is the last field of a line, so "0000000000001139 T DllCanUnloadNow" yields
    // DllCanUnloadNow; a line without a space is taken whole.
    auto space = s.rfind(' ');
    symbols.insert(space == std::string::npos ? s : s.substr(space + 1));
  }
  // A failing nm skips the test only if it printed nothing; any symbols it did print are still
  // compared.
  if (pclose(p) != 0 && symbols.empty()) GTEST_SKIP() << "nm failed";
  EXPECT_EQ(symbols, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject",
                                            "DllRegisterServer", "DllUnregisterServer"}));
}

}  // namespace
}  // namespace tramvel
