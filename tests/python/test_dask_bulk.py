"""The Dask example answers request files on a local cluster byte for byte as --jsonl does."""
import os
import subprocess
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
BATCH = os.environ.get("TOLMARK_BATCH")
EXAMPLE = ROOT / "examples" / "dask_bulk.py"

pytest.importorskip("dask.distributed")

needs_batch = pytest.mark.skipif(not BATCH, reason="TOLMARK_BATCH names the batch edition")


def _run_example(*arguments):
    return subprocess.run([sys.executable, str(EXAMPLE), *map(str, arguments)],
                          capture_output=True, timeout=300)


def _jsonl(path):
    return subprocess.run([BATCH, "--jsonl", "--input", str(path)], capture_output=True)


# Lines that once stopped the whole job or were answered otherwise than --jsonl answers them.
HOSTILE_LINES = [
    b"not json",
    b'{"id": 5, "colour": "red"}',
    '{"id": 1, "dimension": "2", "字字字字字字字字字字字字字字字字字字字字字字字字字": "1"}'.encode(),
    b'{"id": 2, "dim\\ud800": "2"}',
    b'{"id": 3, "dimension": "2", "operand": "1^\xff"}',
    b'{"id": ' + b"[" * 2000 + b"]" * 2000 + b', "dimension": "1"}',
    b'{"id": 4, "dimension": "1",\r "operation": "+", "operator": "1^", "operand": "2^"}',
    b'{"id": NaN, "dimension": "1"}',
    b'{"id": 1e400, "dimension": "1"}',
    b'{"id": 18446744073709551616, "dimension": "1"}',
    b'{"id": 6, "operator": "' + b"1" * (64 * 1024) + b'"}',
    b"[1, 2]",
    b"",
]


@needs_batch
def test_dask_example_writes_what_jsonl_writes(tmp_path):
    requests = subprocess.run(
        [sys.executable, str(ROOT / "bench" / "bulk_requests.py"), "6000", "7"],
        check=True, capture_output=True).stdout.split(b"\n")[:-1]
    for place, line in zip(range(10, 6000, 450), HOSTILE_LINES):
        requests[place] = line
    (tmp_path / "in").mkdir()
    # The last line of the second file has no line break.
    (tmp_path / "in" / "a.jsonl").write_bytes(b"\n".join(requests[:3500]) + b"\n")
    (tmp_path / "in" / "b.jsonl").write_bytes(b"\n".join(requests[3500:]))
    (tmp_path / "in" / "c.jsonl").write_bytes(b"")
    out = tmp_path / "out"
    out.mkdir()
    (out / "00099.jsonl").write_text("left by an earlier run\n")
    (out / "notes.txt").write_text("not the example's\n")

    runs = [_jsonl(tmp_path / "in" / name) for name in ("a.jsonl", "b.jsonl", "c.jsonl")]
    assert [run.returncode for run in runs] == [1, 1, 0]  # the malformed lines
    expected = b"".join(run.stdout for run in runs)

    run = _run_example(tmp_path / "in" / "*.jsonl", out, "--partition-size", "1000")
    assert run.returncode == 1, run.stderr.decode()[-2000:]
    assert b"Traceback" not in run.stderr
    outputs = sorted(out.glob("*.jsonl"))
    assert [p.name for p in outputs] == ["%05d.jsonl" % i for i in range(len(outputs))]
    assert len(outputs) == 7  # 4 partitions of the first file, 3 of the second
    assert b"".join(p.read_bytes() for p in outputs) == expected
    assert (out / "notes.txt").exists()


@needs_batch
def test_dask_example_exits_zero_when_every_line_is_answered(tmp_path):
    lines = subprocess.run(
        [sys.executable, str(ROOT / "bench" / "bulk_requests.py"), "300", "3"],
        check=True, capture_output=True).stdout
    (tmp_path / "a.jsonl").write_bytes(lines)
    run = _run_example(tmp_path / "a.jsonl", tmp_path / "out", "--partition-size", "100")
    assert run.returncode == 0, run.stderr.decode()[-2000:]
    got = b"".join(p.read_bytes() for p in sorted((tmp_path / "out").glob("*.jsonl")))
    assert got == _jsonl(tmp_path / "a.jsonl").stdout


def test_dask_example_reports_an_output_or_input_it_cannot_use_in_one_line(tmp_path):
    (tmp_path / "a.jsonl").write_text('{"dimension": "1"}\n')
    (tmp_path / "file").write_text("")
    (tmp_path / "folder.jsonl").mkdir()
    cases = [
        ((tmp_path / "a.jsonl", tmp_path / "file" / "out"), 1, "cannot write"),
        ((tmp_path / "none*.jsonl", tmp_path / "out"), 2, "no file matches"),
        ((tmp_path / "*.jsonl", tmp_path / "out"), 2, "Is a directory"),
    ]
    for arguments, status, words in cases:
        run = _run_example(*arguments)
        message = run.stderr.decode()
        assert run.returncode == status, message[-2000:]
        assert message.startswith("dask_bulk.py: ") and words in message, message[-2000:]
        assert message.count("\n") == 1, message[-2000:]
