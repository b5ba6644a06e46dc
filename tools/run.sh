#!/bin/bash
# Builds Quibbet for x86_64 Windows, assembles its program folder with the sample ghost
# and runs it under Wine, on $DISPLAY or, without one, in a virtual screen.
# Any arguments are passed to quibbet.exe (for example a window height: tools/run.sh 700).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
jobs=${QB_JOBS:-2}

bash "$root/tools/deps.sh"
cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build/native" -j"$jobs" --target qbdata
cmake -S "$root" -B "$build/win64" -DCMAKE_TOOLCHAIN_FILE="$root/tools/cmake/mingw-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DQB_STAGE_DIR="$build/native/stage" >/dev/null
cmake --build "$build/win64" -j"$jobs" --target program_folder

# The program keeps its settings, trace, boot counts and installed ghosts in its own folder.
# It runs in a copy, so the assembled folder (which the tests copy) stays as built. Each run
# refreshes the copy's programs, data and sample ghost and keeps the user's settings.
built=$build/win64/quibbet
program=$build/run/quibbet
mkdir -p "$program"
for item in "$built"/*; do
    [[ $(basename "$item") == qbstatus.txt && -e $program/qbstatus.txt ]] && continue
    cp -rf "$item" "$program/"
done
echo "Program folder: $program"
if [[ -n ${DISPLAY:-} ]]; then
    export QB_DISPLAY=$DISPLAY
else
    export QB_DISPLAY_FILE=$build/run-display
    echo "No \$DISPLAY: running in a virtual screen. To look at it, from another shell:"
    echo "  import -display \$(cat $QB_DISPLAY_FILE) -window root quibbet.png"
fi
"$root/tools/wine_harness.sh" "$build/win64" bash -c 'cd "$1" && shift && wine ./quibbet.exe "$@"' run "$program" "$@"
