#!/usr/bin/env bash
# One half of a side-by-side timing (see bench/README.md); not part of CI.
# measure_ci.sh <clone> <cpus> <ccache dir> <log>
set -u
clone="$1"; cpus="$2"; cc="$3"; log="$4"
rm -rf "$cc"; mkdir -p "$cc"
export CCACHE_DIR="$cc" JOBS=2 CI=true
unset DISPLAY SORVANTA_BUILD_DIR SORVANTA_RELEASE_BUILD_DIR SORVANTA_WARNINGS_AS_ERRORS
start=$(date +%s.%N)
( cd "$clone" && exec taskset -c "$cpus" bash .ci/run ) 2>&1 < /dev/null | while IFS= read -r l; do printf '%(%s)T %s\n' -1 "$l"; done > "$log"
rc=${PIPESTATUS[0]}
end=$(date +%s.%N)
echo "CI_RC $rc TIME $(echo "$end - $start" | bc) s" >> "$log"
