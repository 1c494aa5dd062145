#!/usr/bin/env bash
# The real program's command line: --help, --version and every refused argument are answered
# on the terminal with their exit code and no window, with or without a display; --audience=N
# with no screen N names N in a warning and opens the audience screen on the default screen.
# The editor's --help, --version and wrong options too, without a display.
source "$(dirname "$0")/lib.sh"
need xdotool timeout
exe=$1
copy_folder "$exe"
mkdir -p "$E2E_WORK/contest"
printf 'not a folder\n' >"$E2E_WORK/file.txt"
# A folder named in Latin-1, "café" as another system wrote it: its name is no UTF-8.
mkdir "$E2E_WORK/$(printf 'caf\351')"

# row NAME | ARGUMENTS | EXIT | STREAM | TEXT: the program ends by itself within 20 s with EXIT and
# shows TEXT (a fixed string) on STREAM, and nothing on the other.
rows=(
  "help|--help|0|out|Usage: zendrilo [options] [FOLDER]"
  "short help|-h|0|out|--audience"
  "version|--version|0|out|zendrilo 1.0.0"
  "unknown option|--bogus|2|err|zendrilo: Unknown option 'bogus'."
  "stray option before a folder|-q contest|2|err|Unknown option 'q'."
  "two folders|contest .|2|err|zendrilo: one contest folder only, but 2 were given"
  "missing folder|nowhere|2|err|zendrilo: the contest folder \"nowhere\" cannot be read: No such file or directory"
  "a file instead of a folder|file.txt|2|err|zendrilo: the contest folder \"file.txt\" cannot be read: Not a directory"
  "a folder's name not UTF-8|$(printf 'caf\351')|2|err|zendrilo: the contest folder \"caf\\xE9\" cannot be read: the folder's name is not valid UTF-8; rename it"
)
for display in "$DISPLAY" ""; do
  for row in "${rows[@]}"; do
    IFS='|' read -r name arguments code stream text <<<"$row"
    E2E_NAME="test_command_line ($name${display:+, with a display})"
    # shellcheck disable=SC2086
    (cd "$E2E_WORK" && DISPLAY=$display timeout 20 ./zendrilo $arguments) >"$E2E_WORK/out" 2>"$E2E_WORK/err"
    got=$?
    [ "$got" != 124 ] || fail "still running after 20 s (a window?)"
    [ "$got" = "$code" ] || fail "ended with $got, expected $code: $(cat "$E2E_WORK/err")"
    other=err
    [ "$stream" = err ] && other=out
    grep -qF -- "$text" "$E2E_WORK/$stream" || fail "std$stream does not show \"$text\": $(cat "$E2E_WORK/$stream")"
    [ ! -s "$E2E_WORK/$other" ] || fail "std$other shows $(cat "$E2E_WORK/$other")"
  done
done

