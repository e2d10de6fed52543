#pragma once
/// The Tramvel library as the host runtime sees it: its type library (attributes,
/// enumerations, interfaces and classes, from the classes' own member tables) and the server
/// behind the library file's entry points.

#include "tramvel/host/automation.h"
#include "tramvel/host/registry.h"
#include "tramvel/host/typelib.h"

namespace tramvel::component {

/// The type library: `Tramvel` 6.2, its enumerations, the six interfaces and four classes.
const host::TypeLibraryInfo& typeLibrary();

/// The enumerations of the library.
const host::EnumInfo& tramvelStyles();
const host::EnumInfo& tramvelBackStyles();

/// The server of the four classes. A control created without a form is put on a run-time
/// form of the headless host of its own; a page class object also creates the page itself
/// on a designer's page site (ClassObject::CreatePage).
host::ModuleServer& moduleServer();

}  // namespace tramvel::component
