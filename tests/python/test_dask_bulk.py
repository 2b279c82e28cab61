"""The Dask example answers 10,000 requests on a local cluster exactly as --jsonl does."""
import json
import os
import subprocess
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
BATCH = os.environ.get("TOLMARK_BATCH")

pytest.importorskip("dask.distributed")


@pytest.mark.skipif(not BATCH, reason="TOLMARK_BATCH names the batch edition")
def test_dask_example_equals_jsonl(tmp_path):
    requests = subprocess.run(
        [sys.executable, str(ROOT / "bench" / "bulk_requests.py"), "10000", "7"],
        check=True, capture_output=True, text=True).stdout.splitlines()
    # A few malformed lines among them, with and without an id.
    requests[10] = "not json"
    requests[2000] = '{"id": 5, "colour": "red"}'
    requests[9999] = "[1, 2]"
    (tmp_path / "in").mkdir()
    first, second = requests[:6000], requests[6000:]
    (tmp_path / "in" / "a.jsonl").write_text("\n".join(first) + "\n")
    (tmp_path / "in" / "b.jsonl").write_text("\n".join(second) + "\n")

    expected = []
    for name in ("a.jsonl", "b.jsonl"):
        run = subprocess.run([BATCH, "--jsonl", "--input", str(tmp_path / "in" / name)],
                             capture_output=True, text=True)
        assert run.returncode == 1  # the malformed lines
        expected += run.stdout.splitlines()

    env = dict(os.environ)
    subprocess.run(
        [sys.executable, str(ROOT / "examples" / "dask_bulk.py"),
         str(tmp_path / "in" / "*.jsonl"), str(tmp_path / "out"), "--partition-size", "2500"],
        check=True, env=env, timeout=300)
    outputs = sorted((tmp_path / "out").glob("*.jsonl"))
    assert [p.name for p in outputs] == ["%05d.jsonl" % i for i in range(len(outputs))]
    got = [line for p in outputs for line in p.read_text().splitlines()]
    assert len(got) == len(expected)
    for number, (mine, theirs) in enumerate(zip(got, expected), start=1):
        assert json.loads(mine) == json.loads(theirs), number
