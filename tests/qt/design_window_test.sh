#!/usr/bin/env bash
# The design view in a real window on an X server, driven by real key and mouse events:
# a pane drawn with the toolbox, moved with an arrow key, saved with Ctrl+S, then the file read
# back. Usage: design_window_test.sh TRAMVEL OUTDIR (run under xvfb-run; exit 77 without X).
set -euo pipefail
. "$(dirname "$0")/design_session.sh" "$1" "$2"
# The toolbox's third row is WizardPane; a click on the form's empty corner draws one there.
xdotool mousemove --window "$win" 70 100 click 1
sleep 0.3
xdotool mousemove --window "$win" 300 60 click 1
sleep 0.5
xdotool key Right
sleep 0.3
import -window root "$out/design-window.png"
xdotool key ctrl+s
sleep 0.5
kill "$pid"
wait "$pid" 2>/dev/null || true
"$tramvel" play w.form.json --design get:WizardPane3.PaneIndex get:WizardPane3.Left \
  get:WizardPane3.Caption >got.txt
cat got.txt
grep -qx 'WizardPane3.PaneIndex = 3' got.txt
grep -qx 'WizardPane3.Caption = "WizardPane3"' got.txt
left=$(sed -n 's/^WizardPane3.Left = //p' got.txt)
# On the 120-twip grid, one step right of where it was drawn.
[ $((left % 120)) -eq 0 ] && [ "$left" -ge 240 ]
echo "drawn, moved and saved: WizardPane3 at left $left"
