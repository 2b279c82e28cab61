"""Ctrl-C stops a long computation: SIGINT is sent to this process while it runs, and
KeyboardInterrupt must arrive soon after (the bound here is loose on purpose: a shared machine
is slow at times; bench/ measures, tests do not)."""
import os
import signal
import threading
import time

import numpy as np
import pytest

import tolmark
from tolmark import Value

SEND_AFTER = 0.3
# Far above the 0.1 s it takes, so that a loaded machine does not fail it.
ARRIVES_WITHIN = 2.0


def long_text(lines=3000):
    """Lines that take about 2 ms each in R3: the cube-root search, and a sum of many terms
    multiplied by itself."""
    sum_of_terms = "+".join(["x"] * 300)
    line = f"roots(4v 4i^, 3); ({sum_of_terms})*({sum_of_terms})"
    return "x = 1^ 2i^ 3j^\n" + "\n".join([line] * lines)


@pytest.fixture(scope="module")
def rows():
    """Rows that take the numpy functions seconds, made before the clock starts (while numpy
    fills them it holds the GIL, and Python sees no signal)."""
    return np.tile([1.0, -2.0, 3.0, 0.5], (3_000_000, 1))


def interrupt_delay(compute):
    """Seconds from SIGINT to KeyboardInterrupt while `compute` runs."""
    if threading.current_thread() is not threading.main_thread():
        pytest.skip("signals reach Python's main thread only")
    sent = []

    def send():
        sent.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)

    timer = threading.Timer(SEND_AFTER, send)
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            compute()
        arrived = time.monotonic()
    finally:
        timer.cancel()
        timer.join()
    assert sent, "the computation ended before it was interrupted"
    return arrived - sent[0]


@pytest.mark.parametrize("compute", [
    lambda rows: tolmark.evaluate(long_text(), dim=3),
    lambda rows: Value("0.6^ 0.8i^", 2) ** 10**18,
    lambda rows: Value("0.8^ 0.6iv", 2) ** (2**63 + 5),  # turns for ever, never repeating
    lambda rows: tolmark.divide(rows, rows[:1]),
    lambda rows: tolmark.calculate_many([{"dimension": "3", "operation": "Root",
                                          "expression": "4v 4i^", "power": "3"}] * 50_000,
                                        threads=2),
], ids=["evaluate", "power", "power beyond 64 bits", "divide", "calculate_many"])
def test_ctrl_c_stops_a_long_computation(compute, rows):
    delay = interrupt_delay(lambda: compute(rows))
    print(f"KeyboardInterrupt {delay * 1000:.1f} ms after SIGINT")
    assert delay < ARRIVES_WITHIN


def test_other_threads_run_while_a_long_computation_does():
    """The GIL is released: a Python thread counts while evaluate runs."""
    counted = []
    stop = threading.Event()

    def count():
        while not stop.is_set():
            counted.append(None)
            time.sleep(0.001)

    counter = threading.Thread(target=count)
    text = long_text(100)
    counter.start()
    try:
        started = time.monotonic()
        tolmark.evaluate(text, dim=3)
        took = time.monotonic() - started
    finally:
        stop.set()
        counter.join()
    if took < 0.05:
        pytest.skip("evaluate was too quick to tell")
    assert len(counted) >= 5


def test_an_interrupted_computation_leaves_the_module_usable():
    interrupt_delay(lambda: Value("0.6^ 0.8i^", 2) ** 10**18)
    assert tolmark.evaluate("1^ + 1^", dim=1) == [Value("2^", 1)]
    assert Value("8^", 1).root(3) == Value("2^", 1)
