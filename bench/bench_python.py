#!/usr/bin/python3
"""The Python module's figures, each beside what it replaces, measured in one run:

1. Value * Value per call (the mark: at most 1 us);
2. tolmark.multiply on (1,000,000, 4) arrays against the same product in numpy, an einsum
   over the R4 product table (the mark: at least as fast);
3. calculate_many on 100,000 simple requests against starting tolmark-batch once per request,
   timed on a sample of starts (the mark: at least 500 times faster per request).

Usage: bench_python.py PATH_TO_TOLMARK_BATCH [BATCH_STARTS]
"""
import os
import resource
import subprocess
import sys
import time
import timeit

import numpy as np

import tolmark

ROWS = 1_000_000
REQUESTS = 100_000


def best_of(repeat, function):
    """The best (wall, CPU) seconds of `repeat` runs. On a shared machine the CPU time of this
    process (all its threads) is the steadier figure; both are shown."""
    times = []
    for _ in range(repeat):
        wall, cpu = time.perf_counter(), time.process_time()
        function()
        times.append((time.perf_counter() - wall, time.process_time() - cpu))
    return min(t[0] for t in times), min(t[1] for t in times)


def value_product_per_call():
    a = tolmark.Value("1^ 2i^ 3j^ 4k^", 4)
    b = tolmark.Value("2v 1i^ 0.5j^ 3kv", 4)
    calls = 200_000
    # The statement itself, not a lambda around it: a call of its own would add its cost.
    names = {"a": a, "b": b}
    wall = min(timeit.repeat("a * b", globals=names, number=calls, repeat=5)) / calls
    cpu = min(timeit.repeat("a * b", globals=names, number=calls, repeat=5,
                            timer=time.process_time))
    return wall, cpu / calls


def product_table_tensor():
    """The R4 product table as a tensor over the eight Opposite Values (^, v, i^, iv, ...):
    T[a, b, c] = 1 when a times b is c. The product is bilinear in the split form, where each
    signed component becomes an up part and a down part."""
    table = np.zeros((8, 8, 8))
    unit = {}
    for code in range(8):
        letter = ["", "i", "j", "k"][code // 2] + "^v"[code % 2]
        unit[code] = tolmark.Value("1" + letter, 4)
    for a in range(8):
        for b in range(8):
            product = (unit[a] * unit[b]).components
            component = next(c for c in range(4) if product[c] != 0)
            table[a, b, 2 * component + (1 if product[component] < 0 else 0)] = 1
    return table


def numpy_product(table, x, y):
    split_x = np.empty((len(x), 8))
    split_x[:, 0::2] = np.maximum(x, 0)
    split_x[:, 1::2] = np.maximum(-x, 0)
    split_y = np.empty((len(y), 8))
    split_y[:, 0::2] = np.maximum(y, 0)
    split_y[:, 1::2] = np.maximum(-y, 0)
    split = np.einsum("na,abc,nb->nc", split_x, table, split_y, optimize=True)
    return split[:, 0::2] - split[:, 1::2]


def simple_request(i):
    return {"dimension": "2", "operation": "*", "operator": f"{i % 97}^ 2i^",
            "operand": f"{i % 89}.5iv 3^"}


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def batch_start_per_request(batch, starts):
    """(wall, CPU) seconds per request, starting tolmark-batch for each one."""
    elapsed = 0.0
    cpu = children_cpu()
    for i in range(starts):
        fields = simple_request(i)
        lines = [fields.get(name, "") for name in
                 ["dimension", "operation", "operator", "operand", "expression", "power",
                  "axis", "value", "degrees", "result", "memory"]]
        stdin = ("\n".join(lines) + "\n").encode()
        start = time.perf_counter()
        subprocess.run([batch], input=stdin, capture_output=True, check=True)
        elapsed += time.perf_counter() - start
    return elapsed / starts, (children_cpu() - cpu) / starts


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    batch = sys.argv[1]
    starts = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    print(f"tolmark {tolmark.__version__}; {os.cpu_count()} cores; "
          f"load average {os.getloadavg()[0]:.1f}")

    wall, cpu = value_product_per_call()
    print(f"Value * Value (R4):  {wall * 1e6:.3f} us per call, CPU {cpu * 1e6:.3f} us"
          f"   (mark: <= 1 us)")

    rng = np.random.default_rng(23)
    x = rng.normal(size=(ROWS, 4))
    y = rng.normal(size=(ROWS, 4))
    table = product_table_tensor()
    sample = slice(0, 1000)
    agree = np.abs(numpy_product(table, x[sample], y[sample]) - tolmark.multiply(x[sample], y[sample]))
    agree /= np.abs(x[sample]).sum(axis=1, keepdims=True) * np.abs(y[sample]).sum(axis=1, keepdims=True)
    ours = best_of(3, lambda: tolmark.multiply(x, y))
    theirs = best_of(3, lambda: numpy_product(table, x, y))
    print(f"multiply ({ROWS:,}, 4): tolmark.multiply {ours[0]:.3f} s (CPU {ours[1]:.3f} s), "
          f"numpy einsum {theirs[0]:.3f} s (CPU {theirs[1]:.3f} s): {theirs[0] / ours[0]:.2f}x, "
          f"CPU {theirs[1] / ours[1]:.2f}x   (mark: >= 1x; rows agree to {agree.max():.0e} of the "
          f"sum of the absolute products)")

    requests = [simple_request(i) for i in range(REQUESTS)]
    many = [t / REQUESTS for t in best_of(1, lambda: tolmark.calculate_many(requests))]
    started = batch_start_per_request(batch, starts)
    print(f"requests: calculate_many {many[0] * 1e6:.2f} us per request (CPU {many[1] * 1e6:.2f} "
          f"us, {REQUESTS:,} requests); tolmark-batch started per request {started[0] * 1e3:.2f} "
          f"ms (CPU {started[1] * 1e3:.2f} ms, {starts} starts): {started[0] / many[0]:.0f}x, "
          f"CPU {started[1] / many[1]:.0f}x   (mark: >= 500x)")

if __name__ == "__main__":
    main()
