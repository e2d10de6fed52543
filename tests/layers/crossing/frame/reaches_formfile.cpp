// A control that reaches the form files: the check must name this line.

#include "tramvel/formfile/form_file.h"
