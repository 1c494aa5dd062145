#!/usr/bin/env bash
# Installs the Debian packages Zendrilo needs, where they are missing; it never removes one.
#
#   scripts/install-deps.sh           what building and running need (scripts/run.sh): a host's
#                                     laptop gets no test, profiling or stress tool and no second
#                                     sound server (the desktop has one)
#   scripts/install-deps.sh --tests   that and what the tests and the benchmarks need
#                                     (scripts/test.sh); it says what it installs first
#   … --list                          prints the packages it would ask for, one a line, and
#                                     installs nothing
set -euo pipefail

run_packages=(
  # build
  g++ cmake make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
  libgl-dev libjpeg62-turbo-dev
  # Qt's private API, for the test programs the build folder configures beside the program (the
  # audience screen's tests plug and unplug the offscreen platform's screens)
  qt6-base-private-dev
  # the cues: decoded by libsndfile, played on the desktop's own sound server (libpulse, or
  # SDL's device where none answers)
  libsndfile1-dev libsdl2-dev libsndfile1 libsdl2-2.0-0 libpulse0
  # the faces that stand in for the window's fonts
  fonts-comfortaa fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra fonts-noto-core
  # the default sound: the desktop's bell (the freedesktop sound theme)
  sound-theme-freedesktop
  # phones as buzzers (--phones): Qt's network modules and the join sheet's QR codes
  qt6-websockets-dev libqrencode-dev
)

test_packages=(
  # tests: a real X server, clicks, screenshots, the sound servers and a recorder; the sound
  # tests run on PulseAudio and on PipeWire (its PulseAudio server, its session manager on a
  # D-Bus bus of its own). pulseaudio is installed last, on its own: installing pipewire-pulse
  # removes it, installing it again keeps both.
  xvfb xauth x11-utils xdotool wmctrl imagemagick openbox pulseaudio-utils sox
  pipewire pipewire-pulse wireplumber pipewire-bin dbus-daemon
  clang-format strace x11-xkb-utils
  # tests: the evening's report read back, its PDF's text, pages and pictures
  poppler-utils
  # tests: what a screen reader reads, on an accessibility bus of their own
  at-spi2-core python3-pyatspi dbus dbus-x11
  # tests: the journal on file systems of its own (a full tmpfs, a frozen ext4 on a loop
  # device, in a mount namespace): unshare, mount, fsfreeze, mkfs.ext4
  util-linux mount e2fsprogs
  # the fuzz targets (libFuzzer) and readable sanitizer reports
  clang libclang-rt-14-dev llvm
  # packaging tests: the desktop entry's and the metainfo's validators
  desktop-file-utils appstream
  # benchmarks (bench/run.sh, which also uses Xvfb, xdpyinfo, pulseaudio, pactl, paplay and
  # qtpaths6 from above): Google Benchmark for the in-process figures; timing, instruction
  # counts, heap profiles
  libbenchmark-dev
  hyperfine valgrind heaptrack linux-perf
  # benchmarks: every core kept busy while the cues play (bench/sound_busy_cores.sh)
  stress-ng
  # tests: phones as buzzers in a real browser (headless Chromium driven by Selenium), the join
  # sheet's QR codes read back, the listening sockets looked at
  chromium chromium-driver python3-selenium zbar-tools iproute2
  # last, see above
  pulseaudio
)

tests=
list=
for argument in "$@"; do
  case $argument in
    --tests) tests=1 ;;
    --list) list=1 ;;
    *)
      echo "install-deps: unknown option $argument (--tests, --list)" >&2
      exit 2
      ;;
  esac
done
packages=("${run_packages[@]}")
[ -z "$tests" ] || packages+=("${test_packages[@]}")
if [ -n "$list" ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ -n "$tests" ]; then
  echo "install-deps: for building, running and the tests, installing ${missing[*]}"
else
  echo "install-deps: for building and running, installing ${missing[*]}"
fi
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo)
else
  echo "install-deps: these packages are missing and I cannot install them (not root, no sudo):" >&2
  echo "  ${missing[*]}" >&2
  echo "install-deps: install them with: sudo apt-get install --no-install-recommends --no-remove ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
# --no-remove: apt stops rather than take a package of the machine's away to make room (on a
# machine that has pulseaudio and not pipewire-pulse, say).
apt_install() {
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends --no-remove "$@" || {
    echo "install-deps: apt-get did not install $* (it removes no package to make room); nothing was removed" >&2
    exit 1
  }
}
others=()
for p in "${missing[@]}"; do [ "$p" = pulseaudio ] || others+=("$p"); done
[ ${#others[@]} -eq 0 ] || apt_install "${others[@]}"
if [[ " ${missing[*]} " = *" pulseaudio "* ]]; then
  apt_install pulseaudio
fi
