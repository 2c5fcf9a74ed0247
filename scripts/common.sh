# Shared by the scripts: building, a Wine prefix of the project's own and a virtual display.
# Source it; ARCH (i686 or x86_64) picks the build, BUILD_DIR may name another build tree.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# CMake takes a "]" or ";" in a path for list syntax, and windres's call of the preprocessor
# breaks on a "'": a clone at such a path is built and tested through a link of a plain name
# to it, in the user's own cache folder.
if [[ "$ROOT" == *[]\[\;\']* ]]; then
  alias_dir=${XDG_CACHE_HOME:-$HOME/.cache}/varnock/$(printf '%s' "$ROOT" | sha1sum | cut -c1-16)
  if [[ "$alias_dir" == *[]\[\;\']* ]]; then
    echo "The clone's path ($ROOT) holds a character the build cannot take, and so does" >&2
    echo "$alias_dir, which would stand for it." >&2
    exit 2
  fi
  mkdir -p "$(dirname "$alias_dir")"
  ln -sfn "$ROOT" "$alias_dir"
  ROOT=$alias_dir
fi
ARCH=${ARCH:-i686}
case "$ARCH" in
i686) BUILD_DIR=${BUILD_DIR:-$ROOT/build} WINE_ARCH=win32 ;;
x86_64) BUILD_DIR=${BUILD_DIR:-$ROOT/build64} WINE_ARCH=win64 ;;
*) echo "ARCH must be i686 or x86_64" >&2; exit 2 ;;
esac

install_deps() {
  if [ "$ARCH" = x86_64 ]; then VARNOCK_WITH_64=1 "$ROOT/scripts/install-deps"; else "$ROOT/scripts/install-deps"; fi
}

# Arguments name the targets to build (all when none). A new tree builds with Ninja: the
# Makefiles' dependency step breaks on a path that holds "]"; a tree made before keeps its own.
build() {
  local generator=()
  [ -f "$BUILD_DIR/CMakeCache.txt" ] || generator=(-G Ninja)
  # Where to find the project, for the About window, when given (scripts/release needs it).
  local options=()
  [ -z "${VARNOCK_HOME_PAGE:-}" ] || options+=(-DVARNOCK_HOME_PAGE="$VARNOCK_HOME_PAGE")
  # CI fails on any warning, in both builds.
  [ "${VARNOCK_WERROR:-0}" != 1 ] || options+=(-DVARNOCK_WARNINGS_AS_ERRORS=ON)
  # The benchmarks measure the 32-bit program alone.
  [ "$ARCH" != x86_64 ] || options+=(-DVARNOCK_BUILD_BENCH=OFF)
  cmake -S "$ROOT" -B "$BUILD_DIR" "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/$ARCH-w64-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release} "${options[@]}" >/dev/null
  cmake --build "$BUILD_DIR" -j"$(nproc)" ${1:+--target "$@"}
}

# A filter that matches no test is a failure, not an empty pass.
run_ctest() { ctest --output-on-failure --no-tests=error "$@"; }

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
  # One cut short while it was made (a build that failed beside it, Ctrl+C) is made again: it
  # may lack the fonts or the window settings, which no later step would add.
  [ ! -f "$WINEPREFIX/.varnock-making" ] || rm -rf "$WINEPREFIX"
  [ -f "$WINEPREFIX/system.reg" ] && return
  echo "Creating the Wine prefix $WINEPREFIX ..." >&2
  mkdir -p "$WINEPREFIX"
  : >"$WINEPREFIX/.varnock-making"
  # Made on no display at all, so that no window of Wine's set-up can open on the user's desktop.
  (
    unset DISPLAY WAYLAND_DISPLAY
    WINEARCH=$WINE_ARCH wineboot -i >/dev/null 2>&1 </dev/null
    # Debian's Wine does not look in its own font folder; the window needs Marlett and
    # MS Sans Serif from there.
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    # Wine draws the window frames itself, so windows look the same with or without a
    # window manager.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d Y /f >/dev/null 2>&1 </dev/null
    # The server these started has no display; it must be gone before a program needs one.
    wineserver -w
  )
  rm "$WINEPREFIX/.varnock-making"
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

# A process as "PID:START", START being when it started (clock ticks since boot), so that a
# recorded process is never confused with a later one that got the same number; empty when
# no such process runs.
proc_identity() {
  local pid=$1 stat
  stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 0
  # The fields after the command name, which may hold spaces and parentheses; the start time
  # is the 20th of them.
  stat=${stat##*) }
  # shellcheck disable=SC2086
  set -- $stat
  echo "$pid:${20}"
}

identity_alive() { [ -n "$1" ] && [ "$(proc_identity "${1%%:*}")" = "$1" ]; }

# Ends a recorded process only while it is still the one that was recorded.
kill_identity() { identity_alive "$1" && kill "${1%%:*}" 2>/dev/null || true; }

# Starts a private virtual display unless USE_DISPLAY is set and a display is there. Xvfb picks
# a free display number itself and says which once it accepts connections.
XVFB_PID= XVFB_ID=
start_display() {
  if [ -n "${USE_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ]; then return; fi
  local answer n=
  answer=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$answer" </dev/null >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 200); do
    n=$(sed -n '/^[0-9][0-9]*$/p' "$answer")
    [ -n "$n" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$answer"
  if [ -z "$n" ] || ! kill -0 "$XVFB_PID" 2>/dev/null; then
    echo "Xvfb did not start" >&2
    # One that missed the deadline may still come up later; it is of no use then.
    kill "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
    return 1
  fi
  XVFB_ID=$(proc_identity "$XVFB_PID")
  export DISPLAY=":$n"
}

stop_display() { [ -n "$XVFB_ID" ] && kill_identity "$XVFB_ID"; XVFB_PID= XVFB_ID=; }
