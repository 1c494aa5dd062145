#!/usr/bin/env bash
# The Debian package: built by CPack into a scratch folder, its fields and dependencies read,
# unpacked into a scratch root (nothing is installed on this machine) and started from there.
#   tests/test_packaging.sh BUILD_DIR
source "$(dirname "$0")/e2e/lib.sh"
source "$(dirname "$0")/e2e/installed.sh"
build=$(cd "$1" && pwd)
need cpack dpkg-deb dpkg readelf ldd fc-match

cpack --config "$build/CPackConfig.cmake" -B "$E2E_WORK/out" >"$E2E_WORK/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$E2E_WORK/cpack.log")"
debs=("$E2E_WORK"/out/zendrilo_*.deb)
if [ ${#debs[@]} != 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "cpack made no single zendrilo_*.deb: $(ls "$E2E_WORK/out")"
fi
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zendrilo ] || fail "the package is called $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
declared=$(field Depends | tr ',|' '\n' | sed 's/(.*)//' | awk 'NF {print $1}' | sort -u)
is_declared() { grep -qxF "$1" <<<"$declared"; }
# The program runs here, so every package it depends on is installed here: a name that is not
# is misspelt or not Debian 12's.
for pkg in $declared; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
    fail "Depends names $pkg, which is not installed here"
done

# The Debian package that owns a file (usr-merged paths are listed under either name).
owner() {
  local path candidate
  path=$(readlink -f "$1")
  for candidate in "$1" "$path" "${path#/usr}" "/usr$path"; do
    dpkg -S "$candidate" 2>/dev/null | head -1 | cut -d: -f1 && return
  done
}

root=$E2E_WORK/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
[ "$(ls "$root")" = usr ] || fail "the package installs outside /usr: $(ls "$root")"
check_installed_tree "$root/usr" "$build"

# Every library an executable links comes from a package the package depends on.
for elf in "$root"/usr/lib/zendrilo/zendrilo "$root"/usr/lib/zendrilo/zendrilo-sound.so \
  "$root"/usr/lib/zendrilo/zendrilo-buzzers.so "$root"/usr/lib/zendrilo/zendrilo-phones.so \
  "$root"/usr/lib/zendrilo/zendrilo-check \
  "$root"/usr/lib/zendrilo/zendrilo-editor; do
  [ -e "$elf" ] || continue
  for lib in $(readelf -d "$elf" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(ldd "$elf" | awk -v lib="$lib" '$1 == lib {print $3}')
    [ -n "$path" ] || fail "$(basename "$elf") needs $lib, which is not on this machine"
    pkg=$(owner "$path")
    [ -n "$pkg" ] || fail "no package owns $path"
    is_declared "$pkg" || fail "$(basename "$elf") links $lib of $pkg, which Depends does not name: $(field Depends)"
  done
done

start_installed "$root/usr/bin/zendrilo"
[ "$(readlink -f "/proc/$E2E_PID/exe")" = "$(readlink -f "$root/usr/lib/zendrilo/zendrilo")" ] ||
  fail "the launcher started $(readlink -f "/proc/$E2E_PID/exe")"
expect_intro_page intro
expect_sound_module

# The plugins and the faces the running program loaded come from declared packages too; the
# desktop's default face is the desktop's choice.
default_face=$(readlink -f "$(fc-match -f '%{file}' sans-serif)")
while read -r file; do
  [ "$(readlink -f "$file")" = "$default_face" ] && continue
  pkg=$(owner "$file")
  [ -n "$pkg" ] || fail "no package owns $file, which the program loaded"
  is_declared "$pkg" || fail "the program loaded $file of $pkg, which Depends does not name: $(field Depends)"
done < <(awk '$6 ~ /\/(fonts|gstreamer-1\.0)\/|\/qt6\/plugins\// {print $6}' "/proc/$E2E_PID/maps" | sort -u)
stop_program

# The contest editor, from its launcher, on a copy of the sample contest: its window opens on
# the first question of phase I, and its desktop entry starts the launcher.
[ -x "$root/usr/lib/zendrilo/zendrilo-editor" ] || fail "the package has no zendrilo-editor"
grep -qx 'Exec=zendrilo-editor' "$root/usr/share/applications/zendrilo-editor.desktop" ||
  fail "the editor's desktop entry does not start zendrilo-editor"
mkdir -p "$E2E_WORK/contest"
cp "$root"/usr/lib/zendrilo/bqfase*.txt "$E2E_WORK/contest/"
"$root/usr/bin/zendrilo-editor" "$E2E_WORK/contest" >"$E2E_WORK/program.log" 2>&1 &
E2E_PID=$!
wait_for_window 'editor de concurso'
[ "$(readlink -f "/proc/$E2E_PID/exe")" = "$(readlink -f "$root/usr/lib/zendrilo/zendrilo-editor")" ] ||
  fail "the launcher started $(readlink -f "/proc/$E2E_PID/exe")"
stop_program

# The installed program on that folder of the host's (with cues of its own): it reads the
# folder's banks, cues and concurso.ini, and none of the sample contest installed beside it.
cp "$root"/usr/lib/zendrilo/*.wav "$root"/usr/lib/zendrilo/concurso.ini "$E2E_WORK/contest/"
start_installed_on "$E2E_WORK/contest" "$root/usr/bin/zendrilo"
[ "$(readlink -f "/proc/$E2E_PID/exe")" = "$(readlink -f "$root/usr/lib/zendrilo/zendrilo")" ] ||
  fail "the launcher started $(readlink -f "/proc/$E2E_PID/exe")"
expect_intro_page own-contest
expect_contest_read "$E2E_WORK/contest" "$root/usr"
expect_sound_module
stop_program
kill "$E2E_TRACER" 2>/dev/null
finish
