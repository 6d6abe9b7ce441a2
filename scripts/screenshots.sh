#!/usr/bin/env bash
# Refreshes the screenshots in docs/ from the built game: each is a window
# script under scripts/screenshots/ played under Xvfb, the frame its "frames"
# names saved with --screenshot.
#   scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
work="$(mktemp -d /tmp/screenshots.XXXXXX)"
trap 'rm -rf "$work"' EXIT
for script in "$root"/scripts/screenshots/*.json; do
  name="$(basename "$script" .json)"
  frames="$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["frames"])' "$script")"
  scene=()
  [ "$name" = gallery ] && scene=(--scene ModelGallery)
  XDG_DATA_HOME="$work/xdg-$name" xvfb-run -a -s "-screen 0 1280x720x24" "$build/bin/game" --no-audio \
    --fixed-step 0.0166667 --content "$root/content" --prefs "$work/$name-prefs.json" "${scene[@]}" \
    --window-script "$script" --screenshot "$root/docs/$name.png" --frames "$frames" >"$work/$name.log" 2>&1 ||
    { echo "$name failed:"; tail -5 "$work/$name.log"; exit 1; }
  echo "docs/$name.png"
done
