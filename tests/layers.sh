#!/usr/bin/env bash
# The rooms of src/layers.txt, include by include: each room's files include only its own
# headers and those of the rooms its line lists, and a room of Qt Core takes no window class.
# A test of tests/ROOM/ includes what ROOM may, ROOM's own headers and tests/support/. The kit
# keeps to namespace zw. Usage: tests/layers.sh [ROOT] (the checkout by default).
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 1
table=src/layers.txt
[ -r "$table" ] || { echo "layers: no $table" >&2; exit 1; }
status=0

declare -A qt uses
rooms=()
while read -r room kind rest; do
  case $room in '' | '#'*) continue ;; esac
  rooms+=("$room")
  qt[$room]=$kind
  uses[$room]=$rest
done <"$table"

folder_of() { # ROOM: its folder in the checkout
  case $1 in
    editor | checker | tests/*) echo "$1" ;;
    *) echo "src/$1" ;;
  esac
}
# The room an included path lies in: the longest room that is a prefix of its folder, or the
# first folder of the path for the tests' own (support/) and the programs' (editor/, checker/).
room_of() {
  local path=$1 best= room
  for room in "${rooms[@]}"; do
    [[ $room == tests/* ]] && continue
    if [[ $path == "$room"/* ]] && [ ${#room} -gt ${#best} ]; then best=$room; fi
  done
  [ -n "$best" ] && { echo "$best"; return; }
  echo "${path%%/*}"
}
# Whether a file of ROOM (with the table of TABLE_ROOM) may include PATH.
may_include() {
  local room=$1 table_room=$2 path=$3 target entry
  target=$(room_of "$path")
  [ "$target" = "$room" ] && return 0
  for entry in ${uses[$table_room]}; do
    [ "$target" = "$entry" ] || [ "$path" = "$entry" ] && return 0
  done
  return 1
}

check_folder() { # FOLDER ROOM TABLE_ROOM [EXTRA-ROOMS...]: every include of its files
  local folder=$1 room=$2 table_room=$3 file line include path extra ok
  shift 3
  [ -d "$folder" ] || return 0
  while IFS=: read -r file line include; do
    path=$(sed -E 's/^#include "([^"]+)".*/\1/' <<<"$include")
    [[ $path == */* ]] || continue # a file of its own folder, or a moc file
    ok=
    may_include "$room" "$table_room" "$path" && ok=1
    for extra in "$@"; do
      [ "$(room_of "$path")" = "$extra" ] && ok=1
    done
    if [ -z "$ok" ]; then
      echo "$file:$line: includes $path: room $(room_of "$path") is not among those $room may use (src/layers.txt)" >&2
      status=1
    fi
  done < <(grep -Hn '^#include "' "$folder"/*.cpp "$folder"/*.h 2>/dev/null)
  if [ "${qt[$table_room]}" = Core ]; then
    if grep -Hn -E '^#include <(Qt(Widgets|Gui|PrintSupport)|Q(Widget|Label|Pixmap|Image|Color|Font|Painter|Application|GuiApplication|MessageBox|PushButton|CloseEvent|KeyEvent|Screen|Window|StackedWidget|Printer|PrintDialog|PdfWriter)\b)' \
      "$folder"/*.cpp "$folder"/*.h 2>/dev/null >&2; then
      echo "layers: the lines above bring a window class into $room, a room of Qt Core alone" >&2
      status=1
    fi
  fi
}

for room in "${rooms[@]}"; do
  [[ $room == tests/* ]] && continue
  check_folder "$(folder_of "$room")" "$room" "$room"
done
# The tests: tests/ROOM/ has ROOM's table, or the line of its own where the table has one.
for folder in tests/*/; do
  folder=${folder%/}
  name=${folder#tests/}
  case $name in support | e2e | sanitizer) continue ;; esac
  if [ -n "${qt[$folder]:-}" ]; then
    check_folder "$folder" "$folder" "$folder" support
  elif [ -n "${qt[$name]:-}" ]; then
    check_folder "$folder" "$name" "$name" support
  elif [ "$name" = soak ]; then
    check_folder "$folder" app app support
  fi
done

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
[ "$status" -eq 0 ] && echo "layers: every include keeps to the rooms of src/layers.txt, and the kit to namespace zw"
exit "$status"
