#!/usr/bin/env bash
# The state folder on a disk that stops answering (ext4 on a loop device, frozen with fsfreeze, as
# a hung stick or network share would): the host closes the window and the program is gone within
# 3 s, saying on stderr what its journal may lack, instead of staying without its window until
# the disk answers. Once the disk answers, nothing of the program is left. A disk already frozen
# when the program starts holds neither the window nor the end, and what the host played before
# it answers is kept. Root only, in a mount namespace of its own; skipped (exit 77) where file
# systems cannot be mounted.
skip() { echo "SKIP (test_frozen_disk): $*"; exit 77; }
if [ -z "${E2E_OWN_MOUNTS:-}" ]; then
  [ "$(id -u)" = 0 ] || skip "a file system to freeze needs root"
  for tool in unshare mkfs.ext4 fsfreeze mount; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
  done
  unshare --mount true 2>/dev/null || skip "no mount namespace can be made here"
  E2E_OWN_MOUNTS=1 exec unshare --mount --propagation private bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
EXE=$1
disk=$E2E_WORK/disk
mkdir -p "$disk"
dd if=/dev/zero of="$E2E_WORK/disk.img" bs=1M count=16 status=none || fail "no disk image"
mkfs.ext4 -q -F "$E2E_WORK/disk.img" >/dev/null 2>&1 || fail "mkfs.ext4 failed"
mount -o loop "$E2E_WORK/disk.img" "$disk" 2>/dev/null || skip "no loop device to mount on"
thaw() { fsfreeze -u "$disk" 2>/dev/null; }
trap 'thaw; kill $E2E_WM $guard 2>/dev/null; umount -l "$disk" 2>/dev/null' EXIT
# Should the test hang for good, the disk thaws anyway, so that nothing else waits on it.
( sleep 120; fsfreeze -u "$disk" ) >/dev/null 2>&1 &
guard=$!
# A failure thaws first: the program may not be reaped while the disk holds it.
thaw_and_fail() {
  thaw
  fail "$@"
}
start_window_manager

export XDG_STATE_HOME=$disk/state
start_program "$EXE"
journal() { find "$disk/state/zendrilo" -maxdepth 1 -name '*.journal' 2>/dev/null | head -1; }
wait_for "the journal on the disk" eval '[ -n "$(journal)" ]'
size=$(stat -c %s "$(journal)")
click 400 200
wait_for "the menu's page in the journal" eval '[ "$(stat -c %s "$(journal)")" -gt "$size" ]'
helper=$(pgrep -P "$E2E_PID" -x zendrilo-disk)
[ -n "$helper" ] || fail "no disk helper beside the program"

sync -f "$disk"
fsfreeze -f "$disk" || fail "the disk cannot be frozen"
# Phase I's board: its record waits on the frozen disk, then the window is closed.
click 60 80
started=$(date +%s%N)
wmctrl -i -c "$E2E_WINDOW"
# Gone: every thread ended, the process waits only to be reaped (a thread stuck in the kernel
# would keep it there, the zombie's thread group not empty).
gone() {
  [ ! -d "/proc/$E2E_PID/task" ] ||
    { [ "$(ls "/proc/$E2E_PID/task" | wc -l)" = 1 ] && [ "$(cut -d' ' -f3 "/proc/$E2E_PID/stat")" = Z ]; }
}
wait_up_to 10 gone || thaw_and_fail "the program stays while the disk is frozen: $(cat "$E2E_WORK/program.log")"
ended=$(( ($(date +%s%N) - started) / 1000000 ))
wait "$E2E_PID"
status=$?
E2E_PID=
[ "$status" = 0 ] || thaw_and_fail "exit status $status: $(cat "$E2E_WORK/program.log")"
[ "$ended" -le 3000 ] || thaw_and_fail "the program took $ended ms to end after the close"
line="Zendrilo: the disk has not taken the contest's last [0-9]+ records in 2\.5 s \(.*\.journal\), the mark of the normal end among them; they may be missing from the journal\."
grep -qE "^$line\$" "$E2E_WORK/program.log" ||
  thaw_and_fail "stderr does not say what the journal may lack: $(cat "$E2E_WORK/program.log")"
echo "closed on the frozen disk: ended in $ended ms"

# The helper alone waited on the disk; it goes once the disk answers.
thaw
helper_gone() {
  local state
  state=$(cut -d' ' -f3 "/proc/$helper/stat" 2>/dev/null)
  [ -z "$state" ] || [ "$state" = Z ]
}
wait_up_to 10 helper_gone || fail "the disk helper stays after the disk answered"

# The disk already frozen when the program starts: the window answers at once, the contest plays
# from its start in memory, the title says the copy waits, and a close ends the program within
# 3 s; nothing is written, and the journal left above stays as it was.
title() { xdotool getwindowname "$E2E_WINDOW"; }
kept=$(sha256sum <"$(journal)")
sync -f "$disk"
fsfreeze -f "$disk" || fail "the disk cannot be frozen"
start_program "$EXE"
wait_up_to 10 eval '[ "$(title)" = "Zendrilo — cópia de segurança atrasada" ]' ||
  thaw_and_fail "the title is \"$(title)\""
