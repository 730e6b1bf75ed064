#!/usr/bin/env python3
"""Writes archive/unicode_name_tables.cpp: the tables of characters the name rule of
archive/printable_text.cpp asks about, from Unicode's own data files of one version.

    tools/unicode/make_name_tables.py [--data /usr/share/unicode] [--out archive/unicode_name_tables.cpp]

The data files are Debian's unicode-data package's. The tables are committed and compiled in, so
what a name may hold never depends on what the machine has installed; a test runs this script
where the files are present and fails when its output differs from the committed file.
"""

import argparse
import os
import re
import sys

TOOL = "tools/unicode/make_name_tables.py"

# The data files read, below the data folder, and where each names its version.
FILES = {
    "ucd": "UnicodeData.txt",
    "core": "DerivedCoreProperties.txt",
    "props": "PropList.txt",
    "scripts": "Scripts.txt",
    "extensions": "ScriptExtensions.txt",
    "shaping": "ArabicShaping.txt",
    "variants": "StandardizedVariants.txt",
    "emoji": "emoji/emoji-data.txt",
    "emoji_variants": "emoji/emoji-variation-sequences.txt",
    "aliases": "PropertyValueAliases.txt",
}


def data_lines(path):
    """Each line's fields, comments and blank lines left out."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield [field.strip() for field in line.split(";")]


def code_points(field):
    """The code points of "0041" or "0041..005A"."""
    first, _, last = field.partition("..")
    return range(int(first, 16), int(last or first, 16) + 1)


def version_of(path):
    """The Unicode version a file names in its first lines: "15.0.0" of "Scripts-15.0.0.txt",
    "15.0" of "Emoji Version 15.0"."""
    with open(path, encoding="utf-8") as f:
        head = "".join(f.readline() for _ in range(12))
    found = re.search(r"-(\d+\.\d+\.\d+)\.txt", head) or re.search(r"Version:? (\d+\.\d+)", head)
    return found.group(1) if found else None


def property_set(path, name):
    """The code points a property file gives the binary property name."""
    points = set()
    for fields in data_lines(path):
        if len(fields) >= 2 and fields[1] == name:
            points.update(code_points(fields[0]))
    return points


def read_unicode_data(path):
    """General category and canonical combining class of every code point UnicodeData.txt
    assigns, its "First>"/"Last>" ranges filled in."""
    category, combining = {}, {}
    first = None
    for fields in data_lines(path):
        point = int(fields[0], 16)
        if fields[1].endswith(", First>"):
            first = point
            continue
        points = range(first, point + 1) if fields[1].endswith(", Last>") else [point]
        first = None
        for p in points:
            category[p] = fields[2]
            combining[p] = int(fields[3])
    return category, combining


def read_scripts(scripts_path, extensions_path, aliases):
    """Each code point's scripts: its Script, and its Script_Extensions where they differ (long
    names, as Scripts.txt writes them)."""
    script = {}
    for fields in data_lines(scripts_path):
        for p in code_points(fields[0]):
            script[p] = {fields[1]}
    for fields in data_lines(extensions_path):
        names = {aliases.get(short, short) for short in fields[1].split()}
        for p in code_points(fields[0]):
            script[p] = script.get(p, set()) | names
    return script


def script_aliases(path):
    """Short script names (Arab) to long ones (Arabic), from PropertyValueAliases.txt."""
    aliases = {}
    for fields in data_lines(path):
        if fields[0] == "sc" and len(fields) >= 3:
            aliases[fields[1]] = fields[2]
    return aliases


def ranges(points):
    """Sorted runs of consecutive code points, as (first, last)."""
    out = []
    for p in sorted(points):
        if out and out[-1][1] == p - 1:
            out[-1][1] = p
        else:
            out.append([p, p])
    return [tuple(r) for r in out]


def valued_ranges(values):
    """Sorted runs of consecutive code points that share one value, as (first, last, value)."""
    out = []
    for p in sorted(values):
        if out and out[-1][1] == p - 1 and out[-1][2] == values[p]:
            out[-1][1] = p
        else:
            out.append([p, p, values[p]])
    return [tuple(r) for r in out]


def build(data):
    paths = {key: os.path.join(data, name) for key, name in FILES.items()}
    versions = {key: version_of(path) for key, path in paths.items() if key != "ucd"}
    version = versions["core"]
    for key, found in versions.items():
        if found is None or not version.startswith(found):
            sys.exit(f"{paths[key]}: Unicode {found}, not {version} as {paths['core']}")

    category, combining = read_unicode_data(paths["ucd"])
    aliases = script_aliases(paths["aliases"])
    script = read_scripts(paths["scripts"], paths["extensions"], aliases)
    emoji = property_set(paths["emoji"], "Emoji")
    pictographic = property_set(paths["emoji"], "Extended_Pictographic")
    modifiers = property_set(paths["emoji"], "Emoji_Modifier")

    # Characters that draw nothing: Default_Ignorable_Code_Point (reserved ones included, so that
    # whatever Unicode assigns there later draws nothing too), the format characters and the line
    # and paragraph separators.
    draws_nothing = property_set(paths["core"], "Default_Ignorable_Code_Point")
    draws_nothing |= {p for p, gc in category.items() if gc in ("Cf", "Zl", "Zp")}

    # The variation selectors U+FE00 to U+FE0F each character has a variation sequence with, and
    # U+FE0E and U+FE0F after every emoji: bit k stands for U+FE00 + k.
    selectors = {}
    for path in (paths["variants"], paths["emoji_variants"]):
        for fields in data_lines(path):
            base, selector = (int(x, 16) for x in fields[0].split())
            if 0xFE00 <= selector <= 0xFE0F:
                selectors[base] = selectors.get(base, 0) | 1 << (selector - 0xFE00)
    for p in emoji:
        selectors[p] = selectors.get(p, 0) | 1 << 14 | 1 << 15

    ideographs = property_set(paths["props"], "Ideographic") | property_set(paths["props"], "Unified_Ideograph")
    viramas = {p for p, ccc in combining.items() if ccc == 9}

    # Scripts whose letters a joiner shapes: those of the characters ArabicShaping.txt gives a
    # joining type that joins (D, L, R, C), and those of the viramas. Their letters and marks (a
    # mark of the Inherited script counts by its Script_Extensions) are where U+200C and U+200D
    # may stand between two characters that draw.
    shared = {"Common", "Inherited", "Unknown"}
    joined = set()
    for fields in data_lines(paths["shaping"]):
        if fields[2] in ("D", "L", "R", "C"):
            joined |= script.get(int(fields[0], 16), set())
    for p in viramas:
        joined |= script.get(p, set())
    joined -= shared
    joined_letters = {p for p, gc in category.items()
                      if gc[0] in "LM" and script.get(p, set()) & joined}

    mongolian_letters = {p for p, gc in category.items() if gc[0] == "L" and "Mongolian" in script.get(p, ())}

    return {
        "version": version,
        "joined_scripts": sorted(joined),
        "draws_nothing": ranges(draws_nothing),
        "selectors": valued_ranges(selectors),
        "ideographs": ranges(ideographs),
        "viramas": ranges(viramas),
        "joined_letters": ranges(joined_letters),
        "pictographs": ranges(pictographic),
        "modifiers": ranges(modifiers),
        "mongolian_letters": ranges(mongolian_letters),
    }


def table(name, rows, comment):
    lines = [f"// {line}" for line in comment] + [f"constexpr CodeRange {name}[] = {{"]
    cells = [f"{{0x{a:04X}, 0x{b:04X}}}," for a, b in rows]
    for k in range(0, len(cells), 5):
        lines.append("    " + " ".join(cells[k:k + 5]))
    lines.append("};")
    return "\n".join(lines)


def render(t):
    selector_cells = [f"{{0x{a:04X}, 0x{b:04X}, 0x{m:04X}}}," for a, b, m in t["selectors"]]
    selector_rows = "\n".join("    " + " ".join(selector_cells[k:k + 4]) for k in range(0, len(selector_cells), 4))
    scripts = ", ".join(s.replace("_", " ") for s in t["joined_scripts"])
    script_lines = []
    line = "//"
    for word in scripts.split(" "):
        if len(line) + len(word) + 1 > 100:
            script_lines.append(line)
            line = "//"
        line += " " + word
    script_lines.append(line)
    return f"""// Written by {TOOL} from the Unicode {t["version"]} data files; do not edit.
