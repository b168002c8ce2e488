#!/usr/bin/env python3
"""The checks scripts/docs.sh runs over the guides and the cheatsheet, each
on a small tree of its own in a temporary folder: scripts/check_links.py must
pass the links that resolve and name each one that does not, and
scripts/cheatsheet.py must list every call of the public headers once, and
fail when the page or the reference says otherwise. Run by scripts/docs.sh;
needs only Python."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECK_LINKS = os.path.join(ROOT, "scripts", "check_links.py")
CHEATSHEET = os.path.join(ROOT, "scripts", "cheatsheet.py")


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(textwrap.dedent(text))


def run(*command, cwd=None):
    done = subprocess.run([sys.executable, *command], capture_output=True, text=True, cwd=cwd)
    return done.returncode, done.stdout + done.stderr


GUIDE = """\
    # A guide

    ## What is there
    ## `gl/picture.h` and its reasons
    ## Twice
    ## Twice

    Some text.

    ```
    [in an example](nowhere.md)
    ```

        [indented as code](nowhere.md)

    `[inline code](nowhere.md)` and [the web](https://example.org/none.md).
    """


class LinkCheck(unittest.TestCase):
    def check(self, link):
        with tempfile.TemporaryDirectory() as root:
            write(root, "docs/guide.md", GUIDE)
            write(root, "src/core/a.h", "// a header\n")
            write(root, "README.md", f"# Front\n\nSee {link}.\n")
            return run(CHECK_LINKS, "README.md", "docs/guide.md", cwd=root)

    def test_links_that_resolve_pass(self):
        for link in ["[a guide](docs/guide.md)",
                     "[a header](src/core/a.h)",
                     "[a folder](src/core)",
                     "[a heading](docs/guide.md#what-is-there)",
                     "[code in a heading](docs/guide.md#glpictureh-and-its-reasons)",
                     "[the second of two](docs/guide.md#twice-1)",
                     "[a picture](docs/guide.md 'with a title')".replace("'", '"'),
                     "![a picture](docs/guide.md)"]:
            with self.subTest(link=link):
                rc, output = self.check(link)
                self.assertEqual(rc, 0, output)

    def test_each_broken_link_is_named_with_its_line(self):
        for link, told in [("[no file](docs/gone.md)", "README.md:3: docs/gone.md: no docs/gone.md"),
                           ("![no picture](docs/gone.png)", "no docs/gone.png"),
                           ("[no heading](docs/guide.md#what-is-here)", "has no heading #what-is-here"),
                           ("[a third of two](docs/guide.md#twice-2)", "has no heading #twice-2"),
                           ("[wrong case of a folder](Docs/guide.md)", "no Docs/guide.md"),
                           ("[no heading here](#nothing)", "README.md has no heading #nothing"),
                           ("a list\n\n- an item\n\n    continued [gone](gone.md)",
                            "README.md:7: gone.md: no gone.md")]:
            with self.subTest(link=link):
                rc, output = self.check(link)
                self.assertEqual(rc, 1, output)
                self.assertIn(told, output)


# The shape of the real one: src/core, and two libraries that share the
# prefix gl/, each folder its own include root (src/gl/toolkit/gl/paint.h is
# included as "gl/paint.h").
DOXYFILE = """\
    STRIP_FROM_PATH        = src
    STRIP_FROM_INC_PATH    = src src/gl/loader src/gl/toolkit
    INPUT                  = src/core \\
                             src/gl/toolkit/gl \\
                             src/gl/loader/gl
    FILE_PATTERNS          = *.h
    EXCLUDE                = src/gl/toolkit/gl/inner.h
    """

TOOLS_H = """\
    /// @file
    /// Tools.
    #pragma once

    /// A record.
    struct Tool {
        int size;  ///< in pixels
    };

    /// What sees a tool's use first.
    typedef int(WINAPI* ToolHook)(Tool* tool);

    /// Makes a tool. More words here.
    int CreateTool(Tool* tool,
                   int size);
    /// The dot product a . b, in full.
    float Dot(const float* a, const float* b);

    /// Scales a tool (e.g. twice), in place.
    ///
    // Why the body is inline: a caller's loop.
    inline void ScaleTool(Tool& tool, int factor)
    {
        tool.size *= factor;
    }

    /// Counts *count tools at "\\\\server\\share" where a < b.
    int CountTools(int* count);
    /// Fills the tool from a very long list of words that goes on and on and on, past the length a line of the page
    /// may have, into a span of code `LongCall(tool, with, many, arguments)` that must not be cut in two.
    void FillTool(Tool* tool);

    /// Releases a tool.
    inline void ReleaseTool(Tool& tool);

    inline void ReleaseTool(Tool& tool)
    {
        tool.size = 0;
    }
    """


def cheatsheet_tree(root):
    write(root, "docs/Doxyfile", DOXYFILE)
    write(root, "src/core/tools.h", TOOLS_H)
    write(root, "src/gl/toolkit/gl/inner.h", "/// @file\n/// Inner.\n#pragma once\n/// Hidden.\nint HiddenCall();\n")
    write(root, "src/other/outside.h", "/// @file\n#pragma once\n/// Elsewhere.\nint OutsideCall();\n")


def doxygen_xml(root, header, functions, location=None):
    """The part of Doxygen's XML of a header that the check reads; the
    header's place as Doxygen gives it, by default its absolute path."""
    members = "".join(f'<memberdef kind="function"><name>{f}</name></memberdef>' for f in functions)
    name = os.path.basename(header).replace("_", "__").replace(".h", "_8h.xml")
    location = location or f"{root}/src/{header}"
    write(root, f"xml/{name}", f'<doxygen><compounddef><location file="{location}"/>'
                               f'<sectiondef>{members}</sectiondef></compounddef></doxygen>')


class Cheatsheet(unittest.TestCase):
    def test_every_call_of_the_public_headers_one_line_with_its_first_sentence(self):
        with tempfile.TemporaryDirectory() as root:
            cheatsheet_tree(root)
            rc, output = run(CHEATSHEET, "--root", root)
            self.assertEqual(rc, 0, output)
            with open(os.path.join(root, "docs", "cheatsheet.md"), encoding="utf-8") as f:
                page = f.read()
            for line in ["## `core/tools.h`",
                         "Records and constants: `Tool`, `ToolHook`",
                         "- `int CreateTool(Tool* tool, int size)`: Makes a tool.",
                         "- `float Dot(const float* a, const float* b)`: The dot product a . b, in full.",
                         "- `void ScaleTool(Tool& tool, int factor)`: Scales a tool (e.g. twice), in place.",
                         "- `void ReleaseTool(Tool& tool)`: Releases a tool."]:
                self.assertIn(line + "\n", page)
            self.assertIn('- `int CountTools(int* count)`: Counts \\*count tools at "\\\\\\\\server\\\\share" where a \\< b.\n', page)
            fill = [line for line in page.splitlines() if line.startswith("- `void FillTool")][0]
            self.assertTrue(fill.endswith("goes on and on and on, past the length a line of the page may have, into a span of code ..."), fill)
            self.assertEqual(page.count("ReleaseTool("), 1, page)
            self.assertNotIn("HiddenCall", page)
            self.assertNotIn("OutsideCall", page)
            rc, output = run(CHEATSHEET, "--root", root, "--headers")
            self.assertEqual(output.split(), ["src/core/tools.h"])

    def test_the_check_fails_when_the_page_is_not_what_the_headers_say(self):
        with tempfile.TemporaryDirectory() as root:
            cheatsheet_tree(root)
            rc, output = run(CHEATSHEET, "--root", root, "--check")
            self.assertEqual(rc, 1, "no page at all")
            run(CHEATSHEET, "--root", root)
            rc, output = run(CHEATSHEET, "--root", root, "--check")
            self.assertEqual(rc, 0, output)
            write(root, "src/gl/toolkit/gl/new.h", "/// @file\n/// New.\n#pragma once\n/// A new call.\nint NewCall();\n")
            rc, output = run(CHEATSHEET, "--root", root, "--check")
            self.assertEqual(rc, 1, output)
            self.assertIn("+## `gl/new.h`", output)

    def test_the_check_fails_on_a_call_the_reference_holds_and_the_page_lacks(self):
        with tempfile.TemporaryDirectory() as root:
            cheatsheet_tree(root)
            run(CHEATSHEET, "--root", root)
            xml = os.path.join(root, "xml")
            doxygen_xml(root, "core/tools.h", ["CreateTool", "Dot", "ScaleTool", "ReleaseTool"])
            rc, output = run(CHEATSHEET, "--root", root, "--check", "--xml", xml)
            self.assertEqual(rc, 0, output)
            doxygen_xml(root, "core/tools.h", ["CreateTool", "Dot", "ScaleTool", "ReleaseTool", "MacroMadeCall"])
            doxygen_xml(root, "gl/unread.h", ["UnreadCall"])
            rc, output = run(CHEATSHEET, "--root", root, "--check", "--xml", xml)
            self.assertEqual(rc, 1, output)
            self.assertIn("core/tools.h: MacroMadeCall has no line", output)
            self.assertIn("header gl/unread.h has no section", output)

    def test_a_header_of_a_library_include_root_goes_by_its_include_name(self):
        # Two libraries' gl/ folders: one gl/ section of the page, by include
        # name across both, and the reference's place for a header
        # (gl/toolkit/gl/paint.h, after STRIP_FROM_PATH) is that same name.
        with tempfile.TemporaryDirectory() as root:
            cheatsheet_tree(root)
            write(root, "src/gl/toolkit/gl/paint.h", "/// @file\n#pragma once\n/// Paints.\nint Paint();\n")
            write(root, "src/gl/loader/gl/entries.h", "/// @file\n#pragma once\n/// Loads.\nint LoadEntries();\n")
            write(root, "src/gl/loader/gl/internal/hidden.h", "/// @file\n#pragma once\n/// No.\nint Hidden();\n")
            rc, output = run(CHEATSHEET, "--root", root)
            self.assertEqual(rc, 0, output)
            with open(os.path.join(root, "docs", "cheatsheet.md"), encoding="utf-8") as f:
                page = f.read()
            sections = [line for line in page.splitlines() if line.startswith("## ")]
            self.assertEqual(sections, ["## `core/tools.h`", "## `gl/entries.h`", "## `gl/paint.h`"], page)
            self.assertIn("- `int Paint()`: Paints.\n", page)
            self.assertNotIn("Hidden", page)
            rc, output = run(CHEATSHEET, "--root", root, "--headers")
            self.assertEqual(sorted(output.split()),
                             ["src/core/tools.h", "src/gl/loader/gl/entries.h", "src/gl/toolkit/gl/paint.h"])
            xml = os.path.join(root, "xml")
            doxygen_xml(root, "core/tools.h", ["CreateTool", "Dot", "ScaleTool", "ReleaseTool"])
            for located in ["gl/toolkit/gl/paint.h", f"{root}/src/gl/toolkit/gl/paint.h"]:
                with self.subTest(location=located):
                    doxygen_xml(root, "paint.h", ["Paint"], location=located)
                    rc, output = run(CHEATSHEET, "--root", root, "--check", "--xml", xml)
                    self.assertEqual(rc, 0, output)
                    doxygen_xml(root, "paint.h", ["Paint", "Unpaint"], location=located)
                    rc, output = run(CHEATSHEET, "--root", root, "--check", "--xml", xml)
                    self.assertEqual(rc, 1, output)
                    self.assertIn("gl/paint.h: Unpaint has no line", output)


if __name__ == "__main__":
    unittest.main()
