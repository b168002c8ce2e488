#!/usr/bin/env bash
# Writes the reference of the public headers as HTML into build/docs/html
# with Doxygen, installing Debian's doxygen first when it is missing. The
# public set is docs/Doxyfile's: the headers directly in src/core, src/shell,
# src/input, src/math and the gl/ folders of the three OpenGL libraries'
# include roots (src/gl/loader/gl, src/gl/toolkit/gl, src/gl/codec/gl); each
# module's internal/ folder (gl/internal/ in each of those roots) holds the
# headers only the library itself and its tests include. Fails, printing each
# fault, on any Doxygen warning (a public name without a comment included),
# on a public header that includes an internal one, on a broken relative
# link of README.md or docs/*.md, and on a docs/cheatsheet.md that is not
# what the headers say.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

# Doxygen lists a header's functions, and warns about those without a
# comment, only when the header itself is documented: a public header
# without its `/// @file` block would drop out of the check unseen.
mapfile -t public_headers < <(python3 scripts/cheatsheet.py --headers)
undocumented=$(grep -L '^/// @file' "${public_headers[@]}" || true)
if [ -n "$undocumented" ]; then
  echo "docs: public headers without a /// @file comment:" $undocumented >&2
  exit 1
fi
# A public header that includes an internal one would hand a scene the
# internal calls after all.
reaching_in=$(grep -l '^#include "[a-z]*/internal/' "${public_headers[@]}" || true)
if [ -n "$reaching_in" ]; then
  echo "docs: public headers that include an internal header:" $reaching_in >&2
  exit 1
fi

rm -rf build/docs
mkdir -p build/docs
# The XML beside the HTML is what the cheatsheet is checked against.
{ cat docs/Doxyfile; echo "GENERATE_XML = YES"; echo "XML_OUTPUT = xml"; } | doxygen -
# The two checks below are tested first, each on a tree of its own.
if ! checks=$(python3 tests/docs/doc_checks_test.py 2>&1); then
  echo "$checks" >&2
  exit 1
fi
scripts/check_links.py
scripts/cheatsheet.py --check --xml build/docs/xml
echo "docs: build/docs/html/index.html"
