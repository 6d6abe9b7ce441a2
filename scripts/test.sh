#!/usr/bin/env bash
# Installs dependencies, builds everything and runs every test. The engine's core
# facilities (lifecycle, sequences, scenes, settings) also run under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
JOBS=$(nproc)

# Sanitizer pass first, so the run ends with the full test report.
SAN_TARGETS=(test_engine_core test_engine_scene test_engine_settings)
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSF_SANITIZE=ON -DSF_BUILD_BENCH=OFF -DSF_BUILD_APP=OFF >/dev/null
cmake --build build-asan -j"$JOBS" --target "${SAN_TARGETS[@]}"
for t in "${SAN_TARGETS[@]}"; do
  ./build-asan/bin/"$t" --gtest_brief=1
done

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$JOBS"
# The content must validate before anything plays it.
./build/bin/game --check-content
(cd build && ctest --output-on-failure -j"$JOBS" --timeout 300)
