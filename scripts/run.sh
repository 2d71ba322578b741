#!/usr/bin/env bash
# Installs what is missing, builds the three programs into build/bin, and starts the skin editor.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
if [ -x build/bin/tessaly ]; then
  exec build/bin/tessaly "$@"
fi
echo "Built into build/bin: $(ls build/bin | tr '\n' ' ')"
echo "The skin editor's window is not part of this build yet."
