/*
 * Supplies a value using standard headers alone, for other fixtures.
 */
#pragma once
#include <stdlib.h>
#include <vector>

inline std::vector<int> fixtureValues() { return {abs(-1)}; }
