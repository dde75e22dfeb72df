#!/usr/bin/env bash
# Builds everything and runs every check: static analysis, the decoder's fuzz
# target, the unit and window tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, then every test on the normal build. The window
# tests start an Xvfb of their own.
set -euo pipefail
cd "$(dirname "$0")"
# Nothing here takes input; a tool handed no file would wait on the terminal.
exec </dev/null
source tools/setup.sh
install_missing_packages clang libclang-rt-14-dev clang-tidy clang-format cppcheck

jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-60}

step() { printf '\n== %s\n' "$*"; }

# project_files PATTERN...: the project's own files whose names match, build
# folders and the generated pictures aside. Found without git, so that a tree
# unpacked from a source archive is checked the same way.
project_files() {
  local names=() pattern
  for pattern in "$@"; do names+=(-o -name "$pattern"); done
  find . \( -path ./.git -o -path ./build -o -path './build-*' -o -path ./Testing -o -path ./assets \) -prune \
    -o -type f \( "${names[@]:1}" \) -print | sed 's|^\./||' | LC_ALL=C sort
}

step "build"
build build all -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

step "format"
mapfile -t sources < <(project_files '*.cpp' '*.h')
[ ${#sources[@]} -gt 0 ] || { echo "no C++ files found" >&2; exit 1; }
clang-format --dry-run --Werror "${sources[@]}"

step "clang-tidy"
mapfile -t units < <(project_files '*.cpp' | grep -v '^tests/fuzz/')
# The program and its tools; cppcheck below covers the tests as well.
mapfile -t code < <(printf '%s\n' "${units[@]}" | grep -v '^tests/')
run-clang-tidy -quiet -p build -j "$jobs" "${code[@]/#/$PWD/}" >build/clang-tidy.log 2>&1 || {
  grep -E 'warning:|error:' build/clang-tidy.log | sort -u
  exit 1
}

step "cppcheck"
cppcheck --quiet --error-exitcode=1 --enable=warning,performance,portability --inline-suppr --library=googletest \
  --std=c++20 --language=c++ -I . "${units[@]}"

step "fuzz the picture decoder for ${fuzz_seconds} s"
CC=clang CXX=clang++ build_from tests/fuzz build-fuzz decode_fuzzer
mkdir -p build-fuzz/corpus
build-fuzz/decode_fuzzer -max_total_time="$fuzz_seconds" -print_final_stats=1 build-fuzz/corpus assets 2>&1 |
  tail -n 3

step "unit and window tests with sanitizers"
build build-sanitize all -DHH_SANITIZE=ON
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize -L 'unit|window' --output-on-failure -j "$jobs"

step "every test"
ctest --test-dir build --output-on-failure -j "$jobs"
