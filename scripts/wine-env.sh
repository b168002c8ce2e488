# Sourced, not run. walkdemo_env_start makes a private Xvfb display and a fresh
# Wine prefix in a temporary folder and exports DISPLAY, WINEPREFIX, WINEDEBUG;
# walkdemo_env_stop ends exactly what walkdemo_env_start started.

walkdemo_env_dir=""
walkdemo_xvfb_pid=""
walkdemo_keeper_pid=""
walkdemo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# walkdemo_prefix_setup [LOG]: makes the Wine prefix named by WINEPREFIX (a
# new folder or an existing prefix) ready for walkdemo and its tests.
walkdemo_prefix_setup() {
  local log="${1:-/dev/null}"
  wineboot -i >"$log" 2>&1 || { echo "wine-env: wineboot failed" >&2; return 1; }
  wineserver -w
  # Debian's Wine does not read its own font folder: link it in for Tahoma,
  # MS Sans Serif and Marlett. Courier New is replaced by a monospaced face.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" f
  mkdir -p "$fonts"
  for f in /usr/share/wine/fonts/*; do
    [ -e "$fonts/$(basename "$f")" ] || ln -s "$f" "$fonts/"
  done
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Courier New' /t REG_SZ /d 'Liberation Mono' /f \
    >/dev/null 2>&1
  # A crashing program starts AeDebug's debugger, `winedbg --auto`, which
  # opens its crash dialog on the display and waits there for a click: a test
  # that crashes would hang until its timeout. Without the dialog
  # (HKCU\Software\Wine\WineDbg ShowCrashDialog = 0) it prints a backtrace,
  # but the program then ends with exit code 0 about one time in six (killed
  # as winedbg exits) instead of its exception code. With no debugger named
  # the program ends at once, always with its exception code (0xC0000005, an
  # exit status of 5), after Wine's own line on its standard error: "wine:
  # Unhandled page fault on execute access to ... at address ...". Both
  # registry views: one for each width's programs.
  local view
  for view in 32 64; do
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d '' /f \
      "/reg:$view" >/dev/null 2>&1
  done
  wineserver -w
}

# walkdemo_prefix_usable: 0 when the prefix named by WINEPREFIX was booted
# with the Wine now installed. A prefix booted before Wine's 32-bit side was
# installed has no 32-bit system DLLs, and once that side is there every
# program started through the 32-bit loader fails in it ("could not load
# kernel32.dll"): such a prefix must be made anew.
walkdemo_prefix_usable() {
  [ -f "$WINEPREFIX/system.reg" ] || return 1
  if [ -x /usr/lib/wine/wine ] && [ ! -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; then
    return 1
  fi
  return 0
}

# walkdemo_prefix_template DIR [LOG]: boots a prefix into DIR (made ready by
# walkdemo_prefix_setup, its server ended) for WALKDEMO_PREFIX_TEMPLATE, on a
# display of its own that it ends afterwards. Touches no variable of the
# caller's.
walkdemo_prefix_template() {
  (
    local dir="$1" log="${2:-/dev/null}" xvfb n=""
    mkdir -p "$dir"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir.display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 1 100); do
      n="$(head -n 1 "$dir.display" 2>/dev/null || true)"
      [ -n "$n" ] && break
      sleep 0.1
    done
    rm -f "$dir.display"
    [ -n "$n" ] || { kill "$xvfb" 2>/dev/null; echo "wine-env: Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$n" WINEPREFIX="$dir" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    rc=0
    walkdemo_prefix_setup "$log" || rc=1
    # The lanes' displays have no window manager. Wine hands a captioned window
    # to the manager and, on hiding or destroying it, waits 2 s for a withdrawn
    # state that no manager will ever set: every closed dialog and main window
    # cost a test 2 s. Windows nobody manages are mapped and unmapped at once.
    if [ "$rc" -eq 0 ]; then
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 || rc=1
      wineserver -w
    fi
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    exit "$rc"
  )
}

# walkdemo_keeper_exe: the keeper program (tests/support/keeper.c, the target
# walkdemo_keeper) named by WALKDEMO_KEEPER, else that of a build in this
# tree; nothing when none is built.
walkdemo_keeper_exe() {
  local exe
  for exe in "${WALKDEMO_KEEPER:-}" "$walkdemo_root/build/cross/tests/keeper.exe" \
             "$walkdemo_root/build/cross32/tests/keeper.exe"; do
    [ -n "$exe" ] && [ -f "$exe" ] && { echo "$exe"; return 0; }
  done
  return 1
}

# walkdemo_env_start [WIDTHxHEIGHT]: with WALKDEMO_PREFIX_TEMPLATE naming a
# prefix made by walkdemo_prefix_setup (and no longer in use), the new prefix
# is a copy of it instead of a boot of 15 to 30 s. The copy's files are hard
# links to the template's (1.3 GB of system DLLs that Wine only reads), save
# the registry files, which the server rewrites: those are copied.
walkdemo_env_start() {
  local size="${1:-1024x768}" n keeper
  walkdemo_env_dir="$(mktemp -d /tmp/walkdemo-env.XXXXXX)"
  # The server picks a free display itself and writes its number once it
  # listens: no guessing at free numbers, no race with another server.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$walkdemo_env_dir/display" \
    >"$walkdemo_env_dir/xvfb.log" 2>&1 &
  walkdemo_xvfb_pid=$!
  for _ in $(seq 1 100); do
    n="$(head -n 1 "$walkdemo_env_dir/display" 2>/dev/null || true)"
    [ -n "$n" ] && break
    kill -0 "$walkdemo_xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$n" ]; then
    echo "wine-env: Xvfb did not start: $(tail -n 3 "$walkdemo_env_dir/xvfb.log")" >&2
    return 1
  fi
  export DISPLAY=":$n"
  export WINEPREFIX="$walkdemo_env_dir/prefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WALKDEMO_ENV_DIR="$walkdemo_env_dir"

  if [ -n "${WALKDEMO_PREFIX_TEMPLATE:-}" ]; then
    cp -al "$WALKDEMO_PREFIX_TEMPLATE" "$WINEPREFIX" || return 1
    local reg
    for reg in "$WALKDEMO_PREFIX_TEMPLATE"/*.reg; do
      cp --remove-destination "$reg" "$WINEPREFIX/" || return 1
    done
  else
    walkdemo_prefix_setup "$walkdemo_env_dir/wineboot.log" || return 1
  fi
  # One persistent server and the prefix's services, so that each test program
  # starts in about half a second and no service holds CTest's output pipe.
  wineserver -p
  wine cmd /c exit </dev/null >/dev/null 2>&1
  # The keeper's output and process id lie in the prefix, where a scripted
  # run (tests/e2e/script_env.py) sees that the desktop is held already.
  local keeper_log="$WINEPREFIX/walkdemo-keeper.log"
  if keeper="$(walkdemo_keeper_exe)"; then
    "$walkdemo_root/scripts/wine-run.sh" "$keeper" </dev/null >"$keeper_log" 2>&1 &
    walkdemo_keeper_pid=$!
    echo "$walkdemo_keeper_pid" >"$WINEPREFIX/walkdemo-keeper.pid"
    # Until the keeper holds the desktop, the next program could still be the
    # one to start its explorer.
    for _ in $(seq 1 300); do
      grep -q '^keeper: holding' "$keeper_log" 2>/dev/null && break
      kill -0 "$walkdemo_keeper_pid" 2>/dev/null || break
      sleep 0.1
    done
    grep -q '^keeper: holding' "$keeper_log" ||
      { echo "wine-env: the keeper did not start: $(tail -n 3 "$keeper_log")" >&2; return 1; }
  elif [ -d "$walkdemo_root/build/cross" ] || [ -d "$walkdemo_root/build/cross32" ]; then
    # A build of this tree without its keeper: its unit tests would meet the
    # explorer that carries a test's output. Elsewhere (a project that took
    # this tree in) the scripted runs start the keeper of their own build.
    echo "wine-env: no keeper.exe built (tests/support/keeper.c): the first test program to need the" \
         "default desktop starts its explorer with its own output" >&2
  fi
}

walkdemo_env_stop() {
  if [ -n "$walkdemo_keeper_pid" ]; then
    kill "$walkdemo_keeper_pid" 2>/dev/null || true
    wait "$walkdemo_keeper_pid" 2>/dev/null || true
    walkdemo_keeper_pid=""
  fi
  if [ -n "${WINEPREFIX:-}" ] && [ -n "$walkdemo_env_dir" ]; then
    wineserver -k >/dev/null 2>&1 || true
  fi
  if [ -n "$walkdemo_xvfb_pid" ]; then
    kill "$walkdemo_xvfb_pid" 2>/dev/null || true
    wait "$walkdemo_xvfb_pid" 2>/dev/null || true
    walkdemo_xvfb_pid=""
  fi
  if [ -n "$walkdemo_env_dir" ]; then
    rm -rf "$walkdemo_env_dir"
    walkdemo_env_dir=""
  fi
}
