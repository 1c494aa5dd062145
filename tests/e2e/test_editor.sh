#!/usr/bin/env bash
# The contest editor and the program together, on an X server of its own: a question typed into
# the editor's first phase I question and saved; the program, started from a folder holding the
# saved banks, shows it on the question page of the first tile, as a screen reader reads it.
# Then "Jogar este concurso" (F5) with a question typed and not saved: the editor asks, saves,
# and starts the program on its folder, which shows the new question. Started without a folder
# where there is no bank, the editor asks for one; cancelled, it ends without a window. Two
# editors saving at once lose neither edit.
# Runs on a session bus of its own, with the accessibility bus started before the program.
if [ -z "${E2E_A11Y_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "FAIL (test_editor): dbus-run-session is not installed" >&2; exit 1; }
  E2E_A11Y_BUS=1 exec dbus-run-session -- bash "$0" "$@" 2>&1 | grep -v 'Failed to set fd limit'
  exit "${PIPESTATUS[0]}"
fi
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8
exe=$1
editor="$(dirname "$exe")/zendrilo-editor"
reader="$(cd "$(dirname "$0")" && pwd)/a11y_read.py"
[ -x "$editor" ] || fail "no zendrilo-editor beside $exe"
need Xvfb xdpyinfo xdotool iconv
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"

# A display of its own: the first free one from 50 (or ZENDRILO_EDITOR_DISPLAY).
own_display 50 59 1280x1024 "${ZENDRILO_EDITOR_DISPLAY:-}"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# The sample contest in a folder of the author's.
contest=$E2E_WORK/contest
mkdir -p "$contest"
for f in bqfase1.txt bqfase2.txt bqfase3.txt bqfase4.txt; do cp "$(dirname "$exe")/$f" "$contest/"; done
cp "$contest/bqfase1.txt" "$E2E_WORK/sample1.txt"

"$editor" "$contest" >"$E2E_WORK/program.log" 2>&1 &
E2E_PID=$!
wait_for_window 'editor de concurso'

# The editor opens on question 1 of phase I, ready to type its text. Keys go to the window
# with the keyboard focus (its shortcuts want it active).
question="Qual é a função do reforço na análise?"
xdotool windowfocus --sync "$E2E_WINDOW"
xdotool key ctrl+a
xdotool type --delay 50 "$question"
xdotool key ctrl+s
# Line 1 of the bank, as the file holds it: Windows-1252, CR LF. The save is the key pressed
# last, so the bank is awaited until it holds the typed question.
line1() { sed -n 2p "$contest/bqfase1.txt" | iconv -f WINDOWS-1252 -t UTF-8; }
saved() { [ "$(line1)" = "$question"$'\r' ]; }
wait_quietly saved
shot editor-saved
saved || fail "line 1 of the saved bank is \"$(line1)\""
cmp -s "$contest/bqfase1.txt.bak" "$E2E_WORK/sample1.txt" || fail "bqfase1.txt.bak is not the bank as it was"
stop_program

# The program from a copy of its folder holding the saved banks and the sample sounds.
for f in bqfase1.txt bqfase2.txt bqfase3.txt bqfase4.txt; do cp "$contest/$f" "$E2E_WORK/$f"; done
start_program "$exe"
click 400 200                                    # intro to the menu
click 60 80                                      # "Fase I - Diretas"
click $((1 + 168 + 64)) $((1 + 128 + 32))        # tile f1t1b1: question 1
tree=$E2E_SHOTS/question.tree
# What a screen reader reads of the window, read again until the question page is on show.
reads_label() { awk -F'\t' -v n="$1" '$1 == "label" && $2 == n { found = 1 } END { exit !found }' "$tree"; }
read_question() {
  timeout 30 /usr/bin/python3 "$reader" showing >"$tree" 2>"$tree.err" && reads_label "$question"
}
wait_quietly read_question
shot question
reads_label "$question" ||
  fail "the question page does not read \"$question\": $(cut -f1,2 "$tree" | tr '\n' '|')"
reads_label "Princípios Básicos - 10 pts" ||
  fail "not the first tile's question: $(cut -f1,2 "$tree" | tr '\n' '|')"
stop_program

# "Jogar este concurso" from the editor, with the question changed and not saved.
"$editor" "$contest" >"$E2E_WORK/editor.log" 2>&1 &
editor_pid=$!
E2E_PID=$editor_pid
wait_for_window 'editor de concurso'
question="Qual é o primeiro passo do projeto?"
xdotool windowfocus --sync "$E2E_WINDOW"
xdotool key ctrl+a
xdotool type --delay 50 "$question"
xdotool key F5
prompt() { xdotool search --onlyvisible --pid "$editor_pid" --name 'editor de concurso' 2>/dev/null | grep -vx "$E2E_WINDOW" | head -1; }
wait_for "the editor to ask about the unsaved question" eval '[ -n "$(prompt)" ]'
timeout 5 xdotool windowfocus --sync "$(prompt)" # --sync alone may wait for ever
xdotool key Return # "Gravar", the default
wait_for "the question saved" saved
# The program's window, on this display of the test's own.
program_window() { xdotool search --onlyvisible --name '^Zendrilo$' 2>/dev/null | head -1; }
wait_for "the program's window" eval '[ -n "$(program_window)" ]'
E2E_WINDOW=$(program_window)
E2E_PID=$(xdotool getwindowpid "$E2E_WINDOW")
[ "$(readlink -f "/proc/$E2E_PID/exe")" = "$(readlink -f "$exe")" ] ||
  fail "the editor started $(readlink -f "/proc/$E2E_PID/exe"), not the zendrilo beside it"
[ "$(tr '\0' '\n' <"/proc/$E2E_PID/cmdline" | tail -1)" = "$contest" ] ||
  fail "the program was not started on the editor's folder: $(tr '\0' ' ' <"/proc/$E2E_PID/cmdline")"
shot_when program-first-paint pixel_is program-first-paint 3 3 FFFFFF
click 400 200                                    # intro to the menu
click 60 80                                      # "Fase I - Diretas"
click $((1 + 168 + 64)) $((1 + 128 + 32))        # tile f1t1b1: question 1
wait_quietly read_question
shot played-question
reads_label "$question" ||
  fail "the program started by the editor does not read \"$question\": $(cut -f1,2 "$tree" | tr '\n' '|')"
stop_program
kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended when the program started"
E2E_PID=$editor_pid
stop_program

# Without a folder, where there is no bank: the folder dialog; cancelled, the editor ends.
mkdir -p "$E2E_WORK/empty"
( cd "$E2E_WORK/empty" && exec "$editor" ) >"$E2E_WORK/editor.log" 2>&1 &
E2E_PID=$!
dialog() { xdotool search --onlyvisible --pid "$E2E_PID" --name 'Abrir a pasta de um concurso' 2>/dev/null | head -1; }
wait_for "the folder dialog" eval '[ -n "$(dialog)" ]'
timeout 5 xdotool windowfocus --sync "$(dialog)"
xdotool key Escape
wait_for "the editor to end" eval '! kill -0 "$E2E_PID" 2>/dev/null'
wait "$E2E_PID"
status=$?
E2E_PID=
[ "$status" = 0 ] || fail "the editor ended with $status after the dialog was cancelled"

# The same, with the contest's folder chosen: the editor's window opens on it, and stays.
( cd "$E2E_WORK/empty" && exec "$editor" ) >"$E2E_WORK/editor.log" 2>&1 &
E2E_PID=$!
wait_for "the folder dialog" eval '[ -n "$(dialog)" ]'
timeout 5 xdotool windowfocus --sync "$(dialog)"
xdotool type --delay 30 "$contest"
xdotool key Return
wait_for_window "editor de concurso — $contest"
# Still there once the dialog's close has been handled (a closing editor is gone within this).
sleep 2
kill -0 "$E2E_PID" 2>/dev/null || fail "the editor ended once the folder was chosen: $(cat "$E2E_WORK/editor.log")"
[ -n "$(xdotool search --onlyvisible --pid "$E2E_PID" --name 'editor de concurso' 2>/dev/null)" ] ||
  fail "the editor's window closed once the folder was chosen"
stop_program

# Two editors on one folder, Ctrl+S pressed in both at once, the first's save slowed between
# its last look at the bank and its rename (ZENDRILO_TEST_SAVE_DELAY_MS, which holds the
# folder's lock meanwhile): the second waits for the lock, then finds the first's file and asks,
# as for any change another program made. Answered "Cancelar", it writes nothing: the first's
# question is in the bank, the second's still in its window, unsaved, and the lock is gone.
pair=$E2E_WORK/pair
mkdir -p "$pair"
for f in bqfase1.txt bqfase2.txt bqfase3.txt bqfase4.txt; do cp "$(dirname "$exe")/$f" "$pair/"; done
ZENDRILO_TEST_SAVE_DELAY_MS=3000 "$editor" "$pair" >"$E2E_WORK/first.log" 2>&1 &
first=$!
"$editor" "$pair" >"$E2E_WORK/second.log" 2>&1 &
second=$!
E2E_PID=$second
editor_window() { xdotool search --all --onlyvisible --pid "$1" --name 'editor de concurso' 2>/dev/null | head -1; }
wait_for "both editors' windows" eval '[ -n "$(editor_window $first)" ] && [ -n "$(editor_window $second)" ]'
first_window=$(editor_window $first)
second_window=$(editor_window $second)
E2E_WINDOW=$second_window # the one the screenshots show
type_question() { # WINDOW TEXT: as question 1's text
  xdotool windowfocus --sync "$1"
  xdotool key ctrl+a
  xdotool type --delay 30 "$2"
}
type_question "$first_window" "Pergunta do primeiro"
type_question "$second_window" "Pergunta do segundo"
xdotool windowfocus --sync "$first_window"
xdotool key ctrl+s
wait_for "the first save to hold the folder's lock" test -e "$pair/.zendrilo-save.lock"
xdotool windowfocus --sync "$second_window"
xdotool key ctrl+s
asked() { xdotool search --all --onlyvisible --pid "$second" --name 'editor de concurso' 2>/dev/null | grep -vx "$second_window" | head -1; }
wait_for "the second editor to ask" eval '[ -n "$(asked)" ]'
tree=$E2E_SHOTS/second-asks.tree
reads() { awk -F'\t' -v n="$1" '$2 == n { found = 1 } END { exit !found }' "$tree"; }
read_second() { A11Y_PID=$second timeout 30 /usr/bin/python3 "$reader" showing >"$tree" 2>"$tree.err" && reads "$1"; }
wait_quietly read_second "bqfase1.txt foi alterado por outro programa depois que o editor o leu."
shot second-asks
reads "bqfase1.txt foi alterado por outro programa depois que o editor o leu." ||
  fail "the second editor does not ask about the first's save: $(cut -f1,2 "$tree" | tr '\n' '|')"
question1() { sed -n 2p "$pair/bqfase1.txt" | iconv -f WINDOWS-1252 -t UTF-8; }
[ "$(question1)" = $'Pergunta do primeiro\r' ] || fail "the bank's question 1 is \"$(question1)\" while the second asks"
timeout 5 xdotool windowfocus --sync "$(asked)"
xdotool key Escape # "Cancelar", the default
wait_for "the question to close" eval '[ -z "$(asked)" ]'
wait_quietly read_second "Nada foi gravado: bqfase1.txt foi alterado por outro programa."
reads "Nada foi gravado: bqfase1.txt foi alterado por outro programa." ||
  fail "the second editor's status bar: $(cut -f1,2 "$tree" | tr '\n' '|')"
awk -F'\t' '$4 == "Pergunta do segundo" { found = 1 } END { exit !found }' "$tree" ||
  fail "the second editor no longer shows its question: $(cut -f1,4 "$tree" | tr '\n' '|')"
[[ "$(xdotool getwindowname "$second_window")" = *'*' ]] ||
  fail "the second editor's title does not say it has unsaved changes: $(xdotool getwindowname "$second_window")"
[ "$(question1)" = $'Pergunta do primeiro\r' ] || fail "the bank's question 1 is \"$(question1)\""
cmp -s "$pair/bqfase1.txt.bak" "$E2E_WORK/sample1.txt" || fail "bqfase1.txt.bak is not the bank as it was"
[ ! -e "$pair/.zendrilo-save.lock" ] || fail "the folder's lock was left behind"
stop_program
E2E_PID=$first
stop_program
finish
