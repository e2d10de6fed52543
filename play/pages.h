#pragma once
/// The play actions of the property pages: page:, field:, fields, apply, focus and tab.

#include <span>

#include "play/actions.h"

namespace tramvel::play {

/// Error number of an action that needs an open page when none is open (source "play").
inline constexpr int32_t kNoPageOpen = host::errc::ObjectVariableNotSet;

/// The kinds of the page actions.
std::span<const ActionKind> pageActionKinds();
/// Adds them to the action kinds; only the first call adds them.
void registerPageActionKinds();

}  // namespace tramvel::play
