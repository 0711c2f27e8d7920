#!/usr/bin/env python3
"""The peers of the whole-run benchmark (bench/whole_run.sh).

From a workstation that setup.exe installed (its Wine prefix), writes an
NSIS script and a WiX source for wixl that do the same visible work: the
files of the install record (Files and UsageCount, without the setup log),
taken from the workstation, to the same folders; the same Start-menu links
(target, arguments and working directory read from the workstation's .lnk
files); the same SharedDLLs counts (the NSIS installer raises each by what
the run raised it; wixl has no shared-DLL reference count, so the MSI
writes the run's counts as registry values of the files' components, the
same counts in a fresh prefix); an uninstall entry (the MSI's is Windows
Installer's own); and an uninstaller for each, which lowers the counts and
deletes the files at 0, the links, the folders and the entry.

    whole_run_peers.py PREFIX OUTDIR

writes OUTDIR/peer.nsi, OUTDIR/peer.wxs (its sources relative to the
prefix's drive_c: run wixl there) and OUTDIR/expected.txt (the
files, one Windows path a line, then the links).
"""
import os
import re
import struct
import sys
import uuid

SHARED = r"Software\Microsoft\Windows\CurrentVersion\SharedDLLs"
UNINSTALL = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\RavelinZozuverPeer"
NAME = "Ravelin Zozuver Workstation"


def read_ini(path):
    sections, current = {}, None
    for line in open(path, encoding="latin-1"):
        line = line.rstrip("\r\n")
        if line.startswith("["):
            current = sections.setdefault(line[1:line.index("]")], [])
        elif current is not None and "=" in line:
            key, _, value = line.partition("=")
            current.append((key, value))
    return sections


def numbered(section):
    return [v for k, v in section if k.isdigit()]


def unix_path(drive_c, windows):
    """The workstation's file for a C:\\ path, its parts matched without case."""
    assert windows[:3].upper() == "C:\\", windows
    here = drive_c
    for part in windows[3:].split("\\"):
        names = {n.lower(): n for n in os.listdir(here)} if os.path.isdir(here) else {}
        here = os.path.join(here, names.get(part.lower(), part))
    return here


def shared_counts(system_reg):
    counts, on = {}, False
    key = "[" + SHARED.replace("\\", "\\\\") + "]"
    for line in open(system_reg, encoding="latin-1"):
        line = line.rstrip("\n")
        if line.startswith("["):
            on = line.split("]")[0] + "]" == key
        elif on:
            m = re.match(r'"(.*)"=dword:([0-9a-f]{8})$', line)
            if m:
                counts[m.group(1).replace("\\\\", "\\").lower()] = int(m.group(2), 16)
    return counts


def read_link(path):
    """(target, arguments, working directory) of a shell link."""
    data = open(path, "rb").read()
    flags = struct.unpack_from("<I", data, 20)[0]
    at = 0x4C
    if flags & 0x01:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = ""
    if flags & 0x02:
        size, _, _, _, base = struct.unpack_from("<IIIII", data, at)
        end = data.index(b"\0", at + base)
        target = data[at + base:end].decode("latin-1")
        at += size
    strings = {}
    for bit in (0x04, 0x08, 0x10, 0x20, 0x40):
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            at += 2
            width = 2 if flags & 0x80 else 1
            raw = data[at:at + count * width]
            strings[bit] = raw.decode("utf-16-le" if width == 2 else "latin-1").strip("\0 ")
            at += count * width
    return target, strings.get(0x20, ""), strings.get(0x10, "")


def nsis_quote(text, menu=False):
    """An NSIS string; menu: the text is a path below $SMPROGRAMS."""
    quoted = text.replace("$", "$$").replace('"', '$\\"')
    return '"' + ("$SMPROGRAMS\\" if menu else "") + quoted + '"'


def xml_quote(text):
    return (text.replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;").replace(">", "&gt;")
            .replace("[", "[\\[]"))


