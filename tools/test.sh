#!/bin/bash
# Runs every test of Quibbet on a Debian 12 machine (as root: it installs what is missing).
#   1. native build: unit tests and fuzz corpus replays under ASan and UBSan
#   2. a short libFuzzer run of every fuzz target (clang)
#   3. x86_64 Windows build: the Windows and end-to-end tests under Wine
#   4. i686 Windows build: compiled and linked, not run
# QB_FUZZ_SECONDS sets the length of each fuzz run (default 10).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
jobs=${QB_JOBS:-2}
fuzz_seconds=${QB_FUZZ_SECONDS:-10}

bash "$root/tools/deps.sh"

echo "== native build and unit tests"
cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build/native" -j"$jobs"
ctest --test-dir "$build/native" --output-on-failure -j"$jobs"

echo "== fuzz targets, ${fuzz_seconds}s each"
CC=clang CXX=clang++ cmake -S "$root" -B "$build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQB_FUZZ=ON >/dev/null
for src in "$root"/tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$src" .cpp)
    cmake --build "$build/fuzz" -j"$jobs" --target "$name" >/dev/null
    work=$(mktemp -d)
    mkdir "$work/corpus"
    if [[ -d $root/tests/fuzz/corpus/$name ]]; then
        cp -r "$root/tests/fuzz/corpus/$name/." "$work/corpus/"
    fi
    status=0
    (cd "$work" && "$build/fuzz/$name" -max_total_time="$fuzz_seconds" -rss_limit_mb=4096 -print_final_stats=1 \
        "$work/corpus" >"$work/log" 2>&1) || status=$?
    grep -E '^stat::number_of_executed_units' "$work/log" | sed "s/^/$name: /" || true
    if [[ $status -ne 0 ]]; then
        tail -n 60 "$work/log"
        # Keep the failing input: the work folder goes.
        mkdir -p "$build/fuzz-failures"
        for input in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
            [[ -e $input ]] || continue
            cp "$input" "$build/fuzz-failures/$name-$(basename "$input")"
            echo "kept $build/fuzz-failures/$name-$(basename "$input"), base64: $(base64 -w0 "$input")"
        done
    fi
    rm -rf "$work"
    if [[ $status -ne 0 ]]; then
        echo "$name found a failing input"
        exit 1
    fi
done

echo "== x86_64 Windows build and tests under Wine"
cmake -S "$root" -B "$build/win64" -DCMAKE_TOOLCHAIN_FILE="$root/tools/cmake/mingw-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DQB_STAGE_DIR="$build/native/stage" >/dev/null
cmake --build "$build/win64" -j"$jobs"

echo "== i686 Windows build"
cmake -S "$root" -B "$build/win32" -DCMAKE_TOOLCHAIN_FILE="$root/tools/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQB_STAGE_DIR="$build/native/stage" >/dev/null
cmake --build "$build/win32" -j"$jobs"

echo "== Windows tests under Wine"
# Each test has its own deadline; the whole run one more, so nothing can hang CI.
"$root/tools/wine_harness.sh" "$build/win64" timeout -k 30 2400 ctest --test-dir "$build/win64" --output-on-failure -j1
