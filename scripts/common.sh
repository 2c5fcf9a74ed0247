# Shared by the scripts: building, a Wine prefix of the project's own and a virtual display.
# Source it; ARCH (i686 or x86_64) picks the build, BUILD_DIR may name another build tree.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ARCH=${ARCH:-i686}
case "$ARCH" in
i686) BUILD_DIR=${BUILD_DIR:-$ROOT/build} WINE_ARCH=win32 REG_VIEW=/reg:32 ;;
x86_64) BUILD_DIR=${BUILD_DIR:-$ROOT/build64} WINE_ARCH=win64 REG_VIEW=/reg:64 ;;
*) echo "ARCH must be i686 or x86_64" >&2; exit 2 ;;
esac

install_deps() {
  if [ "$ARCH" = x86_64 ]; then VARNOCK_WITH_64=1 "$ROOT/scripts/install-deps"; else "$ROOT/scripts/install-deps"; fi
}

# Arguments name the targets to build (all when none).
build() {
  cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/$ARCH-w64-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release} >/dev/null
  cmake --build "$BUILD_DIR" -j"$(nproc)" ${1:+--target "$@"}
}

# Uses the prefix VARNOCK_WINEPREFIX names, else one under the build tree, so the user's own
# Wine setup (and a WINEPREFIX left in the environment) is never touched unless asked for.
wine_env() {
  export WINEPREFIX=${VARNOCK_WINEPREFIX:-$BUILD_DIR/wineprefix}
  # An existing prefix keeps its own architecture.
  unset WINEARCH
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

create_prefix() {
  [ -f "$WINEPREFIX/system.reg" ] && return
  echo "Creating the Wine prefix $WINEPREFIX ..." >&2
  mkdir -p "$WINEPREFIX"
  WINEARCH=$WINE_ARCH wineboot -i >/dev/null 2>&1 </dev/null
  # Debian's Wine does not look in its own font folder; the window needs Marlett and
  # MS Sans Serif from there.
  cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
  # Wine draws the window frames itself, so windows look the same with or without a
  # window manager.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d Y /f >/dev/null 2>&1 </dev/null
  # The server these started must be gone, or the persistent one below is never started.
  wineserver -w
}

setup_wine() {
  wine_env
  create_prefix
  wineserver -p 2>/dev/null || true
  # Wine's background processes start with the first program and inherit its output; started
  # here, they hold no pipe of the caller's open.
  wineboot >/dev/null 2>&1 </dev/null
}

stop_wine() { wineserver -k 2>/dev/null || true; }

# Starts a private virtual display unless USE_DISPLAY is set and a display is there.
XVFB_PID=
start_display() {
  if [ -n "${USE_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ]; then return; fi
  local n
  for n in $(seq 90 120); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || break
  done
  Xvfb ":$n" -screen 0 1920x1200x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && return; sleep 0.1; done
  echo "Xvfb did not start" >&2
  return 1
}

stop_display() { [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null; XVFB_PID=; }
