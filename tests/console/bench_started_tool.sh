#!/bin/sh
# Benchmark (label bench, not a timed test): the tool as started from the command line,
# under Xvfb, against the virtual positioner, "Auto Download and Refresh Vars" on, so
# that it refreshes as in the field. Prints the CPU share of one core the tool's process
# took and its resident memory at the start and the end of TARLIX_SOAK_SECONDS (300).
# Usage: bench_started_tool.sh <build folder>   (needs xvfb-run and xdotool)
set -eu
build=$(cd "${1:?build folder}" && pwd)
seconds=${TARLIX_SOAK_SECONDS:-300}
settle=${TARLIX_SOAK_SETTLE_SECONDS:-10}

if [ -z "${BENCH_INSIDE_XVFB:-}" ]; then
    for tool in xvfb-run xdotool; do
        command -v "$tool" >/dev/null || { echo "bench_started_tool: $tool is missing"; exit 1; }
    done
    BENCH_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" sh "$0" "$@"
fi

work=$(mktemp -d)
vp_pid=
tool_pid=
cleanup() {
    if [ -n "$tool_pid" ]; then kill "$tool_pid" 2>/dev/null || true; wait "$tool_pid" 2>/dev/null || true; fi
    if [ -n "$vp_pid" ]; then kill "$vp_pid" 2>/dev/null || true; wait "$vp_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
export HOME="$work" XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME/QuorvinPelvo"
printf '[Config]\nModCom=0\nPortCom=7\nAutoComm=1\n' >"$XDG_CONFIG_HOME/QuorvinPelvo/QuorvinPelvo.conf"

"$build/tests/vpositioner" --com 7 >"$work/vp.out" 2>&1 &
vp_pid=$!
# Ready once it has printed its pseudo-terminal (and mapped COM7 to it).
n=0
until grep -q /dev/ "$work/vp.out" 2>/dev/null; do
    n=$((n + 1)); [ $n -gt 100 ] && { echo "bench_started_tool: no positioner"; exit 1; }
    sleep 0.1
done

"$build/src/tarlix" >"$work/tool.out" 2>&1 &
tool_pid=$!
dialog=$(timeout 30 xdotool search --sync --onlyvisible --name "Select Communication" | head -n 1)
[ -n "$dialog" ] || { echo "bench_started_tool: no Select Communication"; exit 1; }
xdotool windowfocus --sync "$dialog" key Return

ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$tool_pid/stat"; }
rss() { awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$tool_pid/status"; }
sleep "$settle" # the first download and the first refresh ticks, left out of the figure
cpu0=$(cpu); rss0=$(rss); t0=$(date +%s.%N)
sleep "$seconds" # the measured span
cpu1=$(cpu); rss1=$(rss); t1=$(date +%s.%N)
kill -0 "$tool_pid" || { echo "bench_started_tool: the tool ended"; exit 1; }
kill "$tool_pid"; wait "$tool_pid" || true; tool_pid=
kill "$vp_pid"; wait "$vp_pid" || true; vp_pid=
requests=$(awk '/requests received/ { print $1 }' "$work/vp.out")
awk -v c0="$cpu0" -v c1="$cpu1" -v t0="$t0" -v t1="$t1" -v hz="$ticks" -v r0="$rss0" -v r1="$rss1" -v n="${requests:-?}" 'BEGIN {
    printf "started tool under Xvfb, refreshing: %.0f s, CPU %.2f %% of one core (process), resident %s MB -> %s MB, "\
        "%s requests received by the positioner in all\n", t1 - t0, 100 * (c1 - c0) / hz / (t1 - t0), r0, r1, n }'
