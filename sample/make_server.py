#!/usr/bin/env python3
"""Lays out the sample server installation in the build tree.

    make_server.py --source SAMPLE_DIR --out OUT/RAVELIN --setup-exe setup.exe
                   --wine-dir DIR [--built PLACE:PATH]...

OUT/RAVELIN is the network directory and OUT/RAVELIN/STNSETUP the setup
directory; OUT/WORKSTATION/system holds the files of place "workstation",
which the demo puts into the workstation's system directory before it
installs. The programs and libraries come from the build (--built, with the
place column of standins.txt), the other files from layout.txt, and
STNFILES.INF is rendered last from its template with the real file sizes.
The new layout is made beside the old one and then takes its place, so a
failed run leaves no half-made server behind.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

SETUP_DIR = "STNSETUP"
PIECE_STEM = "rvpedll"
PIECES = 3
FILE_LINE = re.compile(r"^(?P<key>[^=;\[]*=\s*)?FILE\s+(?P<name>\S+)\s*$")


def fail(message):
    sys.exit("make_server: " + message)


def table(path):
    """The non-comment lines of a layout table, split at blanks."""
    with open(path, encoding="ascii") as handle:
        for number, line in enumerate(handle, 1):
            line = line.strip()
            if line and not line.startswith("#"):
                yield number, line.split()


def place_dir(root, place):
    if place == "workstation":
        return [os.path.join(root + ".workstation", "system")]
    if place == "network":
        return [root]
    if place in ("setup", "pieces"):
        return [os.path.join(root, SETUP_DIR)]
    if place == "both":
        return [root, os.path.join(root, SETUP_DIR)]
    fail("unknown place " + place)


def write_crlf(source, target):
    """Copies a text file with Windows line ends."""
    with open(source, encoding="latin-1") as handle:
        text = handle.read()
    with open(target, "w", encoding="latin-1", newline="\r\n") as handle:
        handle.write(text)


def write_filler(path, size):
    """A text file of exactly size bytes that says what it is."""
    name = os.path.basename(path)
    text = ("Ravelin Zozuver sample file %s\r\n" % name).encode("ascii")
    line = b"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n"
    while len(text) < size:
        text += line
    with open(path, "wb") as handle:
        handle.write(text[:size])


def split_pieces(library, directory):
    """rvpe32.dll -> rvpedll.00, .01, .02 (in this order they make the file)."""
    with open(library, "rb") as handle:
        data = handle.read()
    step = -(-len(data) // PIECES)
    for index in range(PIECES):
        piece = os.path.join(directory, "%s.%02d" % (PIECE_STEM, index))
        with open(piece, "wb") as handle:
            handle.write(data[index * step:(index + 1) * step])


def render_inf(template, root):
    """STNFILES.INF with every FILE line expanded to a 16-comma file line."""
    setup = os.path.join(root, SETUP_DIR)
    target = os.path.join(setup, "STNFILES.INF")
    with open(template, encoding="latin-1") as handle:
        lines = handle.read().splitlines()

    def size_of(name):
        for directory in (setup, root):
            path = os.path.join(directory, name)
            if os.path.isfile(path):
                return os.path.getsize(path)
        fail("STNFILES.INF lists %s, which the sample server does not hold" % name)

    # The INF lists itself, so its own size is found by rendering until the
    # size written into it no longer changes.
    own_size = 0
    for _ in range(10):
        out = []
        for line in lines:
            match = FILE_LINE.match(line)
            if not match:
                out.append(line)
                continue
            name = match.group("name")
            size = own_size if name.upper() == "STNFILES.INF" else size_of(name)
            fields = ["1", name] + [""] * 13 + [str(size), ""]
            out.append((match.group("key") or "") + ",".join(fields))
        text = "\r\n".join(out) + "\r\n"
        if len(text) == own_size:
            break
        own_size = len(text)
    else:
        fail("the size of STNFILES.INF does not settle")
    with open(target, "w", encoding="latin-1", newline="") as handle:
        handle.write(text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--setup-exe", required=True)
    parser.add_argument("--wine-dir", required=True)
    parser.add_argument("--built", action="append", default=[])
    args = parser.parse_args()

    out = os.path.abspath(args.out)
    work = out + ".new"
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, SETUP_DIR))

    workstation = os.path.join(os.path.dirname(out), "WORKSTATION")
    shutil.rmtree(work + ".workstation", ignore_errors=True)
    os.makedirs(os.path.join(work + ".workstation", "system"))

    places = set()
    for number, fields in table(os.path.join(args.source, "standins.txt")):
        if len(fields) < 4:
            fail("standins.txt:%d: expected file, kind, version, place" % number)
        places.add((fields[0].lower(), fields[3]))
    for built in args.built:
        place, _, path = built.partition(":")
        name = os.path.basename(path)
        if (name.lower(), place) not in places:
            fail("%s (%s) is not listed in standins.txt" % (name, place))
        for directory in place_dir(work, place):
            if place == "pieces":
                split_pieces(path, directory)
            else:
                shutil.copyfile(path, os.path.join(directory, name))

    for number, fields in table(os.path.join(args.source, "layout.txt")):
        if len(fields) < 3:
            fail("layout.txt:%d: expected place, file, source" % number)
        place, name, source = fields[0], fields[1], fields[2]
        directory = place_dir(work, place)[0]
        target = os.path.join(directory, name)
        if source == "copy":
            write_crlf(os.path.join(args.source, "server", place, name), target)
        elif source == "filler":
            write_filler(target, int(fields[3]))
        elif source == "font":
            subprocess.run([sys.executable, os.path.join(args.source, "make_font.py"),
                            target, " ".join(fields[3:])], check=True)
        # --- system file changes: a file of the local Debian system -------
        elif source == "system":
            system_file = fields[3]
            if not os.path.isfile(system_file):
                fail("%s not found (tools/install-deps.sh installs it)" % system_file)
            shutil.copyfile(system_file, target)
        # --- end of the system file changes' block ---------------------------
        elif source == "wine":
            wine_file = os.path.join(args.wine_dir, fields[3])
            if not os.path.isfile(wine_file):
                fail("%s not found (is wine32 installed?)" % wine_file)
            shutil.copyfile(wine_file, target)
        else:
            fail("layout.txt:%d: unknown source %s" % (number, source))

    shutil.copyfile(args.setup_exe, os.path.join(work, SETUP_DIR, "setup.exe"))
    render_inf(os.path.join(args.source, "server", "setup", "STNFILES.INF.in"), work)

    shutil.rmtree(out, ignore_errors=True)
    os.rename(work, out)
    shutil.rmtree(workstation, ignore_errors=True)
    os.rename(work + ".workstation", workstation)


if __name__ == "__main__":
    main()
