#!/bin/bash
# Times the batch edition as a whole process on an R3 product of two long lines (an Operator and
# an Operand of TERMS varied terms each), and beside it a product of one term by one term, so
# that start-up cost and the cost of the terms can be told apart.
# Usage: bench/batch_multiply.sh [BATCH_EXECUTABLE] [RUNS] [TERMS]
set -euo pipefail
batch=${1:-build/tolmark-batch}
runs=${2:-5}
terms=${3:-3000}

if [[ ! -x "$batch" ]]; then
    echo "batch_multiply: no executable at $batch" >&2
    exit 1
fi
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

# Runs the request `runs` times; prints the median, minimum and maximum wall time and the
# median processor time (user and system) in ms. On a shared machine the wall time also holds
# waits for a core; the processor time does not.
time_request() {
    local input=$1 label=$2
    local TIMEFORMAT='%3R %3U %3S'
    : >"$work/times"
    for ((run = 0; run < runs; ++run)); do
        if ! { time timeout 60 "$batch" <"$input" >"$work/out" 2>"$work/err"; } 2>>"$work/times"; then
            echo "batch_multiply: $label failed or ran over 60 s" >&2
            exit 1
        fi
    done
    if ! grep -q '^Result: ' "$work/out"; then
        echo "batch_multiply: $label gave no answer line" >&2
        exit 1
    fi
    awk -v label="$label" '
        function median(v, n,    i, j, x) {
            for (i = 2; i <= n; ++i) {
                x = v[i];
                for (j = i - 1; j >= 1 && v[j] > x; --j)
                    v[j + 1] = v[j];
                v[j + 1] = x;
            }
            return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2;
        }
        { wall[NR] = $1 * 1000; cpu[NR] = ($2 + $3) * 1000 }
        END {
            n = NR;
            m = median(wall, n);
            printf "%-18s wall median %8.1f ms  min %8.1f  max %8.1f   cpu median %8.1f ms  (%d runs)\n",
                   label, m, wall[1], wall[n], median(cpu, n), n;
        }' "$work/times"
}

echo "Batch edition, R3 product, whole process ($batch)"
time_request "$work/short.in" "1 x 1 term"
time_request "$work/long.in" "$terms x $terms terms"
