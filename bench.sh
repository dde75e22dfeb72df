#!/usr/bin/env bash
# Builds the viewer and its benchmarks in Release into build-release/, then
# prints one table of medians, each figure beside its reference measured in
# the same run on the same private Xvfb. Takes a few minutes.
#   ./bench.sh [--runs N]     (N >= 15 for the README's table)
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
# feh: the reference viewer; the rest: Google Benchmark, XDamage for timing
# passes from outside, XTest for the pointer.
install_missing_packages feh libbenchmark-dev libxdamage-dev libxtst-dev
build build-release hh-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
exec build-release/bench/hh-bench "$@"
