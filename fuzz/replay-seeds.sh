#!/usr/bin/env bash
# Runs every fuzz target once over each input of its seed corpus, without mutation, so
# a crash or undefined behaviour that was fixed stays fixed. The targets need clang's
# libFuzzer: this builds them in their own tree (once; later runs rebuild what changed)
# and exits 77 (skipped) with a message when clang is not installed.
#
#   fuzz/replay-seeds.sh SOURCE_DIR BUILD_DIR      (SF_FUZZ_JOBS=N: build jobs)
set -euo pipefail
src=${1:?source folder}
out=${2:?build folder}

if ! command -v clang >/dev/null || ! command -v clang++ >/dev/null; then
  echo "skipped: clang is not installed (scripts/install-deps.sh installs clang and libclang-rt-14-dev)"
  exit 77
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' > "$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  echo "skipped: clang cannot link libFuzzer here (install libclang-rt-14-dev)"
  exit 77
fi

# Replaying needs no speed: light optimisation builds sooner.
if [ ! -f "$out/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$src" -B "$out" -DSF_BUILD_FUZZ=ON -DSF_BUILD_TESTS=OFF -DSF_BUILD_BENCH=OFF \
    -DSF_BUILD_APP=OFF -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -gline-tables-only" \
    -DCMAKE_C_FLAGS_RELEASE="-O1 -gline-tables-only" >/dev/null
fi
# Half the machine, as other tests run beside it; SF_FUZZ_JOBS overrides.
jobs=${SF_FUZZ_JOBS:-$(( $(nproc) / 2 ))}
[ "$jobs" -ge 1 ] || jobs=1
if ! cmake --build "$out" -j"$jobs" >"$out/build.log" 2>&1; then
  tail -n 40 "$out/build.log"
  exit 1
fi

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=0
failed=0
replay() {  # target, then seed files
  local target=$1
  shift
  [ "$#" -gt 0 ] || { echo "$target: no seeds"; failed=1; return; }
  if "$out/bin/$target" -timeout=60 "$@" >"$out/$target.log" 2>&1; then
    echo "$target: $# seeds replayed"
  else
    echo "$target: FAILED (log in $out/$target.log)"
    tail -n 40 "$out/$target.log"
    failed=1
  fi
}

replay fuzz_downloaded_image "$src"/fuzz/seeds/images/*
replay fuzz_saved_settings "$src"/fuzz/seeds/prefs/*
replay fuzz_scene_loader "$src"/fuzz/seeds/scenes/* "$src"/content/scenes/*.json "$src"/content/prefabs/environment/*.json
# One seed per registered component type, written by the target itself.
rm -rf "$out/component-seeds" && mkdir -p "$out/component-seeds"
SF_FUZZ_SEEDS="$out/component-seeds" "$out/bin/fuzz_component_fields" >/dev/null 2>&1
replay fuzz_component_fields "$out"/component-seeds/*
exit $failed
