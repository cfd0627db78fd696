#!/usr/bin/env bash
# Runs the lane battle three ways in turn — our engine's walker (BM_FightFrame), the game's own
# fighters (BM_GameFightFrame) and the Godot lanes peer — round after round, and prints each round's
# frame medians, the cost per fighter, the machine's load when the round started, and the ratios;
# then the median of each ratio for each N. Taking turns keeps the ratios honest on a machine whose
# speed drifts while it runs.
#
#   bench/compare_godot_lanes.sh [PEER_DIR] [ROUNDS] [N ...]
#   defaults: /tmp/godot-lanes, 5 rounds, N = 1000 10000 20000
#
# PEER_DIR is a writable copy of the peer (cp -r ../shared/peers/godot-lanes /tmp/); the peer needs
# godot3-server (bash scripts/setup bench). Our side is build/release/bench_fight_bench
# (cmake --preset release && cmake --build --preset release).
set -euo pipefail
cd "$(dirname "$0")/.."
PEER=${1:-/tmp/godot-lanes}
ROUNDS=${2:-5}
shift $(( $# > 2 ? 2 : $# ))
NS=${*:-"1000 10000 20000"}
OURS=build/release/bench_fight_bench
[ -x "$OURS" ] || { echo "no $OURS: build the release preset first" >&2; exit 1; }
[ -f "$PEER/project.godot" ] || { echo "no Godot project in $PEER: copy the peer there first" >&2; exit 1; }
command -v godot3-server >/dev/null || { echo "godot3-server is not installed: bash scripts/setup bench" >&2; exit 1; }

ours() {  # frame_median_us of one of our benchmarks: $1 the benchmark's name with its arguments
  "$OURS" --benchmark_filter="^$1/" 2>/dev/null |
    sed -n 's/.*frame_median_us=\([0-9.]*\)\(k\{0,1\}\).*/\1 \2/p' | awk '{print ($2 == "k") ? $1 * 1000 : $1}'
}
peer() {  # the peer's frame_median_us at N
  N=$1 godot3-server --path "$PEER" --fixed-fps 60 2>/dev/null | sed -n 's/^RESULT .*frame_median_us=\([0-9.]*\).*/\1/p'
}
median() { sort -n | awk '{v[NR]=$1} END{print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(nproc) cores"
printf '%-6s %-5s %-16s %10s %10s %10s %8s %8s %8s %8s %8s\n' N round load walker_us game_us peer_us walk_ns game_ns peer_ns peer/game game/walk
for n in $NS; do
  peerOverGame=()
  gameOverWalker=()
  for r in $(seq "$ROUNDS"); do
    load=$(cut -d' ' -f1-3 /proc/loadavg)
    w=$(ours "BM_FightFrame/N:$n/layout:0")
    g=$(ours "BM_GameFightFrame/N:$n")
    p=$(peer "$n")
    line=$(awk -v n="$n" -v w="$w" -v g="$g" -v p="$p" 'BEGIN{printf "%10.0f %10.0f %10.0f %8.0f %8.0f %8.0f %8.2f %8.2f", w, g, p, w*1000/n, g*1000/n, p*1000/n, p/g, g/w}')
    printf '%-6s %-5s %-16s %s\n' "$n" "$r" "$load" "$line"
    peerOverGame+=("$(awk -v g="$g" -v p="$p" 'BEGIN{printf "%.2f", p/g}')")
    gameOverWalker+=("$(awk -v g="$g" -v w="$w" 'BEGIN{printf "%.2f", g/w}')")
  done
  printf '%-6s median peer/game: %s, game/walker: %s\n' "$n" "$(printf '%s\n' "${peerOverGame[@]}" | median)" "$(printf '%s\n' "${gameOverWalker[@]}" | median)"
done
