#!/usr/bin/env python3
"""Writes the Unicode property tables used by src/text/unicode.cpp.

Reads UnicodeData.txt, CaseFolding.txt, EastAsianWidth.txt, Scripts.txt,
emoji/emoji-data.txt and (when present) PropList.txt from --data-dir and writes a C++ include file with sorted, merged code point ranges
per property and sorted one-to-one mappings. The output depends only on the
input files, so repeated runs give identical bytes.
"""

import argparse
import os
import sys

MAX_CODE_POINT = 0x10FFFF


def fail(message):
    sys.stderr.write("gen_unicode.py: error: " + message + "\n")
    sys.exit(1)


def read_lines(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read().splitlines()
    except OSError as e:
        fail("cannot read %s: %s" % (path, e.strerror))


def parse_hex(text, path, line_no):
    try:
        value = int(text, 16)
    except ValueError:
        fail("%s:%d: bad code point '%s'" % (path, line_no, text))
    if value > MAX_CODE_POINT:
        fail("%s:%d: code point out of range '%s'" % (path, line_no, text))
    return value


def read_unicode_data(path):
    """Returns (category by code point ranges, simple lowercase pairs, simple uppercase pairs)."""
    categories = []  # (first, last, category)
    lowercase = []
    uppercase = []
    range_start = None
    for line_no, line in enumerate(read_lines(path), 1):
        if not line.strip():
            continue
        fields = line.split(";")
        if len(fields) != 15:
            fail("%s:%d: expected 15 fields, found %d" % (path, line_no, len(fields)))
        code = parse_hex(fields[0], path, line_no)
        name, category = fields[1], fields[2]
        if name.endswith(", First>"):
            range_start = (code, category)
            continue
        if name.endswith(", Last>"):
            if range_start is None or range_start[1] != category:
                fail("%s:%d: range end without matching start" % (path, line_no))
            categories.append((range_start[0], code, category))
            range_start = None
            continue
        categories.append((code, code, category))
        if fields[12]:
            uppercase.append((code, parse_hex(fields[12], path, line_no)))
        if fields[13]:
            lowercase.append((code, parse_hex(fields[13], path, line_no)))
    if range_start is not None:
        fail("%s: unterminated range starting at %04X" % (path, range_start[0]))
    if not categories:
        fail("%s: no entries" % path)
    return categories, lowercase, uppercase


def read_case_folding(path):
    pairs = []
    for line_no, line in enumerate(read_lines(path), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        fields = [f.strip() for f in line.split(";")]
        if len(fields) < 3:
            fail("%s:%d: expected at least 3 fields" % (path, line_no))
        if fields[1] in ("C", "S"):
            pairs.append((parse_hex(fields[0], path, line_no), parse_hex(fields[2], path, line_no)))
    if not pairs:
        fail("%s: no entries" % path)
    return pairs


def read_property(path, wanted):
    return read_property_values(path, [wanted])[wanted]


def read_property_values(path, values):
    """The ranges of each of `values` of a property file ("first..last ; value # ...")."""
    found = {value: [] for value in values}
    for line_no, line in enumerate(read_lines(path), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        fields = [f.strip() for f in line.split(";")]
        if len(fields) < 2 or fields[1] not in found:
            continue
        bounds = fields[0].split("..")
        first = parse_hex(bounds[0], path, line_no)
        last = parse_hex(bounds[-1], path, line_no)
        found[fields[1]].append((first, last))
    for value, ranges in found.items():
        if not ranges:
            fail("%s: property value %s not found" % (path, value))
    return found


def merge(ranges):
    merged = []
    for first, last in sorted(ranges):
        if merged and first <= merged[-1][1] + 1:
            merged[-1][1] = max(merged[-1][1], last)
        else:
            merged.append([first, last])
    return merged


def select(categories, predicate):
    return merge([(f, l) for f, l, cat in categories if predicate(cat)])


def emit_ranges(out, name, ranges, comment):
    out.append("// %s (%d ranges)." % (comment, len(ranges)))
    out.append("inline constexpr CodePointRange %s[] = {" % name)
    for i in range(0, len(ranges), 4):
        chunk = ranges[i:i + 4]
        out.append("    " + " ".join("{0x%04X, 0x%04X}," % (f, l) for f, l in chunk))
    out.append("};")
    out.append("")


def emit_pairs(out, name, pairs, comment):
    pairs = sorted(dict(pairs).items())
    out.append("// %s (%d pairs)." % (comment, len(pairs)))
    out.append("inline constexpr CodePointMapping %s[] = {" % name)
    for i in range(0, len(pairs), 4):
        chunk = pairs[i:i + 4]
        out.append("    " + " ".join("{0x%04X, 0x%04X}," % (f, t) for f, t in chunk))
    out.append("};")
    out.append("")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--data-dir", required=True, help="folder with the Unicode data files")
    parser.add_argument("--output", required=True, help="C++ include file to write")
    args = parser.parse_args()

    unicode_data = os.path.join(args.data_dir, "UnicodeData.txt")
    case_folding = os.path.join(args.data_dir, "CaseFolding.txt")
    prop_list = os.path.join(args.data_dir, "PropList.txt")
    east_asian_width = os.path.join(args.data_dir, "EastAsianWidth.txt")
    scripts = os.path.join(args.data_dir, "Scripts.txt")
    emoji_data = os.path.join(args.data_dir, "emoji", "emoji-data.txt")
    for required in (unicode_data, case_folding, east_asian_width, scripts, emoji_data):
        if not os.path.isfile(required):
            fail("missing %s (install Debian's unicode-data package or pass --data-dir)" % required)

    categories, lowercase, uppercase = read_unicode_data(unicode_data)
    folding = read_case_folding(case_folding)
    if os.path.isfile(prop_list):
        white_space = merge(read_property(prop_list, "White_Space"))
        white_space_note = "White_Space property of PropList.txt"
    else:
        white_space = merge(select(categories, lambda c: c == "Zs")
                            + [(0x09, 0x0D), (0x85, 0x85)])
        white_space_note = "White_Space approximated as Zs, U+0009..U+000D and U+0085"

    out = [
        "// Generated by tools/gen_unicode.py from the Unicode Character Database. Do not edit.",
        "// Ranges are sorted, disjoint and inclusive; mappings are sorted by source.",
        "",
        "namespace tolva::text::tables {",
        "",
        "struct CodePointRange {",
        "  char32_t first;",
        "  char32_t last;",
        "};",
        "",
        "struct CodePointMapping {",
        "  char32_t from;",
        "  char32_t to;",
        "};",
        "",
    ]
    emit_ranges(out, "kLetter", select(categories, lambda c: c.startswith("L")), "General category L*")
    emit_ranges(out, "kNumber", select(categories, lambda c: c.startswith("N")), "General category N*")
    emit_ranges(out, "kPunctuationOrSymbol",
                select(categories, lambda c: c.startswith("P") or c.startswith("S")),
                "General categories P* and S*")
    emit_ranges(out, "kPunctuation", select(categories, lambda c: c.startswith("P")), "General category P*")
    emit_ranges(out, "kSpaceSeparator", select(categories, lambda c: c == "Zs"), "General category Zs")
    emit_ranges(out, "kMark", select(categories, lambda c: c.startswith("M")), "General category M*")
    emit_ranges(out, "kWhiteSpace", white_space, white_space_note)
    widths = read_property_values(east_asian_width, ["F", "H", "W", "Na", "A"])
    for value, name in (("F", "Fullwidth"), ("H", "Halfwidth"), ("W", "Wide"), ("Na", "Narrow"),
                        ("A", "Ambiguous")):
        emit_ranges(out, "kEastAsian" + name, merge(widths[value]), "East_Asian_Width %s" % value)
    emit_ranges(out, "kHangulScript", merge(read_property(scripts, "Hangul")), "Script Hangul")
    emit_ranges(out, "kEmojiPresentation", merge(read_property(emoji_data, "Emoji_Presentation")),
                "Emoji_Presentation of emoji-data.txt")
    emit_pairs(out, "kSimpleLowercase", lowercase, "Simple lower-case mapping of UnicodeData.txt")
    emit_pairs(out, "kSimpleUppercase", uppercase, "Simple upper-case mapping of UnicodeData.txt")
    emit_pairs(out, "kSimpleCaseFold", folding, "Case folding, statuses C and S")
    out.append("}  // namespace tolva::text::tables")
    out.append("")

    text = "\n".join(out)
    directory = os.path.dirname(args.output)
    if directory:
        os.makedirs(directory, exist_ok=True)
    # Write via a temporary file so an interrupted run leaves no half table behind.
    temporary = args.output + ".tmp"
    with open(temporary, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(temporary, args.output)


if __name__ == "__main__":
    main()
