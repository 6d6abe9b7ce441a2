"""The gameplay scene generator's pieces (see tools/gen_gameplay.py)."""
