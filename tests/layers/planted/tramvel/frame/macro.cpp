/*
 * Includes the form files through a macro that hides the path.
 */
#include "tramvel/host/ok.h"
#define FIXTURE_FORM_FILE "tramvel/formfile/form_file.h"
#include FIXTURE_FORM_FILE  // planted: formfile

int fixtureMacro() { return fixtureFormFile(); }
