#pragma once
/// The play actions of steps that wait for a slow check: check:PANE makes the pane's Validate
/// start a check that pends until pass or fail ends it; cancel cancels it.

#include <span>

#include "play/actions.h"

namespace tramvel::play {

/// The kinds of the check actions.
std::span<const ActionKind> checkActionKinds();
/// Adds them to the action kinds; only the first call adds them.
void registerCheckActionKinds();

}  // namespace tramvel::play
