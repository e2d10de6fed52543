#!/usr/bin/env bash
# A check box drawn with the toolbox onto a pane in the design view, by real mouse events on an
# X server, saved with Ctrl+S: the file holds it inside that pane, and playing the file shows it
# on that pane's step. Usage: design_draw_test.sh TRAMVEL OUTDIR (run under xvfb-run; exit 77
# without X).
set -euo pipefail
. "$(dirname "$0")/design_session.sh" "$1" "$2"
# The toolbox's sixth row is CheckBox; the second pane stands in front, over the first.
xdotool mousemove --window "$win" 70 196 click 1
sleep 0.3
xdotool mousemove --window "$win" 540 150 click 1
sleep 0.5
import -window root "$out/design-draw.png"
xdotool key ctrl+s
sleep 0.5
kill "$pid"
wait "$pid" 2>/dev/null || true
python3 - <<'PY'
import json
doc = json.load(open("w.form.json"))
panes = {c["name"]: [k["name"] for k in c.get("controls", [])] for c in doc["controls"]}
assert panes.get("WizardPane2") == ["CheckBox1"], panes
PY
"$tramvel" play w.form.json next dump >played.txt
grep -q '^  CheckBox1 visible=True shown=True ' played.txt || { cat played.txt; exit 1; }
echo "drawn on WizardPane2, saved inside it, shown on its step"
