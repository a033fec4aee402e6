# Sourced by the script tests: a scratch folder removed on exit, and failures counted
# rather than stopping at the first, so one run names every case that fails.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# Ends the test: non-zero when any case failed.
finish() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "$1"
}
