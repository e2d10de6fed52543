// Linked to the form files, which this folder may see, but not to their private headers.
#include "tramvel/formfile/form_file.h"

#include "tramvel/formfile/reader_p.h"  // refused by the compiler: private to the form files

int fixturePrivate() { return fixtureFormFile() + fixtureReader(); }
