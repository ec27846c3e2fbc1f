#!/usr/bin/python3
"""Cuts the desktop's Noto fonts down to the characters the game can show, for
the browser build: every character of the packaged tables and templates
(the language table in all its columns, names, labels), plus the blocks that
number formatting and names written at run time draw from. Each face keeps
every character of that set that it has, so the text engine picks the same
face for a character as on the desktop; the last fallbacks (symbols, DejaVu)
keep only what no earlier face draws. Files keep their desktop names (the CJK
collection stays one .ttc with its four faces in order), so the engine loads
them unchanged.

    subset_fonts.py --assets DIR --out DIR [--fonts DIR ...] [--report FILE]

Needs Debian's python3-fonttools. Fails, naming the file, when a font is
missing or a table character is drawn by no face.
"""
import argparse
import json
import logging
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

DEFAULT_DIRS = ["/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto",
                "/usr/share/fonts/truetype/dejavu"]

# (output file, candidate source files, faces in it). Same roles and order as
# the desktop engine's face list.
FACES = [
    ("NotoSans-Regular.ttf", ["NotoSans-Regular.ttf"], 1),
    ("NotoSansThaiUI-Regular.ttf", ["NotoSansThaiUI-Regular.ttf", "NotoSansThai-Regular.ttf"], 1),
    ("NotoSansCJK-Regular.ttc", ["NotoSansCJK-Regular.ttc"], 4),
    ("NotoSansSymbols-Regular.ttf", ["NotoSansSymbols-Regular.ttf"], 1),
    ("NotoSansSymbols2-Regular.ttf", ["NotoSansSymbols2-Regular.ttf"], 1),
    ("DejaVuSans.ttf", ["DejaVuSans.ttf"], 1),
]
# Faces that come after all the others in every language's chain: they keep
# only what the earlier ones lack.
LAST_FALLBACKS = {"NotoSansSymbols-Regular.ttf", "NotoSansSymbols2-Regular.ttf", "DejaVuSans.ttf"}

# Text made at run time: digits, signs and units of number formatting, and
# names in the Latin, Vietnamese, Cyrillic and Thai alphabets.
RUNTIME_RANGES = [
    (0x0020, 0x007E),  # ASCII
    (0x00A0, 0x024F),  # Latin-1, Latin Extended-A and -B
    (0x0300, 0x036F),  # combining marks
    (0x0400, 0x045F),  # Cyrillic
    (0x0E00, 0x0E7F),  # Thai
    (0x1EA0, 0x1EFF),  # Vietnamese
    (0x2000, 0x206F),  # general punctuation
    (0x20A0, 0x20BF),  # currency signs
    (0x2100, 0x215F),  # letterlike symbols, fractions
    (0x2190, 0x2199),  # arrows
    (0x2212, 0x2212),  # minus
    (0x3000, 0x303F),  # CJK punctuation
    (0xFF01, 0xFF5E),  # full-width forms
]

TEXT_SUFFIXES = {".tsv", ".json", ".txt", ".prefab", ".scene", ".asset"}


def asset_chars(assets):
    """Every character of the packaged text files; a file that is not UTF-8 is an error."""
    chars = set()
    table = {}
    for root, _, files in os.walk(assets):
        for name in sorted(files):
            path = os.path.join(root, name)
            if os.path.splitext(name)[1].lower() not in TEXT_SUFFIXES:
                continue
            try:
                with open(path, encoding="utf-8") as f:
                    text = f.read()
            except UnicodeDecodeError as e:
                sys.exit(f"{path}: not UTF-8 ({e})")
            chars.update(text)
            if os.path.relpath(path, assets) == os.path.join("refdata", "language.tsv"):
                table = language_columns(text)
    return chars, table


def language_columns(text):
    """The language table's characters per column code (second row names the columns)."""
    rows = text.split("\n")
    if len(rows) < 2:
        return {}
    codes = rows[1].rstrip("\r").split("\t")
    cols = {c: set() for c in codes}
    for row in rows[2:]:
        for code, cell in zip(codes, row.rstrip("\r").split("\t")):
            cols[code].update(cell.replace("\\n", "\n"))
    return cols


def printable(chars):
    return {c for c in chars if ord(c) >= 0x20 and c not in "\u007f\ufeff"}


def find(name_list, dirs):
    for name in name_list:
        for d in dirs:
            p = os.path.join(d, name)
            if os.path.isfile(p):
                return p
    return None


def cmap_of(font):
    return set(font.getBestCmap() or {})


def subset_face(font, codepoints):
    opts = subset.Options()
    opts.layout_features = ["*"]       # shaping as on the desktop (locl, ccmp, kern, marks)
    opts.name_IDs = ["*"]
    opts.name_languages = ["*"]
    opts.notdef_outline = True
    opts.glyph_names = False
    opts.hinting = True
    opts.legacy_kern = True
    opts.drop_tables = []              # keep every table the engine or HarfBuzz may read
    s = subset.Subsetter(opts)
    s.populate(unicodes=sorted(codepoints))
    s.subset(font)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--fonts", action="append", default=[])
    ap.add_argument("--report")
    args = ap.parse_args()
    # Tables fontTools cannot cut (BASE, FFTM) are dropped; the engine reads neither.
    logging.getLogger("fontTools.subset").setLevel(logging.ERROR)
    dirs = args.fonts or DEFAULT_DIRS

    chars, table = asset_chars(args.assets)
    if not table:
        sys.exit(f"{os.path.join(args.assets, 'refdata', 'language.tsv')}: missing or empty")
    wanted = {ord(c) for c in printable(chars)}
    for lo, hi in RUNTIME_RANGES:
        wanted.update(range(lo, hi + 1))

    os.makedirs(args.out, exist_ok=True)
    covered = set()
    report = {"characters": len(wanted), "files": {}}
    for out_name, sources, faces in FACES:
        src = find(sources, dirs)
        if not src:
            sys.exit(f"font {sources[0]} not found in {', '.join(dirs)} (scripts/install-deps.sh installs it)")
        target = os.path.join(args.out, out_name)
        kept = wanted - covered if out_name in LAST_FALLBACKS else wanted
        if faces == 1:
            font = TTFont(src)
            has = cmap_of(font)
            subset_face(font, kept & has)
            font.save(target)
            covered |= has & wanted
            glyphs = len(font.getGlyphOrder())
        else:
            fonts = []
            glyphs = 0
            for i in range(faces):
                font = TTFont(src, fontNumber=i)
                has = cmap_of(font)
                subset_face(font, kept & has)
                covered |= has & wanted
                glyphs += len(font.getGlyphOrder())
                fonts.append(font)
            ttc = TTCollection()
            ttc.fonts = fonts
            ttc.save(target, shareTables=True)
        report["files"][out_name] = {"source": src, "sourceBytes": os.path.getsize(src),
                                     "bytes": os.path.getsize(target), "glyphs": glyphs}

    # Every character of the language table is drawn by some face.
    missing = {}
    for code, cs in table.items():
        lost = sorted(c for c in printable(cs) if c != "\n" and ord(c) not in covered)
        if lost:
            missing[code] = "".join(lost)
    if missing:
        sys.exit("refdata/language.tsv: characters no font draws: " +
                 "; ".join(f"{k}: {v!r}" for k, v in missing.items()))
    report["bytes"] = sum(f["bytes"] for f in report["files"].values())
    text = json.dumps(report, indent=1, sort_keys=True)
    if args.report:
        with open(args.report, "w") as f:
            f.write(text + "\n")
    print(f"fonts: {len(wanted)} characters, {report['bytes'] // 1024} KiB in {args.out}")


if __name__ == "__main__":
    main()
