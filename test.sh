#!/usr/bin/env bash
# Builds everything and runs every test: unit tests with no display, window
# tests on an Xvfb of their own.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
install_missing_packages
build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
