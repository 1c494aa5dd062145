#!/usr/bin/env bash
# The build's copy of the sample contest beside the executable (cmake/sample_contest.cmake, as
# the build runs it): a first build puts every sample file there; a rebuild after the sample
# changed refreshes a sample file the host left alone, and keeps the host's own bank, a host's
# sound and a link of the host's byte for byte, saying so.
#   tests/test_sample_contest.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL (test_sample_contest): $*" >&2; exit 1; }

sample=$work/content build=$work/build
mkdir -p "$sample" "$build"
cp "$source_dir"/content/* "$sample/"
rebuild() {
  cmake -DSAMPLE="$sample" -DDESTINATION="$build" -DRECORD="$build/sample-contest" \
    -P "$source_dir/cmake/sample_contest.cmake" >"$work/build.log" 2>&1 || fail "the copy failed: $(cat "$work/build.log")"
}

# The first build: every sample file beside the executable.
rebuild
for f in "$sample"/*; do
  cmp -s "$f" "$build/$(basename "$f")" || fail "the first build did not put $(basename "$f") there"
done

# The host writes a bank and a sound of their own and links a third file to a bank elsewhere;
# then the sample changes in all of them, and in a bank the host did not touch.
printf 'Minha fase I\r\nQual?\r\n' >"$build/bqfase1.txt"
printf 'RIFF, not the sample' >"$build/erro.wav"
printf 'elsewhere\n' >"$work/mine.txt"
rm "$build/bqfase3.txt"
ln -s "$work/mine.txt" "$build/bqfase3.txt"
cp "$build/bqfase1.txt" "$work/host1.txt"
cp "$build/erro.wav" "$work/host-erro.wav"
for f in bqfase1.txt bqfase2.txt bqfase3.txt erro.wav; do printf 'new sample line\r\n' >>"$sample/$f"; done
rebuild
cmp -s "$build/bqfase1.txt" "$work/host1.txt" || fail "the rebuild changed the host's bqfase1.txt"
cmp -s "$build/erro.wav" "$work/host-erro.wav" || fail "the rebuild changed the host's erro.wav"
[ "$(readlink "$build/bqfase3.txt")" = "$work/mine.txt" ] || fail "the host's link bqfase3.txt was replaced"
[ "$(cat "$work/mine.txt")" = elsewhere ] || fail "the rebuild wrote through the host's link"
cmp -s "$build/bqfase2.txt" "$sample/bqfase2.txt" || fail "the untouched sample bqfase2.txt was not refreshed"
for f in bqfase1.txt erro.wav bqfase3.txt; do
  grep -q "Keeping your $f beside the executable" "$work/build.log" || fail "the build did not say it kept $f: $(cat "$work/build.log")"
done
grep -q "bqfase2" "$work/build.log" && fail "the build called the sample bqfase2.txt the host's: $(cat "$work/build.log")"

# A file removed by the host comes back; a bank the host puts back as the sample is the sample's
# again and follows the sample's next change.
rm "$build/bqfase4.txt"
cp "$sample/bqfase1.txt" "$build/bqfase1.txt"
rebuild
cmp -s "$build/bqfase4.txt" "$sample/bqfase4.txt" || fail "a removed sample file did not come back"
printf 'another sample line\r\n' >>"$sample/bqfase1.txt"
rebuild
cmp -s "$build/bqfase1.txt" "$sample/bqfase1.txt" || fail "bqfase1.txt, the sample again, was not refreshed"
echo "PASS (test_sample_contest)"
