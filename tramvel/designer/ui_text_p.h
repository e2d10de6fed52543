//
//  W A R N I N G
//  -------------
//
// This file is not part of the Tramvel API. It is an implementation detail of its folder and
// may change from version to version without notice, or even be removed.
//
// We mean it.
//

#pragma once
// The design view's own texts in the user's language (internal to the designer).

#include <QString>

#include <string_view>

#include "tramvel/i18n/library.h"

namespace tramvel::qt {

/// A text of the design view's own, in the user's language (as `tramvel design --locale` or
/// the environment chose it); the English text where no catalog has it.
inline QString uiText(std::string_view text) { return QString::fromStdString(i18n::tr(text)); }

}  // namespace tramvel::qt
