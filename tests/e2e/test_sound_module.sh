#!/usr/bin/env bash
# The sound output lives in a module (zendrilo-sound.so), loaded once the window is up, from
# beside the program, else from where the build wrote it or the install put it. Beside the
# program it gives the server its stream; an executable copied alone into a contest folder
# still plays that folder's cues (heard at their pitch); a damaged module beside it gives way to
# the built one; with no module to load anywhere the program says why on stderr, once, shows
# "Zendrilo — sem som" as its title, and the contest goes on, silently.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sound_lib.sh"
need xdotool import convert strings unshare
export LC_ALL=C.UTF-8
exe=$1
module=$(readlink -f "$(dirname "$exe")/zendrilo-sound.so")

# The program's streams on the sound server.
streams() { pactl list sink-inputs | grep -c "application.process.id = \"$E2E_PID\""; }
# The module the program has mapped, by its path.
loaded() { awk '$6 ~ /zendrilo-sound\.so$/ {print $6}' "/proc/$E2E_PID/maps" | sort -u; }
# The places fixed at build time, as the program holds them: the plugins' folders, the build's
# first (beside the program comes before them all).
folders=$(strings -n 8 "$exe" | awk -v d="$(dirname "$module")" '$0 == d || index($0, d ":") == 1 { print; exit }')
[ -n "$folders" ] || fail "the program holds no fixed place for its plugins"
places=
for folder in ${folders//:/ }; do places+="$folder/zendrilo-sound.so "; done
grep -qw "$module" <<<"$places" || fail "the build's own module ($module) is not among $places"

warm_up
copy_folder "$exe"
tone "$E2E_WORK/acerto.wav" 0.4 1000 -r 44100 -c 1 -b 16
for row in beside alone damaged none; do
  E2E_NAME="test_sound_module ($row)"
  start=(./zendrilo)
  case $row in
    beside) cp "$module" "$E2E_WORK/zendrilo-sound.so" ;;
    alone) rm "$E2E_WORK/zendrilo-sound.so" ;;
    damaged) echo "not a module" >"$E2E_WORK/zendrilo-sound.so" ;;
    none)
      rm "$E2E_WORK/zendrilo-sound.so"
      # Every fixed place hidden from the program alone: an empty file over each that is there.
      masks=
      for place in $places; do
        [ -e "$place" ] && masks+="mount --bind /dev/null '$place' && "
      done
      unshare --mount true 2>/dev/null || fail "unshare --mount is not allowed here"
      start=(unshare --mount sh -c "${masks}exec ./zendrilo")
      ;;
  esac
  ( cd "$E2E_WORK" && exec "${start[@]}" ) >"$E2E_WORK/program.log" 2>&1 &
  E2E_PID=$!
  wait_for_window '^Zendrilo'
  shot_when first-paint pixel_is first-paint 3 3 FFFFFF
  click $(at_page 400 200) # intro to menu
  click $(at_page 82 209)  # "Fase III - Tolvask ou Brenmyr?"
  shot_when quotes on_quote_page quotes
  if [ "$row" = none ]; then
    wait_for "the reason on stderr" grep -q "^Zendrilo: no sound cues: .*zendrilo-sound.so" \
      "$E2E_WORK/program.log"
    title() { xdotool getwindowname "$E2E_WINDOW"; }
    wait_for "the title that says there is no sound" eval '[ "$(title)" = "Zendrilo — sem som" ]'
    click $(at_page 360 100) # the reveal: a cue, unheard
    [ "$(streams)" = 0 ] || fail "a stream on the sound server without the module"
    [ "$(grep -c "no sound cues" "$E2E_WORK/program.log")" = 1 ] ||
      fail "the reason was given more than once: $(cat "$E2E_WORK/program.log")"
  else
    # The reveal plays the folder's acerto.wav on the sound server.
    record "$E2E_WORK/$row.wav"
    : >"$E2E_WORK/plan"
    cue_sent 1000:0.4
    click $(at_page 360 100)
    wait_for "the program's stream on the sound server" eval '[ "$(streams)" -ge 1 ]'
    sleep 1.5
    stop_recording
    python3 "$PITCH" check "$E2E_WORK/$row.wav" "$E2E_WORK/plan" || fail "the cue was not heard"
    want=$module
    [ "$row" = beside ] && want=$(readlink -f "$E2E_WORK/zendrilo-sound.so")
    [ "$(loaded)" = "$want" ] || fail "the program loaded $(loaded), expected $want"
    ! grep -q "no sound cues" "$E2E_WORK/program.log" || fail "$(cat "$E2E_WORK/program.log")"
    [ "$(xdotool getwindowname "$E2E_WINDOW")" = Zendrilo ] ||
      fail "the title is $(xdotool getwindowname "$E2E_WINDOW")"
  fi
  # The contest goes on: back to the menu.
  click $(at_page 630 30)
  shot_when menu on_menu menu
  kill -0 "$E2E_PID" 2>/dev/null || fail "the program ended: $(cat "$E2E_WORK/program.log")"
  stop_program
done
[ -s "$module" ] || fail "the build's own module is gone"
finish
