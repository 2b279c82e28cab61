"""The five decisions about values, case by case, and the properties that hold them: Python's
operators and the expression language agree exactly, the arithmetic is held against exact
fractions, and rotations come back to where they start."""
import copy
import math
import pickle
import random
from fractions import Fraction

import numpy as np
import pytest

import tolmark
from tolmark import Value

LETTERS = ["", "i", "j", "k"]
OPPOSITES = [letter + sign for letter in LETTERS for sign in "^v"]  # in the order of .terms


def opposites(dim):
    return OPPOSITES[:2 * dim]


def from_magnitudes(magnitudes):
    return Value.from_magnitudes(list(magnitudes))


# --- 1. A value is the magnitudes of its Opposite Values as written -----------------------------

def test_terms_as_written_make_the_product():
    a = Value("3i^ 8iv", 3)
    b = Value("5i^", 3)
    assert str(a * b) == "55i^"
    assert a.components == Value("5iv", 3).components
    assert a != Value("5iv", 3)
    assert str(Value("5iv", 3) * b) == "25i^"
    assert a.terms == ((3.0, "i^"), (8.0, "iv"))
    assert Value("2^ 1.5i^ 1^ 0jv", 3).terms == ((3.0, "^"), (1.5, "i^"))
    assert Value("0^", 2).terms == ()


@pytest.mark.parametrize("keep", [
    copy.copy, copy.deepcopy,
    lambda v: pickle.loads(pickle.dumps(v)),
    lambda v: pickle.loads(pickle.dumps(v, protocol=0)),
    lambda v: copy.deepcopy([v])[0],
    lambda v: eval(repr(v), {"Value": Value}),
])
@pytest.mark.parametrize("text, dim", [
    ("3i^ 8iv", 3), ("2kv 2k^ 1e-300^", 4), ("0^", 1), ("0.1^ 0.2v", 1), ("1e300iv 7i^", 2),
])
def test_copies_pickles_and_repr_keep_every_magnitude(keep, text, dim):
    v = Value(text, dim)
    kept = keep(v)
    assert kept == v and hash(kept) == hash(v)
    assert kept.terms == v.terms and kept.magnitudes == v.magnitudes
    factor = Value("5" + opposites(dim)[-2], dim)
    assert (kept * factor) == (v * factor)


def test_variables_keep_the_terms_and_results_are_summed():
    x = Value("3i^ 8iv", 3)
    assert tolmark.evaluate("x = 3i^ 8iv; x * 5i^; (3i^ 8iv) * 5i^", 3) == [Value("55i^", 3)] * 2
    assert tolmark.evaluate("x = 3i^ 8iv; x", 3) == [x]
    # A result is summed: one signed component per axis.
    assert (x + Value("0^", 3)).terms == ((5.0, "iv"),)
    assert (x - x).terms == ()
    assert Value.from_components(x.components, 3) == Value("5iv", 3)


@pytest.mark.parametrize("a, b, equal", [
    (("3i^ 8iv", 3), ("5iv", 3), False),
    (("2^ 3v", 1), ("1v", 1), False),
    (("1^ 2i^", 2), ("2i^ 1^", 2), True),
    (("1^ 1^", 2), ("2^", 2), True),
    (("0i^", 2), ("0^", 2), True),
    (("1^", 2), ("1^", 3), False),
])
def test_equality_and_hash_compare_dimension_and_magnitudes(a, b, equal):
    x, y = Value(*a), Value(*b)
    assert (x == y) is equal and (x != y) is not equal
    if equal:
        assert hash(x) == hash(y)
    assert len({x, y}) == (1 if equal else 2)


# --- 2. Full precision; text is rounded only where it is written ---------------------------------

