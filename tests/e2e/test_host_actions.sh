#!/usr/bin/env bash
# A blind host runs the show through the real accessibility bus (AT-SPI) alone: every hot spot and
# clickable text of every page found by its name and pressed with doAction, as Orca's user
# presses it, and the contest changes as the click's would: a phase I question judged (a wrong
# answer halving the points, then the right one), a phase I answer revealed, a phase II steal,
# each team's 30 points for a quote, each puzzle chosen and one solved, the final's solution and
# its bet buttons, the score editor, the winner.
# Runs on a session bus of its own, with the accessibility bus started before the program.
if [ -z "${E2E_A11Y_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "FAIL (test_host_actions): dbus-run-session is not installed" >&2; exit 1; }
  E2E_A11Y_BUS=1 exec dbus-run-session -- bash "$0" "$@" 2>&1 | grep -v 'Failed to set fd limit'
  exit "${PIPESTATUS[0]}"
fi
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8
here="$(cd "$(dirname "$0")" && pwd)"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"
need dbus-send
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
  >/dev/null || fail "no accessibility bus (at-spi2-core)"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# read_tree NAME: what a screen reader reads on show now, into $E2E_SHOTS/NAME.tree.
read_tree() {
  local tree=$E2E_SHOTS/$1.tree
  for _ in 1 2 3; do
    timeout 30 /usr/bin/python3 "$here/a11y_read.py" showing >"$tree" 2>"$tree.err" && return
    sleep 0.5
  done
  fail "the reader could not read the window: $(cat "$tree.err")"
}
# reads NAME ROLE TEXT: whether an object on show of that role is named TEXT.
reads() {
  awk -F'\t' -v r="$2" -v n="$3" '$1 == r && $2 == n { found = 1 } END { exit !found }' \
    "$E2E_SHOTS/$1.tree"
}
# read_until NAME ROLE TEXT: read again until an object of that role named TEXT is on show.
read_until() {
  local deadline=$((SECONDS + E2E_WAIT))
  until read_tree "$1" && reads "$@"; do
    [ "$SECONDS" -lt "$deadline" ] ||
      fail "$1: no $2 read as \"$3\"; read: $(cut -f1,2 "$E2E_SHOTS/$1.tree" | tr '\n' '|')"
    sleep 0.1
  done
}
# press NAME DESCRIPTION [ACTION]: the object on show named NAME pressed by doAction; it says
# it does DESCRIPTION.
press() {
  local said
  said=$(timeout 30 /usr/bin/python3 "$here/a11y_press.py" "$1" "${3:-press}" 2>&1) ||
    fail "could not press \"$1\": $said"
  [ "$said" = "$2" ] || fail "\"$1\" says it does \"$said\", not \"$2\""
}
# score NAME: the four scores as read, "0 0 0 0".
scores() {
  awk -F'\t' '$1 == "label" && $2 ~ /^-?[0-9]+$/ { printf "%s%s", sep, $2; sep = " " }' "$E2E_SHOTS/$1.tree"
}
expect_scores() {
  [ "$(scores "$1")" = "$2" ] || fail "$1: the scores read $(scores "$1"), expected $2"
}

start_program "$1"
read_until intro "push button" "Zendrilo: abrir o menu"
press "Zendrilo: abrir o menu" "Abrir o menu"
read_until menu label "Fase I - Diretas"

# The banks' page and back.
press "Ver os bancos de perguntas" "Ver os bancos de perguntas"
read_until banks "push button" "OK"
press "OK" "Voltar ao menu"
read_until menu-again label "Fase II - Desafios"

# Phase I: question 1 (answer B), team 1, a wrong A halves the points, then B.
press "Fase I - Diretas" "Jogar a fase I"
read_until board "push button" "PBAC 10"
press "PBAC 10" "Abrir a pergunta"
read_until question label "B) Reforço"
press "Tarvo" "Escolher Tarvo"
read_until team "push button" "Tarvo, selecionado"
press "A) Extinção" "Julgar a resposta A"
read_until wrong image "Resposta A, errada"
expect_scores wrong "0 0 0 0"
press "B) Reforço" "Julgar a resposta B"
read_until right image "Resposta B, certa"
expect_scores right "5 0 0 0"
press Zendrilo "Voltar ao quadro"
read_until played "push button" "PBAC 10, jogada"
# The next question's answer revealed by its text, with no team judged.
press "PBAC 20" "Abrir a pergunta"
read_until question2 label "Princípios Básicos - 20 pts"
question=$(awk -F'\t' '$1 == "label" && length($2) > 40 { print $2; exit }' "$E2E_SHOTS/question2.tree")
[ -n "$question" ] || fail "no question read: $(cut -f1,2 "$E2E_SHOTS/question2.tree" | tr '\n' '|')"
press "$question" "Revelar a resposta"
read_tree revealed
grep -qP '^image\tResposta [ABCD], certa\t' "$E2E_SHOTS/revealed.tree" ||
  fail "the answer was not revealed: $(grep -P '^image' "$E2E_SHOTS/revealed.tree" | tr '\n' '|')"
expect_scores revealed "5 0 0 0"
press Zendrilo "Voltar ao quadro"
read_until played2 "push button" "PBAC 20, jogada"
press Zendrilo "Voltar ao menu"
read_until menu2 label "Fase II - Desafios"

# Phase II: Oxbrin answers wrong, the steal opens, Quenda steals the 30 points.
press "Fase II - Desafios" "Jogar a fase II"
read_until board2 label "30"
tile=$(awk -F'\t' '$1 == "push button" && $2 ~ / 30$/ { print $2; exit }' "$E2E_SHOTS/board2.tree")
[ -n "$tile" ] || fail "no phase II tile read: $(cut -f1,2 "$E2E_SHOTS/board2.tree" | tr '\n' '|')"
press "$tile" "Abrir a pergunta"
read_until question3 image "Resposta A"
answer_a=$(awk -F'\t' '$1 == "label" && $2 ~ /^A\) / { print $2; exit }' "$E2E_SHOTS/question3.tree")
press Oxbrin "Escolher Oxbrin"
press "$answer_a" "Julgar a resposta A"
read_until steal image "Resposta A, errada"
press Quenda "Escolher Quenda"
read_until stolen label 30
expect_scores stolen "5 30 0 0"
press Zendrilo "Voltar ao quadro"
read_until board2-back "push button" "$tile, jogada"
press Zendrilo "Voltar ao menu"
read_until menu3 label "Fase III - Tolvask ou Brenmyr?"

# Phase III: a quote, its author, and each team's 30 points.
press "Fase III - Tolvask ou Brenmyr?" "Jogar a fase III"
read_until quotes "push button" "Dar 30 pontos a Melko"
press "Próxima citação" "Próxima citação"
read_until quote label "Todo mundo quer mudar o mundo; ninguém quer mudar de hábito."
press "ou" "Revelar o autor"
for team in Tarvo Quenda Melko Oxbrin; do
  press "Dar 30 pontos a $team" "Pagar 30 pontos a $team"
done
read_until quote-paid label 60
expect_scores quote-paid "35 60 30 30"
press Zendrilo "Voltar ao menu"
read_until menu4 label "Fase IV - FOrca"

# Phase IV: each puzzle chosen in turn, puzzle 2 last; team 2 solves it.
press "Fase IV - FOrca" "Jogar a fase IV"
read_until puzzle "push button" "Mostrar o enigma 2"
read_tree puzzle1
clue1=$(awk -F'\t' '$1 == "label" && length($2) > 20 { print $2; exit }' "$E2E_SHOTS/puzzle1.tree")
for n in 4 3 1 2; do
  press "Mostrar o enigma $n" "Quebra-cabeça $n"
done
clue_changed() { read_tree puzzle2 && ! reads puzzle2 label "$clue1"; }
wait_quietly clue_changed || fail "puzzle 2 did not come on show: the clue still reads \"$clue1\""
clue2=$(awk -F'\t' '$1 == "label" && length($2) > 20 { print $2; exit }' "$E2E_SHOTS/puzzle2.tree")
press Quenda "Escolher Quenda"
press "$clue2" "Resolver: 100 pontos"
read_until solved label 160
! grep -qP '^label\tcoberta\t' "$E2E_SHOTS/solved.tree" || fail "letters still covered after solving"
expect_scores solved "35 160 30 30"
press Zendrilo "Voltar ao menu"
read_until menu5 label "Fase V - Final"

# Phase V: the solution's tab, the figure's double click, a bet's buttons.
press "Fase V - Final" "Jogar a fase V"
read_until final "page tab" "Solução"
timeout 30 /usr/bin/python3 "$here/a11y_press.py" "Solução" >/dev/null 2>&1 ||
  timeout 30 /usr/bin/python3 "$here/a11y_press.py" "Solução" switch >/dev/null ||
  fail "the solution's tab could not be pressed"
read_until sheet "push button" "Clique duplo: revelar a solução"
press "Clique duplo: revelar a solução" "Revelar a solução (clique duplo)"
read_until solution label "Quelmo olhando"
for team in Tarvo Quenda Melko Oxbrin; do
  press "Somar a aposta ao placar de $team" "Somar a aposta de $team"
  press "Tirar a aposta do placar de $team" "Tirar a aposta de $team"
done
read_tree bet
expect_scores bet "35 160 30 30"

# The score editor, and its OK.
press "Editar o placar" "Editar o placar"
wait_for "the score editor" test -n "$(xdotool search --onlyvisible --name '^Placar$' 2>/dev/null | head -1)"
press OK ""
wait_for "the score editor to close" test -z "$(xdotool search --onlyvisible --name '^Placar$' 2>/dev/null | head -1)"

# The winner: the presentation hot spot's double click, as its own action.
press "Modo de apresentação; clique duplo: anunciar o vencedor" \
  "Modo de apresentação; Anunciar o vencedor" doubleclick
read_until winner label "E o vencedor do primeiro zendrilo é..."
read_until winner-picture image "Vencedor: Quenda"
press "E o vencedor do primeiro zendrilo é..." "Voltar ao menu"
read_until menu-end label "Fase I - Diretas"
finish