# Clicked once the program has begun on its journal, which waits for the disk.
click 400 200
shot_until frozen-start-menu on_menu frozen-start-menu ||
  thaw_and_fail "the intro's click brought no menu on a disk frozen at the start"
helper=$(pgrep -P "$E2E_PID" -x zendrilo-disk)
[ -n "$helper" ] || thaw_and_fail "no disk helper waits on the frozen disk"
started=$(date +%s%N)
wmctrl -i -c "$E2E_WINDOW"
wait_up_to 10 gone || thaw_and_fail "the program stays while the disk is frozen: $(cat "$E2E_WORK/program.log")"
ended=$(( ($(date +%s%N) - started) / 1000000 ))
wait "$E2E_PID"
status=$?
E2E_PID=
[ "$status" = 0 ] || thaw_and_fail "exit status $status: $(cat "$E2E_WORK/program.log")"
[ "$ended" -le 3000 ] || thaw_and_fail "the program took $ended ms to end after the close"
grep -qE "^Zendrilo: the disk has not answered since the start \(.*\.journal\); nothing of this contest was kept\.\$" \
  "$E2E_WORK/program.log" || thaw_and_fail "stderr does not say nothing was kept: $(cat "$E2E_WORK/program.log")"
echo "frozen at the start: the menu shown, the title \"Zendrilo — cópia de segurança atrasada\", ended in $ended ms"
thaw
wait_up_to 10 helper_gone || fail "the disk helper stays after the disk answered"
[ "$(sha256sum <"$(journal)")" = "$kept" ] || fail "the journal changed while the disk was frozen"

# Frozen at the start, and thawed once the host has played: nothing is offered over their play,
# the contest the journal held stays beside it as ….old, byte for byte, the note goes, and the
# journal takes what was played.
fsfreeze -f "$disk" || fail "the disk cannot be frozen"
start_program "$EXE"
wait_up_to 10 eval '[ "$(title)" = "Zendrilo — cópia de segurança atrasada" ]' ||
  thaw_and_fail "the title is \"$(title)\""
click 400 200
shot_until played-menu on_menu played-menu || thaw_and_fail "the intro's click brought no menu"
click 60 80 # phase I's board, which the journal above lacks
shot_until played-board eval '! on_menu played-board' || thaw_and_fail "the menu's click brought no board"
thaw
wait_for "the note to go once the disk answers" eval '[ "$(title)" = Zendrilo ]'
wait_for "the old journal beside the new one" eval '[ -f "$(journal).old" ]'
[ "$(sha256sum <"$(journal).old")" = "$kept" ] || fail "the journal held before is not kept whole"
grep -qF "the disk answered after the contest had begun; the contest its journal held is not offered, and stays as $(journal).old." \
  "$E2E_WORK/program.log" || fail "stderr does not say where the old contest is: $(cat "$E2E_WORK/program.log")"
for w in $(xdotool search --onlyvisible --pid "$E2E_PID" --name '^Zendrilo' 2>/dev/null); do
  [ "$w" = "$E2E_WINDOW" ] || fail "a box was shown over the host's play"
done
# The board's record after the menu's: longer than the journal it replaced.
wait_for "the played contest in the journal" eval '[ "$(stat -c %s "$(journal)")" -gt "$(stat -c %s "$(journal).old")" ]'
wmctrl -i -c "$E2E_WINDOW"
wait_up_to 10 gone || fail "the program stays after the close"
wait "$E2E_PID"
E2E_PID=
echo "frozen at the start, thawed after the host played: nothing offered, the old contest kept as .old"

# Frozen at the start, thawed before the host did anything: the start goes on as it would have,
# the box offering the contest just closed, Enter taking it up (the board, not the intro).
box_window() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$E2E_PID" --name '^Zendrilo' 2>/dev/null); do
    [ "$w" = "$E2E_WINDOW" ] || { echo "$w"; return; }
  done
}
fsfreeze -f "$disk" || fail "the disk cannot be frozen"
start_program "$EXE"
wait_up_to 10 eval '[ "$(title)" = "Zendrilo — cópia de segurança atrasada" ]' ||
  thaw_and_fail "the title is \"$(title)\""
shot idle-intro
[ -z "$(box_window)" ] || thaw_and_fail "a box while the disk is frozen"
thaw
wait_for "the box offering the contest once the disk answers" eval '[ -n "$(box_window)" ]'
deadline=$((SECONDS + E2E_WAIT))
while box=$(box_window) && [ -n "$box" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the box stays"
  xdotool key --window "$box" Return 2>/dev/null
  xdotool keyup Return 2>/dev/null
  sleep 0.5
done
[ "$(title)" = Zendrilo ] || fail "the title is \"$(title)\" after the disk answered"
differs_from_intro() {
  [ "$(compare -metric AE "$E2E_SHOTS/idle-intro.png" "$E2E_SHOTS/$1.png" null: 2>&1 | cut -d' ' -f1)" -gt 10000 ] 2>/dev/null
}
shot_when taken-up differs_from_intro taken-up
wmctrl -i -c "$E2E_WINDOW"
wait_up_to 10 gone || fail "the program stays after the close"
wait "$E2E_PID"
E2E_PID=
echo "frozen at the start, thawed before the host did anything: the box came, the contest taken up"
umount "$disk" || fail "the disk is still in use after the program ended"
finish
