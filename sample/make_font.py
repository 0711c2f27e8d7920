#!/usr/bin/env python3
"""Writes a small TrueType font for the sample server's bar-code section.

    make_font.py OUTPUT.TTF "Family Name"

The font has three glyphs (.notdef, space, and one bar that every printable
ASCII character maps to) and the tables that Windows and FreeType need to
load it: cmap, glyf, head, hhea, hmtx, loca, maxp, name, OS/2 and post.
"""
import struct
import sys

UNITS_PER_EM = 1000
ASCENT, DESCENT = 800, 200
ADVANCE = 600


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def rectangle(x0, y0, x1, y1):
    """A simple glyph: one closed contour of four on-curve points."""
    points = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]
    glyph = struct.pack(">hhhhh", 1, x0, y0, x1, y1)
    glyph += struct.pack(">HH", 3, 0)          # end point of the contour, no instructions
    glyph += bytes([0x01] * 4)                 # on-curve, 16-bit deltas
    last = 0
    for x, _ in points:
        glyph += struct.pack(">h", x - last)
        last = x
    last = 0
    for _, y in points:
        glyph += struct.pack(">h", y - last)
        last = y
    return glyph + b"\0" * (-len(glyph) % 4)


def cmap_table():
    """Format 4: space to glyph 1, '!' to '~' to glyph 2."""
    first, last = 0x20, 0x7E
    glyph_ids = [1] + [2] * (last - first)
    seg_count = 2
    search_range = 2 * 2 ** (seg_count.bit_length() - 1)
    sub = struct.pack(">HHHHHHH", 4, 0, 0, seg_count * 2, search_range,
                      seg_count.bit_length() - 1, seg_count * 2 - search_range)
    sub += struct.pack(">HH", last, 0xFFFF) + struct.pack(">H", 0)
    sub += struct.pack(">HH", first, 0xFFFF)
    sub += struct.pack(">hh", 0, 1)
    sub += struct.pack(">HH", seg_count * 2, 0)   # segment 0 reads glyphIdArray
    sub += struct.pack(">%dH" % len(glyph_ids), *glyph_ids)
    sub = sub[:2] + struct.pack(">H", len(sub)) + sub[4:]
    header = struct.pack(">HH", 0, 2)
    header += struct.pack(">HHI", 1, 0, 4 + 2 * 8)   # Macintosh Roman
    header += struct.pack(">HHI", 3, 1, 4 + 2 * 8)   # Windows Unicode BMP
    return header + sub


def name_table(family):
    names = {1: family, 2: "Regular", 3: family + " Sample", 4: family,
             5: "Version 1.0", 6: family.replace(" ", "")}
    records, strings = [], b""
    for platform, encoding, language, encode in (
            (1, 0, 0, lambda s: s.encode("latin-1")),
            (3, 1, 0x409, lambda s: s.encode("utf-16-be"))):
        for name_id, text in sorted(names.items()):
            data = encode(text)
            records.append(struct.pack(">HHHHHH", platform, encoding, language,
                                       name_id, len(data), len(strings)))
            strings += data
    return struct.pack(">HHH", 0, len(records), 6 + 12 * len(records)) + b"".join(records) + strings


def os2_table():
    table = struct.pack(">HhHHH", 1, ADVANCE, 400, 5, 0)
    table += struct.pack(">10h", 650, 700, 0, 140, 650, 700, 0, 480, 50, 250)
    table += struct.pack(">h", 0) + bytes(10)                  # family class, PANOSE
    table += struct.pack(">IIII", 1, 0, 0, 0) + b"RAVL"       # Basic Latin, vendor
    table += struct.pack(">HHH", 0x40, 0x20, 0x7E)            # regular, first and last char
    table += struct.pack(">hhhHH", ASCENT, -DESCENT, 0, ASCENT, DESCENT)
    table += struct.pack(">II", 1, 0)                          # Latin 1 code page
    return table


def font(family):
    glyphs = [rectangle(50, 0, 550, 700), b"", rectangle(100, -DESCENT, 300, ASCENT)]
    offsets = [0]
    for glyph in glyphs:
        offsets.append(offsets[-1] + len(glyph))
    tables = {
        b"OS/2": os2_table(),
        b"cmap": cmap_table(),
        b"glyf": b"".join(glyphs),
        b"head": struct.pack(">IIIIHHQQhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5,
                             0x000B, UNITS_PER_EM, 0, 0, 50, -DESCENT, 550, ASCENT,
                             0, 8, 2, 0, 0),
        b"hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, ASCENT, -DESCENT, 0, ADVANCE,
                             0, 0, 550, 1, 0, 0, 0, 0, 0, 0, 0, len(glyphs)),
        b"hmtx": b"".join(struct.pack(">Hh", ADVANCE, lsb) for lsb in (50, 0, 100)),
        b"loca": struct.pack(">%dH" % len(offsets), *(o // 2 for o in offsets)),
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, len(glyphs), 4, 1, 0, 0, 2,
                             0, 0, 0, 0, 0, 0, 0, 0),
        b"name": name_table(family),
        b"post": struct.pack(">IIhhIIIII", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0),
    }
    count = len(tables)
    entry_selector = count.bit_length() - 1
    search_range = 16 * 2 ** entry_selector
    directory = struct.pack(">IHHHH", 0x00010000, count, search_range, entry_selector,
                            16 * count - search_range)
    offset = len(directory) + 16 * count
    records, body = b"", b""
    for tag in sorted(tables):
        data = tables[tag]
        records += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    whole = directory + records + body
    head_at = whole.index(tables[b"head"], len(directory) + len(records))
    adjustment = (0xB1B0AFBA - checksum(whole)) & 0xFFFFFFFF
    return whole[:head_at + 8] + struct.pack(">I", adjustment) + whole[head_at + 12:]


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: make_font.py OUTPUT.TTF FAMILY")
    with open(sys.argv[1], "wb") as out:
        out.write(font(sys.argv[2]))
