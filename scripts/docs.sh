#!/usr/bin/env bash
# Writes the reference of the public headers (src/core, src/shell/app.h and
# runtime.h, src/input, src/gl, src/math; the shell's window.h, dialog.h,
# context.h and runtime_shell.h are its inner parts) as HTML into build/docs/html with Doxygen, installing
# Debian's doxygen first when it is missing. Fails on any Doxygen warning, a
# public name without a comment included, and prints each one.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

# Doxygen lists a header's functions, and warns about those without a
# comment, only when the header itself is documented: a public header
# without its `/// @file` block would drop out of the check unseen.
undocumented=$(grep -L '^/// @file' src/core/*.h src/shell/app.h src/shell/runtime.h src/input/*.h src/gl/*.h src/math/*.h || true)
if [ -n "$undocumented" ]; then
  echo "docs: public headers without a /// @file comment:" $undocumented >&2
  exit 1
fi

rm -rf build/docs
mkdir -p build/docs
doxygen docs/Doxyfile
echo "docs: build/docs/html/index.html"
