#!/usr/bin/env bash
# Installs what the tests need, builds the normal and the sanitizer trees, and runs the whole suite
# headless under Xvfb in both.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"

# Formatting and whitespace checks on the tracked sources.
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$root" diff --check HEAD -- . >/dev/null || { echo "whitespace errors"; exit 1; }
  mapfile -t cxx < <(git -C "$root" ls-files '*.cpp' '*.h')
  if [ "${#cxx[@]}" -gt 0 ]; then
    (cd "$root" && clang-format --dry-run --Werror "${cxx[@]}")
  fi
fi

bash "$root/scripts/build.sh" "$root/build"
bash "$root/scripts/build.sh" "$root/build-asan" -DVELUNAR_SANITIZE=ON -DVELUNAR_BENCH=OFF

export GDK_BACKEND=x11 NO_AT_BRIDGE=1 LANG=C.UTF-8 LC_ALL=C.UTF-8 GSETTINGS_BACKEND=memory GDK_SCALE=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_suite() {
  local dir=$1
  echo "== tests in $dir"
  dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1440x24" \
    ctest --test-dir "$dir" --output-on-failure -j 4
}
run_suite "$root/build"
run_suite "$root/build-asan"
# A bounded run of the model reader's fuzz target, built with clang in a tree of its own. New inputs go to a
# scratch folder so that the seed corpus stays as committed; a crashing input is kept there and named.
echo "== fuzzing the model reader for 60 s"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DVELUNAR_FUZZ=ON -DVELUNAR_BENCH=OFF >/dev/null
cmake --build "$root/build-fuzz" -j "${BUILD_JOBS:-$(nproc)}" --target ModelReaderFuzz
fuzz_scratch=$(mktemp -d "${TMPDIR:-/tmp}/velunar-fuzz.XXXXXX")
mkdir -p "$fuzz_scratch/new" "$fuzz_scratch/home"
(cd "$fuzz_scratch" && HOME="$fuzz_scratch/home" xvfb-run -a -s "-screen 0 1024x768x24" \
  "$root/build-fuzz/tests/fuzz/ModelReaderFuzz" "$fuzz_scratch/new" "$root/tests/fuzz/corpus" \
  -max_total_time=60 -artifact_prefix="$fuzz_scratch/" -print_final_stats=1) ||
  { echo "fuzzing failed; the input is in $fuzz_scratch"; exit 1; }
rm -rf "$fuzz_scratch"

echo "== tests again under LANG=C"
LANG=C LC_ALL=C dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1440x24" \
  ctest --test-dir "$root/build" --output-on-failure -j 4
