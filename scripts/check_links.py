#!/usr/bin/env python3
"""Checks that every relative link of README.md and docs/*.md resolves: the
file or folder it names exists, and a #anchor into a Markdown page names one
of that page's headings as GitHub spells its anchors. Links to the web are
not followed. Exit 1, naming each broken link by file and line.

    scripts/check_links.py [FILE.md ...]     (by default README.md and docs/*.md)
"""
import glob
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
FENCE = re.compile(r"^\s*(```|~~~)")


def prose_lines(path):
    """(number, line) of the lines outside code, inline code blanked out: a
    link in an example is text, not a link. Code is a fenced block, or lines
    indented by four spaces after a blank line outside a list (inside a list
    they continue its item)."""
    fenced = in_list = False
    previous_blank = True
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    for number, line in enumerate(lines, 1):
        blank = not line.strip()
        if FENCE.match(line):
            fenced = not fenced
            continue
        if fenced:
            continue
        if re.match(r"^\s*([-*+]|\d+\.)\s", line):
            in_list = True
        elif not blank and not line.startswith(" "):
            in_list = False
        if previous_blank and not in_list and line.startswith("    "):
            continue
        previous_blank = blank
        yield number, re.sub(r"`[^`]*`", "``", line)


def anchors(path):
    """The anchors of a page's headings, as GitHub makes them: lower case,
    punctuation dropped, spaces as hyphens, a repeated one numbered -1, -2."""
    seen, result = {}, set()
    for _, line in prose_lines(path):
        m = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if not m:
            continue
        slug = re.sub(r"[^\w\- ]", "", heading_text(path, m.group(1)).lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        result.add(slug if count == 0 else f"{slug}-{count}")
    return result


def heading_text(path, blanked):
    """A heading's words with the inline code put back (prose_lines blanked
    it): GitHub keeps the code's letters in the anchor."""
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    for line in lines:
        m = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line.rstrip("\n"))
        if m and re.sub(r"`[^`]*`", "``", m.group(1)) == blanked:
            return m.group(1).replace("`", "")
    return blanked


def broken_links(path):
    broken = []
    for number, line in prose_lines(path):
        for target in LINK.findall(line):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target, re.I):
                continue
            file_part, _, anchor = target.partition("#")
            resolved = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
            where = f"{os.path.relpath(path)}:{number}: {target}"
            if not os.path.exists(resolved):
                broken.append(f"{where}: no {os.path.relpath(resolved)}")
            elif anchor and resolved.endswith(".md") and anchor not in anchors(resolved):
                broken.append(f"{where}: {os.path.relpath(resolved)} has no heading #{anchor}")
    return broken


def main():
    pages = sys.argv[1:] or [os.path.join(ROOT, "README.md")] + sorted(glob.glob(os.path.join(ROOT, "docs", "*.md")))
    broken = [b for page in pages for b in broken_links(os.path.abspath(page))]
    if broken:
        print("links: broken relative links:", file=sys.stderr)
        print("\n".join("  " + b for b in broken), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
