#!/usr/bin/env bash
# Installs dependencies, builds the game and plays it: in a window where a display
# exists, otherwise the headless demo session.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target game
exec ./build/bin/game "$@"