@pytest.mark.parametrize("computed, components", [
    (lambda: Value("1^", 1) / 3 * 3, (1.0,)),
    (lambda: Value("1e-6^", 1) * Value("1e-6^", 1), (1e-6 * 1e-6,)),
    (lambda: Value("1^", 1) / Value("3^", 1), (1 / 3,)),
    (lambda: Value("0.1^", 2) + Value("0.2^", 2), (0.1 + 0.2, 0.0)),
    (lambda: Value("1^", 2) / Value("1^ 1iv", 2), (0.5, 0.5)),
    (lambda: Value("1^", 4) / 3, (1 / 3, 0.0, 0.0, 0.0)),
])
def test_values_compute_in_float64(computed, components):
    assert computed().components == components


def test_numpy_rows_compute_in_float64():
    np.testing.assert_array_equal(tolmark.add([[1e-6, 0]], [[1e-6, 0]]), [[2e-6, 0]])
    np.testing.assert_array_equal(tolmark.divide([[1.0]], [[3.0]]), [[1 / 3]])
    np.testing.assert_array_equal(tolmark.multiply([[1e-6, 0]], [[1e-6, 0]]), [[1e-12, 0]])


@pytest.mark.parametrize("value, shown, exact", [
    (Value("0.000004^", 2), "0", "Value('4e-06^', dim=2)"),
    (Value("3i^ 8iv", 3), "5iv", "Value('3i^ 8iv', dim=3)"),
    (Value("1^", 1) / 3, "0.33333^", "Value('0.3333333333333333^', dim=1)"),
    (Value("2.5e300kv", 4), "2.5e+300kv", "Value('2.5e300kv', dim=4)"),
    (Value("0v", 3), "0", "Value('0^', dim=3)"),
])
def test_str_rounds_and_repr_round_trips(value, shown, exact):
    assert str(value) == shown
    assert repr(value) == exact
    assert eval(repr(value), {"Value": Value}) == value


def test_repr_round_trips_random_values():
    rng = random.Random(30)
    for _ in range(500):
        dim = rng.randint(1, 4)
        magnitudes = [rng.choice([0.0, rng.random() * 10 ** rng.randint(-30, 30)])
                      for _ in range(2 * dim)]
        v = from_magnitudes(magnitudes)
        assert eval(repr(v), {"Value": Value}) == v, repr(v)


# --- 3. Digits at run time -----------------------------------------------------------------------

@pytest.mark.parametrize("value, digits, shown", [
    (Value("1^", 1) / 3, 8, "0.33333333^"),
    (Value("1^", 1) / 3, 1, "0.3^"),
    (Value("1^", 1) / 3, 15, "0.333333333333333^"),
    (Value("2^ 3iv", 2) / 7, 3, "0.286^ + 0.429iv"),
    (Value("0.000004^", 2), 6, "4e-06^"),
    (Value("0.000004^", 2), 5, "0"),
])
def test_digits_are_set_when_text_is_written(value, digits, shown):
    assert value.to_text(digits) == shown
    assert value.to_text(digits=digits) == shown
    assert format(value, f".{digits}") == shown
    assert f"{value:.{digits}}" == shown
    assert format(value) == str(value) == value.to_text()


@pytest.mark.parametrize("call", [
    lambda v: v.to_text(0), lambda v: v.to_text(16), lambda v: format(v, ".0"),
    lambda v: format(v, ".16"), lambda v: format(v, "8"), lambda v: format(v, ".8f"),
    lambda v: format(v, "."), lambda v: tolmark.evaluate("1^", 1, digits=0),
])
def test_digits_out_of_range_are_value_errors(call):
    with pytest.raises(ValueError):
        call(Value("1^", 1))


# --- 4. A bare number is a Counter wherever it is a factor ---------------------------------------

