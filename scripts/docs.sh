#!/usr/bin/env bash
# Writes the reference of the public headers (src/core, src/shell, src/input,
# src/gl, src/math) as HTML into build/docs/html with Doxygen, installing
# Debian's doxygen first when it is missing. Fails on any Doxygen warning, a
# public name without a comment included, and prints each one.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

rm -rf build/docs
mkdir -p build/docs
doxygen docs/Doxyfile
echo "docs: build/docs/html/index.html"
