# Sourced by the other scripts: build folders and compiler cache settings.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${SORVANTA_BUILD_DIR:-$ROOT/build}"
ASAN_BUILD_DIR="${SORVANTA_ASAN_BUILD_DIR:-$ROOT/build-asan}"
TSAN_BUILD_DIR="${SORVANTA_TSAN_BUILD_DIR:-$ROOT/build-tsan}"
BENCH_BUILD_DIR="${SORVANTA_BENCH_BUILD_DIR:-$ROOT/build-bench}"
RELEASE_BUILD_DIR="${SORVANTA_RELEASE_BUILD_DIR:-$ROOT/build-release}"
RELEASE_CHECK_BUILD_DIR="${SORVANTA_RELEASE_CHECK_BUILD_DIR:-$ROOT/build-release-check}"
JOBS="${JOBS:-$(nproc)}"

# The virtual display of the display tests, the benchmarks and a headless run. By default
# the X server resets itself whenever its last client leaves, and a client that connects
# during the reset is dropped: its first write dies of SIGPIPE, or it cannot open the
# display. Test processes come and go one after another, so the server must not reset.
XVFB_SERVER_ARGS="-screen 0 1920x1200x24 -noreset"
# What a program that opens a window is started under: nothing on a display, else that
# virtual display.
ON_A_DISPLAY=()
[ -n "${DISPLAY:-}" ] || ON_A_DISPLAY=(xvfb-run -a -s "$XVFB_SERVER_ARGS")

# One compiler cache for every checkout on the machine: JUCE's modules compile
# once per flag set, whichever folder asks.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/sorvanta-ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$ROOT")}"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"

configure() {  # configure <build dir> <cmake args...>
    local dir="$1"; shift
    # A folder configured before keeps its cache: run cmake again when an argument asks
    # for a value the cache does not hold (warnings as errors switched on, say).
    local stale=0 arg name value current
    if [ -f "$dir/build.ninja" ] && [ -f "$dir/CMakeCache.txt" ]; then
        for arg in "$@"; do
            case "$arg" in
                -D*=*)
                    name="${arg#-D}"
                    value="${name#*=}"
                    name="${name%%=*}"
                    name="${name%%:*}"
                    current="$(sed -n "s/^$name:[A-Z]*=//p" "$dir/CMakeCache.txt" | head -n 1)"
                    [ "$current" = "$value" ] || stale=1
                    ;;
            esac
        done
    else
        stale=1
    fi
    if [ "$stale" = 1 ]; then
        cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
    fi
}
