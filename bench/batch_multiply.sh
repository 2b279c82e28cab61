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

# Runs the request `runs` times; prints the median, minimum and maximum wall time in ms.
time_request() {
    local input=$1 label=$2
    local times=()
    for ((run = 0; run < runs; ++run)); do
        local start end
        start=$(date +%s%N)
        if ! timeout 60 "$batch" <"$input" >"$work/out"; then
            echo "batch_multiply: $label failed or ran over 60 s" >&2
            exit 1
        fi
        end=$(date +%s%N)
        times+=("$(((end - start) / 1000))")
    done
    if ! grep -q '^Result: ' "$work/out"; then
        echo "batch_multiply: $label gave no answer line" >&2
        exit 1
    fi
    printf '%s\n' "${times[@]}" | sort -n | awk -v label="$label" -v runs="$runs" '
        { t[NR] = $1 }
        END {
            median = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2;
            printf "%-26s median %9.2f ms   min %9.2f ms   max %9.2f ms   (%d runs)\n",
                   label, median / 1000, t[1] / 1000, t[NR] / 1000, runs;
        }'
}

echo "Batch edition, R3 product, whole process ($batch)"
time_request "$work/short.in" "1 x 1 term"
time_request "$work/long.in" "$terms x $terms terms"
