#!/usr/bin/env bash
# Which build folder, build type and options scripts/run, scripts/build and
# scripts/check-release choose, and which program scripts/run starts. The scripts run in
# a copy of scripts/ with cmake, the package set-up and the program itself replaced by
# stand-ins that only write down how they were called, so nothing is installed,
# configured or compiled.
# Usage: BuildScriptsTests.sh <the project's scripts folder>
set -euo pipefail
scripts="$(cd "$1" && pwd)"
source "$(dirname "$0")/ScriptTestSupport.sh"

# A project root of its own: scripts/ copied, set-up a no-op, stand-ins first on PATH.
make_root() {
    local root="$1"
    mkdir -p "$root/scripts" "$root/bin"
    cp "$scripts/run" "$scripts/build" "$scripts/check-release" "$scripts/env.sh" "$root/scripts/"
    printf '#!/usr/bin/env bash\nexit 0\n' > "$root/scripts/setup"

    # cmake: records its arguments; a build makes the target an executable that records
    # where it lies when started.
    cat > "$root/bin/cmake" <<'STUB'
#!/usr/bin/env bash
echo "cmake $*" >> "$CALLS"
if [ "$1" = "--build" ]; then
    dir="$2"; shift 2
    while [ $# -gt 0 ]; do
        if [ "$1" = "--target" ]; then
            shift
            for target in "$@"; do
                mkdir -p "$dir/artefacts"
                printf '#!/usr/bin/env bash\necho "started $0" >> "$CALLS"\n' > "$dir/artefacts/$target"
                chmod +x "$dir/artefacts/$target"
            done
            break
        fi
        shift
    done
fi
STUB
    chmod +x "$root/bin/cmake" "$root/scripts/setup"
}

# run_script <root> <script> <arguments...>: the calls it made, one a line.
run_script() {
    local root="$1" script="$2"; shift 2
    : > "$root/calls"
    env -u SORVANTA_BUILD_DIR -u SORVANTA_RELEASE_BUILD_DIR -u SORVANTA_RELEASE_CHECK_BUILD_DIR -u SORVANTA_WARNINGS_AS_ERRORS \
        CALLS="$root/calls" PATH="$root/bin:$PATH" DISPLAY=:99 JOBS=1 \
        "$root/scripts/$script" "$@" > /dev/null
    cat "$root/calls"
}

expect_line() {  # expect_line <case> <calls> <fixed text a line must contain>
    grep -qF -- "$3" <<< "$2" || fail "$1: no call with '$3' in:"$'\n'"$2"
}

reject_line() {
    if grep -qF -- "$3" <<< "$2"; then fail "$1: a call with '$3' in:"$'\n'"$2"; fi
}

# case | script and arguments | folder | build type | target | started program | options it sets
cases=(
    "the application|run|build-release|Release|Sorvanta12|yes|"
    "the emulated application|run --emulated|build-release|Release|sorvanta-emulated|yes|"
    "the tests' build|build core_tests|build|Debug|core_tests|no|"
    "the Release check of every target|check-release|build-release-check|Release|all|no|-DSORVANTA_WARNINGS_AS_ERRORS=ON -DSORVANTA_BUILD_BENCH=ON"
)

for entry in "${cases[@]}"; do
    IFS='|' read -r name command folder type target starts options <<< "$entry"
    root="$work/$(echo "$name" | tr -c 'a-z\n' '-')"
    make_root "$root"
    # shellcheck disable=SC2086
    calls="$(run_script "$root" $command)"

    expect_line "$name" "$calls" "-B $root/$folder "
    expect_line "$name" "$calls" "-DCMAKE_BUILD_TYPE=$type"
    expect_line "$name" "$calls" "--build $root/$folder "
    expect_line "$name" "$calls" "--target $target"
    if [ "$starts" = yes ]; then
        expect_line "$name" "$calls" "started $root/$folder/artefacts/$target"
    fi
    for option in $options; do
        expect_line "$name" "$calls" "$option"
    done
    [ "$folder" = build ] || reject_line "$name" "$calls" "-B $root/build "
done

finish "all build script checks passed"
