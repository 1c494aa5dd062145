#!/usr/bin/env bash
# Checks of an installed Zendrilo tree (a `cmake --install` prefix or an unpacked .deb), shared
# by test_installed.sh and tests/test_packaging.sh. Source it after lib.sh.
#
#   check_installed_tree PREFIX BUILD_DIR   # the files, the desktop entry, metainfo and icons
#   start_installed PREFIX/bin/zendrilo     # runs the launcher in place, waits for the window
#   expect_intro_page NAME                  # screenshot NAME shows the intro page
#   expect_sound_module                     # the started program loaded its installed module
#   start_installed_on FOLDER PREFIX/bin/zendrilo  # the launcher on a contest folder, traced
#   expect_contest_read FOLDER PREFIX       # it read FOLDER's banks, none of the installed ones

E2E_SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
E2E_CONTEST=(bqfase1.txt bqfase2.txt bqfase3.txt bqfase4.txt erro.wav acerto.wav letra.wav concurso.ini)

check_installed_tree() {
  local prefix=$1 build=$2
  local app=$prefix/lib/zendrilo
  need desktop-file-validate appstreamcli identify

  # Exactly these files: the program, its modules and its sample contest in one folder, the
  # launchers, the desktop entry, the metainfo, the icons and the copyright file; the checker
  # where the build has one.
  local expected=(bin/zendrilo lib/zendrilo/zendrilo lib/zendrilo/zendrilo-sound.so lib/zendrilo/zendrilo-buzzers.so
    lib/zendrilo/zendrilo-phones.so share/doc/zendrilo/copyright)
  local programs=(zendrilo)
  if [ -e "$build/zendrilo-check" ]; then
    expected+=(bin/zendrilo-check lib/zendrilo/zendrilo-check)
    programs+=(zendrilo-check)
  fi
  if [ -e "$build/zendrilo-editor" ]; then
    expected+=(bin/zendrilo-editor lib/zendrilo/zendrilo-editor share/applications/zendrilo-editor.desktop)
    programs+=(zendrilo-editor)
  fi
  local f
  for f in "${E2E_CONTEST[@]}"; do expected+=("lib/zendrilo/$f"); done
  expected+=(share/applications/zendrilo.desktop share/metainfo/io.github.zendrilo.Zendrilo.metainfo.xml)
  local size
  for size in 48 128 256; do expected+=("share/icons/hicolor/${size}x$size/apps/zendrilo.png"); done
  local want got
  want=$(printf '%s\n' "${expected[@]}" | sort)
  got=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort)
  [ "$got" = "$want" ] || fail "the installed files differ from the expected ones:
$(diff <(echo "$want") <(echo "$got"))"

  local program
  for program in "${programs[@]}"; do
    [ -x "$app/$program" ] || fail "$app/$program is not executable"
    [ -x "$prefix/bin/$program" ] || fail "the launcher $prefix/bin/$program is not executable"
  done
  for f in "${E2E_CONTEST[@]}"; do
    cmp -s "$app/$f" "$E2E_SOURCE/content/$f" || fail "$app/$f is not the sample contest's $f"
  done
  cmp -s "$prefix/share/doc/zendrilo/copyright" "$E2E_SOURCE/packaging/copyright" ||
    fail "$prefix/share/doc/zendrilo/copyright is not the program's copyright file"
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$prefix/share/doc/zendrilo/copyright" || fail "the copyright file is not in Debian's format"

  local out
  # The desktop entry hands the program a folder, and its action asks for one.
  grep -qx 'Exec=zendrilo %f' "$prefix/share/applications/zendrilo.desktop" ||
    fail "the desktop entry does not hand zendrilo a folder"
  grep -qx 'Exec=zendrilo --choose-folder' "$prefix/share/applications/zendrilo.desktop" ||
    fail "the desktop entry has no action that asks for a contest folder"
  # A program that names folders would be offered as the desktop's opener of every folder.
  ! grep -q '^MimeType=.*inode/directory' "$prefix/share/applications/zendrilo.desktop" ||
    fail "the desktop entry makes zendrilo an opener of folders"
  out=$(desktop-file-validate "$prefix/share/applications/zendrilo.desktop" 2>&1) ||
    fail "desktop-file-validate: $out"
  if [ -e "$build/zendrilo-editor" ]; then
    out=$(desktop-file-validate "$prefix/share/applications/zendrilo-editor.desktop" 2>&1) ||
      fail "desktop-file-validate: $out"
  fi
  out=$(appstreamcli validate --no-net "$prefix/share/metainfo/io.github.zendrilo.Zendrilo.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $out"
  for size in 48 128 256; do
    got=$(identify -format '%m %wx%h' "$prefix/share/icons/hicolor/${size}x$size/apps/zendrilo.png" 2>&1)
    [ "$got" = "PNG ${size}x$size" ] || fail "the ${size}x$size icon is $got"
  done
}

