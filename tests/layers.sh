#!/usr/bin/env bash
# The layers of src/: each folder includes only itself and the folders below it, so nothing
# points up and no two folders include each other. The checker and the fuzz targets stand on
# the contest library alone.
cd "$(dirname "$0")/.." || exit 1
status=0
allowed() { # FOLDER: the project folders its files may include
  case $1 in
    src/base) echo "base" ;;
    src/audio) echo "base audio" ;;
    src/contest) echo "base contest" ;;
    src/widgets) echo "base widgets" ;;
    src/pages) echo "base contest widgets pages" ;;
    src/app) echo "base audio contest widgets pages app" ;;
    checker) echo "base audio contest checker" ;;
    editor) echo "base contest widgets pages app editor" ;; # of app/, the font substitutions alone (below)
    tests/fuzz) echo "base contest" ;;
  esac
}
for folder in src/base src/audio src/contest src/widgets src/pages src/app checker editor tests/fuzz; do
  ok=$(allowed "$folder")
  while IFS=: read -r file line include; do
    target=$(sed -E 's/^#include "([^/"]+)\/.*/\1/' <<<"$include")
    [ "$target" = "$include" ] && continue # a file of its own folder, or a moc file
    if ! grep -qw -- "$target" <<<"$ok"; then
      echo "$file:$line: includes $target/, above or beside $folder" >&2
      status=1
    fi
  done < <(grep -Hn '^#include "' "$folder"/*.cpp "$folder"/*.h 2>/dev/null)
done
# The editor shares the program's font substitutions and nothing else of the program's window.
if grep -Hn '^#include "app/' editor/*.cpp editor/*.h 2>/dev/null | grep -v '"app/font_substitutions.h"' >&2; then
  echo "layers: the editor includes more of app/ than the font substitutions" >&2
  status=1
fi
# The contest's rules and the failure are Qt Core only: no window class below the widgets.
if grep -Hn -E '^#include <Q(Widget|Label|Pixmap|Image|Color|Font|Painter|Application|GuiApplication)' \
     src/base/* src/audio/* src/contest/* >&2; then
  echo "layers: the lines above bring a window class into the contest" >&2
  status=1
fi
# The widget kit is namespace zw: everything its files declare lies inside it, and outside the
# kit a namespace zw block only declares the kit's classes ahead (no definitions, no using).
awk '
  FNR == 1 { inside = 0 }
  /^namespace zw \{$/ { inside = 1; next }
  /^\} \/\/ namespace zw$/ { inside = 0; next }
  inside || /^[[:space:]]*$/ || /^[[:space:]]*\/\// || /^#/ || /^class Q[A-Za-z]*;$/ { next }
  { printf "%s:%d: outside namespace zw: %s\n", FILENAME, FNR, $0; bad = 1 }
  END { exit bad }' src/widgets/*.h src/widgets/*.cpp >&2 || status=1
find src editor checker tests bench tools \( -name '*.cpp' -o -name '*.h' \) -not -path 'src/widgets/*' |
  sort | xargs awk '
  FNR == 1 { open = 0 }
  /namespace zw[[:space:]]*\{/ { open = 1; next }
  open && /^\}/ { open = 0; next }
  open && !/^class [A-Za-z]+;$/ { printf "%s:%d: adds to namespace zw: %s\n", FILENAME, FNR, $0; bad = 1 }
  /using namespace zw/ { printf "%s:%d: opens namespace zw: %s\n", FILENAME, FNR, $0; bad = 1 }
  END { exit bad }' >&2 || status=1
[ "$status" -eq 0 ] && echo "layers: every include points down, and the kit keeps to namespace zw"
exit "$status"
