#!/usr/bin/env bash
# Builds the program and starts it: with the sample contest beside it, or on the contest folder
# given (scripts/run.sh ~/my-contest). Only what it starts is built (the program and its sound
# module: the editor and the checker would add a third to the first build), with as many jobs as
# the machine has cores; scripts/test.sh builds the rest. One line per step; a step that fails
# shows its output.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/default
log=$build/run.log

# Before anything is built: there must be a display to open the window on.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display to open the window on (DISPLAY is not set)." >&2
  exit 1
fi
# The command line is read before the build too: a folder that is not there is said now.
for argument in "$@"; do
  case $argument in
    -*) ;;
    *) [ -d "$argument" ] || { echo "run.sh: the contest folder \"$argument\" is not a folder." >&2; exit 2; } ;;
  esac
done

step() { # step MESSAGE COMMAND...: one line, the command's output kept in $log
  echo "run.sh: $1"
  mkdir -p "$build"
  if ! "${@:2}" >"$log" 2>&1; then
    cat "$log" >&2
    echo "run.sh: failed: $1" >&2
    exit 1
  fi
}
step "checking the packages the build needs" scripts/install-deps.sh
step "configuring $build" cmake --preset default
jobs=$(nproc)
step "building the program and its sound module with $jobs jobs (the first build takes a few minutes)" \
  cmake --build --preset default -j "$jobs" --target zendrilo zendrilo_sound
echo "run.sh: starting $build/zendrilo $*"
exec "$build/zendrilo" "$@"
