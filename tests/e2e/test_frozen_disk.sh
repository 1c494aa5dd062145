#!/usr/bin/env bash
# The state folder on a disk that stops answering (ext4 on a loop device, frozen with fsfreeze, as
# a hung stick or network share would): the host closes the window and the program is gone within
# 3 s, saying on stderr what its journal may lack, instead of staying without its window until
# the disk answers. Once the disk answers, nothing of the program is left. Root only, in a mount
# namespace of its own; skipped (exit 77) where file systems cannot be mounted.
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
umount "$disk" || fail "the disk is still in use after the program ended"
finish
