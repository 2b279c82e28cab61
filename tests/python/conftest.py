import os
import shutil

import pytest


@pytest.fixture(scope="session")
def batch():
    """The batch edition the comparisons run: TOLMARK_BATCH, set by CTest."""
    path = os.environ.get("TOLMARK_BATCH") or shutil.which("tolmark-batch")
    if not path:
        pytest.skip("TOLMARK_BATCH names no tolmark-batch executable")
    return path
