#!/usr/bin/env bash
# The display tests' X server keeps serving clients that come and go: two streams of
# short-lived clients, as two test processes at a time are, all connect and talk to it.
# A server that resets whenever its last client leaves drops a client connecting during
# the reset (the client dies of SIGPIPE or cannot open the display).
# Usage: DisplayServerTests.sh [clients per stream]
set -euo pipefail
source "$(dirname "$0")/../../scripts/env.sh"
clients="${1:-150}"

if [ "${2:-}" != "--on-the-server" ]; then
    # A server of its own, started as the display tests' is; the search for a free display
    # starts away from :99, where the display tests' own server and others start looking.
    exec xvfb-run -a -n $((200 + $$ % 500)) -s "$XVFB_SERVER_ARGS" bash "$0" "$clients" --on-the-server
fi

failures="$(mktemp)"
trap 'rm -f "$failures"' EXIT
for stream in 1 2; do
    (
        for ((i = 0; i < clients; ++i)); do
            status=0
            xdpyinfo > /dev/null 2>&1 || status=$?
            [ "$status" -eq 0 ] || echo "client $i of stream $stream ended with status $status" >> "$failures"
        done
    ) &
done
wait

if [ -s "$failures" ]; then
    echo "$(wc -l < "$failures") of $((2 * clients)) clients failed, among them:"
    head -n 5 "$failures"
    exit 1
fi
echo "all $((2 * clients)) clients were served"
