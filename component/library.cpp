// The library's own declarations: attributes, enumerations, the property pages' interfaces
// and classes. The controls' interfaces come from their member tables in frame/ and pane/.

#include "component/library.h"

#include <array>

#include "component/toolbox.h"
#include "frame/wizard_control.h"
#include "headless/headless.h"
#include "pane/wizard_pane.h"

namespace tramvel::component {

namespace {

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
constexpr host::EnumInfo kBackStyles{"TramvelBackStyles",
                                     "{7F805847-A773-4D8A-8BD0-02503E930787}",
                                     "Norbel Tramvel.WizardPane", kBackStylesMembers};

// The property pages' interfaces have no members. They are declared so that the page classes below
// have a dispatch interface to point to.
constexpr host::InterfaceInfo kPpWizardControl{"_ppWizardControl",
                                               "{26D2BDDB-8F23-4CBB-AF01-9436C1181C66}",
                                               "Norbel WizardControl Property Page", {}};
constexpr host::InterfaceInfo kPpWizardPane{"_ppWizardPane",
                                            "{D296A842-1B77-4012-A41A-859C76C5F828}",
                                            "Norbel WizardPane Property Page", {}};

// Pages are 5925 x 3495 twips.
constexpr host::ClassInfo kPpWizardPaneClass{"ppWizardPane",
                                             "Tramvel.ppWizardPane",
                                             "{C8FD3975-4A8E-4F7F-B0BB-14E32A9D61EC}",
                                             host::ClassKind::PropertyPage,
                                             "Norbel WizardPane Property Page",
                                             0,
                                             &kPpWizardPane,
                                             nullptr,
                                             5925,
                                             3495};
// Both page classes leave the events pointer null, unlike the controls, whose events interfaces
// are listed in typeLibrary.
constexpr host::ClassInfo kPpWizardControlClass{"ppWizardControl",
                                                "Tramvel.ppWizardControl",
                                                "{478C25AF-6493-4151-9829-44FA90ACBA0A}",
                                                host::ClassKind::PropertyPage,
                                                "Norbel WizardControl Property Page",
                                                0,
                                                &kPpWizardControl,
                                                nullptr,
                                                5925,
                                                3495};

constexpr std::string_view kStandardTypes[] = {"Colour", "Picture", "Font"};
constexpr std::string_view kRuntimeTypes[] = {"PaletteMode"};
// Each import names a library and the types taken from it; the type names are kept in arrays of
// their own above.
constexpr host::ImportInfo kImports[] = {
    {"HostStandardTypes", "the host's standard types", kStandardTypes},
    {"HostRuntime", "the host runtime's enumerations", kRuntimeTypes},
};

constexpr const host::EnumInfo* kEnums[] = {&kStyles, &kBackStyles};

constexpr uint32_t kLocaleEnglishUS = 0x409;

}  // namespace

// These four hand out the constants themselves, not copies, so a caller may keep the reference or
// compare addresses.
const host::ClassInfo& ppWizardControlClass() { return kPpWizardControlClass; }
const host::ClassInfo& ppWizardPaneClass() { return kPpWizardPaneClass; }
const host::EnumInfo& tramvelStyles() { return kStyles; }
const host::EnumInfo& tramvelBackStyles() { return kBackStyles; }

// Builds the description on the first call and returns the same object from then on. The two
// controls' interfaces are taken from their classInfo(), so a change to their member tables needs
// no second edit here.
const host::TypeLibraryInfo& typeLibrary() {
  const host::ClassInfo& frame = WizardControl::classInfo();
  const host::ClassInfo& pane = WizardPane::classInfo();
  // An entry fills either its first place, with a dispatch interface, or its second, with an
  // events interface, and leaves the other null.
  static const std::array<host::InterfaceEntry, 6> interfaces = {{
      {frame.dispatch, nullptr},
      {pane.dispatch, nullptr},
      {nullptr, frame.events},
      {nullptr, pane.events},
      {&kPpWizardControl, nullptr},
      {&kPpWizardPane, nullptr},
  }};
  // The size must match the list. With a larger number than there are classes the rest would be
  // null pointers, and servedClasses reads the name through each one. The array is static, like
  // the library, so that a view of it stays valid.
  static const std::array<const host::ClassInfo*, 4> classes = {
      &kPpWizardPaneClass, &kPpWizardControlClass, &frame, &pane};
  static const host::TypeLibraryInfo library{
      "Tramvel",        "{6B452718-1C08-464A-909F-E7F04140AC0F}",
      "Norbel Tramvel Controls",
      "Tramvel.hlp",    kLocaleEnglishUS,
      6,                2,
      kImports,         kEnums,
      interfaces,       classes};
  return library;
}

namespace {
// Pairs each class of the library with what is needed to serve it, in the library's order.
std::vector<host::ServedClass> servedClasses() {
  std::vector<host::ServedClass> served;
  for (const host::ClassInfo* c : typeLibrary().classes) {
    // Stays null for the two property pages. The controls are recognised by address, which works
    // because typeLibrary lists the very objects that classInfo() refers to.
    const host::ControlClass* control = nullptr;
    if (c == &WizardControl::classInfo()) control = &WizardControl::controlClass();
    if (c == &WizardPane::classInfo()) control = &WizardPane::controlClass();
    served.push_back({c, control, toolboxBitmap(c->name), {}});
  }
  return served;
}

// The form provider given to the module server. Nothing is kept here, so each call asks for a host
// and a form again.
std::shared_ptr<host::FormHost> ownForm() {
  return headless::Host::create()->createForm("Tramvel", true);
}

// Sets the form provider each time it runs, so it is meant to be reached through moduleServer,
// which runs it once.
host::ModuleServer& makeServer() {
  static host::ModuleServer server(typeLibrary(), servedClasses());
  server.SetFormProvider(&ownForm);
  return server;
}
}  // namespace

host::ModuleServer& moduleServer() {
  // The reference is initialised by the first caller, and the language makes other threads wait
  // for that. No caller of moduleServer therefore gets the server before its form provider is set.
  static host::ModuleServer& server = makeServer();
  return server;
}

}  // namespace tramvel::component
