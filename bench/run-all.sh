#!/usr/bin/env bash
# Runs every benchmark of a build folder once, one after another on the
# display it is given (`make bench` starts it under xvfb-run, so the peer
# engine and ours share one X server), and ends with every peer comparison
# every limit comparison (ours against a bare anchor of the same run) and the
# instruction counts under callgrind (the same pair, counted) in one block, each line as its benchmark printed it followed by its goal and
# whether it was met. Exits 1 when a benchmark failed or a comparison the run
# must give is missing or has no figure to compare with.
# Usage: bench/run-all.sh <build folder>
set -u

build=${1:?usage: bench/run-all.sh <build folder>}
# Scene, then the highest ratio brix/love that meets its goal ("-": the
# line is reported without a goal). A scene whose name starts with one
# listed (sprites-gl1) has that scene's goal; the first listed that fits
# counts.
goals="physics-1m -
physics 0.9
sprites 0.8
startup 1.0"
# The same for the limit lines (brix / the bare anchor).
limit_goals="mp3-two-cursors 1.5
physics-step 1.03
sprites 1.1"
required="physics sprites startup"
required_limits="mp3-two-cursors physics-step sprites-gl2 sprites-gl1"
# The same for the instruction counts under callgrind (brix / the bare anchor).
instruction_goals="physics-step 1.03"
required_instructions="physics-step"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed=()
start=$(date +%s)
for bench in "$build"/bench/bench_*; do
  [ -f "$bench" ] && [ -x "$bench" ] || continue
  name=$(basename "$bench")
  echo "== $name"
  began=$(date +%s)
  "$bench" 2>&1 | tee -a "$log"
  status=${PIPESTATUS[0]}
  echo "== $name: $(($(date +%s) - began)) s, exit status $status"
  [ "$status" = 0 ] || failed+=("$name (exit status $status)")
done

# The goal of a scene of one kind ("peer" or "limit"); empty for none.
goal_of() {
  local scene=$1 table=$goals name limit
  [ "${2:-peer}" = limit ] && table=$limit_goals
  [ "${2:-peer}" = instructions ] && table=$instruction_goals
  while read -r name limit; do
    case $scene in "$name" | "$name"-*) [ "$limit" = - ] || echo "$limit"; return ;; esac
  done <<<"$table"
}

# Prints the comparison lines of one kind ("peer" or "limit") with their
# verdicts; a line without a ratio fails the run.
compare() {
  local kind=$1 line scene ratio limit verdict
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    scene=${line#"$kind" }
    scene=${scene%%:*}
    ratio=$(sed -n 's/.*, ratio \([0-9.]*\)$/\1/p' <<<"$line")
    limit=$(goal_of "$scene" "$kind")
    if [ -z "$ratio" ]; then
      verdict="no $kind figure"
      failed+=("$scene (no $kind figure)")
    elif [ -z "$limit" ]; then
      verdict="no goal"
    elif awk -v r="$ratio" -v l="$limit" 'BEGIN { exit !(r <= l) }'; then
      verdict="goal at most $limit: met"
    else
      verdict="goal at most $limit: missed"
    fi
    printf '%s  [%s]\n' "$line" "$verdict"
  done <<<"$(grep -a "^$kind [^:]*: " "$log")"
}

echo
echo "== peer comparisons (ratio = brix / love; lower is faster)"
compare peer
peers=$(grep -a '^peer [^:]*: ' "$log")
# A required scene may come as variants (sprites-gl2, sprites-gl1).
for scene in $required; do
  grep -Eq "^peer $scene(-[^:]*)?: " <<<"$peers" || failed+=("$scene (no peer line)")
done
echo "== limit comparisons (ratio = brix / the bare anchor; lower is faster)"
compare limit
for scene in $required_limits; do
  grep -aEq "^limit $scene: " "$log" || failed+=("$scene (no limit line)")
done

echo "== instruction counts under callgrind (ratio = brix / the bare anchor; lower is faster)"
compare instructions
for scene in $required_instructions; do
  grep -aEq "^instructions $scene: " "$log" || failed+=("$scene (no instructions line)")
done

echo "== all benchmarks: $(($(date +%s) - start)) s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "== FAILED: ${failed[*]}"
  exit 1
fi
