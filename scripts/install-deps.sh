#!/usr/bin/env bash
# Installs the Debian packages Zendrilo needs to build, run and test, where they are missing.
set -euo pipefail

packages=(
  # build
  g++ cmake make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
  libgl-dev libjpeg62-turbo-dev
  # the cues: decoded by libsndfile, played through SDL on the desktop's sound server
  libsndfile1-dev libsdl2-dev libsndfile1 libsdl2-2.0-0 libpulse0
  # the faces that stand in for the window's fonts
  fonts-comfortaa fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra fonts-noto-core
  # the default sound: the desktop's bell (the freedesktop sound theme)
  sound-theme-freedesktop
  # tests: a real X server, clicks, screenshots, the sound servers and a recorder; the sound
  # tests run on PulseAudio and on PipeWire (its PulseAudio server, its session manager on a
  # D-Bus bus of its own). pulseaudio is installed last, on its own: installing pipewire-pulse
  # removes it, installing it again keeps both.
  xvfb xauth x11-utils xdotool wmctrl imagemagick openbox pulseaudio-utils sox
  pipewire pipewire-pulse wireplumber pipewire-bin dbus-daemon
  clang-format strace x11-xkb-utils
  # tests: the offscreen platform's screens plugged and unplugged at run time (Qt's private API)
  qt6-base-private-dev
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
  # last, see above
  pulseaudio
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo)
else
  echo "install-deps: these packages are missing and I cannot install them (not root, no sudo):" >&2
  echo "  ${missing[*]}" >&2
  echo "install-deps: install them with: sudo apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
others=()
for p in "${missing[@]}"; do [ "$p" = pulseaudio ] || others+=("$p"); done
[ ${#others[@]} -eq 0 ] || "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${others[@]}"
if [[ " ${missing[*]} " = *" pulseaudio "* ]]; then
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends pulseaudio
fi
