// The library's own declarations: attributes and enumerations. The classes and their
// interfaces come from their own tables in frame/, pane/ and pages/.

#include "tramvel/component/library.h"

#include <array>

#include "tramvel/component/toolbox.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/headless/headless.h"
#include "tramvel/pages/pp_wizard_control.h"
#include "tramvel/pages/pp_wizard_pane.h"
#include "tramvel/pages/property_pages.h"
#include "tramvel/pane/wizard_pane.h"

namespace tramvel::component {

namespace {

// Builds the description of the type library from constant tables and the class information of two
// controls and their two property pages, then sets up the one module server that offers them.
// typeLibrary() assembles the description on its first call and returns the same object
// afterwards. servedClasses() walks its class list and adds to each class what is needed to serve
// it, and makeServer() joins both with a source of forms. Callers reach the result through
// moduleServer(), so nothing is built before it is first asked for.
constexpr host::EnumMember kStylesMembers[] = {
    {"tvWithPicture", 0, "tvWithPicture"},
    {"tvNoPicture", 1, "tvNoPicture"},
};
constexpr host::EnumMember kBackStylesMembers[] = {
    {"tvTransparent", 0, "tvTransparent"},
    {"tvOpaque", 1, "tvOpaque"},
};
constexpr host::EnumInfo kStyles{"TramvelStyles", "{AFD1628E-E323-4D85-9216-FD843E6EC749}",
                                 "Norbel Tramvel.WizardPane", kStylesMembers};
constexpr host::EnumInfo kBackStyles{"TramvelBackStyles", "{7F805847-A773-4D8A-8BD0-02503E930787}",
                                     "Norbel Tramvel.WizardPane", kBackStylesMembers};

constexpr std::string_view kStandardTypes[] = {"Colour", "Picture", "Font"};
constexpr std::string_view kRuntimeTypes[] = {"PaletteMode"};
constexpr host::ImportInfo kImports[] = {
    {"HostStandardTypes", "the host's standard types", kStandardTypes},
    {"HostRuntime", "the host runtime's enumerations", kRuntimeTypes},
};

// An enumeration reaches the type library only through this list. Its entries are addresses of the
// same objects that the accessors below return.
constexpr const host::EnumInfo* kEnums[] = {&kStyles, &kBackStyles};

constexpr uint32_t kLocaleEnglishUS = 0x409;

}  // namespace

const host::EnumInfo& tramvelStyles() { return kStyles; }
const host::EnumInfo& tramvelBackStyles() { return kBackStyles; }

const host::TypeLibraryInfo& typeLibrary() {
  const host::ClassInfo& frame = WizardControl::classInfo();
  const host::ClassInfo& pane = WizardPane::classInfo();
  const host::ClassInfo& framePage = ppWizardControl::classInfo();
  const host::ClassInfo& panePage = ppWizardPane::classInfo();
  // Each entry fills one of its two places, dispatch or events, and leaves the other null. Like
  // the class list, the array is static so that it lives as long as the library description built
  // from it.
  static const std::array<host::InterfaceEntry, 6> interfaces = {{
      {frame.dispatch, nullptr},
      {pane.dispatch, nullptr},
      {nullptr, frame.events},
      {nullptr, pane.events},
      {framePage.dispatch, nullptr},
      {panePage.dispatch, nullptr},
  }};
  static const std::array<const host::ClassInfo*, 4> classes = {&panePage, &framePage, &frame,
                                                                &pane};
  static const host::TypeLibraryInfo library{"Tramvel",
                                             "{6B452718-1C08-464A-909F-E7F04140AC0F}",
                                             "Norbel Tramvel Controls",
                                             "Tramvel.hlp",
                                             kLocaleEnglishUS,
                                             6,
                                             2,
                                             kImports,
                                             kEnums,
                                             interfaces,
                                             classes};
  return library;
}

namespace {
std::vector<host::ServedClass> servedClasses() {
  std::vector<host::ServedClass> served;
  for (const host::ClassInfo* c : typeLibrary().classes) {
    const host::ControlClass* control = nullptr;
    // Classes are told apart by address, not by name, which holds only while classInfo() returns
    // the same object on each call. The two property pages match neither test and keep a null
    // control.
    if (c == &WizardControl::classInfo()) control = &WizardControl::controlClass();
    if (c == &WizardPane::classInfo()) control = &WizardPane::controlClass();
    served.push_back({c, control, findPageClass(c->name), toolboxBitmap(c->name), {}});
  }
  return served;
}

// Calls create() anew on each run and keeps neither host nor form here; the caller gets the form
// as a shared_ptr.
std::shared_ptr<host::FormHost> ownForm() {
  return headless::Host::create()->createForm("Tramvel", true);
}

// The server is constructed once, but the form provider is set on every call. Both constructor
// arguments lead to typeLibrary(), whose static makes the order of their evaluation irrelevant.
host::ModuleServer& makeServer() {
  static host::ModuleServer server(typeLibrary(), servedClasses());
  server.SetFormProvider(&ownForm);
  return server;
}
}  // namespace

host::ModuleServer& moduleServer() {
  // The static reference limits makeServer() to the first call, so a form provider set later on
  // the returned server is not overwritten by the next call.
  static host::ModuleServer& server = makeServer();
  return server;
}

}  // namespace tramvel::component
