#!/usr/bin/env bash
# A journal the program may not read: left in the user's state folder by the same contest played
# once as another user (root, with sudo), mode 0600. The program runs as a user of its own (a uid
# no one else has, through setpriv), so that the file is truly closed to it. In the user's own
# state folder the journal is kept aside byte for byte (….journal.damaged-…) and the title says
# so; in a shared folder with the sticky bit, where it cannot be moved, it stays in place byte for
# byte and the title says no copy is kept. The window plays on either way. Root only (to be two
# users); skipped (exit 77) elsewhere.
skip() { echo "SKIP (test_journal_other_user): $*"; exit 77; }
[ "$(id -u)" = 0 ] || skip "a second user needs root"
command -v setpriv >/dev/null 2>&1 || skip "setpriv is not installed"
source "$(dirname "$0")/lib.sh"
need wmctrl sha256sum
start_window_manager
trap 'kill $E2E_WM 2>/dev/null' EXIT
EXE=$1

# A uid and gid that no account and no file of the test's has.
uid=61000
while getent passwd "$uid" >/dev/null || getent group "$uid" >/dev/null; do uid=$((uid + 1)); done
chmod 755 "$E2E_WORK"
home=$E2E_WORK/home runtime=$E2E_WORK/runtime state=$E2E_WORK/state
mkdir -p -m 700 "$home" "$runtime" "$state"
chown "$uid:$uid" "$home" "$runtime" "$state"
folder=$state/zendrilo

# The program as that user, from the contest folder, with a home, a runtime folder and a state
# folder of its own (no session bus: none of root's).
start_as_user() {
  copy_folder "$EXE"
  ( cd "$E2E_WORK" && exec setpriv --reuid="$uid" --regid="$uid" --clear-groups \
      env HOME="$home" XDG_RUNTIME_DIR="$runtime" XDG_STATE_HOME="$state" \
      DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/no-bus" ./zendrilo ) >"$E2E_WORK/program.log" 2>&1 &
  E2E_PID=$!
  wait_for_window '^Zendrilo'
}
title() { xdotool getwindowname "$E2E_WINDOW"; }
journals() { find "$folder" -maxdepth 1 -name '*.journal' 2>/dev/null; }
# The window answers: the intro's click brings the menu.
plays_on() {
  click $(at_page 400 200)
  shot_when "$1-menu" on_menu "$1-menu"
}

# Root's journal: the contest played to the menu, the program killed, the file made root's.
start_as_user
wait_for "the journal" eval '[ -n "$(journals)" ]'
journal=$(journals)
size=$(stat -c %s "$journal")
click $(at_page 400 200)
wait_for "the menu's page in the journal" eval '[ "$(stat -c %s "$journal")" -gt "$size" ]'
kill -9 "$E2E_PID"
wait "$E2E_PID" 2>/dev/null
E2E_PID=
chown 0:0 "$journal"
chmod 600 "$journal"
cp -p "$journal" "$E2E_WORK/root.journal"
sum=$(sha256sum <"$journal")
setpriv --reuid="$uid" --regid="$uid" --clear-groups cat "$journal" >/dev/null 2>&1 &&
  fail "the user can read root's journal"

# In the user's own folder (0700): kept aside, a new journal in its place.
echo "== in the user's own state folder"
start_as_user
wait_for "the title's note" eval '[ "$(title)" = "Zendrilo — diário danificado guardado à parte" ]'
aside=$(find "$folder" -maxdepth 1 -name "$(basename "$journal").damaged-*")
[ "$(echo "$aside" | grep -c .)" = 1 ] || fail "kept aside as \"$aside\": $(ls -la "$folder")"
[ "$(sha256sum <"$aside")" = "$sum" ] || fail "the journal kept aside is not the one it was"
[ "$(stat -c %u "$aside")" = 0 ] || fail "the journal kept aside is no longer root's"
grep -qF "Zendrilo: the journal that could not be read whole is kept as $aside." "$E2E_WORK/program.log" ||
  fail "stderr does not name the journal kept aside: $(cat "$E2E_WORK/program.log")"
grep -qF "Zendrilo: the contest's journal $journal cannot be read (Permission denied); nothing taken up." "$E2E_WORK/program.log" ||
  fail "stderr does not say why: $(cat "$E2E_WORK/program.log")"
for w in $(xdotool search --onlyvisible --pid "$E2E_PID" --name '^Zendrilo' 2>/dev/null); do
  [ "$w" = "$E2E_WINDOW" ] || fail "a box was shown for a journal that cannot be read"
done
plays_on own
wait_for "the new journal, the user's" eval '[ "$(stat -c %u "$journal" 2>/dev/null)" = "$uid" ]'
echo "kept aside as $(basename "$aside"), byte for byte; the title: $(title)"
stop_program

# In a shared folder with the sticky bit (root's, 1777): the user may not move root's file, so it
# stays as it is, and the contest goes on without a copy.
echo "== in a shared folder with the sticky bit"
rm -rf "$folder"
mkdir -m 1777 "$folder"
cp -p "$E2E_WORK/root.journal" "$journal"
start_as_user
wait_for "the title's note" eval '[ "$(title)" = "Zendrilo — sem cópia de segurança" ]'
[ "$(sha256sum <"$journal")" = "$sum" ] || fail "root's journal was changed in place"
[ "$(stat -c %u "$journal")" = 0 ] || fail "root's journal is no longer root's"
[ -z "$(find "$folder" -maxdepth 1 -name '*.damaged-*')" ] || fail "a copy kept aside: $(ls -la "$folder")"
grep -qF "Zendrilo: no copy of the contest can be kept ($journal cannot be kept aside); it goes on without one." \
  "$E2E_WORK/program.log" || fail "stderr does not say it cannot be kept aside: $(cat "$E2E_WORK/program.log")"
plays_on shared
[ "$(sha256sum <"$journal")" = "$sum" ] || fail "root's journal was written after a click"
echo "left in place, byte for byte; the title: $(title)"
finish