# (Python's expression on x, the same in the expression language, the summed result in R3)
NUMBER_CASES = [
    (lambda x: x * 3, "x * 3", "6^ + 9i^"),
    (lambda x: 3 * x, "3 * x", "6^ + 9i^"),
    (lambda x: -2 * x, "-2 * x", "4v + 6iv"),
    (lambda x: -(2 * x), "-(2 * x)", "4v + 6iv"),
    (lambda x: x * -2, "x * -2", "4v + 6iv"),
    (lambda x: x / 2, "x / 2", "1^ + 1.5i^"),
    (lambda x: x / -2, "x / -2", "1v + 1.5iv"),
    (lambda x: x + 2, "x + 2", "4^ + 3i^"),
    (lambda x: 2 + x, "2 + x", "4^ + 3i^"),
    (lambda x: x - 2, "x - 2", "3i^"),
    (lambda x: 2 - x, "2 - x", "3iv"),
    (lambda x: 2 / x, "2 / x", None),
    (lambda x: 2 / x, "2^ / x", None),
]


@pytest.mark.parametrize("python, language, shown", NUMBER_CASES)
def test_numbers_mean_the_same_in_python_and_the_language(python, language, shown):
    x = Value("2^ 3i^", 3)
    result = python(x)
    if shown is not None:
        assert str(result) == shown
    assert tolmark.evaluate("x = 2^ 3i^; " + language, 3) == [result]


def test_counters_scale_and_turn():
    x = Value("2^ 3i^", 3)
    assert x * 3 == 3 * x and x * 3 != x * Value("3^", 3)
    assert -2 * x == -(2 * x) == x * -2
    assert x / 2 == x * 0.5
    assert 2 / x == Value("2^", 3) / x
    assert 1 * Value("3i^ 8iv", 3) == Value("5iv", 3)  # a result is summed
    for dim in (1, 2, 3, 4):
        y = Value(" ".join("1.5" + o for o in opposites(dim)[1::3]), dim)
        assert y * 3 == 3 * y and -3 * y == -(3 * y) and y / -4 == -(y / 4)


# --- 5. One code per condition --------------------------------------------------------------------

# (what raises in Python, the same in the language, dim, exception, code)
CONDITIONS = [
    (lambda: Value("1^", 2) / Value("0^", 2), "1^ / 0^", 2, tolmark.DivisionByZero, "divide_by_zero"),
    (lambda: Value("1^", 2) / Value("1i^ 1iv", 2), "1^ / (1i^ 1iv)", 2, tolmark.DivisionByZero,
     "divide_by_zero"),
    (lambda: Value("1^", 2) / 0, "1^ / 0", 2, tolmark.DivisionByZero, "divide_by_zero"),
    (lambda: Value("1^", 4) / Value("1j^ 1k^", 4), "1^ / (1j^ 1k^)", 4, tolmark.DivisionByZero,
     "no_quotient"),
    (lambda: Value("2.123456^", 3).roots(3), "roots(2.123456^, 3)", 3, tolmark.Refused, "no_root"),
    (lambda: Value("2.123456^", 3).root(3), "root(2.123456^, 3)", 3, tolmark.Refused, "no_root"),
    (lambda: Value("1e308^", 1) * Value("10^", 1), "1e308^ * 10^", 1, OverflowError, None),
    (lambda: Value("1e308^", 2) + Value("1e308^", 2), "1e308^ + 1e308^", 2, OverflowError, None),
    (lambda: Value("1e308^", 2) * 10, "1e308^ * 10", 2, OverflowError, None),
    (lambda: Value("4v", 1).roots(2), "roots(4v, 2)", 1, tolmark.Refused, "even_root_of_negative"),
]


@pytest.mark.parametrize("python, language, dim, error, code", CONDITIONS)
def test_one_code_per_condition(python, language, dim, error, code):
    with pytest.raises(error) as in_python:
        python()
    with pytest.raises(error) as in_language:
        tolmark.evaluate(language, dim)
    if code is not None:
        assert in_python.value.code == in_language.value.code == code
        assert in_python.value.field == in_language.value.field


def test_mixed_dimensions_are_refused_with_their_code():
    for call in [lambda: Value("1^", 2) + Value("1^", 3), lambda: Value("1^", 2) * Value("1^", 1),
                 lambda: Value("1^", 2) / Value("1^", 4), lambda: tolmark.dot(Value("1^", 2), Value("1^", 3)),
                 lambda: tolmark.cross(Value("1^", 3), Value("1^", 4))]:
        with pytest.raises(tolmark.Refused) as raised:
            call()
        assert raised.value.code == "mixed_dimensions"
        assert isinstance(raised.value, ValueError)


