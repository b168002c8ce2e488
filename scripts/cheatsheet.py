#!/usr/bin/env python3
"""Writes docs/cheatsheet.md: every call of the public headers, one line each,
by header, with the first sentence of its comment, and each header's records
and constants on one line. The public headers are the reference's own (the
INPUT folders, FILE_PATTERNS and EXCLUDE of docs/Doxyfile), so the cheatsheet
and the reference always hold the same set.

    scripts/cheatsheet.py           write docs/cheatsheet.md
    scripts/cheatsheet.py --check   exit 1, naming what differs, when the
                                    committed page is not what the headers say
    scripts/cheatsheet.py --headers print the public headers, one a line
    scripts/cheatsheet.py --check --xml build/docs/xml
                                    also exit 1 when a header or a function
                                    that Doxygen's XML of the reference holds
                                    has no line here: the reader below is
                                    small, and the reference is the judge of
                                    what a header declares
"""
import argparse
import difflib
import glob
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGE = os.path.join(ROOT, "docs", "cheatsheet.md")


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def doxyfile_values(name):
    values, key = [], None
    for raw in read(os.path.join(ROOT, "docs", "Doxyfile")).splitlines(True):
        line = raw.split("#", 1)[0].rstrip()
        if not line.strip():
            key = None if not raw.startswith(" ") else key
            continue
        m = re.match(r"^([A-Z_]+)\s*\+?=\s*(.*?)\s*\\?$", line)
        if m:
            key = m.group(1)
            if key == name:
                values += m.group(2).split()
        elif key == name:
            values += line.strip().rstrip("\\").split()
    return values


def include_name(header):
    """The name a program includes a header by: its path after the longest of
    docs/Doxyfile's STRIP_FROM_INC_PATH folders that holds it (src, or a
    library's own include root such as src/gl/toolkit, whose gl/fonts.h is
    "gl/fonts.h"), as the reference shows it too."""
    path = os.path.normpath(header).replace("\\", "/")
    best = ""
    for folder in doxyfile_values("STRIP_FROM_INC_PATH") or ["src"]:
        folder = os.path.normpath(folder).replace("\\", "/")
        if path.startswith(folder + "/") and len(folder) > len(best):
            best = folder
    return path[len(best) + 1:] if best else path


def public_headers():
    """The public headers, as paths from the tree's root: those of the INPUT
    folders, listed by include name, the folders of one module (the gl/
    headers of several libraries) together where the first of them stands."""
    excluded = {os.path.normpath(p) for p in doxyfile_values("EXCLUDE")}
    patterns = doxyfile_values("FILE_PATTERNS") or ["*.h"]
    headers = []
    for folder in doxyfile_values("INPUT"):
        for pattern in patterns:
            for path in sorted(glob.glob(os.path.join(ROOT, folder, pattern))):
                rel = os.path.relpath(path, ROOT)
                if os.path.normpath(rel) not in excluded:
                    headers.append(rel)
    modules = []
    for header in headers:
        module = include_name(header).split("/")[0]
        if module not in modules:
            modules.append(module)
    return sorted(headers, key=lambda h: (modules.index(include_name(h).split("/")[0]), include_name(h)))


def first_sentence(comment):
    """The comment's first sentence: up to the first full stop outside
    parentheses and quotes (not that of "e.g." or "i.e."), at most about 160
    characters."""
    text = re.sub(r"@(brief|returns?)\s*", "", " ".join(comment.split()))
    depth, quoted, end = 0, False, len(text)
    for i, ch in enumerate(text):
        if ch == '"':
            quoted = not quoted
        elif ch in "([" and not quoted:
            depth += 1
        elif ch in ")]" and not quoted:
            depth = max(depth - 1, 0)
        elif ch == "." and depth == 0 and not quoted and i > 0 and text[i - 1] != " " \
                and (i + 1 == len(text) or text[i + 1] == " "):
            if text[max(0, i - 3):i + 1] in ("e.g.", "i.e.") or text[max(0, i - 2):i + 1] == "vs.":
                continue
            end = i + 1
            break
    sentence = text[:end]
    if len(sentence) > 160:
        sentence = sentence[:157].rsplit(" ", 1)[0]
        if sentence.count("`") % 2:
            sentence = sentence[:sentence.rindex("`")].rstrip()
        sentence += " ..."
    return markdown_text(sentence)


