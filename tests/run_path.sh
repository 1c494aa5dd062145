#!/usr/bin/env bash
# The built programs load their shared libraries from the system's folders only, never from the
# folder they are started in: with a copy of every library they need in the current folder, the
# dynamic linker still names the system's file for each.
#
#   tests/run_path.sh PROGRAM...
set -uo pipefail
loader=$(readelf -l /bin/sh | sed -n 's/.*interpreter: \(.*\)]/\1/p')
trapped=$(mktemp -d)
trap 'rm -rf "$trapped"' EXIT
status=0
for program in "$@"; do
  program=$(readlink -f "$program")
  listed=$("$loader" --list "$program") || { echo "FAIL: $program cannot be listed"; status=1; continue; }
  # The libraries it needs, beside the caller.
  while read -r name path; do
    ln -sf "$path" "$trapped/$name"
  done < <(sed -n 's/^\t*\([^ ]*\) => \(\/[^ ]*\) .*/\1 \2/p' <<<"$listed")
  [ -n "$(ls "$trapped")" ] || { echo "FAIL: no library listed for $program"; status=1; continue; }
  # Each library it needs is named "NAME => PATH"; one taken from the current folder would be
  # "NAME" alone, or a path into it.
  loaded=$(cd "$trapped" && "$loader" --list "$program" | grep -v -e 'linux-vdso' -e '^\s*/')
  from_here=$(grep -v ' => /' <<<"$loaded"; grep " => $trapped/" <<<"$loaded")
  if [ -n "$from_here" ]; then
    echo "FAIL: $program loads from the current folder: $(head -3 <<<"$from_here")"
    status=1
  fi
  rm -f "$trapped"/*
done
[ "$status" = 0 ] && echo "PASS: $# programs load their libraries from the system's folders"
exit "$status"
