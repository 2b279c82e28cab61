#!/usr/bin/python3
"""Answers JSON-lines request files on a Dask cluster, one partition per calculate_many call.

Usage: dask_bulk.py INPUT_GLOB OUTPUT_DIR [--scheduler ADDRESS] [--partition-size N]

Each input line is an object of the web API's request fields (strings; `dimension` may be a
number) with an optional `id`; each output line is the API's answer object with `id` echoed,
or {"line": N, "error": "..."} for a malformed line, exactly as `tolmark-batch --jsonl` answers
the same file. Output files are written one per partition, in order: 00000.jsonl, 00001.jsonl,
... Without --scheduler a local cluster of two workers is started on 127.0.0.1; with it, the
run joins that cluster, whose workers must have the tolmark module installed.
"""
import argparse
import glob
import json
import math
import sys

import dask.bag as db
from dask.distributed import Client, LocalCluster

_NO_ID = object()


def _numbered(lines):
    """The lines of one file with their numbers from 1, as --jsonl numbers them."""
    return [(number, line.rstrip("\r\n")) for number, line in enumerate(lines, start=1)]


def _read(number, line):
    """A request dict and its id, or the error entry of a malformed line."""
    try:
        request = json.loads(line)
    except ValueError:
        return None, _NO_ID, {"line": number, "error": "not JSON"}
    if not isinstance(request, dict):
        return None, _NO_ID, {"line": number, "error": "not a JSON object"}
    request_id = request.pop("id", _NO_ID)
    dimension = request.get("dimension")
    if isinstance(dimension, (int, float)) and not isinstance(dimension, bool):
        request["dimension"] = json.dumps(dimension)
    return request, request_id, None


def _entry(number, request_id, answer):
    if "error" in answer:
        entry = {"line": number, "error": answer["error"]}
        if request_id is not _NO_ID:
            entry["id"] = request_id
        return entry
    if request_id is _NO_ID:
        return answer
    return {"id": request_id, **answer}


def answer_partition(numbered_lines):
    """Answers one partition of (line number, line) pairs with one calculate_many call."""
    import tolmark  # on the worker

    entries = [None] * len(numbered_lines)
    requests, slots = [], []
    for index, (number, line) in enumerate(numbered_lines):
        request, request_id, error = _read(number, line)
        if error is not None:
            entries[index] = error
        else:
            requests.append(request)
            slots.append((index, number, request_id))
    for (index, number, request_id), answer in zip(slots, tolmark.calculate_many(requests)):
        entries[index] = _entry(number, request_id, answer)
    return [json.dumps(entry, separators=(",", ":"), ensure_ascii=False) for entry in entries]


def run(input_glob, output_dir, partition_size, client):
    files = sorted(glob.glob(input_glob))
    if not files:
        raise SystemExit("dask_bulk.py: no file matches %r" % input_glob)
    # One partition per file first, so that every line keeps its number within its file.
    numbered = db.read_text(files, blocksize=None).map_partitions(_numbered)
    total = numbered.count().compute()
    partitions = max(1, math.ceil(total / partition_size))
    answers = numbered.repartition(npartitions=partitions).map_partitions(answer_partition)
    answers.to_textfiles(output_dir + "/*.jsonl", name_function="{:05d}".format)
    return total


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("input_glob")
    parser.add_argument("output_dir")
    parser.add_argument("--scheduler", help="address of an existing Dask scheduler")
    parser.add_argument("--partition-size", type=int, default=10000,
                        help="requests per partition (default 10000)")
    args = parser.parse_args(argv)
    if args.partition_size < 1:
        parser.error("--partition-size must be at least 1")
    if args.scheduler:
        with Client(args.scheduler) as client:
            total = run(args.input_glob, args.output_dir, args.partition_size, client)
    else:
        with LocalCluster(n_workers=2, threads_per_worker=1, host="127.0.0.1",
                          dashboard_address=None, processes=True) as cluster, \
                Client(cluster) as client:
            total = run(args.input_glob, args.output_dir, args.partition_size, client)
    print("answered %d lines into %s" % (total, args.output_dir), file=sys.stderr)


if __name__ == "__main__":
    main()
