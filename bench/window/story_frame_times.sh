#!/usr/bin/env bash
# Desktop frame times in the story mission with a crowd of soldiers in view, at
# 1280x720 under Xvfb on software GL, pinned to two cores. Each run prints its
# fps, p50 and p99 over the last 240 frames (the mission in play); the medians
# over the rounds follow, with the machine's load before and after.
#   bench/window/story_frame_times.sh [BUILD_DIR] [ROUNDS] [EXTRA_SOLDIERS] [BEFORE_GAME]
# Without BEFORE_GAME it runs the models and the stand-in shapes (the renderer
# before models) on the same content, in turn. With BEFORE_GAME (another
# checkout's build, BEFORE_GAME being its build/bin/game) it runs in turn: that
# and BUILD_DIR's game on that checkout's content ("before", "after": the same
# content, which the older program can read), BUILD_DIR's game on this
# checkout's content ("current") and again at RENDER_SCALE (an environment
# variable, default 0.75) of the window's size ("scaled").
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
rounds="${2:-3}"
extra="${3:-20}"
before="${4:-}"
scale="${RENDER_SCALE:-0.75}"
work="$(mktemp -d /tmp/story-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
python3 "$here/story_crowd.py" "$work/models" --extra "$extra" >/dev/null
if [ -n "$before" ]; then
  python3 "$here/story_crowd.py" "$work/old" --extra "$extra" --from "$(dirname "$before")/../../content" >/dev/null
  python3 "$here/story_crowd.py" "$work/scaled" --extra "$extra" --render-scale "$scale" >/dev/null
  kinds="before after current scaled"
else
  python3 "$here/story_crowd.py" "$work/shapes" --extra "$extra" --no-models >/dev/null
  kinds="shapes models"
fi
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for r in $(seq "$rounds"); do
  for kind in $kinds; do
    game="$build/bin/game"
    content="$work/$kind"
    case "$kind" in
      before) game="$before"; content="$work/old" ;;
      after) content="$work/old" ;;
      current) content="$work/models" ;;
    esac
    line=$(taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" "$game" --no-audio --verbose --fixed-step 0.0166667 \
             --content "$content" --prefs "$work/prefs-$kind-$r.json" --width 1280 --height 720 \
             --window-script "$here/start_story.json" --benchmark 1100 2>&1 | grep "frames at" || true)
    echo "round $r $kind: ${line#desktop: }" | tee -a "$work/runs.txt"
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
# Medians per kind of fps, p50 and p99.
python3 - "$work/runs.txt" <<'PY'
import re, statistics, sys
runs = {}
for line in open(sys.argv[1]):
    m = re.match(r"round \d+ (\w+): .*fps ([\d.]+)\s+p50 ([\d.]+) ms\s+p99 ([\d.]+) ms", line)
    if m:
        runs.setdefault(m.group(1), []).append([float(v) for v in m.groups()[1:]])
for kind, rows in runs.items():
    fps, p50, p99 = (statistics.median(col) for col in zip(*rows))
    print(f"median {kind} ({len(rows)} runs): fps {fps:.1f}  p50 {p50:.1f} ms  p99 {p99:.1f} ms")
PY
