#!/usr/bin/env bash
# The contest kept in the journal and taken up again: a phase I tile played and the program
# killed (kill -9); started again, the box asks and Enter takes the contest up (scores, the
# played tile, the page); a window closed in the middle of the contest is offered back
# ("Continuar"), a bet typed in the final's box with it; "Começar de novo" starts from 0 and keeps the old journal; banks changed in
# between bring back only scores and tiles; a second program on the folder says it is open and leaves the first's journal alone; a
# logout (SIGTERM, SIGHUP) ends it as a close does; a state folder that cannot be written leaves the contest running and says so once.
# What the window shows is read as a screen reader reads it, on a session bus of its own.
if [ -z "${E2E_A11Y_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "FAIL (test_journal): dbus-run-session is not installed" >&2; exit 1; }
  E2E_A11Y_BUS=1 exec dbus-run-session -- bash "$0" "$@" 2>&1 | grep -v 'Failed to set fd limit'
  exit "${PIPESTATUS[0]}"
fi
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8
reader="$(cd "$(dirname "$0")" && pwd)/a11y_read.py"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
need wmctrl
start_window_manager
trap 'kill $E2E_WM 2>/dev/null' EXIT
EXE=$1
RUN=0

read_tree() {
  local tree=$E2E_SHOTS/$1.tree
  for _ in 1 2 3; do
    A11Y_PID=$E2E_PID timeout 30 /usr/bin/python3 "$reader" showing >"$tree" 2>"$tree.err" && return
    sleep 0.5
  done
  fail "the reader could not read the window: $(cat "$tree.err")"
}
reads() {
  awk -F'\t' -v r="$2" -v n="$3" '$1 == r && $2 == n { found = 1 } END { exit !found }' \
    "$E2E_SHOTS/$1.tree"
}
read_until() {
  local name=$1 deadline=$((SECONDS + E2E_WAIT))
  shift
  until read_tree "$name" && reads "$name" "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$name: no $1 read as \"$2\"; read: $(cut -f1,2 "$E2E_SHOTS/$name.tree" | tr '\n' '|')"
    sleep 0.2
  done
}
# holds NAME BOX TEXT: an edit box on show named BOX that holds TEXT.
holds() {
  awk -F'\t' -v n="$2" -v v="$3" '$1 == "text" && $2 == n && $4 == v { found = 1 } END { exit !found }' \
    "$E2E_SHOTS/$1.tree"
}
holds_until() {
  local deadline=$((SECONDS + E2E_WAIT))
  until read_tree "$1" && holds "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$1: no edit box \"$2\" holding \"$3\"; read: $(grep -P '^text\t' "$E2E_SHOTS/$1.tree" | tr '\n' '|')"
    sleep 0.2
  done
}
# The four scores as the score panel's labels read them, after the page's: "10 0 0 0".
scores() {
  awk -F'\t' '$1 == "label" && $2 ~ /^-?[0-9]+$/ { n[c++] = $2 }
               END { for (i = c - 4; i < c; i++) printf "%s%s", n[i], (i < c - 1 ? " " : "") }' \
    "$E2E_SHOTS/$1.tree"
}
expect_scores() {
  [ "$(scores "$1")" = "$2" ] || fail "$1: the scores read \"$(scores "$1")\", expected \"$2\""
}
journal() { find "$XDG_STATE_HOME/zendrilo" -maxdepth 1 -type f -name '*.journal' 2>/dev/null | head -1; }

# The main window is the one of the contest's size: the box is titled "Zendrilo" too.
main_window() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$E2E_PID" --name '^Zendrilo' 2>/dev/null); do
    xdotool getwindowgeometry "$w" | grep -q 'Geometry: 792x566' && { echo "$w"; return; }
  done
}
box_window() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$E2E_PID" --name '^Zendrilo$' 2>/dev/null); do
    [ "$w" = "$E2E_WINDOW" ] || { echo "$w"; return; }
  done
}
# Starts the program again on the same contest and state folder.
start_again() {
  RUN=$((RUN + 1))
  ( cd "$E2E_WORK" && exec ./zendrilo ) >"$E2E_WORK/program$RUN.log" 2>&1 &
  E2E_PID=$!
  wait_for "the main window" eval 'E2E_WINDOW=$(main_window); [ -n "$E2E_WINDOW" ]'
}
wait_for_box() { wait_for "the box" eval 'BOX=$(box_window); [ -n "$BOX" ]'; }
# answer_box KEY...: the keys typed into the box until it is gone (a box just mapped may not
# take them yet).
answer_box() {
  local deadline=$((SECONDS + E2E_WAIT))
  while BOX=$(box_window) && [ -n "$BOX" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the box stays"
    xdotool key --window "$BOX" "$@" 2>/dev/null
    # A key whose window closed on its press never had its release sent: the X server would
    # hold it down and repeat it into the next box that opens.
    xdotool keyup "$@" 2>/dev/null
    sleep 0.5
  done
}
# The journal on disk holds each step within a moment of it; then the crash.
crash() {
  sleep 0.5
  kill -9 "$E2E_PID"
  wait "$E2E_PID" 2>/dev/null
  E2E_PID=
}
close_normally() {
  wmctrl -i -c "$E2E_WINDOW"
  wait "$E2E_PID" 2>/dev/null
  E2E_PID=
}
# Phase I's first tile, answered right by team 1: 10 points, the tile played, on the board.
play_tile() {
  read_until "$1-intro" "push button" "Zendrilo: abrir o menu"
  click 400 200
  read_until "$1-menu" label "Fase I - Diretas"
  click 60 80
  read_until "$1-board" "push button" "PBAC 10"
  click $((1 + 168 + 64)) $((1 + 128 + 32))
  read_until "$1-question" label "Princípios Básicos - 10 pts"
  click 109 459
  read_until "$1-team" "push button" "Tarvo, selecionado"
  click $((1 + 472 + 20)) $((1 + 160 + 14))
  read_until "$1-answered" image "Resposta B, certa"
  click 600 30
  read_until "$1-played" "push button" "PBAC 10, jogada"
  expect_scores "$1-played" "10 0 0 0"
}
question="O concurso anterior não terminou normalmente. Retomar o concurso?"

# Ended by a logout (SIGTERM, SIGHUP when its terminal goes), each on a state folder of its own:
# as a close of the window, within a few seconds and with status 0, and the next start offers
# the contest as after a close.
kept_state=$XDG_STATE_HOME
copy_folder "$EXE"
for signal in TERM HUP; do
  XDG_STATE_HOME=$(mktemp -d)
  export XDG_STATE_HOME
  start_again
  play_tile "logout-$signal"
  sleep 0.5
  kill -"$signal" "$E2E_PID"
  for _ in $(seq 50); do kill -0 "$E2E_PID" 2>/dev/null || break; sleep 0.1; done
  ! kill -0 "$E2E_PID" 2>/dev/null || fail "SIG$signal: the program did not end within 5 s"
  wait "$E2E_PID"
  status=$?
  E2E_PID=
  [ "$status" = 0 ] || fail "SIG$signal: the program ended with $status"
  # The journal's last record is the end's mark of a close before the end: kind 5, "closed".
  [ "$(tail -c 7 "$(journal)" | od -An -tx1 | tr -d ' \n')" = 05636c6f736564 ] ||
    fail "SIG$signal: the journal does not end with the end's mark"
  start_again
  wait_for_box
  read_tree "logout-$signal-box"
  grep -qF "O concurso foi fechado antes do fim. Continuar de onde parou?\\n\\nTarvo 10, Quenda 0, Melko 0, Oxbrin 0" "$E2E_SHOTS/logout-$signal-box.tree" ||
    fail "the box after SIG$signal reads: $(grep -F 'concurso' "$E2E_SHOTS/logout-$signal-box.tree" | head -3)"
  answer_box Return
  read_until "logout-$signal-taken" "push button" "PBAC 10, jogada"
  crash
  rm -rf "$XDG_STATE_HOME"
done
export XDG_STATE_HOME=$kept_state

# Played, killed, started again: the box, and Enter takes the contest up.
start_program "$EXE"
play_tile first
crash
start_again
wait_for_box
read_tree box
grep -qF "$question\\n\\nTarvo 10, Quenda 0, Melko 0, Oxbrin 0" "$E2E_SHOTS/box.tree" ||
  fail "the box reads: $(grep -F Retomar "$E2E_SHOTS/box.tree" | head -3)"
reads box "push button" "Retomar" || fail "no Retomar button"
reads box "push button" "Começar de novo" || fail "no Começar de novo button"
! grep -qF "Os bancos mudaram" "$E2E_SHOTS/box.tree" || fail "the box says the banks changed"
answer_box Return
read_until taken-up "push button" "PBAC 10, jogada"
expect_scores taken-up "10 0 0 0"
reads taken-up "push button" "PBAC 20" || fail "the board is not on show"
# The undo history came back with it: the answer is taken back.
xdotool key --window "$E2E_WINDOW" ctrl+z
read_until undone label "Desfeito: passo do concurso retomado"

# Closed with its close button in the middle of the contest: the next start offers it back in
# words of its own, and Enter ("Continuar") brings it back where it was.
close_normally
# The evening's record lies beside the journal, ending with the close.
records=$(ls "$XDG_STATE_HOME"/zendrilo/*.record-* 2>/dev/null | wc -l)
[ "$records" -ge 1 ] || fail "no evening's record beside the journal"
start_again
wait_for_box
read_tree closed-box
grep -qF "O concurso foi fechado antes do fim. Continuar de onde parou?\\n\\nTarvo 0, Quenda 0, Melko 0, Oxbrin 0" "$E2E_SHOTS/closed-box.tree" ||
  fail "the box after a close reads: $(grep -F Continuar "$E2E_SHOTS/closed-box.tree" | head -3)"
reads closed-box "push button" "Continuar" || fail "no Continuar button"
answer_box Return
read_until closed-taken label "Princípios Básicos - 10 pts"
# From there to the final, where Melko's bet is typed and not applied: closed and continued, the
# box holds it again, the others their "0".
click 600 30 # the title: the board
read_until closed-board "push button" "PBAC 20"
click 600 30 # the title: the menu
read_until closed-menu label "Fase V - Final"
click 60 336 # "Fase V - Final"
read_until closed-final "page tab" "Enunciado"
click $((1 + 492)) $((1 + 365)) # Melko's bet box
xdotool key --window "$E2E_WINDOW" ctrl+a
type_text 50
holds_until closed-typed "Aposta de Melko" 50
close_normally
start_again
wait_for_box
read_tree bet-box
grep -qF "O concurso foi fechado antes do fim. Continuar de onde parou?" "$E2E_SHOTS/bet-box.tree" ||
  fail "the box after a close on the final reads: $(grep -F Continuar "$E2E_SHOTS/bet-box.tree" | head -3)"
answer_box Return
holds_until bet-taken "Aposta de Melko" 50
holds bet-taken "Aposta de Tarvo" 0 || fail "Tarvo's bet box does not hold 0"
expect_scores bet-taken "0 0 0 0"
# Closed again and started anew ("Começar de novo"): a fresh journal, no box, the scores 0.
close_normally
old=$(stat -c %i "$(journal)")
start_again
wait_for_box
answer_box Tab space
wait_for "the journal to be started afresh" eval '[ "$(stat -c %i "$(journal)" 2>/dev/null)" != "$old" ]'
read_tree fresh
! grep -qF "não terminou" "$E2E_SHOTS/fresh.tree" || fail "a box after a normal end"
expect_scores fresh "0 0 0 0"
[ -z "$(box_window)" ] || fail "a second window after starting anew"

# Played to the winner and closed: the contest is over, and the next start asks nothing.
play_tile winner
double_click 761 536 # the score panel's corner: the winner announced
winner_read() { read_tree winner && cut -f2 "$E2E_SHOTS/winner.tree" | grep -qxF "Vencedor: Tarvo"; }
wait_for "the winner page" winner_read
close_normally
start_again
read_until after-winner "push button" "Zendrilo: abrir o menu"
sleep 2
[ -z "$(box_window)" ] || fail "a box after a contest played to its winner"
expect_scores after-winner "0 0 0 0"

# "Começar de novo": scores 0, the old journal kept beside the new one.
play_tile anew
crash
rm -f "$XDG_STATE_HOME"/zendrilo/*.old
start_again
wait_for_box
answer_box Tab space
read_until anew-intro "push button" "Zendrilo: abrir o menu"
expect_scores anew-intro "0 0 0 0"
wait_for "the old journal kept" eval 'ls "$XDG_STATE_HOME"/zendrilo/*.old >/dev/null 2>&1'
[ "$(stat -c %s "$XDG_STATE_HOME"/zendrilo/*.old)" -gt 0 ] || fail "the old journal is empty"

# Only a bank's free heading edited in between: the same banks, and the contest comes back
# whole, its page with it.
play_tile heading
crash
sed -i '1s/banco da fase I/banco da fase I, revisto/' "$E2E_WORK/bqfase1.txt"
start_again
wait_for_box
read_tree heading-box
! grep -qF "Os bancos mudaram" "$E2E_SHOTS/heading-box.tree" || fail "a new heading counts as other banks"
answer_box Return
read_until heading-taken "push button" "PBAC 10, jogada"
expect_scores heading-taken "10 0 0 0"
# Started anew from there, for the next case.
crash
start_again
wait_for_box
answer_box Tab space

# The banks changed in between: the box says so, and only the scores and the tiles come back.
play_tile banks
crash
sed -i '2s/probabilidade/chance/' "$E2E_WORK/bqfase1.txt"
start_again
wait_for_box
read_tree banks-box
grep -qF "Os bancos mudaram desde então" "$E2E_SHOTS/banks-box.tree" || fail "the box does not say the banks changed"
answer_box Return
read_until banks-taken "push button" "Zendrilo: abrir o menu"
expect_scores banks-taken "10 0 0 0"
click 400 200
read_until banks-menu label "Fase I - Diretas"
click 60 80
read_until banks-board "push button" "PBAC 10, jogada"
close_normally

# Two programs on one folder: the first offers the contest closed before it (the case above)
# and starts anew; the second, started while the first plays, says the contest is open in
# another Zendrilo and ends with 1, leaving the first's journal alone; the first plays on, is
# killed, and the next start offers its contest.
start_again
first=$E2E_PID
first_window=$E2E_WINDOW
wait_for_box
answer_box Tab space
read_until two-intro "push button" "Zendrilo: abrir o menu"
( cd "$E2E_WORK" && exec ./zendrilo ) >"$E2E_WORK/second.log" 2>&1 &
second=$!
E2E_PID=$second
wait_for "the second program's main window" eval 'E2E_WINDOW=$(main_window); [ -n "$E2E_WINDOW" ]'
wait_for_box
read_until second-box label "Este concurso já está aberto em outro Zendrilo."
answer_box Return
wait_for "the second program to end" eval '! kill -0 "$second" 2>/dev/null'
wait "$second"
status=$?
[ "$status" = 1 ] || fail "the second program ended with $status: $(cat "$E2E_WORK/second.log")"
grep -qF "already open in another Zendrilo" "$E2E_WORK/second.log" ||
  fail "the second program said: $(cat "$E2E_WORK/second.log")"
E2E_PID=$first
E2E_WINDOW=$first_window
kill -0 "$E2E_PID" 2>/dev/null || fail "the first program ended"
play_tile two
crash
start_again
wait_for_box
read_tree two-box
grep -qF "$question\\n\\nTarvo 10, Quenda 0, Melko 0, Oxbrin 0" "$E2E_SHOTS/two-box.tree" ||
  fail "the box after the first was killed reads: $(grep -F Retomar "$E2E_SHOTS/two-box.tree" | head -3)"
answer_box Return
read_until two-taken-up "push button" "PBAC 10, jogada"
expect_scores two-taken-up "10 0 0 0"
close_normally

# A state folder that cannot be written (under a regular file): the contest runs, the host is
# told once in the title and one line on stderr.
: >"$E2E_WORK/not-a-folder"
export XDG_STATE_HOME=$E2E_WORK/not-a-folder/state
start_again
wait_for "the title's note" eval '[ "$(xdotool getwindowname "$E2E_WINDOW")" = "Zendrilo — sem cópia de segurança" ]'
play_tile unwritable
[ "$(xdotool getwindowname "$E2E_WINDOW")" = "Zendrilo — sem cópia de segurança" ] ||
  fail "the title is \"$(xdotool getwindowname "$E2E_WINDOW")\""
[ "$(grep -ci 'journal\|copy' "$E2E_WORK/program$RUN.log")" = 1 ] ||
  fail "not one line of the journal on stderr: $(cat "$E2E_WORK/program$RUN.log")"
close_normally
finish
