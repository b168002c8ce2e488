#!/usr/bin/env bash
# wine-run.sh PROGRAM [ARGS...]: starts a Windows program under Wine with the
# loader of the program's own width, read from the machine field of its PE
# header (0x8664: the 64-bit loader, 0x14c: the 32-bit one). Started through
# the other width's loader (Debian's `wine` is the 32-bit one as soon as
# wine32 is installed), Wine runs the program as a child of a start.exe of
# that width: the program then has a process id of its own, and it takes
# start.exe's desktop instead of the virtual desktop the prefix chose for it
# (HKCU\Software\Wine\AppDefaults\<exe>\Explorer). The loader is exec'd, so
# the process id is the program's and the exit code its own. Anything that
# is not a PE file (cmd, reg, wineboot) goes to `wine` as it stands.
# Used by the end-to-end harness, the scripts and CTest (the toolchain files'
# emulator); works with or without Wine's 32-bit side.
set -euo pipefail

# pe_machine FILE: the PE machine field as 4 hex digits, or nothing.
pe_machine() {
  local file="$1" offset
  [ -f "$file" ] && [ "$(head -c 2 "$file" 2>/dev/null)" = MZ ] || return 0
  offset="$(od -An -tu4 -j 60 -N 4 "$file" | tr -d ' ')"
  [ -n "$offset" ] && [ "$(od -An -tx4 -j "$offset" -N 4 "$file" | tr -d ' ')" = 00004550 ] || return 0
  od -An -tx2 -j "$((offset + 4))" -N 2 "$file" | tr -d ' '
}

[ "$#" -ge 1 ] || { echo "usage: wine-run.sh PROGRAM [ARGS...]" >&2; exit 2; }
export WINEDEBUG="${WINEDEBUG:-fixme-all}"
# Debian's loaders first, else the ones on PATH; else `wine` as it stands.
case "$(pe_machine "$1")" in
  8664)
    wine_loader=/usr/lib/wine/wine64
    [ -x "$wine_loader" ] || wine_loader="$(command -v wine64 || true)" ;;
  014c)
    wine_loader=/usr/lib/wine/wine
    if [ ! -x "$wine_loader" ] && [ -x /usr/lib/wine/wine64 ]; then
      echo "wine-run: $1 is a 32-bit program and Wine's 32-bit side is not installed" \
           "(scripts/deps.sh installs wine32:i386)" >&2
      exit 126
    fi
    [ -x "$wine_loader" ] || wine_loader="" ;;
  *) wine_loader="" ;;
esac
[ -n "$wine_loader" ] || exec wine "$@"
export WINELOADER="$wine_loader"
exec "$wine_loader" "$@"
