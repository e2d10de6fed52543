#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the sample wizard: in a window when there is a
# display, otherwise headless, saving a screenshot of each step under out/. The last line
# says how the wizard ended, Finished or Cancelled; either is a success (exit 0), and any
# other failure keeps its own exit status.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j "$(nproc)" --target tramvel
tramvel=build/cli/tramvel
form=examples/setup.form.json
if [ -n "${DISPLAY:-}" ] && "$tramvel" run --help > /dev/null 2>&1; then
  status=0
  "$tramvel" run "$form" || status=$?
  case $status in
    0) echo "The wizard ended: Finished" ;;
    3) echo "The wizard ended: Cancelled" ;;  # Cancel, or the window closed without Finish
    *) exit "$status" ;;
  esac
  exit 0
fi
mkdir -p out
if "$tramvel" render --help > /dev/null 2>&1; then
  # Each step after the Next clicks that lead to it; what render prints, play prints below.
  actions=()
  for step in 1 2 3 4; do
    "$tramvel" render "$form" -o "out/step$step.png" "${actions[@]}" > /dev/null
    actions+=(next)
  done
  "$tramvel" render "$form" -o out/design.png --design > /dev/null
  echo "Screenshots: out/step1.png ... out/step4.png, out/design.png"
fi
lines=$("$tramvel" play "$form" next next next next)
echo "$lines"
case $lines in
  *".FinishClick()") echo "The wizard ended: Finished" ;;
  *".CancelClick()") echo "The wizard ended: Cancelled" ;;
  *) echo "The wizard did not end" >&2; exit 1 ;;
esac
