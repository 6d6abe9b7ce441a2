#!/usr/bin/env bash
# Desktop frame times in the story mission with a crowd of soldiers in view, at
# 1280x720 under Xvfb on software GL, pinned to two cores. Runs the models and
# the stand-in shapes (the renderer before models) on the same content, in turn,
# ROUNDS times each, and prints each run's fps, p50 and p99 over the last 240
# frames (the mission in play).
#   bench/window/story_frame_times.sh [BUILD_DIR] [ROUNDS] [EXTRA_SOLDIERS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
rounds="${2:-3}"
extra="${3:-20}"
work="$(mktemp -d /tmp/story-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
python3 "$here/story_crowd.py" "$work/models" --extra "$extra" >/dev/null
python3 "$here/story_crowd.py" "$work/shapes" --extra "$extra" --no-models >/dev/null
for r in $(seq "$rounds"); do
  for kind in shapes models; do
    line=$(taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" "$build/bin/game" --no-audio --verbose --fixed-step 0.0166667 \
             --content "$work/$kind" --prefs "$work/prefs-$kind-$r.json" --width 1280 --height 720 \
             --window-script "$here/start_story.json" --benchmark 1100 2>&1 | grep "frames at" || true)
    echo "round $r $kind: ${line#desktop: }"
  done
done
