#!/usr/bin/env python3
"""Checks that every include of the program's code runs down its layers.

    tools/check_layers.py [SOURCE_DIR]

The layers, from the top:

    driver/ -> uninstall/ -> sysfiles/, registration/ -> selection/ -> product/ -> engine/

A file may include headers of its own folder and of the layers below it;
sysfiles/ and registration/ stand side by side and include neither the
other. resources/resource.h (the ids) may be included by everyone.

A header named *_internal.h or *_private.h belongs to its folder: only that
folder's files and the tests of that layer (tests/unit, tests/e2e) may
include it; test fixtures use the public headers.

Inside engine/ the same rule holds between its three parts, from the top:

    the engine proper -> engine/unattended/ -> the ground (ENGINE_GROUND)

The unattended machinery (answers, trace, recording, silent runs) lies
below the engine proper and includes none of its headers: what it needs of
it is lent to it at start-up. The ground is what both stand on.

The tests are placed by the layer their names start with (engine_*_test.cpp
tests the engine, selection_*_test.cpp the selection, and so on); a test may
include headers of its layer and below. Every unit test names its layer; an
end-to-end test without one runs the whole program (the driver's layer).
Benchmarks measure the layers' insides and may include any header.

Prints one line per offending include and exits with 1 when there is one.
"""

import os
import re
import sys

RANKS = {
    "engine": 0,
    "product": 1,
    "selection": 2,
    "sysfiles": 3,
    "registration": 3,
    "uninstall": 4,
    "driver": 5,
}


# The parts of engine/, from the bottom; a file of engine/ that is neither in
# ENGINE_GROUND nor in engine/unattended/ belongs to the engine proper.
ENGINE_PARTS = {"ground": 0, "unattended": 1, "proper": 2}
ENGINE_PART_NAMES = {"ground": "the engine's ground", "unattended": "engine/unattended/", "proper": "the engine proper"}
ENGINE_GROUND = {
    "engine/copy_gauge_ids.h",
    "engine/limits.h",
    "engine/text.h",
    "engine/text.cpp",
    "engine/whole_file_internal.h",
    "engine/whole_file.cpp",
    "engine/window_text_internal.h",
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_EXTENSIONS = (".cpp", ".h", ".c")


def is_private(header):
    name = os.path.basename(header)
    return name.endswith("_internal.h") or name.endswith("_private.h")


def layer_of(relative):
    """The layer a file belongs to, "*" for a file free to include anything,
    or None for a file the rules do not cover."""
    parts = relative.split("/")
    top = parts[0]
    if top in RANKS:
        return top
    if top == "bench":
        return "*"
    if top == "tests":
        if parts[1:3] == ["fixtures", "engui"]:
            return "engine"
        if parts[1] in ("unit", "e2e"):
            return test_layer(parts[-1])
        return None
    return None


def test_layer(name):
    """The layer a test file's name starts with, else the driver's."""
    layer = name.split("_")[0]
    return layer if layer in RANKS else "driver"


def unnamed_unit_test(relative):
    """True for a unit test program whose name does not start with its layer."""
    parts = relative.split("/")
    return parts[:2] == ["tests", "unit"] and parts[-1].endswith("_test.cpp") and parts[-1].split("_")[0] not in RANKS


def engine_part(path):
    if path in ENGINE_GROUND:
        return "ground"
    if path.startswith("engine/unattended/"):
        return "unattended"
    return "proper"


def check_engine_part(header, relative):
    """None when an include inside engine/ runs down its parts, else why not."""
    if not (relative.startswith("engine/") and header.startswith("engine/")):
        return None
    own, included = engine_part(relative), engine_part(header)
    if ENGINE_PARTS[included] > ENGINE_PARTS[own]:
        return "%s is above %s" % (ENGINE_PART_NAMES[included], ENGINE_PART_NAMES[own])
    return None


def check_include(layer, header, relative=""):
    """None when the include is allowed, else the reason it is not."""
    folder = header.split("/")[0]
    if layer == "*" or folder not in RANKS:
        return None
    if is_private(header):
        parts = relative.split("/")
        own = parts[0] == folder or (parts[0] == "tests" and parts[1:2] in (["unit"], ["e2e"]) and layer == folder)
        if not own:
            return "private header of %s/" % folder
    if RANKS[folder] > RANKS[layer]:
        return "%s/ is above %s/" % (folder, layer)
    if RANKS[folder] == RANKS[layer] and folder != layer:
        return "%s/ stands beside %s/" % (folder, layer)
    return check_engine_part(header, relative)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    faults = []
    for top in sorted(set(RANKS) | {"tests", "bench"}):
        base = os.path.join(root, top)
        for directory, subdirectories, files in os.walk(base):
            subdirectories.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_EXTENSIONS):
                    continue
                path = os.path.join(directory, name)
                relative = os.path.relpath(path, root).replace(os.sep, "/")
                layer = layer_of(relative)
                if layer is None:
                    continue
                if unnamed_unit_test(relative):
                    faults.append("%s: a unit test's name starts with its layer (engine_, ..., driver_)" % relative)
                with open(path, encoding="latin-1") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        reason = check_include(layer, match.group(1), relative)
                        if reason:
                            faults.append("%s:%d: includes %s (%s)" % (relative, number, match.group(1), reason))
    for fault in faults:
        print(fault)
    if faults:
        print("check_layers: %d fault(s) against the layers" % len(faults))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
