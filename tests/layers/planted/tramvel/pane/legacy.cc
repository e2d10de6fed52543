/*
 * Calls dlopen() from a platform header in a .cc source.
 */
#include <dlfcn.h> // planted: platform
#include "tramvel/pane/legacy.hpp"

int fixtureLegacyOpen() { return fixtureLegacy() + (dlopen(nullptr, RTLD_LAZY) != nullptr); }
