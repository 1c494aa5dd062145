#!/usr/bin/env bash
# End-to-end harness: the real program in the X server of $DISPLAY, driven with xdotool at
# window coordinates and checked by the pixels of screenshots.
#
#   source "$(dirname "$0")/lib.sh"
#   start_program "$1"              # the executable; its sample contest beside it
#   click 120 80; double_click 760 535; type_text "A"
#   shot_when menu on_menu menu     # screenshots until the menu shows
#   expect_pixel menu 10 10 FFFFFF 30
#
# Nothing waits a fixed time for the program: the X server hands it the clicks and keys in the
# order they were sent, and a check of what it shows screenshots it until the state it needs is
# there (shot_when), or waits for another condition (wait_for), for up to $E2E_WAIT seconds.
#
# Folders: $E2E_WORK (the copy the program runs from; put bank files there before
# start_program to play another contest) and $E2E_SHOTS (screenshots, kept on failure).
set -uo pipefail

E2E_NAME=$(basename "$0" .sh)
E2E_WORK=$(mktemp -d)
E2E_SHOTS=${E2E_SHOTS_DIR:-$E2E_WORK/shots}
mkdir -p "$E2E_SHOTS"
E2E_PID=
E2E_WINDOW=
E2E_WAIT=${E2E_WAIT:-30}
# The program's journal of the contest lies in the user's state folder: a test's own, outside
# the contest folder, so that no test takes up another's contest or writes into the real home.
E2E_STATE=$(mktemp -d)
export XDG_STATE_HOME=$E2E_STATE

fail() {
  echo "FAIL ($E2E_NAME): $*" >&2
  echo "screenshots kept in $E2E_SHOTS" >&2
  stop_program
  exit 1
}

need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "FAIL ($E2E_NAME): $tool is not installed" >&2; exit 1; }
  done
}

# own_display FIRST LAST WxH [DISPLAY]: an X server of the test's own, of that size, on the given
# display or the first free one from :FIRST to :LAST; exports DISPLAY once it answers and stops
# the server when the test ends.
own_display() {
  local display=${4:-} n
  if [ -z "$display" ]; then
    for n in $(seq "$1" "$2"); do
      [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=:$n; break; }
    done
  fi
  [ -n "$display" ] || fail "no free display from :$1 to :$2"
  Xvfb "$display" -screen 0 "$3x24" -noreset -nolisten tcp -r >"$E2E_WORK/xvfb.log" 2>&1 &
  E2E_XVFB=$!
  trap 'kill $E2E_XVFB 2>/dev/null' EXIT
  wait_for "the X server on $display" eval "DISPLAY=$display xdpyinfo >/dev/null 2>&1"
  export DISPLAY=$display
}

# copy_program EXE: the executable into $E2E_WORK, with the sound and buzzer modules it loads
# from its own folder.
copy_program() {
  cp "$1" "$E2E_WORK/zendrilo"
  cp "$(dirname "$1")/zendrilo-sound.so" "$E2E_WORK/zendrilo-sound.so"
  cp "$(dirname "$1")/zendrilo-buzzers.so" "$E2E_WORK/zendrilo-buzzers.so"
}

# copy_folder EXE: the program with its sound module and the contest beside it, into $E2E_WORK.
copy_folder() {
  copy_program "$1"
  local f
  for f in bqfase1.txt bqfase2.txt bqfase3.txt bqfase4.txt erro.wav acerto.wav letra.wav; do
    cp "$(dirname "$1")/$f" "$E2E_WORK/$f"
  done
}

# start_with_audience EXE: the program from a copy of its folder with its audience screen
# (--audience); waits for both windows ($E2E_WINDOW, $E2E_AUDIENCE) and the host's first paint.
start_with_audience() {
  copy_folder "$1"
  ( cd "$E2E_WORK" && exec ./zendrilo --audience ) >"$E2E_WORK/program.log" 2>&1 &
  E2E_PID=$!
  E2E_WINDOW= E2E_AUDIENCE=
  if ! wait_quietly both_windows; then
    [ -n "$E2E_WINDOW" ] || fail "no host window: $(cat "$E2E_WORK/program.log")"
    fail "no audience window"
  fi
  shot_when first-paint pixel_is first-paint 3 3 FFFFFF
}
# A visible window of the program whose title matches (search criteria must all hold: --all).
find_window() {
  xdotool search --all --onlyvisible --pid "$E2E_PID" --name "$1" 2>/dev/null | head -1
}
both_windows() {
  E2E_WINDOW=$(find_window '^Zendrilo$') E2E_AUDIENCE=$(find_window 'plateia')
  [ -n "$E2E_WINDOW" ] && [ -n "$E2E_AUDIENCE" ]
}

