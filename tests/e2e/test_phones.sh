#!/usr/bin/env bash
# Phones as buzzers in a real browser: four headless Chromium pages on loopback
# (--phones=127.0.0.1:0) join the four teams at their join addresses. A question on show: page 3
# presses, team 3's frame turns red on the host's window and on the audience screen, page 3
# reads "Primeiro! Responda" and the others who was first; page 1 presses after and nothing
# changes; a wrong answer opens buzzing for the others again; a reloaded page keeps its team;
# the program killed (kill -9) and taken up again with "Retomar": every page joins again by
# itself within 5 s at the same address. Without --phones nothing listens.
source "$(dirname "$0")/lib.sh"
exe=$1
browser_py="$(cd "$(dirname "$0")" && pwd)/phones_browser.py"
need chromium chromedriver wmctrl zbarimg
/usr/bin/python3 -c 'import selenium' 2>/dev/null || fail "python3-selenium is not installed"
# A display of its own, wide enough for the audience screen and the host's window side by side.
own_display 70 89 2560x1600 "${ZENDRILO_PHONES_DISPLAY:-}"
start_window_manager
trap 'kill $E2E_WM $E2E_XVFB 2>/dev/null; [ -z "${BROWSER:-}" ] || kill $BROWSER 2>/dev/null' EXIT

frame_x() { echo $((1 + 30 + 192 * ($1 - 1) + 78)); }
frame_y=$((407 + 6))
answer_x=$((1 + 456 + 300)) answer_y=$((1 + 144 + 50)) # botaob, where its picture shows

# The browser, one command at a time: browser COMMAND... prints its answer, fails on an error.
mkfifo "$E2E_WORK/browser.in"
: >"$E2E_WORK/browser.out"
/usr/bin/python3 "$browser_py" serve "$E2E_WORK/browser.in" "$E2E_WORK/browser.out" \
  2>"$E2E_WORK/browser.log" &
BROWSER=$!
exec 3>"$E2E_WORK/browser.in"
browser() {
  local before
  before=$(wc -l <"$E2E_WORK/browser.out")
  echo "$*" >&3
  wait_up_to 60 eval '[ "$(wc -l <"$E2E_WORK/browser.out")" -gt '"$before"' ]' ||
    fail "the browser did not answer \"$*\": $(tail -3 "$E2E_WORK/browser.log")"
  local answer
  answer=$(tail -1 "$E2E_WORK/browser.out")
  [ "${answer#ok}" != "$answer" ] || fail "browser $*: $answer"
  echo "${answer#ok }"
}
shows() { browser shows "$@" >/dev/null; }
names=(Tarvo Quenda Melko Oxbrin)

copy_folder "$exe"
cp "$(dirname "$exe")/zendrilo-phones.so" "$E2E_WORK/"

# Without --phones nothing listens.
( cd "$E2E_WORK" && exec ./zendrilo ) >"$E2E_WORK/program.log" 2>&1 &
E2E_PID=$!
wait_for_window
sleep 1
ss -Hltnp 2>/dev/null | grep -q "pid=$E2E_PID," && fail "the program listens without --phones: $(ss -ltnp | grep "pid=$E2E_PID,")"
grep -q 'joins at' "$E2E_WORK/program.log" && fail "join addresses said without --phones"
stop_program

