/*
 * Reaches the form files by a relative path instead.
 */
#include "../formfile/form_file.h"  // planted: formfile
#include "tramvel/host/ok.h"

int fixtureRelative() { return fixtureFormFile() + fixtureValues().front(); }
