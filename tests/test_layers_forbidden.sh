#!/usr/bin/env bash
# The rooms' checks catch what they are for: in a scratch copy of the tree, one forbidden include
# of each kind makes tests/layers.sh fail naming it, and one forbidden link of each kind makes the
# configure fail naming it; the copy as it is passes both.
set -uo pipefail
source_dir=$(cd "${1:-$(dirname "$0")/..}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() { echo "FAIL (layers_forbidden): $*" >&2; status=1; }

copy_tree() { # a fresh copy of the sources, without builds
  rm -rf "$scratch/tree"
  mkdir "$scratch/tree"
  (cd "$source_dir" && tar --exclude=./build --exclude=./.git -cf - .) | tar -C "$scratch/tree" -xf -
}

copy_tree
bash "$scratch/tree/tests/layers.sh" "$scratch/tree" >/dev/null 2>"$scratch/clean.log" ||
  fail "the copy as it is fails: $(cat "$scratch/clean.log")"

# FILE|INCLUDE LINE|what the failure names
cases=(
  'src/contest/contest.cpp|#include "journal/journal.h"|includes journal/journal.h'
  'src/banks/banks.cpp|#include "contest/contest.h"|includes contest/contest.h'
  'src/widgets/label.cpp|#include "banks/banks.h"|includes banks/banks.h'
  'src/widgets/label.cpp|#include "contest/scores.h"|includes contest/scores.h'
  'src/views/score_panel.cpp|#include "journal/journal.h"|includes journal/journal.h'
  'src/views/score_panel.cpp|#include "app/main_window.h"|includes app/main_window.h'
  'src/views/score_panel.cpp|#include "plugins/sound/pulse_sound_output.h"|includes plugins/sound/pulse_sound_output.h'
  'src/app/main_window.cpp|#include "plugins/sound/sound_plugin.h"|includes plugins/sound/sound_plugin.h'
  'src/plugins/buzzers/buzzer_controllers.cpp|#include "contest/scores.h"|includes contest/scores.h'
  'src/plugins/sound/sound_plugin.cpp|#include <QWidget>|a window class into plugins/sound'
  'src/journal/journal.cpp|#include <QMessageBox>|a window class into journal'
  'editor/editor_window.cpp|#include "app/main_window.h"|includes app/main_window.h'
  'checker/main.cpp|#include "contest/contest.h"|includes contest/contest.h'
  'tests/contest/test_scores.cpp|#include "app/main_window.h"|includes app/main_window.h'
)
for row in "${cases[@]}"; do
  IFS='|' read -r file include named <<<"$row"
  copy="$scratch/tree/$file"
  cp "$copy" "$scratch/saved"
  sed -i "1i $include" "$copy"
  if bash "$scratch/tree/tests/layers.sh" "$scratch/tree" >/dev/null 2>"$scratch/case.log"; then
    fail "$file with $include passes"
  elif ! grep -qF -- "$named" "$scratch/case.log"; then
    fail "$file with $include: the failure does not name it: $(cat "$scratch/case.log")"
  fi
  cp "$scratch/saved" "$copy"
done

# The link lines, at configure time: a library above its room, a test above its room, a plugin
# with Qt Widgets. The build folder holds nothing but the configure.
configure() {
  rm -rf "$scratch/build"
  cmake -S "$scratch/tree" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release >"$scratch/configure.log" 2>&1
}
configure || fail "the copy as it is does not configure: $(tail -20 "$scratch/configure.log")"
# FILE|LINE ADDED AT ITS END|what the failure names
links=(
  'src/widgets/CMakeLists.txt|target_link_libraries(zendrilo_widgets PUBLIC zendrilo_contest)|zendrilo_widgets (widgets) links zendrilo_contest (contest)'
  'src/contest/CMakeLists.txt|target_link_libraries(zendrilo_contest PUBLIC zendrilo_journal)|zendrilo_contest (contest) links zendrilo_journal (journal)'
  'src/plugins/sound/CMakeLists.txt|target_link_libraries(zendrilo_sound PRIVATE Qt6::Widgets)|zendrilo_sound (plugins/sound, Qt Core alone) links Qt6::Widgets'
  'src/app/CMakeLists.txt|target_link_libraries(zendrilo_app PUBLIC zendrilo_sound_output)|zendrilo_app (app) links zendrilo_sound_output (plugins/sound)'
  'tests/CMakeLists.txt|target_link_libraries(test_scores PRIVATE zendrilo_views)|test_scores (tests/contest) links zendrilo_views (views)'
)
for row in "${links[@]}"; do
  IFS='|' read -r file line named <<<"$row"
  copy="$scratch/tree/$file"
  cp "$copy" "$scratch/saved"
  echo "$line" >>"$copy"
  if configure; then
    fail "$file with $line configures"
  elif ! grep -qF -- "$named" "$scratch/configure.log"; then
    fail "$file with $line: the failure does not name it: $(grep -A8 'CMake Error' "$scratch/configure.log")"
  fi
  cp "$scratch/saved" "$copy"
done
[ "$status" -eq 0 ] && echo "layers_forbidden: every forbidden include and link is refused"
exit "$status"
