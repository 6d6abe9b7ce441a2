#!/usr/bin/env bash
# Refreshes the screenshots in docs/ from the built game: each is a window
# script under scripts/screenshots/ played under Xvfb. The picture is the frame
# its "screenshot" step saves (a moment of a mission the bot plays), else the
# last of its "frames". Optional keys of a script: "args" (more options for the
# game, such as --story-level N) and "prefs" (saved int settings the run starts
# from, such as unlocked levels). A mission the bot ends (or times out) before
# its moment fails the run, so a stale picture is never kept.
#   scripts/screenshots.sh [BUILD_DIR] [NAME...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
shift || true
work="$(mktemp -d /tmp/screenshots.XXXXXX)"
trap 'rm -rf "$work"' EXIT
if [ $# -gt 0 ]; then
  scripts=()
  for name in "$@"; do scripts+=("$root/scripts/screenshots/$name.json"); done
else
  scripts=("$root"/scripts/screenshots/*.json)
fi
for script in "${scripts[@]}"; do
  name="$(basename "$script" .json)"
  mkdir -p "$work/$name"
  # The frame count, the extra options (one a line) and the starting settings.
  python3 - "$script" "$work/$name" <<'EOF'
import json, sys
doc = json.load(open(sys.argv[1]))
out = sys.argv[2]
open(out + "/frames", "w").write(str(doc["frames"]))
open(out + "/args", "w").write("".join(a + "\n" for a in doc.get("args", [])))
if "prefs" in doc:
    values = {k: {"kind": "int", "value": v} for k, v in doc["prefs"].items()}
    json.dump({"format": "strikeforce-prefs", "version": 1, "values": values}, open(out + "/prefs.json", "w"))
EOF
  mapfile -t args <"$work/$name/args"
  XDG_DATA_HOME="$work/$name/xdg" xvfb-run -a -s "-screen 0 1280x720x24" "$build/bin/game" --no-audio \
    --fixed-step 0.0166667 --content "$root/content" --prefs "$work/$name/prefs.json" "${args[@]}" \
    --window-script "$script" --screenshot "$work/$name/last.png" --frames "$(cat "$work/$name/frames")" \
    >"$work/$name/log" 2>&1 || { echo "$name failed:"; tail -5 "$work/$name/log"; exit 1; }
  if [ -f "$work/$name/$name.png" ]; then cp "$work/$name/$name.png" "$root/docs/$name.png"
  else cp "$work/$name/last.png" "$root/docs/$name.png"; fi
  grep '^play:' "$work/$name/log" || true
  echo "docs/$name.png"
done
