#!/bin/bash
# Times the batch edition as a whole process on an R3 product of two long lines (an Operator and
# an Operand of TERMS varied terms each), and beside it a product of one term by one term, so
# that start-up cost and the cost of the terms can be told apart; and the one-term request beside
# the least a C++ program reading a request does (read a line, print it), built with the same
# flags. Targets: one-term request at most 1.25 times that program; the long product at most 50
# times the one-term request.
# Usage: bench/batch_multiply.sh [BATCH_EXECUTABLE] [RUNS] [TERMS] [BENCH_BUILD_DIR]
set -euo pipefail
batch=${1:-build/tolmark-batch}
runs=${2:-5}
terms=${3:-3000}
tools=${4:-$(dirname "$batch")/bench}
timer=$tools/time_processes
echo_line=$tools/echo_line
start_up_runs=400

for executable in "$batch" "$timer" "$echo_line"; do
    if [[ ! -x "$executable" ]]; then
        echo "batch_multiply: no executable at $executable" >&2
        exit 1
    fi
done
# Bounded: at most 50 runs of each request, each ended after 60 seconds.
if ! [[ "$runs" =~ ^[0-9]+$ && "$runs" -ge 1 && "$runs" -le 50 ]]; then
    echo "batch_multiply: RUNS must be 1 to 50" >&2
    exit 1
fi
if ! [[ "$terms" =~ ^[0-9]+$ && "$terms" -ge 1 && "$terms" -le 100000 ]]; then
    echo "batch_multiply: TERMS must be 1 to 100000" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A line of n terms with magnitudes of up to two decimals on the three components of R3, both
# signs; `seed` makes the Operator and the Operand differ.
term_line() {
    awk -v n="$1" -v seed="$2" 'BEGIN {
        split(",i,j", letters, ",");
        for (t = 0; t < n; ++t) {
            m = ((t * 7919 + seed) % 9973 + 1) / 100;
            printf "%s%g%s%s", (t ? " " : ""), m, letters[t % 3 + 1], (int(t / 3) % 2 ? "v" : "^");
        }
        printf "\n";
    }'
}

# The eleven lines of a request: dimension, operation, Operator, Operand, then seven fields
# that a product does not read.
request() {
    printf '3\n*\n%s\n%s\n\n\n\n\n\n\n\n' "$1" "$2"
}

request "$(term_line "$terms" 17)" "$(term_line "$terms" 4211)" >"$work/long.in"
request "1.5^" "2iv" >"$work/short.in"

for input in "$work/short.in" "$work/long.in"; do
    if ! timeout 60 "$batch" <"$input" | grep -q '^Result: '; then
        echo "batch_multiply: no answer line to $input" >&2
        exit 1
    fi
done

# Each round starts every program once, in turn; medians over the rounds, ratios to the first.
echo "Start-up: a one-term R3 product beside reading and printing a line ($start_up_runs rounds)"
"$timer" "$start_up_runs" "read and print a line" "$work/short.in" "$echo_line" \
    "1 x 1 term request" "$work/short.in" "$batch"
echo "Batch edition, R3 product, whole process ($batch)"
"$timer" "$runs" "1 x 1 term" "$work/short.in" "$batch" \
    "$terms x $terms terms" "$work/long.in" "$batch"
