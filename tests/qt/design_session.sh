# Sourced by the design view's window tests: checks for X, makes a scratch form of two panes,
# opens it in `tramvel design` and waits for its window. Sets tramvel, out, work, pid and win.
# Usage: . design_session.sh TRAMVEL OUTDIR
tramvel=$1
out=$2
[ -n "${DISPLAY:-}" ] && command -v xdotool >/dev/null && command -v import >/dev/null || exit 77
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
"$tramvel" new w.form.json --panes 2
QT_QPA_PLATFORM=xcb "$tramvel" design w.form.json &
pid=$!
win=$(xdotool search --sync --name 'design\] - w.form.json' | head -1)
sleep 1
