import json
import os
import shutil
import subprocess
import urllib.error
import urllib.request

import pytest


@pytest.fixture(scope="session")
def batch():
    """The batch edition the comparisons run: TOLMARK_BATCH, set by CTest."""
    path = os.environ.get("TOLMARK_BATCH") or shutil.which("tolmark-batch")
    if not path:
        pytest.skip("TOLMARK_BATCH names no tolmark-batch executable")
    return path


@pytest.fixture(scope="session")
def web_api():
    """POSTs a body to /api/v1/calculate of a tolmark-web on 127.0.0.1 (TOLMARK_WEB, set by
    CTest) and gives (status, parsed JSON body)."""
    path = os.environ.get("TOLMARK_WEB")
    if not path:
        pytest.skip("TOLMARK_WEB names no tolmark-web executable")
    server = subprocess.Popen([path, "--host", "127.0.0.1", "--port", "0", "--threads", "2"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        address = server.stdout.readline().split()[-1].rstrip("/")
        assert address.startswith("http://127.0.0.1:"), address

        def post(body):
            sent = urllib.request.Request(address + "/api/v1/calculate", data=body.encode(),
                                          headers={"Content-Type": "application/json"})
            try:
                with urllib.request.urlopen(sent, timeout=10) as reply:
                    return reply.status, json.loads(reply.read())
            except urllib.error.HTTPError as refused:
                return refused.code, json.loads(refused.read())

        yield post
    finally:
        server.terminate()
        server.wait(timeout=10)
