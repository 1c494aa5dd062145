#!/usr/bin/env bash
# Walks the program through every page under Xvfb and writes docs/screenshots/*.png.
# Usage: tools/screenshots.sh [path/to/zendrilo]   (default: build/default/zendrilo)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$root/build/default/zendrilo}
out=$root/docs/screenshots
mkdir -p "$out"

own_server=
if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:$(( 200 + RANDOM % 100 ))
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -noreset -nolisten tcp >/dev/null 2>&1 &
  own_server=$!
  sleep 1
fi
export E2E_SHOTS_DIR=$out
source "$root/tests/e2e/lib.sh"
trap '[ -n "$own_server" ] && kill $own_server' EXIT

# A widget at (x, y) of a page is at (x + 1, y + 1) of the window; of the score panel at
# (x + 1, y + 408).
page() { click $(($1 + 1)) $(($2 + 1)) "${3:-}"; }
panel() { click $(($1 + 1)) $(($2 + 408)) "${3:-}"; }
menu() { page 600 30; } # the title label of the phase pages leads back to the menu
# The host's map (F1) over the page on show, as map-NAME.png, and away again.
map_shot() {
  xdotool key --window "$E2E_WINDOW" F1
  sleep 0.4
  shot "map-$1"
  xdotool key --window "$E2E_WINDOW" F1
  sleep 0.2
}

start_program "$exe"
shot 01-intro
map_shot 01-intro
page 400 200
shot 02-menu
map_shot 02-menu

# Phase I: team 2 answers question 10 (key B) after a wrong A.
page 60 80
panel 300 50
page 488 224
page 500 95
page 500 175 0.8
shot 03-question
map_shot 03-question
page 600 30
shot 04-phase1-board
map_shot 04-phase1-board
menu
page 60 145
shot 05-phase2-board
map_shot 05-phase2-board

# Phase III: a quote revealed.
menu
page 60 210
page 300 200
page 360 100 0.8
shot 06-quote
map_shot 06-quote

# Phase IV: the guess O walking through the first puzzle (REFORÇO, EXTINÇÃO, PUNIÇÃO).
menu
page 60 272
page 716 368
xdotool key --window "$E2E_WINDOW" ctrl+a
type_text O
page 760 360 2.5
shot 07-puzzle-scan
map_shot 07-puzzle

# Phase V: the statement, then the solution revealed.
menu
page 60 336
shot 08-final-statement
map_shot 08-final-statement
page 110 60
double_click 700 200 0.8
shot 09-final-solution
map_shot 09-final-solution

# The score editor.
panel 29 125 0.8
editor=
for _ in $(seq 30); do
  editor=$(xdotool search --onlyvisible --name '^Placar$' | head -1)
  [ -n "$editor" ] && break
  sleep 0.1
done
[ -n "$editor" ] || { echo "the score editor did not open" >&2; exit 1; }
import -window "$editor" "$out/10-score-editor.png"
# Closed again, so that it stands over nothing that follows.
xdotool key --window "$editor" Escape
for _ in $(seq 30); do
  xdotool search --onlyvisible --name '^Placar$' >/dev/null || break
  sleep 0.1
done

# Presentation mode and the winner.
panel 760 128
double_click $((761 + 0)) 535 1
shot 11-winner
map_shot 11-winner
stop_program
echo "screenshots in $out"
