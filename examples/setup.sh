#!/bin/sh
# Asks where to install in the sample wizard, then reads its answers. Options after the script's
# name go to tramvel run (--headless --set 'txtFolder.Text="/srv/tramvel"' runs it without a
# window).
answers=$(tramvel run examples/setup.form.json --answers shell "$@") || {
  status=$?
  echo "Setup did not finish ($status)" >&2
  exit "$status"
}
eval "$answers"
echo "Installing Tramvel ($cboSetupType) into $txtFolder"
[ "$chkProgram" = 1 ] || echo "  without the program files"
[ "$chkDocs" = 1 ] && echo "  with the documentation"
[ "$chkExamples" = 1 ] && echo "  with the examples"
exit 0
