#!/usr/bin/env bash
# The sound output lives in a module beside the program (zendrilo-sound.so), loaded once the
# window is up. Beside the program it gives the server its stream; missing or damaged, the
# program says why on stderr and the contest goes on, silently, as without a sound server.
source "$(dirname "$0")/lib.sh"
need pactl xdotool import convert
pactl info >/dev/null 2>&1 || fail "no sound server to play to"
exe=$1
module=$(dirname "$exe")/zendrilo-sound.so

# The program's streams on the sound server.
streams() { pactl list sink-inputs | grep -c "application.process.id = \"$E2E_PID\""; }

copy_folder "$exe"
for row in beside missing damaged; do
  E2E_NAME="test_sound_module ($row)"
  case $row in
    beside) cp "$module" "$E2E_WORK/zendrilo-sound.so" ;;
    missing) rm "$E2E_WORK/zendrilo-sound.so" ;;
    damaged) echo "not a module" >"$E2E_WORK/zendrilo-sound.so" ;;
  esac
  ( cd "$E2E_WORK" && exec ./zendrilo ) >"$E2E_WORK/program.log" 2>&1 &
  E2E_PID=$!
  wait_for_window
  if [ "$row" != beside ]; then
    wait_for "the reason on stderr" grep -q "^Zendrilo: no sound cues: .*zendrilo-sound.so" \
      "$E2E_WORK/program.log"
  fi
  click $(at_page 400 200) # intro to menu
  click $(at_page 82 209)  # "Fase III - Tolvask ou Brenmyr?"
  shot_when quotes on_quote_page quotes
  click $(at_page 360 100) # the reveal: a cue
  if [ "$row" = beside ]; then
    wait_for "the program's stream on the sound server" eval '[ "$(streams)" -ge 1 ]'
    ! grep -q "no sound cues" "$E2E_WORK/program.log" || fail "$(cat "$E2E_WORK/program.log")"
  else
    [ "$(streams)" = 0 ] || fail "a stream on the sound server without the module"
  fi
  # The contest goes on: back to the menu.
  click $(at_page 630 30)
  shot_when menu on_menu menu
  kill -0 "$E2E_PID" 2>/dev/null || fail "the program ended: $(cat "$E2E_WORK/program.log")"
  stop_program
done
[ -e "$module" ] || fail "the build's own module is gone"
finish
