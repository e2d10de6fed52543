#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while (60 s by default, in
# parallel). Seeds come from fuzz/corpus/<target> and fuzz/crashes/<target>, keywords from
# fuzz/<target>.dict when there is one; an input that fails is saved under
# fuzz/crashes/<target>/ so that the replay test keeps running it, and the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTRAMVEL_BUILD_FUZZ=ON -DTRAMVEL_BUILD_TESTS=OFF -DTRAMVEL_WITH_QT=OFF \
  -DTRAMVEL_SANITIZE=address,undefined > /dev/null
cmake --build build-fuzz -j "$(nproc)" --target tramvel_fuzz > build-fuzz/build.log 2>&1 || { cat build-fuzz/build.log; exit 1; }
pids=()
names=()
for exe in build-fuzz/fuzz/fuzz_*; do
  name=${exe##*/fuzz_}
  mkdir -p "fuzz/crashes/$name" "build-fuzz/corpus/$name"
  # Inputs that once failed are seeds too.
  cp -n "fuzz/corpus/$name"/* "fuzz/crashes/$name"/* "build-fuzz/corpus/$name/" 2>/dev/null || true
  dict=()
  [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${dict[@]}" \
    -artifact_prefix="fuzz/crashes/$name/" "build-fuzz/corpus/$name" \
    > "build-fuzz/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done
status=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${names[$i]}: $(grep -E 'stat::number_of_executed_units' "build-fuzz/${names[$i]}.log" | awk '{print $2}') runs, no failure"
  else
    echo "fuzz ${names[$i]}: FAILED"; tail -n 40 "build-fuzz/${names[$i]}.log"; status=1
  fi
done
exit $status
