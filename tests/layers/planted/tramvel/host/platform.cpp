/*
 * Calls getpid(), which ties this host file to the platform.
 */
#include <unistd.h>  // planted: platform
#include "tramvel/host/ok.h"

int fixtureHost() { return static_cast<int>(getpid()) + fixtureValues().front(); }