# A port free now, the same for both runs, so that the pages find the program again there.
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
start_phones() {
  ( cd "$E2E_WORK" && exec ./zendrilo --audience --phones=127.0.0.1:$port ) >>"$E2E_WORK/program.log" 2>&1 &
  E2E_PID=$!
}
: >"$E2E_WORK/program.log"
start_phones
wait_for "both windows" both_windows
shot_when first-paint pixel_is first-paint 3 3 FFFFFF
# The audience screen at twice the contest's size on the left, the host's window beside it.
xdotool windowsize "$E2E_AUDIENCE" 1584 1132
xdotool windowmove "$E2E_AUDIENCE" 0 0
xdotool windowmove "$E2E_WINDOW" 1700 100
audience_size() { xdotool getwindowgeometry "$E2E_AUDIENCE" | awk '/Geometry/ {print $2}'; }
wait_for "the audience screen's size" eval '[ "$(audience_size)" = 1584x1132 ]'
wait_for "the join addresses" eval '[ "$(grep -c "joins at http://127.0.0.1:" "$E2E_WORK/program.log")" = 4 ]'
mapfile -t said < <(grep -o 'joins at http://[^ ]*' "$E2E_WORK/program.log" | cut -d' ' -f3)
# F2: the join sheet over the audience screen; each team's address read from its QR code there.
xdotool key --window "$E2E_WINDOW" F2
sheet_read() {
  import -silent -window "$E2E_AUDIENCE" "$E2E_SHOTS/sheet.png" 2>/dev/null || return 1
  local size w h n
  size=$(identify -format '%w %h' "$E2E_SHOTS/sheet.png") || return 1
  read -r w h <<<"$size"
  urls=()
  for n in 1 2 3 4; do
    convert "$E2E_SHOTS/sheet.png" -crop "$((w / 4))x$h+$((w * (n - 1) / 4))+0" +repage "$E2E_SHOTS/sheet-$n.png"
    urls[n - 1]=$(zbarimg -q --raw "$E2E_SHOTS/sheet-$n.png" 2>/dev/null)
    [ -n "${urls[n - 1]}" ] || return 1
  done
}
wait_for "the join sheet's four QR codes on the audience screen" sheet_read
for n in 1 2 3 4; do
  [ "${urls[n - 1]}" = "${said[n - 1]}" ] || fail "team $n's QR code holds ${urls[n - 1]}, the program said ${said[n - 1]}"
done
for n in 1 2 3 4; do
  browser open $n "${urls[n - 1]}" >/dev/null
  shows $n "aguarde a pergunta"
  [ "$(browser url $n)" = "${urls[n - 1]}" ] || fail "page $n is at $(browser url $n)"
done
# Each page's button in its team's colour: Tarvo's red, Quenda's green, Melko's blue, Oxbrin's
# purple.
colours=(x "#d32f2f" "#2e7d32" "#1e88e5" "#6a1b9a")
for n in 1 2 3 4; do
  colour=$(browser colour $n)
  [ "${colour,,}" = "${colours[n]}" ] || fail "page $n's button is $colour, not team $n's ${colours[n]}"
done

# The phones counted on the sheet, then F2 hides it again.
sheet_counts() {
  import -silent -window "$E2E_AUDIENCE" "$E2E_SHOTS/sheet-joined.png" 2>/dev/null && [ "$(zbarimg -q --raw "$E2E_SHOTS/sheet-joined.png" 2>/dev/null | wc -l)" = 4 ]
}
wait_for "the sheet still on show" sheet_counts
# The buzzer check: page 2 pressed while nothing is on show to buzz for lights team 2 on the
# sheet, and chooses nobody.
lit_on_sheet() {
  import -silent -window "$E2E_AUDIENCE" "$E2E_SHOTS/sheet-lit.png" 2>/dev/null || return 1
  local w h
  read -r w h <<<"$(identify -format '%w %h' "$E2E_SHOTS/sheet-lit.png")"
  yellow() {
    convert "$E2E_SHOTS/sheet-lit.png" -crop "$((w / 4))x$h+$((w * ($1 - 1) / 4))+0" +repage -depth 8 txt:- 2>/dev/null | grep -c '#FFD800'
  }
  [ "$(yellow 2)" -gt 1000 ] && [ "$(yellow 1)" -eq 0 ] && [ "$(yellow 3)" -eq 0 ]
}
browser press 2 >/dev/null
wait_up_to 3 lit_on_sheet || fail "team 2 not lit on the join sheet by its phone's press"
shot checked
for n in 1 2 3 4; do expect_pixel checked "$(frame_x $n)" "$frame_y" FFFFFF; done
xdotool key --window "$E2E_WINDOW" F2
sheet_gone() {
  import -silent -window "$E2E_AUDIENCE" "$E2E_SHOTS/sheet-gone.png" 2>/dev/null && [ -z "$(zbarimg -q --raw "$E2E_SHOTS/sheet-gone.png" 2>/dev/null)" ]
}
wait_for "the join sheet gone from the audience screen" sheet_gone

click $(at_page 400 200) # intro to the menu
click $(at_page 60 80)   # "Fase I - Diretas"
click $(at_page 232 160) # the first tile
shot_when question pixel_is question "$answer_x" "$answer_y" "$(asset_pixel bineutro 300 50)" 30
for n in 1 2 3 4; do shows $n "Aberto! Aperte"; done
expect_pixel question "$(frame_x 3)" "$frame_y" FFFFFF

