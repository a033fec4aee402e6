#!/usr/bin/env bash
# measure_run.sh <clone> <cpus> <ccache dir> <display number> <log>
# Times `scripts/run --emulated` from the start to the application's window being mapped
# on its own Xvfb display (with DISPLAY set the script starts the app directly).
set -u
clone="$1"; cpus="$2"; cc="$3"; disp="$4"; log="$5"
rm -rf "$cc"; mkdir -p "$cc"
Xvfb ":$disp" -screen 0 1920x1200x24 -noreset >/dev/null 2>&1 &
xpid=$!
sleep 2
export CCACHE_DIR="$cc" JOBS=2 DISPLAY=":$disp"
unset SORVANTA_BUILD_DIR SORVANTA_RELEASE_BUILD_DIR SORVANTA_WARNINGS_AS_ERRORS
start=$(date +%s.%N)
( cd "$clone" && exec taskset -c "$cpus" bash scripts/run --emulated ) > "$log" 2>&1 &
rpid=$!
while kill -0 $rpid 2>/dev/null; do
    if xwininfo -display ":$disp" -root -tree 2>/dev/null | grep -q '"Sorvanta'; then
        end=$(date +%s.%N)
        echo "WINDOW_UP $(echo "$end - $start" | bc) s" >> "$log"
        xwininfo -display ":$disp" -root -tree | grep '"Sorvanta' | head -3 >> "$log"
        break
    fi
    sleep 0.5
done
kill $rpid 2>/dev/null; sleep 1; kill -9 $rpid 2>/dev/null
kill $xpid
echo "DONE" >> "$log"
