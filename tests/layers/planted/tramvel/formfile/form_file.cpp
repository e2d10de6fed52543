/*
 * Gives the form-file function a body for the fixtures to link.
 */
#include "tramvel/formfile/form_file.h"

int fixtureFormFile() { return 1; }
