#pragma once
/// The About box, frmAbout: the library's title, version line and legal notice.

#include <memory>
#include <string>

#include "tramvel/host/container.h"

namespace tramvel {

/// "Version 6.2          Build 7": ten spaces before "Build".
std::string aboutVersionLine(int32_t major, int32_t minor, int32_t revision);

/// Creates a new About box on the site's host, shows it modally and returns when it is closed.
void showAboutBox(host::Site& site);

}  // namespace tramvel
