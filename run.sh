#!/usr/bin/env bash
# Builds the viewer and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
install_missing_packages
build build hydraulic-hybrid
exec build/hydraulic-hybrid
