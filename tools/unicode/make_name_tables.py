#!/usr/bin/env python3
"""Writes archive/unicode_name_tables.cpp: the tables of characters the name rule of
archive/printable_text.cpp asks about, from Unicode's own data files of one version.

    tools/unicode/make_name_tables.py [--data /usr/share/unicode] [--out archive/unicode_name_tables.cpp]

The data files are Debian's unicode-data package's. The tables are committed and compiled in, so
what a name may hold never depends on what the machine has installed; a test runs this script
where the files present are of the version the tables name, and fails when its output differs
from the committed file.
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
    "emoji_sequences": "emoji/emoji-sequences.txt",
    "aliases": "PropertyValueAliases.txt",
    "hangul": "HangulSyllableType.txt",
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
    pictographic = property_set(paths["emoji"], "Extended_Pictographic")
    modifiers = property_set(paths["emoji"], "Emoji_Modifier")

    # Characters that draw nothing: Default_Ignorable_Code_Point (reserved ones included, so that
    # whatever Unicode assigns there later draws nothing too), the format characters and the line
    # and paragraph separators; but for the marks that draw a sign over the digits after them
    # (Prepended_Concatenation_Mark, each a format character).
    draws_nothing = property_set(paths["core"], "Default_Ignorable_Code_Point")
    draws_nothing |= {p for p, gc in category.items() if gc in ("Cf", "Zl", "Zp")}
    draws_nothing -= property_set(paths["props"], "Prepended_Concatenation_Mark")

    # The selectors each character has a variation sequence with, as bits: U+FE00 + k is bit k, the
    # Mongolian free variation selectors bits 16 to 19.
    selector_bits = {0xFE00 + k: k for k in range(16)}
    selector_bits.update({0x180B: 16, 0x180C: 17, 0x180D: 18, 0x180F: 19})
    selectors = {}
    for path in (paths["variants"], paths["emoji_variants"]):
        for fields in data_lines(path):
            base, selector = (int(x, 16) for x in fields[0].split())
            if selector in selector_bits:
                selectors[base] = selectors.get(base, 0) | 1 << selector_bits[selector]

    ideographs = property_set(paths["props"], "Ideographic") | property_set(paths["props"], "Unified_Ideograph")
    viramas = {p for p, ccc in combining.items() if ccc == 9}

    # Scripts whose letters a joiner shapes: those of the characters ArabicShaping.txt gives a
    # joining type that joins (D, L, R, C), and those of the viramas. Their letters and marks (a
    # mark of the Inherited script counts by its Script_Extensions) are where U+200C and U+200D
    # may stand between two characters that draw, each with the set of those scripts it is of.
    shared = {"Common", "Inherited", "Unknown"}
    joined = set()
    shaping = {int(fields[0], 16): fields[2] for fields in data_lines(paths["shaping"])}
    for p, kind in shaping.items():
        if kind in ("D", "L", "R", "C"):
            joined |= script.get(p, set())
    for p in viramas:
        joined |= script.get(p, set())
    # Each set is as many 64-bit words as the scripts need: Unicode adds scripts with a virama most
    # years.
    joined = sorted(joined - shared)
    words = max(1, (len(joined) + 63) // 64)
    bit = {name: k for k, name in enumerate(joined)}
    joined_letters = {}
    for p, gc in category.items():
        scripts = script.get(p, set()) & bit.keys()
        if gc[0] in "LM" and scripts:
            bits = sum(1 << bit[name] for name in scripts)
            joined_letters[p] = tuple(bits >> (64 * k) & (1 << 64) - 1 for k in range(words))

    # Joining types, as the bits a zero-width joiner asks about: joins the character before it
    # (R, D), joins the one after it (L, D), or lets a join pass (T: those listed, and the marks
    # the file leaves out).
    joins_before, joins_after, transparent = 1, 2, 4
    joining = {}
    for p, gc in category.items():
        kind = shaping.get(p, "T" if gc in ("Mn", "Me") else "U")
        value = {"R": joins_before, "L": joins_after, "D": joins_before | joins_after, "T": transparent}.get(kind, 0)
        if value:
            joining[p] = value

    # The flags of tag sequences Unicode lists: U+1F3F4, tag letters, U+E007F; kept as the tags'
    # letters ("gbeng").
    flag_tags = []
    for fields in data_lines(paths["emoji_sequences"]):
        if len(fields) >= 2 and fields[1] == "RGI_Emoji_Tag_Sequence":
            points = [int(x, 16) for x in fields[0].split()]
            if (len(points) < 3 or points[0] != 0x1F3F4 or points[-1] != 0xE007F or
                    not all(0xE0020 <= p <= 0xE007E for p in points[1:-1])):
                sys.exit(f"{paths['emoji_sequences']}: {fields[0]}: a tag sequence not of U+1F3F4, tags, U+E007F")
            flag_tags.append("".join(chr(p - 0xE0000) for p in points[1:-1]))

    mongolian_letters = {p for p, gc in category.items() if gc[0] == "L" and "Mongolian" in script.get(p, ())}

    # What draws on the character before it and has no width of its own: the marks (M*), and the
    # Hangul vowels and final consonants that join the syllable before them (Hangul_Syllable_Type V
    # and T); those that draw nothing are shown as escapes.
    on_the_one_before = {p for p, gc in category.items() if gc[0] == "M"}
    for fields in data_lines(paths["hangul"]):
        if fields[1] in ("V", "T"):
            on_the_one_before.update(code_points(fields[0]))
    on_the_one_before -= draws_nothing

    return {
        "version": version,
        "joined_scripts": joined,
        "script_words": words,
        "draws_nothing": ranges(draws_nothing),
        "selectors": valued_ranges(selectors),
        "ideographs": ranges(ideographs),
        "viramas": ranges(viramas),
        "joined_letters": valued_ranges(joined_letters),
        "joining": valued_ranges(joining),
        "flag_tags": sorted(flag_tags),
        "pictographs": ranges(pictographic),
        "modifiers": ranges(modifiers),
        "mongolian_letters": ranges(mongolian_letters),
        "on_the_one_before": ranges(on_the_one_before),
    }


def wrapped(words, width=97):
    """Words joined by spaces in lines of at most width characters."""
    lines, line = [], ""
    for word in words:
        if line and len(line) + len(word) + 1 > width:
            lines.append(line)
            line = word
        else:
            line = f"{line} {word}" if line else word
    return lines + [line]


def table(name, rows, comment, per_line=5, value=None):
    """A C++ table of (first, last) ranges, or, given value as ("uint8_t", hex digits), of
    (first, last, value) ranges; a value that is a tuple is written as an array of its words."""
    struct = "CodeRange" if value is None else f"ValuedRange<{value[0]}>"
    lines = [f"// {line}" for line in comment] + [f"constexpr {struct} {name}[] = {{"]

    def hex_value(v):
        if isinstance(v, tuple):
            return "{" + ", ".join(f"0x{w:0{value[1]}X}" for w in v) + "}"
        return f"0x{v:0{value[1]}X}"

    if value is None:
        cells = [f"{{0x{a:04X}, 0x{b:04X}}}," for a, b in rows]
    else:
        cells = [f"{{0x{a:04X}, 0x{b:04X}, {hex_value(v)}}}," for a, b, v in rows]
    for k in range(0, len(cells), per_line):
        lines.append("    " + " ".join(cells[k:k + per_line]))
    lines.append("};")
    return "\n".join(lines)


def render(t):
    scripts = [s.replace("_", " ") + "," for s in t["joined_scripts"]]
    scripts[-1] = scripts[-1][:-1] + "."
    flags = ", ".join(f'"{f}"' for f in t["flag_tags"])
    return f"""// Written by {TOOL} from the Unicode {t["version"]} data files; do not edit.
