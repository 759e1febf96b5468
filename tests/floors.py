#!/usr/bin/env python3
"""Includes go only down the floors docs/architecture.md draws, never back up
and never round in a circle; the two front ends never include each other.
Run with the project's root as its argument; prints each fault and exits 1."""
import os
import re
import sys

# Each room and the rooms it may include (its own room always).
MAY_INCLUDE = {
    "textfile": set(),
    "core/texts": {"textfile"},
    "core/scene": {"core/texts", "textfile"},
    "core/checks": {"core/scene", "core/texts", "textfile"},
    "core/history": {"core/scene", "core/texts", "textfile"},
    "core/search": {"core/checks", "core/scene", "core/texts", "textfile"},
    "core/changes": {"core/search", "core/checks", "core/history", "core/scene", "core/texts", "textfile"},
    "core/editor": {"core/changes", "core/search", "core/checks", "core/history", "core/scene", "core/texts",
                    "textfile"},
    "ui": {"core/editor", "core/changes", "core/search", "core/checks", "core/history", "core/scene", "core/texts",
           "textfile"},
    "cli": {"core/editor", "core/changes", "core/search", "core/checks", "core/history", "core/scene", "core/texts",
            "textfile"},
    "app": {"ui", "core/editor", "core/changes", "core/search", "core/checks", "core/history", "core/scene",
            "core/texts", "textfile"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def room_of(path):
    for room in sorted(MAY_INCLUDE, key=len, reverse=True):
        if path.startswith(room + "/"):
            return room
    return None


def main(root):
    files = {}
    for room in MAY_INCLUDE:
        for folder, _, names in os.walk(os.path.join(root, room)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                        files[path] = INCLUDE.findall(f.read())
    faults = []
    if not any(p.startswith("core/scene/") for p in files):
        faults.append("no files found under " + root)
    for path, includes in sorted(files.items()):
        room = room_of(path)
        for included in includes:
            other = room_of(included)
            if other is None or other == room:
                continue
            if other not in MAY_INCLUDE[room]:
                faults.append(f"{path} includes {included}: {room} may not include {other}")
    # No circles among the project's own files.
    state = {}

    def visit(path, trail):
        state[path] = "open"
        for included in files.get(path, []):
            if included not in files:
                continue
            if state.get(included) == "open":
                faults.append("circle: " + " -> ".join(trail[trail.index(included):] + [included]))
            elif included not in state:
                visit(included, trail + [included])
        state[path] = "done"

    for path in sorted(files):
        if path not in state:
            visit(path, [path])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
