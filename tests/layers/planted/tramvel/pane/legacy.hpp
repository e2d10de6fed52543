/*
 * Passes the form-file include on to whoever includes this header.
 */
#pragma once
#include "tramvel/formfile/form_file.h" // planted: formfile

inline int fixtureLegacy() { return fixtureFormFile(); }
