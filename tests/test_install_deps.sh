#!/usr/bin/env bash
# What the set-up installs. scripts/run.sh, on a host's machine: what building and running need,
# and none of the tests' tools, profilers or stress tools, nor a second sound server and its
# session manager (the desktop has its own), neither named nor pulled in by a dependency.
# scripts/test.sh: all of that and the tests' packages, pulseaudio last, after pipewire-pulse.
#   tests/test_install_deps.sh SOURCE_DIR
set -uo pipefail
root=$1
fail() {
  echo "FAIL (install_deps): $*" >&2
  exit 1
}
not_on_a_host=(clang valgrind heaptrack linux-perf stress-ng pulseaudio pipewire-pulse wireplumber)

# The installer as the script runs it, asked for its list instead.
asked() { # SCRIPT
  local command
  command=$(grep -oE 'scripts/install-deps\.sh( --[a-z]+)*' "$root/$1" | head -1)
  [ -n "$command" ] || fail "$1 does not run scripts/install-deps.sh"
  # shellcheck disable=SC2086
  (cd "$root" && bash $command --list) || fail "$command --list failed"
}
run=$(asked scripts/run.sh) || exit 1
tests=$(asked scripts/test.sh) || exit 1
[ -n "$run" ] || fail "scripts/run.sh asks for no package"

for p in "${not_on_a_host[@]}"; do
  ! grep -qxF -- "$p" <<<"$run" || fail "scripts/run.sh installs $p"
done
# Nor through what they depend on (with the recommendations left out, as the installer does),
# where this machine's package lists say.
if command -v apt-cache >/dev/null 2>&1; then
  # shellcheck disable=SC2086
  pulled=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances $run 2>/dev/null | grep -E '^[a-z0-9]' | sort -u)
  for p in "${not_on_a_host[@]}"; do
    ! grep -qxF -- "$p" <<<"$pulled" || fail "scripts/run.sh installs $p through a dependency"
  done
fi

while read -r p; do
  grep -qxF -- "$p" <<<"$tests" || fail "scripts/test.sh does not install $p, which the build needs"
done <<<"$run"
for p in "${not_on_a_host[@]}"; do
  grep -qxF -- "$p" <<<"$tests" || fail "scripts/test.sh does not install $p"
done
[ "$(tail -1 <<<"$tests")" = pulseaudio ] || fail "scripts/test.sh installs pulseaudio not last"
echo "PASS (install_deps): scripts/run.sh asks for $(wc -l <<<"$run") packages, scripts/test.sh for $(wc -l <<<"$tests")"
