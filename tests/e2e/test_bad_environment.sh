#!/usr/bin/env bash
# The program where its surroundings fail it: no display (unset, or one that does not exist)
# ends with a message and exit code 1, no abort and no core; with no fonts at all it still
# starts and shows its pages.
source "$(dirname "$0")/lib.sh"
exe=$1
copy_folder "$exe"

# no_display WHAT MESSAGE ENV...: the program ends at once with the message on stderr.
no_display() {
  local what=$1 message=$2 status
  shift 2
  ( cd "$E2E_WORK" && ulimit -c unlimited && exec env "$@" timeout 20 ./zendrilo ) \
    >"$E2E_WORK/out.log" 2>"$E2E_WORK/err.log"
  status=$?
  [ "$status" = 1 ] || fail "$what: exit code $status, expected 1: $(cat "$E2E_WORK/err.log")"
  grep -qF "$message" "$E2E_WORK/err.log" || fail "$what: stderr lacks \"$message\": $(cat "$E2E_WORK/err.log")"
  [ -z "$(find "$E2E_WORK" -maxdepth 1 -name 'core*')" ] || fail "$what: a core was dumped"
}
no_display "DISPLAY unset" "Zendrilo: no display to open the window on (DISPLAY is not set)." \
  -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
no_display "DISPLAY :999" 'Zendrilo: the window cannot be opened on the display ":999".' \
  -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:999

# No fonts: fontconfig knows none, and Qt's own font folder is empty.
fonts=$(mktemp -d)
trap 'rm -rf "$fonts"' EXIT
mkdir "$fonts/none"
cat >"$fonts/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>$fonts/none</dir><cachedir>$fonts/cache</cachedir></fontconfig>
EOF
export FONTCONFIG_FILE=$fonts/fonts.conf QT_QPA_FONTDIR=$fonts/none
fc-list 2>/dev/null | grep -q . && fail "fontconfig still lists fonts"
( cd "$E2E_WORK" && exec ./zendrilo ) >"$E2E_WORK/program.log" 2>&1 &
E2E_PID=$!
wait_for_window
# Every face is missing, so every character is a box; the pages and their pictures show, and
# the host gets from page to page: the intro picture, the menu's figure, the phase I board's
# pink tiles, the question page's pink card.
pinkish() { local p; p=$(pixel "$1" "$2" "$3"); [ -n "$p" ] && [ $((16#${p:0:2})) -gt 220 ] && [ $((16#${p:2:2})) -lt 215 ]; }
shot_until intro pixel_is_not intro 400 200 FFFFFF
[ "$(pixel intro 400 200)" != FFFFFF ] || fail "no intro picture without fonts"
click $(at_page 400 200)
shot_until menu pixel_is menu 400 300 FFFFFF 8
expect_pixel menu 400 300 FFFFFF 8
[ "$(pixel menu 711 321)" != FFFFFF ] || fail "no menu figure without fonts"
click $(at_page 82 82) # "Fase I - Diretas"
shot_until board pinkish board 233 161
pinkish board 233 161 || fail "no phase I board without fonts"
expect_pixel board 100 300 FFFFFF 8
click $(at_page 232 160) # the first tile
shot_until question pinkish question 100 300
pinkish question 100 300 || fail "no question page without fonts"
kill -0 "$E2E_PID" 2>/dev/null || fail "the program ended without fonts: $(cat "$E2E_WORK/program.log")"
finish
