#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan and UBSan) and runs every one, or
# the named ones, for a while each on its seed corpus and the inputs that
# once failed. Usage: fuzz/run.sh [-j N] [seconds per target] [target...]
# The table of targets is fuzz/CMakeLists.txt. A finding is written to
# build-fuzz/fuzz/artifacts/; once mended, keep it in the target's found
# folder, so the replay test (fuzz_tests) runs it for good. Each run's log
# is build-fuzz/fuzz/<target>.log; a summary line per target goes to stdout.
# -j N runs N targets at once (each target is one process).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
parallel=1
if [[ "${1:-}" == -j ]]; then
    parallel=${2:?-j needs a number}
    shift 2
elif [[ "${1:-}" == -j* ]]; then
    parallel=${1#-j}
    shift
fi
[[ "$parallel" =~ ^[1-9][0-9]*$ ]] || { echo "-j needs a number" >&2; exit 2; }
secs=${1:-600}
shift || true
dir="${QV_FUZZ_DIR:-$root/build-fuzz}"
if [[ ! -f "$dir/build.ninja" ]]; then
    CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$dir" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON >/dev/null
fi
# name and corpus folders, from the table
mapfile -t table < <(sed -n 's/^ *"\([a-z_]*_fuzz\)|[^|]*|\(.*\)"[) ]*$/\1 \2/p' \
    "$root/fuzz/CMakeLists.txt" | tr '|' ' ')
names=()
for row in "${table[@]}"; do
    read -r name _ <<<"$row"
    if [[ $# -eq 0 || " $* " =~ " $name " ]]; then names+=("$name"); fi
done
for wanted in "$@"; do
    [[ " ${names[*]} " =~ " $wanted " ]] || { echo "no fuzz target $wanted" >&2; exit 2; }
done
# QV_FUZZ_NO_BUILD=1 runs the binaries as they are.
if [[ -z "${QV_FUZZ_NO_BUILD:-}" ]]; then
    cmake --build "$dir" -j "${QV_JOBS:-3}" --target "${names[@]}" >&2
fi
work="$dir/fuzz/work"
mkdir -p "$work" "$dir/fuzz/artifacts"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
# One target's run; its summary line is written once it ends.
run_one() {
    local name=$1 folders=$2 seeds=() f log start result runs
    for f in $folders; do [[ -d "$root/$f" ]] && seeds+=("$root/$f"); done
    mkdir -p "$work/$name"
    log="$dir/fuzz/$name.log"
    start=$(date +%s)
    if "$dir/fuzz/$name" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$dir/fuzz/artifacts/$name-" -print_final_stats=1 \
        "$work/$name" "${seeds[@]}" >"$log" 2>&1; then
        result=clean
    else
        result="FINDING (see $log)"
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "$name: ${runs:-?} executions in $(($(date +%s) - start)) s, $result"
    [[ $result == clean ]]
}
status=0
running=0
for row in "${table[@]}"; do
    read -r name folders <<<"$row"
    [[ " ${names[*]} " =~ " $name " ]] || continue
    if ((running >= parallel)); then
        wait -n || status=1
        running=$((running - 1))
    fi
    run_one "$name" "$folders" &
    running=$((running + 1))
done
while ((running > 0)); do
    wait -n || status=1
    running=$((running - 1))
done
exit $status
