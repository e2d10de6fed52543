#!/usr/bin/env bash
# Sets up what is missing, builds everything with warnings as errors, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
# The target links for the layer check: CMake answers this query as it configures.
mkdir -p build/.cmake/api/v1/query && touch build/.cmake/api/v1/query/codemodel-v2
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAMVEL_WERROR=ON \
      -DTRAMVEL_BUILD_BENCH=ON > /dev/null
cmake --build build -j "$jobs"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build -j "$jobs" --output-on-failure