# Copies the executable and its contest into $E2E_WORK (files already there are kept) and
# starts it; waits for its window.
start_program() {
  local exe=$1
  need xdotool import convert
  [ -n "${DISPLAY:-}" ] || { echo "FAIL ($E2E_NAME): no DISPLAY" >&2; exit 1; }
  copy_program "$exe"
  local dir
  dir=$(dirname "$exe")
  for f in bqfase1.txt bqfase2.txt bqfase3.txt bqfase4.txt erro.wav acerto.wav letra.wav; do
    [ -e "$E2E_WORK/$f" ] || [ ! -e "$dir/$f" ] || cp "$dir/$f" "$E2E_WORK/$f"
  done
  ( cd "$E2E_WORK" && exec ./zendrilo ) >"$E2E_WORK/program.log" 2>&1 &
  E2E_PID=$!
  wait_for_window
}

# Waits for the window of the program started as $E2E_PID (the window titled TITLE, a regular
# expression, when given), and for the contest window's first paint: the white page book at its
# corner.
wait_for_window() {
  E2E_WINDOW=
  local deadline=$((SECONDS + E2E_WAIT))
  until E2E_WINDOW=$(xdotool search --onlyvisible --pid "$E2E_PID" --name "${1:-^Zendrilo\$}" 2>/dev/null | head -1) &&
    [ -n "$E2E_WINDOW" ]; do
    kill -0 "$E2E_PID" 2>/dev/null || fail "the program ended: $(cat "$E2E_WORK/program.log")"
    [ "$SECONDS" -lt "$deadline" ] || fail "no window appeared in $E2E_WAIT s"
    sleep 0.1
  done
  [ -n "${1:-}" ] || shot_when first-paint pixel_is first-paint 3 3 FFFFFF
}

