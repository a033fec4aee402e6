#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, so that tests which need the keyboard
# focus or move the pointer can run beside other display tests without taking turns with
# them. The server picks a free display number itself (-displayfd), so several of these
# can start at the same moment.
# Usage: OnADisplayOfItsOwn.sh <command> [args...]
set -u
source "$(dirname "$0")/../../scripts/env.sh"   # XVFB_SERVER_ARGS: as the shared display is started
scratch="$(mktemp -d)"
# shellcheck disable=SC2086 # the arguments are words on purpose
Xvfb -displayfd 3 $XVFB_SERVER_ARGS -nolisten tcp 3>"$scratch/display" 2>"$scratch/server.log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$scratch"' EXIT

for _ in $(seq 1 400); do
    [ -s "$scratch/display" ] && break
    if ! kill -0 "$server" 2>/dev/null; then
        echo "the virtual display did not start:" >&2
        cat "$scratch/server.log" >&2
        exit 1
    fi
    sleep 0.05
done
if [ ! -s "$scratch/display" ]; then
    echo "the virtual display did not start within 20 s" >&2
    exit 1
fi

DISPLAY=":$(head -n 1 "$scratch/display")" "$@"
