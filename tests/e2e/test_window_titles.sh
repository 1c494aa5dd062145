#!/usr/bin/env bash
# The window titles as the window manager (openbox) gets them: the main window "Zendrilo" and
# the score editor "Placar", with nothing appended, in both _NET_WM_NAME and WM_NAME.
source "$(dirname "$0")/lib.sh"
need xprop openbox

start_window_manager
trap 'kill $E2E_WM 2>/dev/null' EXIT

# title WINDOW PROPERTY: the property's text, without the quotes xprop adds.
title() { xprop -id "$1" "$2" | sed -n 's/^[^=]*= "\(.*\)"$/\1/p'; }
expect_title() {
  local got
  for property in _NET_WM_NAME WM_NAME; do
    got=$(title "$1" "$property")
    [ "$got" = "$2" ] || fail "$property of the $3 is \"$got\", expected \"$2\""
  done
}

start_program "$1"
expect_title "$E2E_WINDOW" Zendrilo "main window"
click 30 532 # the hot spot Image17: the score editor
# Any window of the program whose title holds "Placar", so that a title with more is told.
editor_window() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null); do
    case $(title "$w" WM_NAME) in *Placar*) editor=$w; return 0 ;; esac
  done
  return 1
}
editor=
wait_for "the score editor to open" editor_window
expect_title "$editor" Placar "score editor"
expect_title "$E2E_WINDOW" Zendrilo "main window"
finish
