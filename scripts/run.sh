#!/usr/bin/env bash
# Installs what is missing, builds the three programs into build/bin, and starts the skin editor.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
exec build/bin/tessaly "$@"