# The editor's command line, the same way, without a display at all: answered before any
# window would need one.
editor_rows=(
  "editor help|--help|0|out|Usage: zendrilo-editor [options] [FOLDER]"
  "editor version|--version|0|out|zendrilo-editor 1.0.0"
  "editor unknown option|--bogus|2|err|zendrilo-editor: Unknown option 'bogus'."
  "editor two folders|contest .|2|err|zendrilo-editor: one contest folder only, but 2 were given"
)
editor="$(cd "$(dirname "$exe")" && pwd)/zendrilo-editor"
for row in "${editor_rows[@]}"; do
  IFS='|' read -r name arguments code stream text <<<"$row"
  E2E_NAME="test_command_line ($name, no display)"
  # shellcheck disable=SC2086
  (cd "$E2E_WORK" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$editor" $arguments) \
    >"$E2E_WORK/out" 2>"$E2E_WORK/err"
  got=$?
  [ "$got" != 124 ] || fail "still running after 20 s (a window?)"
  [ "$got" = "$code" ] || fail "ended with $got, expected $code: $(cat "$E2E_WORK/err")"
  other=err
  [ "$stream" = err ] && other=out
  grep -qF -- "$text" "$E2E_WORK/$stream" || fail "std$stream does not show \"$text\": $(cat "$E2E_WORK/$stream")"
  [ ! -s "$E2E_WORK/$other" ] || fail "std$other shows $(cat "$E2E_WORK/$other")"
done

# --choose-folder (the desktop entry's action): the folder dialog; cancelled, the program ends
# without a window; a folder chosen, the program opens on it and reads its banks.
E2E_NAME="test_command_line (--choose-folder)"
need strace
for f in bqfase1.txt bqfase2.txt bqfase3.txt bqfase4.txt; do cp "$E2E_WORK/$f" "$E2E_WORK/contest/"; done
dialog() { xdotool search --onlyvisible --pid "$E2E_PID" --name '.' 2>/dev/null | head -1; }
dialog() { xdotool search --onlyvisible --pid "$E2E_PID" --name '.' 2>/dev/null | head -1; }
for answer in cancel choose; do
  trace=$E2E_SHOTS/choose-$answer.log
  if [ "$answer" = cancel ]; then
    ( cd "$E2E_WORK" && exec ./zendrilo --choose-folder ) >"$E2E_WORK/program.log" 2>&1 &
    E2E_PID=$!
  else
    # Traced with its threads (-f). With no session bus named, libdbus would start one for the
    # display (dbus-launch, which holds the X server while it looks), under the tracer: a bus
    # that is not there is named instead.
    ( cd "$E2E_WORK" && DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_WORK/no-bus ASAN_OPTIONS=detect_leaks=0 \
      exec strace -qq -f -e trace=openat -o "$trace" ./zendrilo --choose-folder ) \
      >"$E2E_WORK/program.log" 2>&1 &
    tracer=$!
    wait_for "the program under strace" eval 'E2E_PID=$(pgrep -P "$tracer" -x zendrilo); [ -n "$E2E_PID" ]'
  fi
  wait_for "the folder dialog" eval '[ -n "$(dialog)" ]'
  [ "$(xdotool getwindowname "$(dialog)")" != Zendrilo ] || fail "the window opened before a folder was chosen"
  timeout 5 xdotool windowfocus --sync "$(dialog)" # --sync alone may wait for ever
  if [ "$answer" = cancel ]; then
    xdotool key Escape
    wait_for "the program to end" eval '! kill -0 "$E2E_PID" 2>/dev/null'
    wait "$E2E_PID"
    status=$?
    E2E_PID=
    [ "$status" = 0 ] || fail "ended with $status after the dialog was cancelled: $(cat "$E2E_WORK/program.log")"
  else
    chooser=$(dialog)
    xdotool type --delay 30 "$E2E_WORK/contest"
    xdotool key Return
    # The dialog goes first: its title is the program's too, and a window on its way out is no
    # window to take a screenshot of.
    wait_for "the folder dialog to close" eval \
      '! xdotool search --onlyvisible --pid "$E2E_PID" --name . 2>/dev/null | grep -qx "$chooser"'
    wait_for_window
    read_from() { grep -E "open(at)?\(.*\"$1\", O_RDONLY" "$trace" | grep -vq ' = -1'; }
    wait_for "the chosen folder's banks to be read" read_from "$E2E_WORK/contest/bqfase1.txt"
    ! grep -qF "\"$E2E_WORK/bqfase1.txt\"" "$trace" || fail "the program's own bank was read"
    # The window stays once the dialog is gone: the menu after a click on the intro.
    click $(at_page 400 200)
    shot_when menu on_menu menu
    stop_program
    kill "$tracer" 2>/dev/null
  fi
done

# A screen that is not there: named, and the audience screen opens all the same.
E2E_NAME="test_command_line (--audience=7)"
( cd "$E2E_WORK" && exec ./zendrilo --audience=7 ) >"$E2E_WORK/program.log" 2>&1 &
E2E_PID=$!
wait_for "both windows" both_windows
grep -qF 'Zendrilo: there is no screen 7 (one screen, 0); the audience screen opens' "$E2E_WORK/program.log" ||
  fail "no warning naming screen 7: $(cat "$E2E_WORK/program.log")"
finish
