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
    editor) echo "base contest widgets pages app editor" ;; # of app/, the font stand-ins alone (below)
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
# The editor shares the program's font stand-ins and nothing else of the program's window.
if grep -Hn '^#include "app/' editor/*.cpp editor/*.h 2>/dev/null | grep -v '"app/font_stand_ins.h"' >&2; then
  echo "layers: the editor includes more of app/ than the font stand-ins" >&2
  status=1
fi
# The contest's rules and the failure are Qt Core only: no window class below the widgets.
if grep -Hn -E '^#include <Q(Widget|Label|Pixmap|Image|Color|Font|Painter|Application|GuiApplication)' \
     src/base/* src/audio/* src/contest/* >&2; then
  echo "layers: the lines above bring a window class into the contest" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "layers: every include points down"
exit "$status"
