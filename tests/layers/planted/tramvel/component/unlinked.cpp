// Linked to the host contract only: its headers are found, the form files' are not.
#include "tramvel/host/ok.h"

#include "tramvel/formfile/form_file.h"  // planted: formfile, refused by the compiler

int fixtureUnlinked() { return fixtureFormFile() + fixtureValues().front(); }
