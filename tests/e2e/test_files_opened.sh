#!/usr/bin/env bash
# The program reads the four banks and the three cues of its folder, and loads its own device
# plugins from there, and nothing else there; and it writes no file anywhere: the real program
# traced by strace while the host plays a few phases and closes the window, with HOME an empty
# folder so that anything written there shows.
source "$(dirname "$0")/lib.sh"
need strace openbox wmctrl
exe=$1
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY"

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
home=$probe/home
mkdir "$home"
trace=$E2E_SHOTS/trace.log # kept on failure

copy_folder "$exe"
before=$(cd "$E2E_WORK" && find . -path ./shots -prune -o -print | sort)

# A window manager, so that the window is closed as the host closes it.
start_window_manager
trap 'kill $E2E_WM 2>/dev/null; rm -rf "$probe"' EXIT

# One trace file per thread (-ff): with one file for all, a call another thread interrupts is
# split over two lines ("<unfinished ...>", "<... resumed>") and its path and result part.
# LeakSanitizer cannot run under a tracer; in the sanitized build the leak check is left to the
# other tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
( cd "$E2E_WORK" && HOME=$home exec strace -ff -qq -e trace=%file -o "$trace" ./zendrilo ) \
  >"$E2E_WORK/program.log" 2>&1 &
tracer=$!
# The window belongs to the traced program, the tracer's child.
traced() { E2E_PID=$(pgrep -P "$tracer" -x zendrilo) && [ -n "$E2E_PID" ]; }
wait_quietly traced || fail "the program did not start under strace: $(cat "$E2E_WORK/program.log")"
wait_for_window

# Each cue is played a moment after its click, whatever the host does next.
click $(at_page 400 200)     # intro to menu
click $(at_page 82 82)       # "Fase I - Diretas"
click $(at_page 232 160)     # first tile
click $(at_page 500 96)      # answer A: a cue
click $(at_page 630 30)      # back to the board
click $(at_page 630 30)      # menu
click $(at_page 82 209)      # "Fase III - Tolvask ou Brenmyr?"
click $(at_page 400 240)     # first quote
click $(at_page 360 100)     # reveal: a cue
click $(at_page 630 30)      # menu
click $(at_page 82 273)      # "Fase IV - FOrca"
click $(at_page 760 361)     # "?": the scan ends with a cue
click $(at_page 630 30)      # menu
click $(at_page 710 320)     # the figure: inspection page
click $(at_page 677 320)     # OK
click 30 532                 # the score editor
wait_for_editor
xdotool mousemove --window "$E2E_EDITOR" 76 172 click 1 # OK
wait_for "the score editor to close" editor_closed
shot played
# Back on the menu: the dark text of "Fase I - Diretas".
on_menu played || fail "the host's clicks did not end on the menu"
# The three cues were played before the window closes.
cues_read() {
  local f
  for f in erro.wav acerto.wav letra.wav; do
    cat "$trace".* 2>/dev/null | grep -q "\"$folder/$f\", O_RDONLY" || return 1
  done
}
folder=$(cd "$E2E_WORK" && pwd -P)
wait_quietly cues_read

# The host closes the window.
wmctrl -i -c "$E2E_WINDOW"
wait_quietly eval '! kill -0 "$tracer" 2>/dev/null' ||
  fail "the program did not end when its window was closed"
wait "$tracer"
status=$?
E2E_PID=
[ "$status" = 0 ] || fail "the program ended with $status: $(tail -5 "$E2E_WORK/program.log")"
cat "$trace".* >"$trace"
grep -q 'openat(.*bqfase4.txt' "$trace" || fail "the trace holds no bank: $(head -3 "$trace")"