def markdown_text(text):
    """text with each backslash, star and angle bracket outside its code spans
    escaped, so that a path, a pointer's target and a comparison show as
    written."""
    parts = text.split("`")
    for i in range(0, len(parts), 2):
        parts[i] = re.sub(r"([\\*<])", r"\\\1", parts[i])
    return "`".join(parts)


DECLARATION = re.compile(r"^(?:inline\s+|extern\s+|static\s+)*(?:const\s+)?[A-Za-z_][\w:<>\*&,\s]*?[\s\*&]"
                         r"(?P<name>[A-Za-z_]\w*)\s*\((?P<args>[^;{]*)\)\s*(?:const\s*)?[;{]", re.S)


def parse(path):
    """(calls, records) of a header: calls as (declaration, sentence)."""
    lines = read(os.path.join(ROOT, path)).splitlines()
    calls, records = [], []
    comment, depth, i = [], 0, 0
    while i < len(lines):
        line = lines[i]
        stripped = line.strip()
        if depth == 0 and stripped.startswith("///"):
            comment.append(stripped[3:].lstrip("<").strip())
            i += 1
            continue
        if depth == 0 and re.match(r"^(typedef\s+)?enum\s*\{", stripped):
            names = []
            j = i
            while j < len(lines):
                names += re.findall(r"^\s*(?:enum\s*\{\s*)?(k\w+|[A-Z][A-Z0-9_]+)\s*=", lines[j])
                if "}" in lines[j]:
                    break
                j += 1
            records += names
            i = j + 1
            comment = []
            continue
        if depth == 0 and line and not line[0].isspace() and not stripped.startswith(("#", "//", "}")):
            statement, j = line, i
            while not re.search(r"[;{]\s*$", statement) and j + 1 < len(lines) and j - i < 12:
                j += 1
                statement += " " + lines[j].strip()
            m = DECLARATION.match(statement)
            record = re.match(r"^(struct|enum|class|union)\s+(\w+)", statement)
            typedef = re.match(r"^typedef\b[^(]*\(\s*(?:\w+\s*)?\*\s*(\w+)\s*\)", statement) or \
                re.match(r"^(?:typedef|using)\b.*?(\w+)\s*(?:=|;)", statement)
            const = re.match(r"^(?:extern\s+)?(?:const|constexpr|inline)\s+[\w\s\*]+?\b(k\w+|\w+State|\w+Settings)\b\s*(?:=|;|\[)",
                             statement)
            global_record = re.match(r"^extern\s+(?:const\s+)?\w[\w\s\*]*?\b(\w+)\s*;", statement)
            if record:
                records.append(record.group(2))
            elif m and "typedef" not in statement and not statement.startswith("using"):
                declaration = re.sub(r"\s+", " ", statement[:statement.rindex(")") + 1])
                declaration = re.sub(r"\b(inline|extern) ", "", declaration)
                sentence = first_sentence(" ".join(comment)) if comment else ""
                # An inline call is declared with its comment and defined
                # further down: one line for both.
                known = [k for k, (d, _) in enumerate(calls) if d == declaration]
                if not known:
                    calls.append((declaration, sentence))
                elif sentence and not calls[known[0]][1]:
                    calls[known[0]] = (declaration, sentence)
            elif global_record:
                records.append(global_record.group(1))
            elif const:
                records.append(const.group(1))
            elif typedef:
                records.append(typedef.group(1))
            i = j
        depth += line.count("{") - line.count("}")
        depth = max(depth, 0)
        if not stripped.startswith("//"):
            comment = []
        i += 1
    return calls, records


