#!/usr/bin/env bash
# What a screen reader reads, through the real accessibility bus (AT-SPI), as a host plays the
# sample contest: the menu, a phase I question answered right by team 1, a letter scan on the
# first puzzle (REFORÇO, EXTINÇÃO, PUNIÇÃO), the bet boxes and an error box.
# Runs on a session bus of its own, with the accessibility bus started before the program.
if [ -z "${E2E_A11Y_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "FAIL (test_accessibility): dbus-run-session is not installed" >&2; exit 1; }
  E2E_A11Y_BUS=1 exec dbus-run-session -- bash "$0" "$@" 2>&1 | grep -v 'Failed to set fd limit'
  exit "${PIPESTATUS[0]}"
fi
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8 # the letters Ç and Ã are one character each for grep -P
reader="$(cd "$(dirname "$0")" && pwd)/a11y_read.py"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"
need dbus-send
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
  >/dev/null || fail "no accessibility bus (at-spi2-core)"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

LISTENER=
stop_listener() { [ -z "$LISTENER" ] || { kill "$LISTENER" 2>/dev/null; wait "$LISTENER" 2>/dev/null; LISTENER=; }; }
trap stop_listener EXIT

# read_tree NAME [everything]: what the reader reads now, into $E2E_SHOTS/NAME.tree.
read_tree() {
  local tree=$E2E_SHOTS/$1.tree
  for _ in 1 2 3; do
    timeout 30 /usr/bin/python3 "$reader" "${2:-showing}" >"$tree" 2>"$tree.err" && return
    sleep 0.5
  done
  fail "the reader could not read the window: $(cat "$tree.err")"
}
# For a state that lasts a moment only: a reader started beforehand (reader_ready NAME) reads
# the moment a name changes; read_changed NAME waits for what it read.
READER=
reader_ready() {
  local tree=$E2E_SHOTS/$1.tree
  timeout 60 /usr/bin/python3 "$reader" showing --at-change >"$tree" 2>"$tree.err" &
  READER=$!
  wait_for "the reader to be ready" grep -qx ready "$tree.err"
}
read_changed() {
  wait "$READER" || fail "the reader could not read the window: $(cat "$E2E_SHOTS/$1.tree.err")"
}
# read_tree_until NAME CHECK...: what the reader reads, read again until CHECK (which reads
# $E2E_SHOTS/NAME.tree) holds, for up to $E2E_WAIT seconds; the checks that follow tell what
# is wrong if it never did.
read_tree_until() {
  local name=$1 deadline=$((SECONDS + E2E_WAIT))
  shift
  until read_tree "$name" && "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
# reads NAME ROLE TEXT: whether an object on show of that role is named TEXT.
reads() {
  awk -F'\t' -v r="$2" -v n="$3" '$1 == r && $2 == n { found = 1 } END { exit !found }' \
    "$E2E_SHOTS/$1.tree"
}
# expect_read NAME ROLE TEXT: an object on show of that role whose name is TEXT.
expect_read() {
  reads "$@" || fail "$1: no $2 read as \"$3\"; read: $(cut -f1,2 "$E2E_SHOTS/$1.tree" | tr '\n' '|')"
}
# expect_value NAME TEXT CONTENT: an edit box on show named TEXT that holds CONTENT.
expect_value() {
  awk -F'\t' -v n="$2" -v v="$3" '$1 == "text" && $2 == n && $4 == v { found = 1 } END { exit !found }' \
    "$E2E_SHOTS/$1.tree" || fail "$1: no edit box \"$2\" holding \"$3\"; read: $(grep -P '^text\t' "$E2E_SHOTS/$1.tree" | tr '\n' '|')"
}
expect_not_read() {
  ! grep -qF -- "$2" "$E2E_SHOTS/$1.tree" || fail "$1: \"$2\" is read: $(grep -F -- "$2" "$E2E_SHOTS/$1.tree" | head -3)"
}
# The cells of the puzzle as the reader reads them, row by row: one name per cell, "_" for none.
# They follow the clue.
clue="Conceitos centrais da análise do comportamento"
cells() {
  awk -F'\t' -v clue="$clue" 'in_grid && $1 == "label" && seen < 39 { printf "%s ", ($2 == "" ? "_" : $2); seen++ }
              $1 == "label" && $2 == clue { in_grid = 1 }' "$E2E_SHOTS/$1.tree"
}

# Everything the program tells the screen reader of its own accord, from its start.
events=$E2E_SHOTS/events.log
: >"$events"
/usr/bin/python3 "$reader" listen "$events" &
LISTENER=$!
wait_quietly grep -q listening "$events" || fail "the reader could not listen to the bus"

start_program "$1"
read_tree_until intro reads intro "push button" "Zendrilo: abrir o menu"
expect_read intro "push button" "Zendrilo: abrir o menu"
expect_read intro label 0
expect_read intro "push button" "Tarvo"
expect_read intro "push button" "Editar o placar"
# Nothing of a page not on show is read, not even in the whole tree: not the bank views'
# keys, not the menu's captions, not the winner pictures.
read_tree intro-all everything
expect_not_read intro-all "Fase I - Diretas"
expect_not_read intro-all "Reforço"
expect_not_read intro-all "Vencedor"
expect_not_read intro-all "bqfase"

click 400 200 # intro to menu
read_tree_until menu reads menu label "Fase I - Diretas"
for caption in "Fase I - Diretas" "Fase II - Desafios" "Fase III - Tolvask ou Brenmyr?" \
  "Fase IV - FOrca" "Fase V - Final"; do
  expect_read menu label "$caption"
done
expect_read menu label Zendrilo
expect_read menu "push button" "Ver os bancos de perguntas"
expect_not_read menu Label6
expect_not_read menu "Zendrilo: abrir o menu"

click 60 80 # "Fase I - Diretas"
read_tree_until board reads board "push button" "PBAC 10"
expect_read board "push button" "PBAC 10"
expect_read board "push button" "ACCA 40"
expect_read board label TEAC
click $((1 + 168 + 64)) $((1 + 128 + 32)) # tile f1t1b1: question 1, key 2
read_tree_until question reads question label "Princípios Básicos - 10 pts"
expect_read question label "Princípios Básicos - 10 pts"
expect_read question label "O que aumenta a probabilidade de um comportamento voltar a ocorrer no futuro?"
for answer in "A) Extinção" "B) Reforço" "C) Punição" "D) Saciação"; do
  expect_read question label "$answer"
done
# The right answer is not given away before it is judged.
expect_read question image "Resposta B"
expect_not_read question certa
expect_not_read question errada
read_tree question-all everything
expect_not_read question-all certa

click 109 459 # team 1's picture
read_tree_until team reads team "push button" "Tarvo, selecionado"
expect_read team "push button" "Tarvo, selecionado"
expect_read team "push button" "Quenda"
click $((1 + 472 + 20)) $((1 + 160 + 14)) # the text of answer B
read_tree_until answered reads answered image "Resposta B, certa"
expect_read answered image "Resposta B, certa"
expect_read answered image "Resposta A, errada"
[ "$(awk -F'\t' '$1 == "label" && $2 ~ /^-?[0-9]+$/ { printf "%s ", $2 }' "$E2E_SHOTS/answered.tree")" = "10 0 0 0 " ] ||
  fail "the four scores read $(awk -F'\t' '$1 == "label" && $2 ~ /^-?[0-9]+$/ { printf "%s ", $2 }' "$E2E_SHOTS/answered.tree"), expected 10 0 0 0"
click 600 30 # the title: back to the board
read_tree_until played reads played "push button" "PBAC 10, jogada"
expect_read played "push button" "PBAC 10, jogada"
expect_read played "push button" "PBAC 20"
expect_read played "push button" "Tarvo"
click 600 30 # the title: the menu

# The puzzle: every letter covered, and no covered letter in any name, description or text.
click 80 274 # "Fase IV - FOrca"
read_tree_until puzzle reads puzzle label "$clue"
expect_read puzzle label "$clue"
expect_read puzzle text "Letra"
expect_value puzzle Letra "."
[ "$(cells puzzle)" = "coberta coberta coberta coberta coberta coberta coberta _ _ _ _ _ _ coberta coberta coberta coberta coberta coberta coberta coberta _ _ _ _ _ coberta coberta coberta coberta coberta coberta coberta _ _ _ _ _ _ " ] ||
  fail "the cells read: $(cells puzzle)"
read_tree puzzle-all everything
# Every letter of the three words, alone as a name, description or text.
covered_letter='(^|\t)[REFOÇXTINÃPU](\t|$)'
! grep -P "$covered_letter" "$E2E_SHOTS/puzzle-all.tree" || fail "a covered letter is read: $(grep -P "$covered_letter" "$E2E_SHOTS/puzzle-all.tree")"

click 110 460 # team 1
click 717 369 # the guess box
xdotool key --window "$E2E_WINDOW" ctrl+a
type_text R
# Read in the second's pause after the first hit, the moment it is told.
reader_ready step1
click 761 362 # "?": cell 1 is a hit, then a second's pause
read_changed step1
expect_value step1 Letra R
[ "$(cells step1 | cut -d' ' -f1-7)" = "R coberta coberta coberta coberta coberta coberta" ] ||
  fail "after the first hit the cells read: $(cells step1)"
fifth_cell_read() { [ "$(cells "$1" | cut -d' ' -f5)" = R ]; }
read_tree_until step2 fifth_cell_read step2
[ "$(cells step2)" = "R coberta coberta coberta R coberta coberta _ _ _ _ _ _ coberta coberta coberta coberta coberta coberta coberta coberta _ _ _ _ _ coberta coberta coberta coberta coberta coberta coberta _ _ _ _ _ _ " ] ||
  fail "after the scan the cells read: $(cells step2)"
read_tree step2-all everything
still_covered='(^|\t)[EFOÇXTINÃPU](\t|$)'
! grep -P "$still_covered" "$E2E_SHOTS/step2-all.tree" || fail "a covered letter is read: $(grep -P "$still_covered" "$E2E_SHOTS/step2-all.tree")"
expect_read step2 label 20 # team 1's score: 10 and 5 for each R
# Undo takes the whole guess back and says so; redo gives it again and says so.
xdotool key --window "$E2E_WINDOW" ctrl+z
read_tree_until undone reads undone label "Desfeito: letra R de Tarvo"
expect_read undone label "Desfeito: letra R de Tarvo"
expect_read undone label 10
[ "$(cells undone | cut -d' ' -f1-7)" = "coberta coberta coberta coberta coberta coberta coberta" ] ||
  fail "after the undo the cells read: $(cells undone)"
xdotool key --window "$E2E_WINDOW" ctrl+y
read_tree_until redone reads redone label "Refeito: letra R de Tarvo"
expect_read redone label 20
stop_listener
grep -qP '^object:property-change:accessible-name\tDesfeito: letra R de Tarvo\t' "$events" ||
  fail "the undo was not told: $(grep -F 'feito' "$events" | head -3)"
grep -qP '^object:property-change:accessible-name\tRefeito: letra R de Tarvo\t' "$events" ||
  fail "the redo was not told: $(grep -F 'feito' "$events" | head -3)"
# The banks are loaded into the hidden inspection page at start: nothing of them was told.
! grep -F -e 'Zendrilo - banco' -e 'REFORÇO' "$events" ||
  fail "the bank views' text was told: $(grep -F 'banco' "$events" | cut -c1-200 | head -3)"
# Each uncovering was announced with its letter, and nothing sent told a covered letter.
[ "$(grep -cP '^object:property-change:accessible-name\tR\t' "$events")" -ge 2 ] ||
  fail "the uncovered letters were not announced: $(cat "$events")"
! grep -P "$still_covered" "$events" || fail "an event told a covered letter: $(grep -P "$still_covered" "$events" | head -3)"

click 600 30 # the title: the menu
click 60 336 # "Fase V - Final"
read_tree_until final reads final "page tab" "Enunciado"
for team in Tarvo Quenda Melko Oxbrin; do expect_value final "Aposta de $team" 0; done
expect_read final "page tab" "Enunciado"
expect_not_read final "Quelmo olhando"
expect_not_read final "Somar a aposta"
click $((1 + 100)) $((1 + 365)) # bet box of team 1
xdotool key --window "$E2E_WINDOW" ctrl+a
type_text zz
click $((1 + 116)) $((1 + 60)) # the "Solução" tab
double_click $((1 + 698)) $((1 + 238)) # the figure: reveal
read_tree_until revealed reads revealed label "Quelmo olhando"
expect_value revealed "Aposta de Tarvo" zz
expect_read revealed label "Quelmo olhando"
expect_read revealed "push button" "Somar a aposta ao placar de Tarvo"
expect_read revealed "push button" "Tirar a aposta do placar de Oxbrin"
click $((1 + 195)) $((1 + 350)) # bf1c: the bet is not a number
read_tree_until error reads error label "'zz' is not a valid integer value."
expect_read error label "'zz' is not a valid integer value."
xdotool key Return
no_error_box() { ! reads "$1" label "'zz' is not a valid integer value."; }
# A Return sent before the box has the keyboard reaches no one: sent again while it stays open.
read_tree_until closed no_error_box closed || {
  xdotool key Return
  read_tree_until closed-again no_error_box closed-again
} || fail "the error box did not close"
finish
