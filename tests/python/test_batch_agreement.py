"""The module against the batch edition: for random requests of every operation, the answer
line of tolmark.calculate is the batch edition's, byte for byte, and the matching Value
operation gives its result: the same text where the calculator computes exactly, and the same
numbers up to the calculator's rounding where it rounds on the way (its 32-bit quotients, its
rotations, its dot product shown at 5 decimals)."""
import math
import random
import subprocess

import pytest

import tolmark
from tolmark import Value

FIELDS = ["dimension", "operation", "operator", "operand", "expression", "power", "axis",
          "value", "degrees", "result", "memory"]
LETTERS = ["", "i", "j"]


def magnitude(rng):
    kind = rng.randrange(5)
    if kind == 0:
        return str(rng.randrange(0, 20))
    if kind == 1:
        return f"{rng.uniform(0, 100):.{rng.randrange(1, 7)}f}"
    if kind == 2:
        return f"{rng.uniform(1, 9):.2f}e{rng.randrange(-6, 7)}"
    if kind == 3:
        return ""  # magnitude 1
    return f"0.{rng.randrange(0, 99999):05d}"


def value_line(rng, dim, terms=None):
    count = terms or rng.randrange(1, 4)
    return " ".join(magnitude(rng) + rng.choice(LETTERS[:dim]) + rng.choice("^v")
                    for _ in range(count))


def degrees_text(rng):
    return f"{rng.randrange(0, 721)}{rng.choice('^v')}"


def request(rng, operation):
    dim = {"Cross": 3, "Rotation": rng.choice([2, 3]), "Rotication": rng.choice([2, 3])}.get(
        operation, rng.randrange(1, 4))
    fields = dict.fromkeys(FIELDS, "")
    fields.update(dimension=str(dim), operation=operation)
    if operation in ("+", "*", "/", "Dot", "Cross"):
        fields["operator"] = value_line(rng, dim)
        fields["operand"] = value_line(rng, dim)
        if operation in ("*", "/") and rng.random() < 0.2:
            fields["operator"] = magnitude(rng) or "3"  # a Counter
    elif operation == "Root":
        power = rng.choice([2, 2, 3]) if dim == 3 else rng.randrange(2, 6)
        fields["expression"] = value_line(rng, dim, 1 if dim == 3 and power == 3 else None)
        fields["power"] = str(power)
    elif operation in ("Rotation", "Rotication"):
        fields["axis"] = value_line(rng, dim) if rng.random() < 0.8 else ""
        fields["value"] = value_line(rng, dim)
        fields["degrees"] = degrees_text(rng)
    else:  # the memory operations
        fields["result"] = value_line(rng, dim)
        fields["memory"] = value_line(rng, dim) if rng.random() < 0.7 else ""
    if rng.random() < 0.05:  # now and then a line the calculator refuses
        fields[rng.choice(FIELDS[2:])] = rng.choice(["x^", "1^^", "7", "2 k^", "^1"])
    return fields


def batch_output(batch, fields):
    stdin = "".join(fields[name] + "\n" for name in FIELDS)
    run = subprocess.run([batch], input=stdin.encode(), capture_output=True, timeout=60)
    return run.stdout.decode()


def signed_degrees(text):
    return -float(text[:-1]) if text.endswith("v") else float(text[:-1])


def value_operation(fields):
    """The Value the request's operation gives (a list of them for Root), or the float of a
    dot product."""
    dim = int(fields["dimension"])
    operation = fields["operation"]
    line = lambda name: Value(fields[name], dim)  # noqa: E731
    operator_is_counter = not fields["operator"].rstrip().endswith(("^", "v"))
    if operation == "+":
        return line("operator") + line("operand")
    if operation == "*":
        factor = float(fields["operator"]) if operator_is_counter else line("operator")
        return factor * line("operand")
    if operation == "/":
        divisor = float(fields["operator"]) if operator_is_counter else line("operator")
        return line("operand") / divisor
    if operation == "Root":
        return line("expression").roots(int(fields["power"]))
    if operation == "Dot":
        return tolmark.dot(line("operator"), line("operand"))
    if operation == "Cross":
        return tolmark.cross(line("operator"), line("operand"))
    turn = tolmark.rotate if operation == "Rotation" else tolmark.roticate
    axis = fields["axis"] or ("0^" if dim == 2 else "j^")
    return turn(line("value"), Value(axis, dim), signed_degrees(fields["degrees"]))


def near_shown(computed, shown, scale=1.0):
    """The full-precision number against the calculator's, shown at 5 decimals after 32-bit
    quotients or rounded steps whose errors grow with `scale`."""
    return math.isclose(computed, shown, rel_tol=1e-6, abs_tol=2e-5 * max(1.0, scale))


def dot_number(text):
    text = text.strip()
    return -float(text[:-1]) if text.endswith("-") else float(text)


OPERATIONS = ["+", "*", "/", "Root", "Dot", "Cross", "Rotation", "Rotication", "M+", "Mc",
              "FlipM"]


@pytest.mark.parametrize("operation", OPERATIONS)
def test_answers_agree_with_the_batch_edition(batch, operation):
    rng = random.Random(f"tolmark {operation}")
    for _ in range(40):
        fields = request(rng, operation)
        answer = tolmark.calculate(fields)
        expected = "".join(line + "\n" for line in answer["lines"]) + answer["answer"] + "\n"
        assert batch_output(batch, fields) == expected, fields
        if answer["refused"] or operation in ("M+", "Mc", "FlipM"):
            continue
        try:
            computed = value_operation(fields)
        except ZeroDivisionError:
            assert answer["lines"][0].startswith("No solution found"), fields
            continue
        except tolmark.Refused as refusal:  # a cube root that is not found
            assert answer["lines"] == [refusal.message], fields
            continue
        except OverflowError:
            assert "Result out of range" in answer["result"], fields
            continue
        if operation == "Dot":
            assert near_shown(computed, dot_number(answer["result"])), fields
        elif operation == "Root":
            assert ", ".join(str(r) for r in computed) == answer["result"], fields
        elif operation == "/":
            assert all(map(near_shown, computed.components, answer["vectors"]["result"])), fields
        elif operation in ("Rotation", "Rotication"):
            # The calculator rounds the steps of a turn as it shows them, and Rotication then
            # scales by the axis length.
            shown = answer["vectors"]["result"]
            scale = 10 * max(map(abs, shown))
            assert all(near_shown(c, r, scale) for c, r in zip(computed.components, shown)), fields
        else:
            assert str(computed) == answer["result"], fields