# --- Python's operators and the expression language agree exactly --------------------------------

def random_magnitude(rng):
    kind = rng.random()
    if kind < 0.4:
        return str(rng.randint(0, 12))
    if kind < 0.8:
        return repr(round(rng.uniform(0, 10), rng.randint(1, 4)))
    return f"{rng.randint(1, 99)}e{rng.randint(-8, 8)}"


def random_value_text(rng, dim):
    return " ".join(random_magnitude(rng) + rng.choice(opposites(dim))
                    for _ in range(rng.randint(1, 3)))


def random_number(rng):
    return rng.choice([2, 3, 0.5, 1.5, 0.1, 7, 10, 0.25, 1e-3])


def random_expression(rng, dim, depth):
    """(text in the expression language, the same with Python's operators as a function).
    Numbers stand bare beside a value, never parenthesised, so that a factor is a Counter."""
    if depth == 0 or rng.random() < 0.25:
        text = random_value_text(rng, dim)
        return f"({text})", lambda: Value(text, dim)
    if rng.random() < 0.1:
        inner, compute = random_expression(rng, dim, depth - 1)
        return f"-({inner})", lambda: -compute()
    operator = rng.choice("+-*/")
    left, compute_left = random_expression(rng, dim, depth - 1)
    right, compute_right = random_expression(rng, dim, depth - 1)
    side = rng.random()
    if side < 0.15:
        number = random_number(rng)
        left, compute_left = repr(number), lambda: number
    elif side < 0.3:
        number = random_number(rng)
        right, compute_right = repr(number), lambda: number
    python = {"+": lambda a, b: a + b, "-": lambda a, b: a - b,
              "*": lambda a, b: a * b, "/": lambda a, b: a / b}[operator]
    text = f"({left} {operator} {right})"
    return text, lambda: python(compute_left(), compute_right())


FAILURES = (tolmark.Refused, OverflowError)


def outcome(compute):
    try:
        return compute()
    except FAILURES as error:
        return type(error), getattr(error, "code", None)


def test_python_operators_and_evaluate_agree_exactly():
    rng = random.Random(2030)
    compared = failed = 0
    for case in range(2400):
        dim = case % 4 + 1
        text, compute = random_expression(rng, dim, rng.randint(1, 4))
        expected = outcome(compute)
        got = outcome(lambda: tolmark.evaluate(text, dim))
        if isinstance(expected, Value):
            assert isinstance(got, list) and len(got) == 1, (text, dim, got)
            assert got[0].components == expected.components, (text, dim)
            compared += 1
        else:
            assert got == expected, (text, dim)
            failed += 1
    assert compared >= 2000


# --- Accuracy against exact fractions -------------------------------------------------------------

def product_table(dim):
    """table[a][b] = (component, +1 or -1) of the product of Opposite Values a and b."""
    table = []
    for a in opposites(dim):
        row = []
        for b in opposites(dim):
            components = (Value("1" + a, dim) * Value("1" + b, dim)).components
            axis = next(c for c in range(dim) if components[c] != 0)
            row.append((axis, 1 if components[axis] > 0 else -1))
        table.append(row)
    return table


def magnitudes(v):
    by_name = dict((name, magnitude) for magnitude, name in v.terms)
    return [by_name.get(name, 0.0) for name in opposites(v.dim)]


def random_scaled_value(rng, dim):
    return from_magnitudes(rng.choice([0.0, rng.uniform(0.1, 10) * 10.0 ** rng.randint(-6, 6)])
                           for _ in range(2 * dim))


def within_ulps(computed, exact, scale, ulps):
    return abs(Fraction(computed) - exact) <= ulps * Fraction(math.ulp(float(scale)))


