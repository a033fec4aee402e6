# Sourced by the other scripts: build folders and compiler cache settings.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${SORVANTA_BUILD_DIR:-$ROOT/build}"
ASAN_BUILD_DIR="${SORVANTA_ASAN_BUILD_DIR:-$ROOT/build-asan}"
TSAN_BUILD_DIR="${SORVANTA_TSAN_BUILD_DIR:-$ROOT/build-tsan}"
BENCH_BUILD_DIR="${SORVANTA_BENCH_BUILD_DIR:-$ROOT/build-bench}"
JOBS="${JOBS:-$(nproc)}"

# One compiler cache for every checkout on the machine: JUCE's modules compile
# once per flag set, whichever folder asks.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/sorvanta-ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$ROOT")}"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"

configure() {  # configure <build dir> <cmake args...>
    local dir="$1"; shift
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
    fi
}