def page():
    out = ["# Cheatsheet", "",
           "Every call of the public headers, one line each, with the first sentence of its comment;",
           "the reference (`scripts/docs.sh`, `build/docs/html`) has the whole of each. Made from the",
           "headers by `scripts/cheatsheet.py`; the test command fails when this page is not what",
           "they say.", ""]
    for header in public_headers():
        calls, records = parse(header)
        include = include_name(header)
        out.append(f"## `{include}`")
        out.append("")
        if records:
            out.append("Records and constants: " + ", ".join(f"`{r}`" for r in dict.fromkeys(records)))
            out.append("")
        for declaration, sentence in calls:
            out.append(f"- `{declaration}`" + (f": {sentence}" if sentence else ""))
        if not calls and not records:
            out.append("(declarations only through the headers it includes)")
        out.append("")
    return "\n".join(out).rstrip() + "\n"


def xml_include_name(location):
    """The include name of the header that Doxygen's XML places at location:
    an absolute path, or the path after the STRIP_FROM_PATH folder that holds
    it (gl/toolkit/gl/fonts.h, which is "gl/fonts.h")."""
    location = location.replace("\\", "/")
    root = ROOT.replace("\\", "/").rstrip("/") + "/"
    if location.startswith(root):
        return include_name(location[len(root):])
    for folder in doxyfile_values("STRIP_FROM_PATH"):
        if os.path.isfile(os.path.join(ROOT, folder, location)):
            return include_name(os.path.join(folder, location))
    return location


def missing_from(text, xml_folder):
    """What Doxygen's XML of the reference declares that the page lacks: a
    header's section, or a function's line within it."""
    import xml.etree.ElementTree as ET
    missing = []
    headers = {}
    for path in sorted(glob.glob(os.path.join(xml_folder, "*_8h.xml"))):
        compound = ET.parse(path).getroot().find("compounddef")
        include = xml_include_name(compound.find("location").get("file"))
        headers[include] = [m.findtext("name") for m in compound.iter("memberdef") if m.get("kind") == "function"]
    if not headers:
        return [f"no header in {xml_folder}: run Doxygen with GENERATE_XML first"]
    sections = {}
    for chunk in text.split("\n## `")[1:]:
        name, _, body = chunk.partition("`")
        sections[name] = body
    for include, functions in headers.items():
        if include not in sections:
            missing.append(f"header {include} has no section")
            continue
        for function in functions:
            if not re.search(r"\b" + re.escape(function) + r"\s*\(", sections[include]):
                missing.append(f"{include}: {function} has no line")
    return missing


def main():
    global ROOT, PAGE
    parser = argparse.ArgumentParser(description="Writes or checks docs/cheatsheet.md.")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--xml", metavar="FOLDER")
    parser.add_argument("--headers", action="store_true")
    parser.add_argument("--root", metavar="TREE", help="the tree to read (by default this one)")
    args = parser.parse_args()
    if args.root:
        ROOT = os.path.abspath(args.root)
        PAGE = os.path.join(ROOT, "docs", "cheatsheet.md")
    if args.headers:
        print("\n".join(public_headers()))
        return 0
    text = page()
    if not args.check:
        with open(PAGE, "w", encoding="utf-8") as f:
            f.write(text)
        print("cheatsheet: " + os.path.relpath(PAGE, ROOT))
        return 0
    if args.xml:
        missing = missing_from(text, args.xml)
        if missing:
            print("cheatsheet: the reference declares what the page lacks:", file=sys.stderr)
            print("\n".join("  " + m for m in missing), file=sys.stderr)
            return 1
    old = read(PAGE) if os.path.exists(PAGE) else ""
    if old != text:
        diff = list(difflib.unified_diff(old.splitlines(), text.splitlines(), "docs/cheatsheet.md",
                                         "from the headers", lineterm="", n=0))
        print("cheatsheet: docs/cheatsheet.md is not what the public headers say; run scripts/cheatsheet.py",
              file=sys.stderr)
        print("\n".join(diff[:60]), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