stop_program() {
  if [ -n "$E2E_PID" ]; then
    kill "$E2E_PID" 2>/dev/null
    wait "$E2E_PID" 2>/dev/null
    E2E_PID=
  fi
  # Killed, the program leaves a journal to take up: the next start of the test begins afresh,
  # as it did before there was a journal (test_journal.sh ends its programs itself).
  rm -rf "${E2E_STATE:?}"/*
}

finish() {
  stop_program
  rm -rf "$E2E_WORK" "$E2E_STATE"
  echo "PASS ($E2E_NAME)"
  exit 0
}

# wait_quietly COMMAND...: runs COMMAND until it succeeds, for up to $E2E_WAIT seconds; false if
# it never did, so that the checks that follow tell what is wrong.
wait_quietly() {
  local deadline=$((SECONDS + E2E_WAIT))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# wait_up_to SECONDS COMMAND...: the same with a bound of its own.
wait_up_to() { E2E_WAIT=$1 wait_quietly "${@:2}"; }

# wait_for WHAT COMMAND...: the same, failing when COMMAND never succeeded.
wait_for() {
  local what=$1
  shift
  wait_quietly "$@" || fail "waited $E2E_WAIT s for $what"
}

# shot_until NAME COMMAND...: screenshot NAME, taken again until COMMAND (a check that reads it)
# holds, for up to $E2E_WAIT seconds while the program runs; false if it never did, so that the
# checks that follow tell what is wrong.
shot_until() {
  local name=$1 deadline=$((SECONDS + E2E_WAIT))
  shift
  while :; do
    shot "$name"
    "$@" && return 0
    [ -z "$E2E_PID" ] || kill -0 "$E2E_PID" 2>/dev/null ||
      fail "$name: the program ended: $(cat "$E2E_WORK/program.log")"
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# shot_when NAME COMMAND...: the same, failing when COMMAND never held.
shot_when() {
  shot_until "$@" || fail "$1: after $E2E_WAIT s still not: ${*:2}"
}

# Two clicks within the double-click distance and time are a double click; a click on the spot
# of the one before waits until that time (Qt's 400 ms, by the X server's clock) is over since
# the one before was sent.
E2E_LAST_CLICK=
apart_from_last_click() {
  [ -n "$E2E_LAST_CLICK" ] || return 0
  local at lx ly
  read -r at lx ly <<<"$E2E_LAST_CLICK"
  local dx=$(($1 - lx)) dy=$(($2 - ly)) left=$((at + 600000000 - $(date +%s%N)))
  if [ $((dx * dx + dy * dy)) -le 100 ] && [ "$left" -gt 0 ]; then
    sleep "$(printf '0.%09d' "$left")"
  fi
}
clicked() { E2E_LAST_CLICK="$(date +%s%N) $1 $2"; }

click() {
  apart_from_last_click "$1" "$2"
  xdotool mousemove --window "$E2E_WINDOW" "$1" "$2" click 1
  clicked "$1" "$2"
}

double_click() {
  apart_from_last_click "$1" "$2"
  xdotool mousemove --window "$E2E_WINDOW" "$1" "$2" click --repeat 2 --delay 80 1
  clicked "$1" "$2"
}

type_text() {
  xdotool type --window "$E2E_WINDOW" --delay 50 "$1"
}

# Screenshot of the window into $E2E_SHOTS/NAME.png, without the bells import rings otherwise
# (the sound tests count the bells).
shot() {
  # Bounded: import waits for ever on a window that went while it looked.
  timeout 20 import -silent -window "$E2E_WINDOW" "$E2E_SHOTS/$1.png" 2>/dev/null ||
    fail "no screenshot $1"
}

# Window coordinates of a point on the page book, which sits 1 px inside the window's client.
at_page() { echo "$((1 + $1)) $((1 + $2))"; }

# Whether shot NAME shows the menu: the dark text of "Fase I - Diretas" on its line.
on_menu() {
  local darkest
  darkest=$(convert "$E2E_SHOTS/$1.png" -crop 270x1+34+82 +repage -format '%[fx:int(255*minima.r)]' info:)
  [ "${darkest:-255}" -lt 100 ]
}

# Whether shot NAME shows the quote phase: the dark "ou" between the two authors, at (360, 100)
# of the page, where the menu and the intro are light.
on_quote_page() { dark_on_line "$1" 101 346 396 2; }

# The letter puzzle's cells: dark pixels inside a cell's bevel, as a count (cell_dark SHOT ROW
# COLUMN), and whether it shows a black letter (uncovered SHOT ROW COLUMN).
cell_dark() {
  local x=$((81 + 48 * ($3 - 1) + 4)) y=$((129 + 64 * ($2 - 1) + 4))
  convert "$E2E_SHOTS/$1.png" -crop "41x49+$x+$y" +repage -colorspace Gray \
    -threshold 40% -negate -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}
uncovered() { [ "$(cell_dark "$1" "$2" "$3")" -gt 100 ] 2>/dev/null; }

# The colour of picture FILE at (X, Y) as RRGGBB: colour_at FILE X Y.
colour_at() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- 2>/dev/null |
    tail -1 | grep -o '#[0-9A-Fa-f]\{6\}' | head -1 | tr -d '#' | tr 'a-f' 'A-F'
}

# The colour at window coordinates of shot NAME as RRGGBB: pixel NAME X Y.
pixel() { colour_at "$E2E_SHOTS/$1.png" "$2" "$3"; }

# dark_on_line SHOT Y FROM TO STEP: whether any pixel of row Y, from X = FROM to TO every STEP,
# is dark (red below 100), as text on white is.
dark_on_line() {
  local x p
  for x in $(seq "$3" "$5" "$4"); do
    p=$(pixel "$1" "$x" "$2")
    [ -n "$p" ] && [ $((16#${p:0:2})) -lt 100 ] && return 0
  done
  return 1
}

# pixel_is SHOT X Y RRGGBB [TOLERANCE per channel]: whether the colour there is that one.
pixel_is() {
  local got want=$4 tol=${5:-24}
  got=$(pixel "$1" "$2" "$3")
  [ -n "$got" ] || return 1
  local i
  for i in 0 2 4; do
    local a=$((16#${got:$i:2})) b=$((16#${want:$i:2}))
    local d=$((a > b ? a - b : b - a))
    [ "$d" -le "$tol" ] || return 1
  done
}

# pixel_is_not SHOT X Y RRGGBB: whether the colour there is anything else.
pixel_is_not() {
  local got
  got=$(pixel "$1" "$2" "$3")
  [ -n "$got" ] && [ "$got" != "$4" ]
}

# expect_pixel SHOT X Y RRGGBB [TOLERANCE per channel]
expect_pixel() {
  pixel_is "$@" || fail "$1 at ($2, $3): colour $(pixel "$1" "$2" "$3"), expected $4"
}

# The colour of a stock picture of assets/ at (x, y) as RRGGBB: asset_pixel NAME X Y.
E2E_ASSETS=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../assets" && pwd)
asset_pixel() { colour_at "$E2E_ASSETS/$1.jpg" "$2" "$3"; }

# Starts openbox as the window manager, as $E2E_WM, and waits until it manages the screen.
start_window_manager() {
  need openbox wmctrl
  openbox >"$E2E_SHOTS/openbox.log" 2>&1 &
  E2E_WM=$!
  wait_for "openbox to manage the screen" eval 'wmctrl -m 2>/dev/null | grep -qi openbox'
}

# Whether the window manager has framed the window: its frame extents are set and not zero.
framed() {
  xprop -id "$E2E_WINDOW" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= [0-9]' &&
    ! xprop -id "$E2E_WINDOW" _NET_FRAME_EXTENTS | grep -q '= 0, 0, 0, 0'
}

# The X bells, the system's default sound, counted by xkbevd, which the X server tells of every
# bell: start_bells, then bell_count. It counts from the moment it has heard a bell of ours,
# named so that ours are never counted.
E2E_BELL_LISTENER=
start_bells() {
  need xkbevd xkbbell
  E2E_BELLS=$E2E_WORK/bells
  {
    echo "Bell(\"zendrilo_e2e\") shell \"echo ours >> $E2E_BELLS\""
    echo "Bell() shell \"echo bell >> $E2E_BELLS\""
  } >"$E2E_WORK/xkbevd.cf"
  : >"$E2E_BELLS"
  xkbevd -cfg "$E2E_WORK/xkbevd.cf" -display "$DISPLAY" >"$E2E_WORK/xkbevd.log" 2>&1 &
  E2E_BELL_LISTENER=$!
  local deadline=$((SECONDS + E2E_WAIT))
  until grep -qx ours "$E2E_BELLS"; do
    kill -0 "$E2E_BELL_LISTENER" 2>/dev/null || fail "xkbevd ended: $(cat "$E2E_WORK/xkbevd.log")"
    [ "$SECONDS" -lt "$deadline" ] || fail "xkbevd heard no bell in $E2E_WAIT s"
    xkbbell zendrilo_e2e >/dev/null 2>&1
    wait_up_to 2 grep -qx ours "$E2E_BELLS"
  done
}
bell_count() { grep -cx bell "$E2E_BELLS"; }
# wait_for_bells COUNT: until bell_count reaches COUNT, for up to $E2E_WAIT seconds; false if it
# never did.
wait_for_bells() { wait_quietly eval '[ "$(bell_count)" -ge '"$1"' ]'; }

# Waits for the score editor of the program started as $E2E_PID: its window, named "Placar",
# into $E2E_EDITOR. editor_closed: whether it is hidden again.
find_editor() {
  xdotool search --all --onlyvisible --pid "$E2E_PID" --name '^Placar$' 2>/dev/null | head -1
}
wait_for_editor() {
  E2E_EDITOR=
  wait_for "the score editor to open" eval 'E2E_EDITOR=$(find_editor); [ -n "$E2E_EDITOR" ]'
}
editor_closed() { [ -z "$(find_editor)" ]; }

# The window's size as WxH.
window_size() {
  xdotool getwindowgeometry "$E2E_WINDOW" | awk '/Geometry/ {print $2}'
}
