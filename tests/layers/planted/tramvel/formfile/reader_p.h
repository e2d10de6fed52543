#pragma once
// Private to the form files: not in the reach of what links them.

inline int fixtureReader() { return 2; }
