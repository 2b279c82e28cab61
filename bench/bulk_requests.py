#!/usr/bin/python3
"""Writes N mixed requests as JSON Lines: every operation, R1 to R3, no R3 cube roots.

Usage: bulk_requests.py N [SEED] > requests.jsonl
       bulk_requests.py N SEED --batch-files FOLDER   (the same requests, one 11-line file each)
"""
import json
import random
import sys

LETTERS = {1: ["^", "v"], 2: ["^", "v", "i^", "iv"], 3: ["^", "v", "i^", "iv", "j^", "jv"]}


def value(rng, dim, terms=None):
    count = terms or rng.randint(1, 3)
    parts = []
    for _ in range(count):
        magnitude = rng.choice(["%d" % rng.randint(1, 99), "%.2f" % rng.uniform(0.01, 50)])
        parts.append(magnitude + rng.choice(LETTERS[dim]))
    return " ".join(parts)


def request(rng, number):
    dim = rng.randint(1, 3)
    ops = ["*", "/", "+", "Root", "Dot", "M+", "Mc", "FlipM"]
    if dim >= 2:
        ops += ["Rotation", "Rotication"]
    if dim == 3:
        ops.append("Cross")
    op = rng.choice(ops)
    fields = {"id": number, "dimension": str(dim), "operation": op}
    if op in ("*", "/", "+", "Dot", "Cross"):
        fields["operator"] = value(rng, dim)
        fields["operand"] = value(rng, dim)
    elif op == "Root":
        fields["expression"] = value(rng, dim, 1)
        fields["power"] = str(rng.choice([1, 2]) if dim == 3 else rng.randint(1, 4))
    elif op in ("Rotation", "Rotication"):
        fields["axis"] = value(rng, dim, 1)
        fields["value"] = value(rng, dim)
        fields["degrees"] = "%d%s" % (rng.randint(0, 359), rng.choice(["^", "v"]))
    else:
        fields["result"] = value(rng, dim, 1)
        fields["memory"] = value(rng, dim, 1)
    return fields


FIELDS = ["dimension", "operation", "operator", "operand", "expression", "power", "axis",
          "value", "degrees", "result", "memory"]


def main():
    count = int(sys.argv[1])
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 1)
    if len(sys.argv) > 4 and sys.argv[3] == "--batch-files":
        for number in range(1, count + 1):
            fields = request(rng, number)
            with open("%s/%07d.in" % (sys.argv[4], number), "w") as out:
                out.write("".join(fields.get(name, "") + "\n" for name in FIELDS))
        return
    out = sys.stdout
    for number in range(1, count + 1):
        out.write(json.dumps(request(rng, number), separators=(",", ":")) + "\n")


if __name__ == "__main__":
    main()
