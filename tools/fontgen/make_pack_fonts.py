#!/usr/bin/python3
"""make_pack_fonts.py MANIFEST FAMILY_TABLE BASE_FONT OUTPUT_DIR

Writes every font file of the pack manifest (rows whose ground is "font")
to OUTPUT_DIR/<key>/<file>: a TrueType font made from the printable ASCII
glyphs of BASE_FONT (a DejaVu font, under its free licence), renamed to the
family name the font table gives for the file's path. The table is read
from the C++ source that the text page uses, so both name the same family.
A file the table has no row for is named "Velmora <key> <file stem>".
The output is the same on every run (fixed timestamps)."""

import io
import os
import re
import sys

import logging

from fontTools import subset
from fontTools.ttLib import TTFont

logging.getLogger("fontTools").setLevel(logging.ERROR)

FIXED_TIME = 3692217600  # 2021-01-01 in the font epoch (1904)


def read_table(path):
    text = open(path, encoding="utf-8").read()
    return re.findall(r'\{"((?:[^"\\]|\\.)*)",\s*"((?:[^"\\]|\\.)*)"\}', text)


def family_for(rows, path):
    for fragment, family in rows:
        if fragment in path:
            return family
    return None


def font_rows(manifest):
    for line in open(manifest, encoding="utf-8"):
        fields = line.split()
        if len(fields) >= 3 and not fields[0].startswith(("#", "@")) and fields[2] == "font":
            yield fields[0], fields[1].replace("%20", " ")


def base_subset(base_font):
    font = TTFont(base_font)
    options = subset.Options()
    options.layout_features = []
    options.name_IDs = ["*"]
    options.hinting = False
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=range(0x20, 0x7F))
    subsetter.subset(font)
    data = io.BytesIO()
    font.save(data)
    return data.getvalue()


def renamed(base_bytes, family):
    font = TTFont(io.BytesIO(base_bytes), recalcTimestamp=False)
    name = font["name"]
    ps = re.sub(r"[^A-Za-z0-9-]", "", family)[:63] or "VelmoraFont"
    name.names = []
    for plat, enc, lang in ((3, 1, 0x409), (1, 0, 0)):
        for nid, value in ((1, family), (2, "Regular"), (3, "Velmora: " + family), (4, family), (5, "Version 1.0"),
                           (6, ps), (16, family), (17, "Regular")):
            name.setName(value, nid, plat, enc, lang)
    font["head"].created = FIXED_TIME
    font["head"].modified = FIXED_TIME
    data = io.BytesIO()
    font.save(data)
    return data.getvalue()


def main(argv):
    if len(argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    manifest, table, base_font, out = argv[1:]
    rows = read_table(table)
    if len(rows) != 102:
        sys.stderr.write("make_pack_fonts: the font table has %d rows, not 102\n" % len(rows))
        return 1
    base = base_subset(base_font)
    count = 0
    for key, file in font_rows(manifest):
        if "/" in key or "/" in file or key.startswith(".") or file.startswith("."):
            sys.stderr.write("make_pack_fonts: bad name %s/%s\n" % (key, file))
            return 1
        family = family_for(rows, "local/Addons/%s/%s" % (key, file))
        if family is None:
            family = "Velmora %s %s" % (key, os.path.splitext(file)[0])
        folder = os.path.join(out, key)
        os.makedirs(folder, exist_ok=True)
        target = os.path.join(folder, file)
        data = renamed(base, family)
        if os.path.exists(target) and open(target, "rb").read() == data:
            count += 1
            continue
        tmp = target + ".tmp"
        with open(tmp, "wb") as f:
            f.write(data)
        os.replace(tmp, target)
        count += 1
    with open(os.path.join(out, ".fontgen.stamp"), "w") as f:
        f.write("%d fonts\n" % count)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
