#!/usr/bin/env bash
# Builds the picture-loader fuzz targets with clang and runs each for a
# while on its seed corpus. Usage: graphics/fuzz/run.sh [seconds per target]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
secs=${1:-180}
dir="$root/build-fuzz"
if [[ ! -f "$dir/build.ninja" ]]; then
    CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$dir" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON >/dev/null
fi
cmake --build "$dir" -j "${QV_JOBS:-3}" --target graphics_fuzz
seeds="$root/graphics/fuzz/corpus"
work="$dir/fuzz/work"
mkdir -p "$work" "$dir/fuzz/artifacts"
for t in dib_load_fuzz sprite_fuzz jpeg_fuzz; do
    kind=${t%%_*}
    [[ $t == dib_load_fuzz ]] && kind=dib
    mkdir -p "$work/$t"
    echo "== $t for ${secs}s"
    "$dir/fuzz/$t" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$dir/fuzz/artifacts/$t-" -print_final_stats=1 \
        "$work/$t" "$seeds/$kind" 2>&1 | tail -n 12
done