@pytest.mark.parametrize("dim", [1, 2, 3, 4])
def test_products_and_sums_lie_within_4_ulps_of_the_exact_ones(dim):
    rng = random.Random(dim)
    table = product_table(dim)
    for _ in range(400):
        a, b = random_scaled_value(rng, dim), random_scaled_value(rng, dim)
        ma, mb = magnitudes(a), magnitudes(b)
        exact = [Fraction(0)] * dim
        absolute = [Fraction(0)] * dim
        for i, x in enumerate(ma):
            for j, y in enumerate(mb):
                axis, sign = table[i][j]
                product = Fraction(x) * Fraction(y)
                exact[axis] += sign * product
                absolute[axis] += product
        product = a * b
        for c in range(dim):
            assert within_ulps(product.components[c], exact[c], absolute[c], 4), (a, b, c)
        for result, turn in [(a + b, 1), (a - b, -1)]:
            for c in range(dim):
                exact_sum = (Fraction(ma[2 * c]) - Fraction(ma[2 * c + 1])
                             + turn * (Fraction(mb[2 * c]) - Fraction(mb[2 * c + 1])))
                scale = sum(Fraction(m) for m in (ma[2 * c], ma[2 * c + 1], mb[2 * c], mb[2 * c + 1]))
                assert within_ulps(result.components[c], exact_sum, scale, 4), (a, b, c)
        counter = rng.uniform(-10, 10)
        for c in range(dim):
            exact_scaled = Fraction(a.components[c]) * Fraction(counter)
            assert within_ulps((a * counter).components[c], exact_scaled, abs(exact_scaled), 1)


@pytest.mark.parametrize("dim", [1, 2, 3, 4])
def test_quotients_solve_their_equations_to_a_few_ulps(dim):
    """divisor * quotient, as the division's equations take it (the summed divisor's
    Opposite Values times each unknown), gives back the dividend, held in exact fractions."""
    rng = random.Random(100 + dim)
    table = product_table(dim)
    solved = 0
    for _ in range(400):
        dividend, divisor = random_scaled_value(rng, dim), random_scaled_value(rng, dim)
        try:
            quotient = dividend / divisor
        except ZeroDivisionError:
            continue
        solved += 1
        matrix = [[Fraction(0)] * dim for _ in range(dim)]
        for c, component in enumerate(divisor.components):
            if component == 0:
                continue
            code = 2 * c + (1 if component < 0 else 0)
            for u in range(dim):
                axis, sign = table[code][2 * u]
                matrix[axis][u] += sign * abs(Fraction(component))
        q = [Fraction(x) for x in quotient.components]
        norm = max(sum(abs(m) for m in row) for row in matrix) * max(abs(x) for x in q)
        norm = max(norm, max(abs(Fraction(x)) for x in dividend.components))
        for e in range(dim):
            residual = sum(matrix[e][u] * q[u] for u in range(dim)) - Fraction(dividend.components[e])
            assert abs(residual) <= 8 * dim * Fraction(math.ulp(float(norm))), (dividend, divisor, e)
    assert solved > 300


# --- Rotations ------------------------------------------------------------------------------------

@pytest.mark.parametrize("dim, v, axis", [
    (2, "1^ 2iv", "0.5^ 0.25i^"),
    (3, "1^ 2iv 3j^", "1^ 1i^ 1j^"),
    (3, "0.3i^ 2jv", "2^ 0.7iv 1.1j^"),
    (3, "0.5^ 0.25iv 1.5j^", "0.001jv"),
])
def test_360_steps_of_one_degree_come_back(dim, v, axis):
    # R4's turn by the product table's cross product keeps no length, so it has no period.
    start, about = Value(v, dim), Value(axis, dim)
    turned = start
    for _ in range(360):
        turned = tolmark.rotate(turned, about, 1)
    for c in range(dim):
        assert abs(turned.components[c] - start.components[c]) <= 1e-12
    back = start
    for _ in range(360):
        back = tolmark.rotate(back, about, -1)
    assert max(abs(x - y) for x, y in zip(back.components, start.components)) <= 1e-12
