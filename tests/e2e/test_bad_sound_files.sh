#!/usr/bin/env bash
# A cue file that cannot be played (missing, empty, not a wave, a folder) gives the system's
# default sound, the desktop's bell, once per cue, heard in the null sink's recording, and no
# error box; without a sound server the program starts, stays usable and is silent, says so in
# one line on stderr (and nothing of ALSA), and only a cue that cannot be played rings the X
# bell, the last resort. X bells are counted by xkbevd, which the X server tells of every bell.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sound_lib.sh"
exe=$1

start_bells
warm_up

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


# expect_bells WHAT N: N more X bells, and no more in the half second after them.
expect_bells() {
  local want=$(($2 + seen)) got
  wait_quietly eval '[ "$(bell_count)" -ge '"$want"' ]'
  sleep 0.5
  got=$(bell_count)
  [ "$got" = "$want" ] || fail "$1: $((got - seen)) X bells, expected $2"
  seen=$got
}

# expect_heard WHAT N: the recording since the last holds N of the theme's bells.
expect_heard() {
  stop_recording
  local got
  got=$(python3 "$PITCH" heard "$E2E_WORK/heard.wav" bell | grep -c '^bell ')
  [ "$got" = "$2" ] || fail "$1: $got bells heard, expected $2"
  record "$E2E_WORK/heard.wav"
}

# The three cues, each played once: the quote reveal ("acerto.wav"), a letter found
# ("letra.wav") and a scan without a hit ("erro.wav").
play_the_cues() { # KIND X_BELLS_PER_CUE HEARD_PER_CUE
  seen=$(bell_count)
  record "$E2E_WORK/heard.wav"
  click $(at_page 400 200) # intro to menu
  click $(at_page 82 209)  # "Fase III - Tolvask ou Brenmyr?"
  shot_when "$1-quotes" on_quote_page "$1-quotes"
  click $(at_page 360 100) # reveal
  expect_bells "$1: acerto.wav" "$2"
  expect_heard "$1: acerto.wav" "$3"
  click $(at_page 630 30) # menu
  click $(at_page 82 273) # "Fase IV - FOrca"
  click $(at_page 716 368)
  xdotool key --window "$E2E_WINDOW" ctrl+a
  type_text A
  click $(at_page 760 361) # "?": one hit
  expect_bells "$1: letra.wav" "$2"
  expect_heard "$1: letra.wav" "$3"
  xdotool key --window "$E2E_WINDOW" ctrl+a
  type_text Z
  click $(at_page 760 361) # "?": no hit
  expect_bells "$1: erro.wav" "$2"
  expect_heard "$1: erro.wav" "$3"
  stop_recording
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
  play_the_cues "$kind" 0 1
done

# No sound server: good cues play to nothing, with no bell, no error box and no wait; cues that
# cannot be played ring the X bell, as nothing can reach the room otherwise.
nowhere=$(mktemp -d)
chmod 700 "$nowhere"
for kind in good missing; do
  cue_files "$kind"
  run XDG_RUNTIME_DIR="$nowhere" PULSE_SERVER=unix:"$nowhere"/none
  play_the_cues "no sound server, $kind cues" "$([ "$kind" = good ] && echo 0 || echo 1)" 0
  [ "$(cat "$E2E_WORK/program.log")" = "Zendrilo: sem servidor de som; os sons voltam quando houver um" ] ||
    fail "no sound server: stderr was not the one line: $(cat "$E2E_WORK/program.log")"
done
rm -rf "$nowhere"

kill $E2E_BELL_LISTENER 2>/dev/null
finish
