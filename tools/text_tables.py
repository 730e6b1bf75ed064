"""Reading the markdown tables and lines of a written text, for the by-hand transcription scripts."""

import re


def table_rows(lines, start):
    """Rows (lists of cells) of the markdown table that begins at or after line index start, without
    its header and rule, and the index of the first line after the table."""
    i = start
    while i < len(lines) and not lines[i].startswith("|"):
        i += 1
    rows = []
    while i < len(lines) and lines[i].startswith("|"):
        cells = [c.strip() for c in lines[i].strip().strip("|").split("|")]
        if not all(re.fullmatch(r"-+", c) for c in cells):
            rows.append(cells)
        i += 1
    return rows[1:], i


def line_index(lines, pattern, start=0):
    """Index of the first line from start that matches pattern; stops the script when none does."""
    for i in range(start, len(lines)):
        if re.search(pattern, lines[i]):
            return i
    raise SystemExit("not found: " + pattern)
