#pragma once
/// The key: action: key:Tab, key:Shift+Tab, key:Up (Down, Left, Right), key:Space, key:Enter,
/// key:Escape and key:Alt+LETTER, pressed on the open property page or else on the form.

#include <span>

#include "play/actions.h"

namespace tramvel::play {

/// The kinds of the key action.
std::span<const ActionKind> keyActionKinds();
/// Adds them to the action kinds; only the first call adds them.
void registerKeyActionKinds();

}  // namespace tramvel::play
