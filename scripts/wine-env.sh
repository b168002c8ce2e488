# Sourced, not run. walkdemo_env_start makes a private Xvfb display and a fresh
# Wine prefix in a temporary folder and exports DISPLAY, WINEPREFIX, WINEDEBUG;
# walkdemo_env_stop ends exactly what walkdemo_env_start started.

walkdemo_env_dir=""
walkdemo_xvfb_pid=""

walkdemo_free_display() {
  local n
  for n in $(seq 91 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      echo "$n"
      return 0
    fi
  done
  return 1
}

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

# walkdemo_env_start [WIDTHxHEIGHT]
walkdemo_env_start() {
  local size="${1:-1024x768}" n tries
  walkdemo_env_dir="$(mktemp -d /tmp/walkdemo-env.XXXXXX)"
  for tries in 1 2 3 4 5; do
    n="$(walkdemo_free_display)" || { echo "wine-env: no free X display" >&2; return 1; }
    Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >"$walkdemo_env_dir/xvfb.log" 2>&1 &
    walkdemo_xvfb_pid=$!
    for _ in $(seq 1 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$walkdemo_xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$walkdemo_xvfb_pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
      break
    fi
    walkdemo_xvfb_pid=""
  done
  [ -n "$walkdemo_xvfb_pid" ] || { echo "wine-env: Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$n"
  export WINEPREFIX="$walkdemo_env_dir/prefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WALKDEMO_ENV_DIR="$walkdemo_env_dir"

  walkdemo_prefix_setup "$walkdemo_env_dir/wineboot.log" || return 1
  # One persistent server and the prefix's services, so that each test program
  # starts in about half a second and no service holds CTest's output pipe.
  wineserver -p
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

walkdemo_env_stop() {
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
