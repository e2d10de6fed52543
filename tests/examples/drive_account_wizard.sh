#!/bin/sh
# Plays the user of an account wizard under an X server with a window manager, keys only:
# Enter on the first step; Enter on the empty name (Next is disabled: nothing happens); the
# name "root" and Enter (refused: the step stays); then "ada", Enter, and Enter on Finish.
# Passes when the program ends with status 0, having printed that it created "ada".
#   drive_account_wizard.sh PROGRAM [ARG...]    (run it under xvfb-run)
set -u
for tool in xdotool openbox xprop; do
  command -v "$tool" > /dev/null || { echo "skipped: no $tool"; exit 77; }
done
out=$(mktemp)
openbox > /dev/null 2>&1 &
wm=$!
# A desktop's window manager is there before the program starts.
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q window && break
  sleep 0.1
done
# It announces itself a little before it manages new windows.
sleep 1
timeout 30 "$@" > "$out" &
app=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name "New Account" | head -n 1)
status=1
if [ -n "$win" ]; then
  xdotool windowactivate --sync "$win" 2> /dev/null || xdotool windowfocus --sync "$win"
  sleep 0.5
  xdotool key --delay 100 Return Return
  xdotool type --delay 50 root
  xdotool key Return ctrl+a
  xdotool type --delay 50 ada
  xdotool key --delay 300 Return Return
  wait "$app"
  status=$?
else
  echo "the window did not show"
  xwininfo -root -tree | grep -v "has no name" | head -20
  kill "$app"
fi
kill "$wm" 2> /dev/null
cat "$out"
grep -qx "Created the account ada" "$out" && [ "$status" -eq 0 ]
ok=$?
rm -f "$out"
exit $ok
