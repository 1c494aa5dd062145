#!/usr/bin/env bash
# The default sound, for a missing "acerto.wav", heard in the null sink's recording: the
# desktop's bell from the freedesktop sound theme found where the desktop's data is
# ($XDG_DATA_DIRS: the one installed, or a theme of the test's own whose bell is a 660 Hz tone),
# and without any theme the program's own 880 Hz tone. Never the X bell while a server is there.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sound_lib.sh"
exe=$1

own=$E2E_WORK/own-theme
mkdir -p "$own/sounds/freedesktop/stereo" "$E2E_WORK/no-theme"
sox -n -r 44100 -c 1 -t ogg "$own/sounds/freedesktop/stereo/bell.oga" synth 0.3 sine 660 vol 0.5
copy_folder "$exe"
rm "$E2E_WORK/acerto.wav"
start_bells
x_bells=$(bell_count)
warm_up

# theme | XDG_DATA_DIRS | what is heard
rows=(
  "installed|${XDG_DATA_DIRS:-/usr/local/share:/usr/share}|bell"
  "of its own|$own|660"
  "none|$E2E_WORK/no-theme|880"
)
for row in "${rows[@]}"; do
  IFS='|' read -r name dirs want <<<"$row"
  E2E_NAME="test_sound_default ($name)"
  ( cd "$E2E_WORK" && exec env XDG_DATA_DIRS="$dirs" XDG_DATA_HOME="$E2E_WORK/no-theme" ./zendrilo ) \
    >"$E2E_WORK/program.log" 2>&1 &
  E2E_PID=$!
  wait_for_window
  click $(at_page 400 200) # intro to menu
  click $(at_page 82 209)  # "Fase III - Tolvask ou Brenmyr?"
  shot_when "quotes-$want" on_quote_page "quotes-$want"
  record "$E2E_WORK/$want.wav"
  for _ in 1 2; do
    xdotool mousemove --window "$E2E_WINDOW" $(at_page 360 100) click 1
    sleep 1
  done
  stop_recording
  heard=$(python3 "$PITCH" heard "$E2E_WORK/$want.wav" bell 660 880 | paste -sd' ')
  echo "$name: heard $heard"
  [ "$(awk '{print $1}' <<<"$(python3 "$PITCH" heard "$E2E_WORK/$want.wav" bell 660 880)" | paste -sd' ')" = "$want $want" ] ||
    fail "the default sound was heard as \"$heard\", not twice as $want"
  stop_program
done
[ "$(bell_count)" = "$x_bells" ] || fail "$(($(bell_count) - x_bells)) X bells with a sound server there"
finish