// The characters the name rule of archive/printable_text.cpp asks about, as sorted ranges of code
// points, each looked up by a binary search.
#include "archive/unicode_name_tables.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

namespace unicode_names {{

const char kUnicodeVersion[] = "{t["version"]}";

namespace {{

struct CodeRange {{
  char32_t first, last;
}};

template <typename Value>
struct ValuedRange {{
  char32_t first, last;
  Value value;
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

// The value of the range that holds c, or 0.
template <typename Value, size_t N>
Value value_of(const ValuedRange<Value> (&table)[N], char32_t c) {{
  const ValuedRange<Value>* range = find(table, c);
  return range ? range->value : 0;
}}

// A set of the scripts whose letters a joiner shapes, one bit each, in as many words as they need.
constexpr size_t kScriptWords = {t["script_words"]};
using ScriptSet = std::array<uint64_t, kScriptWords>;

{table("kDrawsNothing", t["draws_nothing"], ["Default_Ignorable_Code_Point, and the format characters (Cf) and separators (Zl, Zp) but for", "Prepended_Concatenation_Mark."])}

{table("kSelectors", t["selectors"], ["The variation sequences of StandardizedVariants.txt and emoji-variation-sequences.txt: bit k", "stands for U+FE00 + k, bits 16 to 19 for U+180B, U+180C, U+180D and U+180F."], 4, ("uint32_t", 5))}

{table("kIdeographs", t["ideographs"], ["Ideographic and Unified_Ideograph."])}

{table("kViramas", t["viramas"], ["Canonical combining class 9."])}

{table("kJoinedLetters", t["joined_letters"], ["Letters and marks of the scripts with joining types in ArabicShaping.txt or with a virama, each", "with the set of them it is of: bit k % 64 of word k / 64 stands for the k-th of"] + wrapped(scripts), max(1, 3 // t["script_words"]), ("ScriptSet", 16))}

{table("kJoining", t["joining"], ["Joining types of ArabicShaping.txt (the marks it leaves out are T): 1 for R and D, 2 for L and", "D, 4 for T."], 5, ("uint8_t", 1))}

// The flags of RGI_Emoji_Tag_Sequence in emoji-sequences.txt: U+1F3F4, tags of these letters, U+E007F.
constexpr std::string_view kFlagTags[] = {{{flags}}};

{table("kPictographs", t["pictographs"], ["Extended_Pictographic."])}

{table("kModifiers", t["modifiers"], ["Emoji_Modifier."])}

{table("kMongolianLetters", t["mongolian_letters"], ["Letters (L*) of the Mongolian script."])}

{table("kOnTheOneBefore", t["on_the_one_before"], ["Marks (M*) and Hangul_Syllable_Type V and T, but for those of kDrawsNothing."])}

}}  // namespace

bool draws_nothing(char32_t c) {{ return in(kDrawsNothing, c); }}
uint32_t selectors_after(char32_t c) {{ return value_of(kSelectors, c); }}
bool is_ideograph(char32_t c) {{ return in(kIdeographs, c); }}
bool is_virama(char32_t c) {{ return in(kViramas, c); }}
uint8_t joining_of(char32_t c) {{ return value_of(kJoining, c); }}

bool is_listed_flag(std::string_view tag_letters) {{
  return std::find(std::begin(kFlagTags), std::end(kFlagTags), tag_letters) != std::end(kFlagTags);
}}

bool is_pictograph(char32_t c) {{ return in(kPictographs, c); }}
bool is_emoji_modifier(char32_t c) {{ return in(kModifiers, c); }}
bool is_mongolian_letter(char32_t c) {{ return in(kMongolianLetters, c); }}
bool draws_on_the_one_before(char32_t c) {{ return in(kOnTheOneBefore, c); }}

bool share_joined_script(char32_t a, char32_t b) {{
  const ValuedRange<ScriptSet>* first = find(kJoinedLetters, a);
  const ValuedRange<ScriptSet>* second = first ? find(kJoinedLetters, b) : nullptr;
  if (second == nullptr) return false;
  for (size_t k = 0; k < kScriptWords; ++k)
    if ((first->value[k] & second->value[k]) != 0) return true;
  return false;
}}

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
