#!/usr/bin/env bash
# A cue file that cannot be played (missing, empty, not a wave, a folder) gives the system's
# default sound, the X bell, once per cue, and no error box; without a sound server the program
# starts, stays usable and is silent. Bells are counted by xkbevd, which the X server tells of
# every bell.
source "$(dirname "$0")/lib.sh"
exe=$1

start_bells
trap 'kill $E2E_BELL_LISTENER 2>/dev/null' EXIT

# One puzzle whose words hold a single A.
printf 'puzzles\r\nclue\r\nA-\r\n-\r\n-\r\n' >"$E2E_WORK/bqfase4.txt"
for f in bqfase1.txt bqfase2.txt bqfase3.txt; do
  cp "$(dirname "$exe")/$f" "$E2E_WORK/$f"
done
copy_program "$exe"

# The cue files as given: good (copied) or broken in one way.
cue_files() {
  local f
  for f in erro.wav acerto.wav letra.wav; do
    rm -rf "${E2E_WORK:?}/$f"
    case $1 in
      good) cp "$(dirname "$exe")/$f" "$E2E_WORK/$f" ;;
      missing) ;;
      empty) : >"$E2E_WORK/$f" ;;
      "not a wave") printf 'RIFF, but not a wave at all\n' >"$E2E_WORK/$f" ;;
      folder) mkdir "$E2E_WORK/$f" ;;
    esac
  done
}

run() { # the program from the contest folder, with the environment given
  ( cd "$E2E_WORK" && exec env "$@" ./zendrilo ) >"$E2E_WORK/program.log" 2>&1 &
  E2E_PID=$!
  wait_for_window
}


# expect_bells WHAT N: N more bells, and no more in the half second after them.
expect_bells() {
  local want=$(($2 + seen)) got
  wait_for_bells "$want"
  sleep 0.5
  got=$(bell_count)
  [ "$got" = "$want" ] || fail "$1: $((got - seen)) bells, expected $2"
  seen=$got
}

# The three cues, each played once: the quote reveal ("acerto.wav"), a letter found
# ("letra.wav") and a scan without a hit ("erro.wav").
play_the_cues() { # KIND BELLS_PER_CUE
  seen=$(bell_count)
  click $(at_page 400 200) # intro to menu
  click $(at_page 82 209)  # "Fase III - Tolvask ou Brenmyr?"
  shot_when "$1-quotes" on_quote_page "$1-quotes"
  click $(at_page 360 100) # reveal
  expect_bells "$1: acerto.wav" "$2"
  click $(at_page 630 30) # menu
  click $(at_page 82 273) # "Fase IV - FOrca"
  click $(at_page 716 368)
  xdotool key --window "$E2E_WINDOW" ctrl+a
  type_text A
  click $(at_page 760 361) # "?": one hit
  expect_bells "$1: letra.wav" "$2"
  xdotool key --window "$E2E_WINDOW" ctrl+a
  type_text Z
  click $(at_page 760 361) # "?": no hit
  expect_bells "$1: erro.wav" "$2"
  # Still usable, and no error box: the only window is the main one, and it answers.
  click $(at_page 630 30)
  shot_until "$1" on_menu "$1"
  on_menu "$1" || fail "$1: the title did not lead back to the menu"
  [ "$(xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null | wc -l)" = 1 ] ||
    fail "$1: a second window opened"
  stop_program
}

for kind in missing empty "not a wave" folder; do
  cue_files "$kind"
  run XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR"
  play_the_cues "$kind" 1
done

# No sound server: the cues play to nothing, with no bell, no error box and no wait.
cue_files good
nowhere=$(mktemp -d)
chmod 700 "$nowhere"
run XDG_RUNTIME_DIR="$nowhere" PULSE_SERVER=unix:"$nowhere"/none
play_the_cues "no sound server" 0
rm -rf "$nowhere"

kill $E2E_BELL_LISTENER 2>/dev/null
finish
