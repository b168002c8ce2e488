#!/usr/bin/env bash
# Writes the reference of the public headers (the headers of src/core,
# src/shell, src/input, src/gl and src/math; each module's internal/ folder
# holds the headers only the library itself and its tests include) as HTML
# into build/docs/html with Doxygen, installing Debian's doxygen first when it
# is missing. Fails on any Doxygen warning, a public name without a comment
# included, a public header that includes an internal one, and prints each.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

# Doxygen lists a header's functions, and warns about those without a
# comment, only when the header itself is documented: a public header
# without its `/// @file` block would drop out of the check unseen.
public_headers=(src/core/*.h src/shell/*.h src/input/*.h src/gl/*.h src/math/*.h)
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
doxygen docs/Doxyfile
echo "docs: build/docs/html/index.html"
