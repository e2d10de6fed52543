#!/usr/bin/env bash
# Runs the command lines of a document's examples and compares what each prints with the lines
# shown under it, so that the README and the guide say what the built command does.
#
#   check_examples.sh DOCUMENT BIN_DIR EXAMPLES_DIR SCRATCH
#
# An example is an indented block (four spaces) outside fenced code, or a ```console block;
# each of its lines that
# starts with "$ " is a command (a trailing "\" continues it), and the lines after it, up to
# the next command, are its output, where "..." stands for any number of lines. The commands
# run in order, by the shell, in one scratch folder that links the examples folder; those that
# open a window (run without --headless, design) are left out.
set -uo pipefail
doc=$1 bin=$(cd "$2" && pwd) examples=$(cd "$3" && pwd) scratch=$4
rm -rf "$scratch" && mkdir -p "$scratch/xdg" && chmod 700 "$scratch/xdg" || exit 1
ln -s "$examples" "$scratch/examples"
export PATH="$bin:$PATH" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$scratch/xdg"
failures=0 checked=0

# Whether the lines of $actual match the lines of $expected, "..." matching any lines.
matches() {
  local -a e a
  mapfile -t e <<< "$1"
  mapfile -t a <<< "$2"
  [ -z "$1" ] && e=()
  [ -z "$2" ] && a=()
  local i=0 j=0
  while ((i < ${#e[@]})); do
    if [ "${e[i]}" = "..." ]; then
      ((i + 1 == ${#e[@]})) && return 0
      while ((j < ${#a[@]})) && [ "${a[j]}" != "${e[i + 1]}" ]; do ((j++)); done
      ((j < ${#a[@]})) || return 1
      ((i++))
    else
      ((j < ${#a[@]})) && [ "${a[j]}" = "${e[i]}" ] || return 1
      ((i++, j++))
    fi
  done
  ((j == ${#a[@]}))
}

check() {
  local command=$1 expected=$2 line=$3
  [ -n "$command" ] || return 0
  case $command in
    "tramvel run "*--headless*) ;;
    "tramvel run "* | "tramvel design "*) return 0 ;;
  esac
  ((checked++))
  local actual
  actual=$(cd "$scratch" && bash -c "$command" 2>&1)
  if ! matches "$expected" "$actual"; then
    ((failures++))
    printf '%s:%s: $ %s\n--- shown:\n%s\n--- printed:\n%s\n\n' "$doc" "$line" "$command" \
      "$expected" "$actual"
  fi
}

fenced=0 console=0 inblock=0 previous="" command="" expected="" at=0 n=0 continued=0
while IFS= read -r text || [ -n "$text" ]; do
  ((n++))
  if [[ $text == '```'* ]]; then
    ((fenced = !fenced))
    if ((fenced)) && [[ $text == '```console' ]]; then
      console=1
      continue
    elif ((!fenced && console)); then
      console=0
      check "$command" "$expected" "$at"
      command="" expected="" previous=""
      continue
    fi
  fi
  if ((console)) || { ((!fenced)) && [[ $text == "    "* ]] && { ((inblock)) || [ -z "$previous" ]; }; }; then
    inblock=1
    body=${text:4}
    ((console)) && body=$text
    if ((continued)); then
      command+=$'\n'$body
      [[ $body == *'\' ]] || continued=0
    elif [[ $body == '$ '* ]]; then
      check "$command" "$expected" "$at"
      command=${body:2} expected="" at=$n
      [[ $body == *'\' ]] && continued=1
    elif [ -n "$command" ]; then
      expected+=${expected:+$'\n'}$body
    fi
  elif [ -n "$text" ]; then
    inblock=0
    check "$command" "$expected" "$at"
    command="" expected=""
  fi
  previous=$text
done < "$doc"
check "$command" "$expected" "$at"

echo "$doc: $checked commands, $failures printed otherwise than shown"
((failures == 0))
