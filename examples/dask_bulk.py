#!/usr/bin/python3
"""Answers JSON-lines request files on a Dask cluster, one partition per task.

Usage: dask_bulk.py INPUT_GLOB OUTPUT_DIR [--scheduler ADDRESS] [--partition-size N]

Each input line is an object of the web API's request fields (strings; `dimension` may be a
number) with an optional `id`; each output line is the API's answer object with `id` echoed,
or {"line": N, "error": "..."} for a malformed line. The files are cut into partitions of
N lines; each partition is answered on a worker by the module's own copy of the code of
`tolmark-batch --jsonl`, so that the output files, joined in order (00000.jsonl,
00001.jsonl, ...), hold byte for byte what `tolmark-batch --jsonl` writes for the input files
one after another. Output files of an earlier run in OUTPUT_DIR are removed first.

The exit status is that of --jsonl: 0 when every line was answered (refusals are answers),
1 when a line was malformed or passed its deadline, or the output could not be written,
2 for bad usage or an input that cannot be read.

Without --scheduler a local cluster of two workers is started on 127.0.0.1; with it, the run
joins that cluster, whose workers must have the tolmark module installed and see the input
and output paths.
"""
import argparse
import glob
import os
import re
import sys

import dask.bag as db
from dask.distributed import Client, LocalCluster

_PROGRAM = "dask_bulk.py"
_OUTPUT_NAME = re.compile(r"\d{5,}\.jsonl\Z")
_SCAN_BYTES = 1 << 20


class _Failure(Exception):
    """A run that cannot go on: its one-line message and exit status. Raised on the client
    only; the tasks on the workers return their failures as text."""

    def __init__(self, message, status):
        super().__init__(message)
        self.status = status


def _chunks_of(path, partition_size):
    """(path, byte offset, lines, first line number) for each partition of one file, or the
    reason the file cannot be read.

    Lines are counted as --jsonl counts them: ended by LF alone; a last line without its LF
    is a line. The file is read a block at a time, so that no line is held whole.
    """
    try:
        if os.path.isdir(path):
            raise IsADirectoryError(21, "Is a directory", path)
        chunks, start, lines, first, offset = [], 0, 0, 1, 0
        unterminated = False
        with open(path, "rb") as f:
            while True:
                block = f.read(_SCAN_BYTES)
                if not block:
                    break
                at = 0
                while True:
                    wanted = partition_size - lines  # line breaks that close this chunk
                    found = -1
                    for _ in range(wanted):
                        found = block.find(b"\n", at)
                        if found < 0:
                            break
                        at = found + 1
                        lines += 1
                    if found < 0:
                        break
                    chunks.append((path, start, lines, first))
                    start, first, lines = offset + at, first + lines, 0
                unterminated = not block.endswith(b"\n")
                offset += len(block)
        if unterminated:
            lines += 1
        if lines:
            chunks.append((path, start, lines, first))
        return chunks
    except OSError as error:
        return "cannot read %r: %s" % (path, error.strerror or error)


def _answer_chunk(numbered_chunk):
    """Answers one partition into its output file: (lines, whether all were answered, None),
    or (0, False, (exit status, reason)) when a file cannot be read or written."""
    from tolmark import _tolmark  # on the worker

    number, (path, offset, lines, first), output_dir = numbered_chunk
    output = os.path.join(output_dir, "%05d.jsonl" % number)
    try:
        answered, all_answered = _tolmark._answer_jsonl_file(path, offset, lines, first, output)
    except OSError as error:
        reading = error.filename == path
        reason = "cannot %s %r: %s" % ("read" if reading else "write", error.filename,
                                       error.strerror or error)
        return 0, False, (2 if reading else 1, reason)
    return answered, all_answered, None


def _clear_earlier_output(output_dir):
    """Removes the numbered output files an earlier run left, and no other file."""
    for name in os.listdir(output_dir):
        if _OUTPUT_NAME.match(name):
            os.remove(os.path.join(output_dir, name))


def _prepare_output(output_dir):
    try:
        os.makedirs(output_dir, exist_ok=True)
        _clear_earlier_output(output_dir)
    except OSError as error:
        where = error.filename if error.filename is not None else output_dir
        raise _Failure("cannot write %r: %s" % (where, error.strerror or error), 1) from None


def _inputs_and_output(input_glob, output_dir):
    """The input files and the output folder as absolute paths (the workers may run
    elsewhere), with the folder made and cleared of an earlier run's files."""
    files = sorted(os.path.abspath(path) for path in glob.glob(input_glob))
    if not files:
        raise _Failure("no file matches %r" % input_glob, 2)
    output_dir = os.path.abspath(output_dir)
    _prepare_output(output_dir)
    return files, output_dir


def run(files, output_dir, partition_size, client):
    """Answers the files; returns (lines, whether every line was answered)."""
    scanned = db.from_sequence(files, npartitions=len(files)).map(_chunks_of, partition_size)
    chunks = []
    for found in scanned.compute(scheduler=client):
        if isinstance(found, str):
            raise _Failure(found, 2)
        chunks += found
    numbered = [(number, chunk, output_dir) for number, chunk in enumerate(chunks)]
    if not numbered:
        return 0, True
    answered = db.from_sequence(numbered, npartitions=len(numbered)).map(_answer_chunk)
    results = answered.compute(scheduler=client)
    for _, _, failure in results:
        if failure is not None:
            raise _Failure(failure[1], failure[0])
    return sum(lines for lines, _, _ in results), all(ok for _, ok, _ in results)


def main(argv=None):
    parser = argparse.ArgumentParser(prog=_PROGRAM, description=__doc__.splitlines()[0])
    parser.add_argument("input_glob")
    parser.add_argument("output_dir")
    parser.add_argument("--scheduler", help="address of an existing Dask scheduler")
    parser.add_argument("--partition-size", type=int, default=10000,
                        help="requests per partition (default 10000)")
    args = parser.parse_args(argv)
    if args.partition_size < 1:
        parser.error("--partition-size must be at least 1")
    try:
        files, output_dir = _inputs_and_output(args.input_glob, args.output_dir)
        if args.scheduler:
            with Client(args.scheduler) as client:
                total, all_answered = run(files, output_dir, args.partition_size, client)
        else:
            with LocalCluster(n_workers=2, threads_per_worker=1, host="127.0.0.1",
                              dashboard_address=None, processes=True) as cluster, \
                    Client(cluster) as client:
                total, all_answered = run(files, output_dir, args.partition_size, client)
    except _Failure as failure:
        print("%s: %s" % (_PROGRAM, failure), file=sys.stderr)
        return failure.status
    print("answered %d lines into %s" % (total, args.output_dir), file=sys.stderr)
    return 0 if all_answered else 1


if __name__ == "__main__":
    sys.exit(main())
