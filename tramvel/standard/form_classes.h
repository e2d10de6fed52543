#pragma once
/// Every class a form may hold, in the order form files and designers list them.

#include <span>

#include "tramvel/host/control.h"

namespace tramvel {

/// WizardControl and WizardPane, then the standard controls.
std::span<const host::ControlClass> formClasses();

}  // namespace tramvel