# 1. Inside the contest folder only the seven files, the optional concurso.ini and the device
#    plugins are opened. Qt itself looks beside the
#    executable for qt.conf and for plugin folders; it finds none there, and none is opened.
opened=$(grep -oE "\"$folder/[^\"]*\"" "$trace" | tr -d '"' | sed "s|^$folder/||" | sort -u)
for name in $opened; do
  case $name in
    bqfase[1-4].txt | erro.wav | acerto.wav | letra.wav) ;;
    concurso.ini) ;; # the contest's own teams, authors and final: looked for, read where it is
    zendrilo) ;; # the program itself: its own path, read from /proc/self/exe
    zendrilo-sound.so) ;; # its sound plugin, loaded once the window is up
    zendrilo-buzzers.so) ;; # its game controllers' plugin, loaded once the window is up
    haswell/zendrilo-sound.so | haswell/zendrilo-buzzers.so | zendrilo-sound.so.avx2 | \
      zendrilo-buzzers.so.avx2) # Qt's plugin loader first looks for a build for this processor,
      # which is not there
      ! grep "\"$folder/$name\"" "$trace" | grep -vq ENOENT || fail "a plugin was loaded from $name" ;;
    qt.conf | qt6.conf) ! grep "\"$folder/$name\"" "$trace" | grep -vq ENOENT ||
      fail "Qt found $name in the contest folder" ;;
    *)
      # Qt's search for plugin folders (platforms, styles, …) beside the executable.
      ! grep "\"$folder/$name\"" "$trace" | grep -v 'O_DIRECTORY.* = -1 ENOENT' | grep -q . ||
        fail "the program touched $name in the contest folder: $(grep "\"$folder/$name\"" "$trace" | head -3)"
      ;;
  esac
done
for f in bqfase1.txt bqfase2.txt bqfase3.txt bqfase4.txt erro.wav acerto.wav letra.wav; do
  grep -E "open(at)?\(.*\"$folder/$f\", O_RDONLY" "$trace" | grep -vq ' = -1' ||
    fail "$f was not read"
done

# 2. Nothing is written, created, renamed or removed, apart from what the system libraries do
#    on their own:
allowed() {
  case $1 in
    /dev/null) return 0 ;; # opened read-write as a stand-in descriptor; holds nothing
    "$XDG_STATE_HOME" | "$XDG_STATE_HOME/zendrilo" | "$XDG_STATE_HOME/zendrilo/"*) return 0 ;; # the contest's journal, in the user's state folder
    "$XDG_RUNTIME_DIR" | "$XDG_RUNTIME_DIR/pulse") return 0 ;; # libpulse makes sure its runtime folder exists
    /dev/shm/*) return 0 ;; # PulseAudio's shared memory with the sound server
    # libpulse, the sound server's client library, makes the user an authentication cookie
    # when there is none (a desktop with a sound server has one already).
    "$home/.config" | "$home/.config/pulse" | "$home/.config/pulse/cookie") return 0 ;;
    "$home/.cache/fontconfig" | "$home/.cache/fontconfig/"* | "$home/.cache") return 0 ;; # fontconfig's own cache, when the system's is out of date
  esac
  return 1
}
writes=$(grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|[^a-z_](creat|mkdir|mkdirat|rename|renameat2?|unlink|unlinkat|rmdir|link|linkat|symlink|symlinkat|truncate|chmod|fchmodat|chown|lchown|fchownat|utimensat|utimes|mknod|mknodat|setxattr|lsetxattr|removexattr)\(' "$trace")
while IFS= read -r call; do
  [ -n "$call" ] || continue
  path=$(grep -oE '"[^"]*"' <<<"$call" | head -1 | tr -d '"')
  allowed "$path" || fail "a file was written: $call"
done <<<"$writes"

# 3. And so nothing new is there to be found afterwards.
leftover=$(find "$home" -mindepth 1 -not -path "$home/.cache*" -not -path "$home/.config" \
  -not -path "$home/.config/pulse" -not -path "$home/.config/pulse/cookie")
[ -z "$leftover" ] || fail "written under HOME: $leftover"
after=$(cd "$E2E_WORK" && find . -path ./shots -prune -o -print | sort)
[ "$after" = "$(printf '%s\n' "$before" ./program.log | sort -u)" ] ||
  fail "the contest folder changed: $(diff <(echo "$before") <(echo "$after"))"

kill $E2E_WM 2>/dev/null
finish
