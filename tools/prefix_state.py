#!/usr/bin/env python3
"""What a Wine prefix holds, one line per file and registry value, so that
two prefixes can be compared with diff or comm:

    F <path below drive_c>  <md5 of the bytes>
    D <directory below drive_c>
    R <HKLM|HKCU>\\<key>|<value name>=<data as the .reg file writes it>
    K <HKLM|HKCU>\\<key>           (a key without values)

    prefix_state.py PREFIX [--skip PATH]...

Paths are kept as Wine wrote them; key names are compared without case (as
the registry compares them) and printed lower-cased. Left out: Wine's temp
folders and the keys' write times. --skip leaves out a path below drive_c
and everything below it (compared without case).
"""
import hashlib
import os
import sys

VOLATILE_DIRS = ("windows/temp",)


def file_lines(drive_c, skipped):
    lines = []
    for top, dirs, files in os.walk(drive_c):
        relative_top = os.path.relpath(top, drive_c).replace(os.sep, "/")
        if relative_top == ".":
            relative_top = ""
        kept = []
        for name in sorted(dirs):
            path = (relative_top + "/" + name).lstrip("/")
            folded = path.lower()
            if folded in VOLATILE_DIRS or folded in skipped or folded.endswith("/temp"):
                continue
            if os.path.islink(os.path.join(top, name)):
                lines.append("L " + path)
                continue
            kept.append(name)
            lines.append("D " + path)
        dirs[:] = kept
        for name in sorted(files):
            path = (relative_top + "/" + name).lstrip("/")
            if path.lower() in skipped:
                continue
            full = os.path.join(top, name)
            if os.path.islink(full):
                lines.append("L " + path)
                continue
            digest = hashlib.md5()
            with open(full, "rb") as handle:
                for chunk in iter(lambda: handle.read(1 << 20), b""):
                    digest.update(chunk)
            lines.append("F %s  %s" % (path, digest.hexdigest()))
    return lines


def registry_lines(reg_file, root):
    lines = []
    if not os.path.exists(reg_file):
        return lines
    key = None
    has_value = False
    pending = ""
    with open(reg_file, encoding="utf-8", errors="replace") as handle:
        for raw in handle:
            line = raw.rstrip("\n")
            if pending:
                line = pending + line.lstrip()
                pending = ""
            if line.endswith("\\") and key is not None and not line.startswith("["):
                pending = line[:-1]
                continue
            if line.startswith("["):
                if key is not None and not has_value:
                    lines.append("K %s\\%s" % (root, key))
                end = line.rfind("]")
                key = line[1:end].lower()
                has_value = False
            elif key is not None and line and not line.startswith("#") and not line.startswith(";"):
                name, _, data = line.partition("=")
                lines.append("R %s\\%s|%s=%s" % (root, key, name.lower(), data))
                has_value = True
    if key is not None and not has_value:
        lines.append("K %s\\%s" % (root, key))
    return lines


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    prefix = argv[1]
    skipped = set()
    rest = argv[2:]
    while rest:
        if rest[0] == "--skip" and len(rest) > 1:
            skipped.add(rest[1].strip("/").lower())
            rest = rest[2:]
        else:
            sys.stderr.write("unknown argument: %s\n" % rest[0])
            return 2
    lines = file_lines(os.path.join(prefix, "drive_c"), skipped)
    lines += registry_lines(os.path.join(prefix, "system.reg"), "HKLM")
    lines += registry_lines(os.path.join(prefix, "user.reg"), "HKCU")
    sys.stdout.write("".join(line + "\n" for line in sorted(lines)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
