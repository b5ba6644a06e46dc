#!/bin/bash
# Runs a command with a ready Wine: one Xvfb, one prefix initialised once and kept under
# the build folder, one persistent wineserver. Stops exactly what it started.
# Usage: tools/wine_harness.sh BUILD_DIR COMMAND...
# QB_DISPLAY: use this X display instead of starting Xvfb. QB_DISPLAY_FILE: write the
# display used into this file.
set -euo pipefail
build=$(realpath "$1")
shift

export WINEPREFIX=$build/wineprefix
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LANG=ja_JP.UTF-8
export LC_ALL=ja_JP.UTF-8
mkdir -p "$WINEPREFIX"

xvfb_pid=""
server_pid=""
cleanup() {
    set +e
    if [[ -n $server_pid ]]; then
        wineserver -k 2>/dev/null
        wait "$server_pid" 2>/dev/null
    fi
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
}
trap cleanup EXIT
trap "exit 130" INT TERM

if [[ -n ${QB_DISPLAY:-} ]]; then
    # Show the programs on the given display instead of a virtual screen.
    export DISPLAY=$QB_DISPLAY
else
    display_file=$(mktemp)
    Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$display_file" </dev/null >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s $display_file ]] && break
        sleep 0.1
    done
    export DISPLAY=":$(head -n1 "$display_file")"
    rm -f "$display_file"
fi
if [[ -n ${QB_DISPLAY_FILE:-} ]]; then
    echo "$DISPLAY" >"$QB_DISPLAY_FILE"
fi

wineserver -f -p </dev/null >/dev/null 2>&1 &
server_pid=$!

if [[ ! -f $WINEPREFIX/.quibbet-ready ]]; then
    echo "Initialising the Wine prefix in $WINEPREFIX"
    wineboot -i </dev/null >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /t REG_SZ /d '' /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ ゴシック' /t REG_SZ /d IPAGothic /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' /t REG_SZ /d IPAPGothic /f >/dev/null 2>&1
    touch "$WINEPREFIX/.quibbet-ready"
fi

# The first Wine program of a server starts the system processes (services, explorer),
# which live as long as the server and keep the standard handles they inherited. Start
# them here with none, so a test runner reading a program's output is never kept waiting.
# wineserver closes the desktop one second after the last ordinary process has left it,
# and a program starting in that second cannot make its windows; between two tests that
# happens every time. The build's desktop keeper stays on the desktop for the whole
# session (it is ready once it has made its window; a try that fell into such a second
# ends at once and is made again).
keeper=$build/desktop_keeper.exe
if [[ -f $keeper ]]; then
    ready=$(mktemp -u)
    for _ in 1 2 3; do
        wine "$keeper" "Z:$ready" </dev/null >/dev/null 2>&1 &
        keeper_pid=$!
        for _ in $(seq 600); do
            [[ -e $ready ]] && break
            kill -0 "$keeper_pid" 2>/dev/null || break
            sleep 0.1
        done
        [[ -e $ready ]] && break
    done
    if [[ -e $ready ]]; then
        rm -f "$ready"
    else
        echo "wine_harness: the desktop keeper did not start; tests may meet a closing desktop" >&2
    fi
else
    wine cmd /c exit </dev/null >/dev/null 2>&1
fi

"$@"
