#!/bin/bash
# Bulk benchmark: one generated set of mixed requests (every operation, R1 to R3, no R3 cube
# roots) answered by `tolmark-batch --jsonl`, its wall time and peak memory; then the first
# 1,000 of the same requests, one process each, and the ratio per request.
# Usage: bench/bench_bulk.sh TOLMARK_BATCH [REQUESTS]
set -euo pipefail
batch=$1
count=${2:-1000000}
singles=1000
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 "$here/bulk_requests.py" "$count" 1 > "$work/requests.jsonl"
mkdir "$work/single"
/usr/bin/python3 "$here/bulk_requests.py" "$singles" 1 --batch-files "$work/single"
echo "requests: $count ($(du -m "$work/requests.jsonl" | cut -f1) MB of JSON Lines), cores: $(nproc)"

/usr/bin/time -f '%e %M' -o "$work/time" \
    "$batch" --jsonl --quiet --input "$work/requests.jsonl" > "$work/answers.jsonl" || true
read -r wall peak_kb < "$work/time"
answered=$(wc -l < "$work/answers.jsonl")
malformed=$(grep -c '^{"line":' "$work/answers.jsonl" || true)
echo "--jsonl: $answered answer lines ($malformed errors) in $wall s, peak memory $((peak_kb / 1024)) MB"

start=$(date +%s.%N)
for request in "$work"/single/*.in; do
    "$batch" < "$request" > /dev/null
done
end=$(date +%s.%N)

awk -v wall="$wall" -v count="$count" -v peak="$peak_kb" -v start="$start" -v end="$end" \
    -v singles="$singles" 'BEGIN {
    bulk = wall / count; single = (end - start) / singles
    printf "one process per request: %.2f ms each (%d requests)\n", single * 1000, singles
    printf "--jsonl: %.2f us each; ratio %.0f times faster per request\n", bulk * 1e6, single / bulk
    printf "targets: at most 10 s for 1,000,000 (%s), at most 100 MB (%s)\n",
        (count == 1000000 ? (wall <= 10 ? "met" : "MISSED") : "other size"),
        (peak <= 100 * 1024 ? "met" : "MISSED")
}'