// The characters the name rule of archive/printable_text.cpp asks about, as sorted ranges of code
// points, each looked up by a binary search.
#include "archive/unicode_name_tables.h"

#include <algorithm>
#include <cstddef>

namespace unicode_names {{

const char kUnicodeVersion[] = "{t["version"]}";

namespace {{

struct CodeRange {{
  char32_t first, last;
}};

// The range of table that holds c, or nullptr.
template <typename Range, size_t N>
const Range* find(const Range (&table)[N], char32_t c) {{
  if (c < table[0].first) return nullptr;
  const Range* after = std::upper_bound(table, table + N, c, [](char32_t v, const Range& r) {{ return v < r.first; }});
  return c <= (after - 1)->last ? after - 1 : nullptr;
}}

template <size_t N>
bool in(const CodeRange (&table)[N], char32_t c) {{ return find(table, c) != nullptr; }}

{table("kDrawsNothing", t["draws_nothing"], ["Default_Ignorable_Code_Point, and the format characters (Cf) and separators (Zl, Zp)."])}

struct SelectorRange {{
  char32_t first, last;
  uint16_t selectors;  // bit k: U+FE00 + k
}};
// The variation sequences of StandardizedVariants.txt and emoji-variation-sequences.txt, and
// U+FE0E and U+FE0F after every character of Emoji=Yes.
constexpr SelectorRange kSelectors[] = {{
{selector_rows}
}};

{table("kIdeographs", t["ideographs"], ["Ideographic and Unified_Ideograph."])}

{table("kViramas", t["viramas"], ["Canonical combining class 9."])}

{table("kJoinedLetters", t["joined_letters"], ["Letters and marks of the scripts with joining types in ArabicShaping.txt or with a virama:"] + [l[3:] for l in script_lines])}

{table("kPictographs", t["pictographs"], ["Extended_Pictographic."])}

{table("kModifiers", t["modifiers"], ["Emoji_Modifier."])}

{table("kMongolianLetters", t["mongolian_letters"], ["Letters (L*) of the Mongolian script."])}

}}  // namespace

bool draws_nothing(char32_t c) {{ return in(kDrawsNothing, c); }}

uint16_t selectors_after(char32_t c) {{
  const SelectorRange* range = find(kSelectors, c);
  return range ? range->selectors : 0;
}}

bool is_ideograph(char32_t c) {{ return in(kIdeographs, c); }}
bool is_virama(char32_t c) {{ return in(kViramas, c); }}
bool is_joined_letter(char32_t c) {{ return in(kJoinedLetters, c); }}
bool is_pictograph(char32_t c) {{ return in(kPictographs, c); }}
bool is_emoji_modifier(char32_t c) {{ return in(kModifiers, c); }}
bool is_mongolian_letter(char32_t c) {{ return in(kMongolianLetters, c); }}

}}  // namespace unicode_names
"""


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--data", default="/usr/share/unicode", help="the folder of Unicode's data files")
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "archive", "unicode_name_tables.cpp"),
                        help="the C++ source to write, '-' for standard output")
    args = parser.parse_args()
    text = render(build(args.data))
    if args.out == "-":
        sys.stdout.write(text)
    else:
        with open(args.out, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