browser press 3 >/dev/null
browser press 1 >/dev/null
shot_when buzzed pixel_is buzzed "$(frame_x 3)" "$frame_y" FF0000
# Red pixels where a team's frame lies on the audience screen, whatever its scale: the score
# panel's quarter of the team, in the screen's lowest fifth.
audience_red() {
  local size w h
  size=$(identify -format '%w %h' "$E2E_SHOTS/$1.png") || return 1
  read -r w h <<<"$size"
  convert "$E2E_SHOTS/$1.png" -crop "$((w / 4))x$((h / 5))+$((w * ($2 - 1) / 4))+$((h * 4 / 5))" +repage -depth 8 txt:- 2>/dev/null |
    grep -c '#FF0000'
}
audience_shows_red() {
  import -silent -window "$E2E_AUDIENCE" "$E2E_SHOTS/audience.png" 2>/dev/null &&
    [ "$(audience_red audience 3)" -gt 100 ] && [ "$(audience_red audience 1)" -eq 0 ]
}
wait_for "team 3's frame red on the audience screen" audience_shows_red
shows 3 "Primeiro! Responda"
# Team 1's press right after: the margin, on the phones and in the host's window's title.
for n in 1 2 4; do shows $n "Melko foi primeiro, [0-9]+ ms antes"; done
margin=$(browser shows 1 "Melko foi primeiro, [0-9]+ ms antes" | grep -o '[0-9]* ms antes' | head -1)
title_has_margin() { xdotool getwindowname "$E2E_WINDOW" | grep -q "Melko foi primeiro, $margin"; }
wait_for "the margin in the window's title ($(xdotool getwindowname "$E2E_WINDOW"))" title_has_margin

# Team 1 after that: nothing changes.
browser press 1 >/dev/null
sleep 0.5
shot after-1
expect_pixel after-1 "$(frame_x 3)" "$frame_y" FF0000
expect_pixel after-1 "$(frame_x 1)" "$frame_y" FFFFFF
shows 1 "Melko foi primeiro, $margin"

# A wrong answer (A): the others may buzz, team 3 no more.
click $((1 + 472 + 20)) $((1 + 64 + 16 + 14))
shows 3 "Sua equipe já respondeu"
for n in 1 2 4; do shows $n "Aberto! Aperte"; done
# The race ended: the margin said on stderr.
grep -Eq "Melko \(celular\) first, [0-9.]+ ms before Tarvo \(celular\)" "$E2E_WORK/program.log" ||
  fail "no margin said: $(grep ' first' "$E2E_WORK/program.log")"

# A reload keeps its team.
browser reload 2 >/dev/null
shows 2 "Aberto! Aperte"
[ "$(browser url 2)" = "${urls[1]}" ] || fail "page 2 reloaded is at $(browser url 2)"
page_name() { browser shows "$1" "" | cut -d: -f1; }
[ "$(page_name 2)" = Quenda ] || fail "page 2 reloaded is team $(page_name 2)"

# Killed and taken up again: the same addresses, every page back by itself within 5 s.
kill -9 "$E2E_PID"
wait "$E2E_PID" 2>/dev/null
for n in 1 2 3 4; do shows $n "tentando de novo…"; done
E2E_PID=
start_phones
E2E_WINDOW=
box() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$E2E_PID" --name '^Zendrilo$' 2>/dev/null); do
    xdotool getwindowgeometry "$w" | grep -q 'Geometry: 792x566' || { BOX=$w; return 0; }
  done
  return 1
}
wait_for "the box that offers to take the contest up" box
xdotool key --window "$BOX" Return # "Retomar"
wait_for "the join addresses again" eval '[ "$(grep -c "joins at http://127.0.0.1:" "$E2E_WORK/program.log")" = 8 ]'
mapfile -t again < <(grep -o 'joins at http://[^ ]*' "$E2E_WORK/program.log" | tail -4 | cut -d' ' -f3)
for n in 1 2 3 4; do
  [ "${again[n - 1]}" = "${urls[n - 1]}" ] || fail "team $n joins at ${again[n - 1]}, not ${urls[n - 1]}"
done
for n in 1 2 3 4; do
  browser back $n 5 >/dev/null
  [ "$(browser url $n)" = "${urls[n - 1]}" ] || fail "page $n is at $(browser url $n)"
done
[ "$(page_name 3)" = Melko ] || fail "page 3 is team $(page_name 3) after the restart"
finish