def main():
    prefix, out = sys.argv[1], sys.argv[2]
    drive_c = os.path.join(prefix, "drive_c")
    record = read_ini(unix_path(drive_c, r"C:\windows\Ravelin\rvwunins.tal"))
    files, seen = [], set()
    for path in numbered(record.get("Files", [])) + numbered(record.get("UsageCount", [])):
        if path.lower() in seen or path.lower().endswith("\\stnsetup.log"):
            continue
        if os.path.isfile(unix_path(drive_c, path)):
            seen.add(path.lower())
            files.append(path)
    counts = shared_counts(os.path.join(prefix, "system.reg"))
    dirs = numbered(record.get("Dirs", []))
    programs = os.path.join(drive_c, "users", os.listdir(os.path.join(drive_c, "users"))[0],
                            "AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs")
    programs = next((os.path.join(drive_c, "users", u, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu",
                                  "Programs") for u in os.listdir(os.path.join(drive_c, "users"))
                     if os.path.isdir(os.path.join(drive_c, "users", u, "AppData", "Roaming", "Microsoft",
                                                   "Windows", "Start Menu", "Programs"))), programs)
    links = []
    for item in numbered(record.get("Progman Items", [])):
        group, _, name = item.partition(",")
        name = name.split(",")[0]
        lnk = os.path.join(programs, group, name + ".lnk")
        if os.path.isfile(lnk):
            links.append((group, name) + read_link(lnk))
    groups = sorted({group for group, *_ in links})

    # --- NSIS ---------------------------------------------------------------
    nsi = ["Unicode true", "Name " + nsis_quote(NAME), "OutFile peer-nsis.exe", "RequestExecutionLevel user",
           "SetCompress off", "SilentInstall silent", "SilentUnInstall silent", "ShowInstDetails nevershow",
           r"InstallDir C:\windows\Ravelin", "", "Section"]
    current = None
    for path in files:
        folder, _, base = path.rpartition("\\")
        if folder != current:
            nsi.append("  SetOutPath " + nsis_quote(folder))
            current = folder
        nsi.append("  File " + nsis_quote("/oname=" + base) + " " + nsis_quote(unix_path(drive_c, path)))
    for path in files:
        raised = counts.get(path.lower(), 0)
        if raised:
            nsi += ["  ReadRegDWORD $0 HKLM %s %s" % (nsis_quote(SHARED), nsis_quote(path)),
                    "  IntOp $0 $0 + %d" % raised,
                    "  WriteRegDWORD HKLM %s %s $0" % (nsis_quote(SHARED), nsis_quote(path))]
    for group in groups:
        nsi.append("  CreateDirectory " + nsis_quote(group, menu=True))
    for group, name, target, arguments, workdir in links:
        if workdir:
            nsi.append("  SetOutPath " + nsis_quote(workdir))
        nsi.append("  CreateShortCut %s %s %s" % (nsis_quote("%s\\%s.lnk" % (group, name), menu=True),
                                                   nsis_quote(target), nsis_quote(arguments)))
    nsi += [r"  WriteUninstaller C:\windows\Ravelin\peer-uninst.exe",
            "  WriteRegStr HKLM %s DisplayName %s" % (nsis_quote(UNINSTALL), nsis_quote(NAME)),
            "  WriteRegStr HKLM %s UninstallString %s" % (nsis_quote(UNINSTALL),
                                                         nsis_quote(r'"C:\windows\Ravelin\peer-uninst.exe"')),
            "SectionEnd", "", "Section Uninstall"]
    for number, path in enumerate(files):
        raised = counts.get(path.lower(), 0)
        if not raised:
            nsi.append("  Delete " + nsis_quote(path))
            continue
        nsi += ["  ReadRegDWORD $0 HKLM %s %s" % (nsis_quote(SHARED), nsis_quote(path)),
                "  IntOp $0 $0 - %d" % raised,
                "  IntCmp $0 0 gone%d gone%d" % (number, number),
                "  WriteRegDWORD HKLM %s %s $0" % (nsis_quote(SHARED), nsis_quote(path)),
                "  Goto next%d" % number,
                "  gone%d:" % number,
                "  DeleteRegValue HKLM %s %s" % (nsis_quote(SHARED), nsis_quote(path)),
                "  Delete " + nsis_quote(path),
                "  next%d:" % number]
    for group, name, *_ in links:
        nsi.append("  Delete " + nsis_quote("%s\\%s.lnk" % (group, name), menu=True))
    for group in groups:
        nsi.append("  RMDir " + nsis_quote(group, menu=True))
    nsi.append("  DeleteRegKey HKLM " + nsis_quote(UNINSTALL))
    nsi.append(r"  Delete C:\windows\Ravelin\peer-uninst.exe")
    for folder in sorted(dirs, key=len, reverse=True):
        nsi.append("  RMDir " + nsis_quote(folder))
    nsi.append("SectionEnd")
    with open(os.path.join(out, "peer.nsi"), "w", encoding="utf-8") as f:
        f.write("\n".join(nsi) + "\n")

    # --- WiX for wixl -------------------------------------------------------
    ids = {}

    def ident(kind, text):
        return ids.setdefault((kind, text.lower()), "%s%d" % (kind, len(ids)))

    def guid(text):
        return "{" + str(uuid.uuid5(uuid.NAMESPACE_URL, "whole-run:" + text.lower())).upper() + "}"

    tree = {}
    for path in files + [w + "\\" for *_, w in links if w]:
        node = tree
        for part in path[3:].split("\\")[:-1]:
            node = node.setdefault(part, {})
    components = []

    def directories(node, parent, depth):
        lines = []
        for part in sorted(node):
            full = parent + "\\" + part
            lines.append("  " * depth + '<Directory Id="%s" Name="%s">' % (ident("D", full), xml_quote(part)))
            lines += directories(node[part], full, depth + 1)
            for path in files:
                folder, _, base = path.rpartition("\\")
                if folder.lower() != ("C:" + full).lower():
                    continue
                component = ident("C", path)
                components.append(component)
                lines.append("  " * (depth + 1) + '<Component Id="%s" Guid="%s">' % (component, guid(path)))
                lines.append("  " * (depth + 2) + '<File Id="%s" Name="%s" Source="%s" KeyPath="yes"/>' %
                             (ident("F", path), xml_quote(base),
                              xml_quote(os.path.relpath(unix_path(drive_c, path), drive_c))))
                if counts.get(path.lower()):
                    lines.append("  " * (depth + 2) + '<RegistryValue Root="HKLM" Key="%s" Name="%s" '
                                 'Type="integer" Value="%d"/>' % (SHARED, xml_quote(path), counts[path.lower()]))
                lines.append("  " * (depth + 1) + "</Component>")
            lines.append("  " * depth + "</Directory>")
        return lines

    body = directories(tree, "", 4)
    menu = []
    for group in groups:
        menu.append('        <Directory Id="%s" Name="%s">' % (ident("G", group), xml_quote(group)))
        component = ident("C", "links:" + group)
        components.append(component)
        menu.append('          <Component Id="%s" Guid="%s">' % (component, guid("links:" + group)))
        for g, name, target, arguments, workdir in links:
            if g != group:
                continue
            menu.append('            <Shortcut Id="%s" Name="%s.lnk" Target="%s" Arguments="%s"%s/>' %
                        (ident("S", g + name), xml_quote(name), xml_quote(target), xml_quote(arguments),
                         ' WorkingDirectory="%s"' % ident("D", "\\" + workdir[3:]) if workdir else ""))
        menu.append('            <RemoveFolder Id="%s" On="uninstall"/>' % ident("R", group))
        menu.append('            <RegistryValue Root="HKCU" Key="Software\\RavelinZozuverPeer" Name="%s" '
                    'Type="integer" Value="1" KeyPath="yes"/>' % xml_quote(group))
        menu.append("          </Component>")
        menu.append("        </Directory>")
    wxs = ['<?xml version="1.0" encoding="utf-8"?>',
           '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">',
           '  <Product Id="%s" Name="%s" Language="1033" Version="1.0.0" Manufacturer="Bench" UpgradeCode="%s">' %
           (guid("product"), NAME, guid("upgrade")),
           '    <Package InstallerVersion="200" Compressed="yes"/>',
           '    <Media Id="1" Cabinet="peer.cab" EmbedCab="yes"/>',
           '    <Property Id="ROOTDRIVE" Value="C:\\"/>',
           '    <Directory Id="TARGETDIR" Name="SourceDir">'] + body + [
           '      <Directory Id="ProgramMenuFolder">'] + menu + ['      </Directory>']
    wxs += ['    </Directory>']
    wxs += ['    <Feature Id="All" Level="1">'] + ['      <ComponentRef Id="%s"/>' % c for c in components] + [
        "    </Feature>", "  </Product>", "</Wix>"]
    with open(os.path.join(out, "peer.wxs"), "w", encoding="utf-8") as f:
        f.write("\n".join(wxs) + "\n")

    with open(os.path.join(out, "expected.txt"), "w", encoding="utf-8") as f:
        for path in files:
            f.write("F " + path + "\n")
        for group, name, *_ in links:
            f.write("L %s\\%s.lnk\n" % (group, name))


if __name__ == "__main__":
    main()
