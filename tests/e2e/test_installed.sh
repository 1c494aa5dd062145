#!/usr/bin/env bash
# `cmake --install` into a prefix, the prefix moved elsewhere, and the program started there
# through its launcher.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/installed.sh"
build=$(cd "$(dirname "$1")" && pwd)
need cmake

cmake --install "$build" --prefix "$E2E_WORK/first" >"$E2E_WORK/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$E2E_WORK/install.log")"
# A relocated install must not lean on the prefix it was installed into.
mv "$E2E_WORK/first" "$E2E_WORK/moved"
prefix=$E2E_WORK/moved
check_installed_tree "$prefix" "$build"

# The checker's launcher runs the installed checker: both answer alike to no arguments.
if [ -e "$build/zendrilo-check" ]; then
  (cd "$E2E_WORK" && timeout 20 "$build/zendrilo-check" </dev/null >/dev/null 2>&1)
  built=$?
  (cd "$E2E_WORK" && timeout 20 "$prefix/bin/zendrilo-check" </dev/null >/dev/null 2>&1)
  launched=$?
  [ "$launched" = "$built" ] ||
    fail "bin/zendrilo-check ended with $launched, the built checker with $built"
fi

# Started through a link elsewhere, as from ~/bin: the launcher finds the program from where it
# really lies, and replaces itself by it.
mkdir "$E2E_WORK/elsewhere"
ln -s "$prefix/bin/zendrilo" "$E2E_WORK/elsewhere/zendrilo"
start_installed "$E2E_WORK/elsewhere/zendrilo"
[ "$(readlink -f "/proc/$E2E_PID/exe")" = "$(readlink -f "$prefix/lib/zendrilo/zendrilo")" ] ||
  fail "the launcher started $(readlink -f "/proc/$E2E_PID/exe")"
expect_intro_page intro
expect_sound_module
stop_program

# On a contest folder of the host's: its banks and cues are read, none of the installed ones.
mkdir -p "$E2E_WORK/my contest"
for f in "${E2E_CONTEST[@]}"; do cp "$prefix/lib/zendrilo/$f" "$E2E_WORK/my contest/"; done
start_installed_on "$E2E_WORK/my contest" "$E2E_WORK/elsewhere/zendrilo"
expect_intro_page own-contest
expect_contest_read "$E2E_WORK/my contest" "$prefix"
expect_sound_module
stop_program
kill "$E2E_TRACER" 2>/dev/null
finish
