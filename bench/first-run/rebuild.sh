#!/usr/bin/env bash
# One half of a side-by-side timing (see bench/README.md); not part of CI.
# rebuild.sh <clone> <cpus> <log>: touch one source file, time the Debug tree's rebuild (no cache).
clone="$1"; cpus="$2"; log="$3"
cd "$clone"
ninja -C build -n 2>/dev/null | tail -1 > "$log"
touch Source/Tabs/LFOSection.cpp
start=$(date +%s.%N)
CCACHE_DISABLE=1 taskset -c "$cpus" ninja -C build -j 2 >> "$log" 2>&1
rc=$?
end=$(date +%s.%N)
echo "REBUILD_RC $rc TIME $(echo "$end - $start" | bc) s" >> "$log"
