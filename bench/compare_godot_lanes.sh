#!/usr/bin/env bash
# Runs our fight frame and the Godot lanes peer in turn (ours, the peer, ours, the peer, ...) and prints
# each pair's frame medians and their ratio, then the median ratio for each N. Taking turns keeps the
# ratio honest on a machine whose speed drifts while it runs.
#
#   bench/compare_godot_lanes.sh [PEER_DIR] [ROUNDS] [N ...]
#   defaults: /tmp/godot-lanes, 5 rounds, N = 1000 10000
#
# PEER_DIR is a writable copy of the peer (cp -r ../shared/peers/godot-lanes /tmp/); the peer needs
# godot3-server (apt-get install -y godot3-server). Our side is build/release/bench_fight_bench
# (cmake --preset release && cmake --build --preset release).
set -euo pipefail
cd "$(dirname "$0")/.."
PEER=${1:-/tmp/godot-lanes}
ROUNDS=${2:-5}
shift $(( $# > 2 ? 2 : $# ))
NS=${*:-"1000 10000"}
OURS=build/release/bench_fight_bench
[ -x "$OURS" ] || { echo "no $OURS: build the release preset first" >&2; exit 1; }
[ -f "$PEER/project.godot" ] || { echo "no Godot project in $PEER: copy the peer there first" >&2; exit 1; }
command -v godot3-server >/dev/null || { echo "godot3-server is not installed" >&2; exit 1; }

ours() {  # frame_median_us of BM_FightFrame at N, layout 0
  "$OURS" --benchmark_filter="BM_FightFrame/N:$1/layout:0/" 2>/dev/null |
    sed -n 's/.*frame_median_us=\([0-9.]*\)\(k\{0,1\}\).*/\1 \2/p' | awk '{print ($2 == "k") ? $1 * 1000 : $1}'
}
peer() {  # the peer's frame_median_us at N
  N=$1 godot3-server --path "$PEER" --fixed-fps 60 2>/dev/null | sed -n 's/^RESULT .*frame_median_us=\([0-9.]*\).*/\1/p'
}

echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-7s %-6s %12s %12s %8s\n' N round ours_us peer_us peer/ours
for n in $NS; do
  ratios=()
  for r in $(seq "$ROUNDS"); do
    a=$(ours "$n")
    b=$(peer "$n")
    q=$(awk -v a="$a" -v b="$b" 'BEGIN{printf "%.2f", b / a}')
    ratios+=("$q")
    printf '%-7s %-6s %12.0f %12.0f %8s\n' "$n" "$r" "$a" "$b" "$q"
  done
  printf '%-7s median peer/ours: %s\n' "$n" "$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{v[NR]=$1} END{print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}')"
done