# Starts an installed launcher where it lies (start_program would copy the executable away from
# its folder), from an empty working folder, and waits for the window.
start_installed() {
  local launcher=$1
  need xdotool import convert
  [ -n "${DISPLAY:-}" ] || { echo "FAIL ($E2E_NAME): no DISPLAY" >&2; exit 1; }
  mkdir -p "$E2E_WORK/cwd"
  ( cd "$E2E_WORK/cwd" && exec "$launcher" ) >"$E2E_WORK/program.log" 2>&1 &
  E2E_PID=$!
  wait_for_window
}

# The window's size, the white page book and the intro artwork at (8, 8) 769x385 of the page,
# itself at (1, 1) of the window.
expect_intro_page() {
  local name=$1
  [ "$(window_size)" = "792x566" ] || fail "window is $(window_size), expected 792x566"
  shot "$name"
  expect_pixel "$name" 3 3 FFFFFF
  local point
  for point in "20 20" "393 201" "760 380"; do
    # shellcheck disable=SC2086
    [ "$(pixel "$name" $point)" != "FFFFFF" ] || fail "$name: no intro artwork at ($point)"
  done
}

# The program loads its sound module from its own installed folder once the window is up.
expect_sound_module() {
  local module
  module=$(readlink -f "$(dirname "$(readlink -f "/proc/$E2E_PID/exe")")/zendrilo-sound.so")
  sound_module_loaded() { grep -qF " $module" "/proc/$E2E_PID/maps"; }
  wait_for "the program to load $module" sound_module_loaded
  ! grep -q "no sound cues" "$E2E_WORK/program.log" || fail "$(cat "$E2E_WORK/program.log")"
}

# Starts an installed launcher on a contest folder of the host's, from an empty working folder,
# traced by strace (into $E2E_SHOTS/contest-trace.log), and waits for the window; stop the
# program, then kill $E2E_TRACER.
start_installed_on() {
  local folder=$1 launcher=$2
  need strace xdotool import convert
  mkdir -p "$E2E_WORK/cwd"
  E2E_TRACE=$E2E_SHOTS/contest-trace.log
  # No session bus named: libdbus would start one for the display under the tracer.
  ( cd "$E2E_WORK/cwd" && DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_WORK/no-bus ASAN_OPTIONS=detect_leaks=0 \
    exec strace -f -qq -e trace=open,openat -o "$E2E_TRACE" "$launcher" "$folder" ) \
    >"$E2E_WORK/program.log" 2>&1 &
  E2E_TRACER=$!
  traced() { E2E_PID=$(pgrep -P "$E2E_TRACER" -x zendrilo) && [ -n "$E2E_PID" ]; }
  wait_quietly traced || fail "the program did not start under strace: $(cat "$E2E_WORK/program.log")"
  wait_for_window
}

# The program started by start_installed_on read the four banks and three cues of FOLDER, and
# no bank or cue of the installed sample contest in PREFIX.
expect_contest_read() {
  local folder=$1 app=$2/lib/zendrilo f
  read_from() { grep -E "open(at)?\(.*\"$1\", O_RDONLY" "$E2E_TRACE" | grep -vq ' = -1'; }
  for f in "${E2E_CONTEST[@]}"; do
    wait_for "$folder/$f to be read" read_from "$folder/$f"
    ! grep -qF "\"$app/$f\"" "$E2E_TRACE" ||
      fail "the installed $f was opened: $(grep -F "\"$app/$f\"" "$E2E_TRACE" | head -2)"
  done
}
