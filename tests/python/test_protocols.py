"""The number protocols numpy users reach for: abs, **, bool, numbers added, Value(sequence),
numpy.asarray, to_array and from_array, and where an expression error is."""
import functools
import math
import operator
import pickle

import numpy as np
import pytest

import tolmark
from tolmark import Value

# One value per dimension with every sign in play, and a few more.
VALUES = [
    (1, "2.5v"), (1, "3^ 1v"),
    (2, "3^ 4iv"), (2, "1i^"), (2, "0.6^ 0.8i^"),
    (3, "1^ 2iv 2j^"), (3, "3i^ 8iv"), (3, "1j^"),
    (4, "1^ 2iv 3j^ 4kv"), (4, "1k^"), (4, "2^ 1kv"),
]


@pytest.mark.parametrize("dim, text", VALUES + [(1, "0^"), (4, "0^")])
def test_abs_is_the_length_of_the_components(dim, text):
    value = Value(text, dim)
    length = abs(value)
    assert type(length) is float
    assert length == pytest.approx(math.hypot(*value.components), rel=1e-15)


@pytest.mark.parametrize("dim", [2, 3, 4])
def test_abs_of_the_largest_components_is_no_inf(dim):
    assert abs(Value([1e300] * dim)) == pytest.approx(1e300 * math.sqrt(dim))
    assert abs(Value([1e-300] * dim)) == pytest.approx(1e-300 * math.sqrt(dim))
    with pytest.raises(OverflowError):
        abs(Value([-1.7e308] * dim))


@pytest.mark.parametrize("dim, text", VALUES)
@pytest.mark.parametrize("n", [1, 2, 3, 5, 8, 65, 200])
def test_power_is_the_product_from_the_left(dim, text, n):
    value = Value(text, dim)
    expected = functools.reduce(operator.mul, [value] * n)
    assert value ** n == expected
    assert pow(value, n) == expected


@pytest.mark.parametrize("dim, text, n", [
    (2, "1i^", 10**6 + 3),      # i^ cycles through four values
    (3, "1i^ 1j^", 10**5 + 1),
    (4, "1k^", 10**7 + 2),
    (4, "1^ 1kv", 10**4 + 7),   # grows until it cannot be held
    (2, "0.5^ 0.5iv", 10**6),   # shrinks to 0 and stays there
    (2, "0.5^ 0.5iv", 10**30),
    (1, "1^", 2**80),           # a fixed point, however many factors
    (2, "1i^", 2**80 + 1),      # beyond 64 bits the count still decides where in the cycle
    (2, "1i^", 2**64 + 3),
    (4, "1^ 1kv", 2**70),
    (3, "0.5i^ 0.5j^", 10**20 + 1),
])
def test_a_long_power_is_the_long_product(dim, text, n):
    value = Value(text, dim)
    try:
        expected = _product_until_it_repeats(value, n)
    except OverflowError:
        with pytest.raises(OverflowError):
            value ** n
        return
    assert value ** n == expected


def _product_until_it_repeats(value, n):
    """The left product of n factors, without the module's shortcut: the products are walked
    one by one until one comes back, which then repeats with its period."""
    seen = {}
    product = value
    k = 1
    while k < n:
        product = product * value
        k += 1
        if product in seen:
            period = k - seen[product]
            for _ in range((n - k) % period):
                product = product * value
            return product
        seen[product] = k
    return product


@pytest.mark.parametrize("n, error", [
    (0, ValueError), (-2, ValueError), (-(2**70), ValueError),
    (2.0, TypeError), (0.5, TypeError), ("2", TypeError), (None, TypeError), (True, TypeError),
])
@pytest.mark.parametrize("dim", [1, 2, 3, 4])
def test_a_power_that_is_no_whole_number_from_1_is_refused(dim, n, error):
    with pytest.raises(error):
        Value([1.0] * dim) ** n


def test_a_numpy_integer_is_a_power():
    assert Value("1^ 1i^", 2) ** np.int64(2) == Value("2i^", 2)
    with pytest.raises(TypeError):
        pow(Value("1^", 1), 2, 5)


@pytest.mark.parametrize("dim, text, truth", [
    (1, "0^", False), (1, "0v", False), (1, "1e-300^", True), (1, "1^ 1v", True),
    (2, "0^ 0i^", False), (2, "2iv", True),
    (3, "0j^", False), (3, "3i^ 3iv", True),
    (4, "0k^", False), (4, "1kv", True),
])
def test_bool_is_false_exactly_when_every_magnitude_is_0(dim, text, truth):
    assert bool(Value(text, dim)) is truth


@pytest.mark.parametrize("dim, text, expression, expected", [
    (1, "2^", lambda v: v + 2, "4^"),
    (1, "2^", lambda v: 2 - v, "0"),
    (1, "4^", lambda v: 2 / v, "0.5^"),
    (2, "1i^", lambda v: v + 1, "1^ + 1i^"),
    (2, "1i^", lambda v: 1 + v, "1^ + 1i^"),
    (2, "1i^", lambda v: v - 2, "2v + 1i^"),
    (2, "1i^", lambda v: 2 - v, "2^ + 1iv"),
    (2, "1i^", lambda v: 2 / v, "2iv"),
    (3, "1j^", lambda v: v + 1.5, "1.5^ + 1j^"),
    (3, "1j^", lambda v: 3 - v, "3^ + 1jv"),
    (3, "2^", lambda v: 2 / v, "1^"),
    (4, "1k^", lambda v: v + 1, "1^ + 1k^"),
    (4, "1k^", lambda v: 1 - v, "1^ + 1kv"),
    (4, "2^", lambda v: 1 / v, "0.5^"),
])
def test_a_number_added_is_that_many_plain_units(dim, text, expression, expected):
    assert str(expression(Value(text, dim))) == expected


@pytest.mark.parametrize("dim", [1, 2, 3, 4])
def test_numbers_added_agree_with_the_plain_unit_written(dim):
    value = Value([1.5, -2, 3, -4][:dim])
    unit = Value("2^", dim)
    assert value + 2 == value + unit and 2 + value == unit + value
    assert value - 2 == value - unit and 2 - value == unit - value
    assert 2 / value == unit / value


@pytest.mark.parametrize("components, dim, expected", [
    ([2], None, "2^"),
    ((-2.5,), 1, "2.5v"),
    ([1, 3], 2, "1^ + 3i^"),
    ([1, -3], None, "1^ + 3iv"),
    (np.array([0.0, 1.0, -1.0]), None, "1i^ + 1jv"),
    (range(1, 5), 4, "1^ + 2i^ + 3j^ + 4k^"),
])
def test_a_value_from_a_sequence_of_signed_components(components, dim, expected):
    value = Value(components) if dim is None else Value(components, dim=dim)
    assert str(value) == expected
    assert value.dim == len(list(components))
    assert value == Value.from_components(list(components), len(list(components)))


@pytest.mark.parametrize("components, dim, error", [
    ([1, 3], 3, ValueError),          # dim checked against the count
    ([1, 3], 1, ValueError),
    ([], None, ValueError),
    ([1, 2, 3, 4, 5], None, ValueError),
    ([1, math.nan], None, ValueError),
    ([1, math.inf], 2, ValueError),
    (["1", "2"], None, TypeError),
    ([1, None], None, TypeError),
])
def test_a_sequence_that_is_no_value_is_refused(components, dim, error):
    with pytest.raises(error):
        Value(components) if dim is None else Value(components, dim=dim)


def test_text_with_a_dimension_is_read_as_before():
    assert Value("1^ 2i^ 3j^", dim=3) == Value("1^ 2i^ 3j^")
    assert Value("3i^ 8iv", 3).magnitudes != Value([0, -5, 0]).magnitudes


@pytest.mark.parametrize("dim, text", VALUES)
def test_asarray_gives_the_float64_components(dim, text):
    value = Value(text, dim)
    array = np.asarray(value)
    assert array.dtype == np.float64 and array.shape == (dim,)
    assert tuple(array) == value.components
    assert np.asarray(value, dtype=np.float32).dtype == np.float32
    array[0] += 1  # the array is the caller's own
    assert np.asarray(value)[0] == value.components[0]


@pytest.mark.parametrize("dim", [1, 2, 3, 4])
def test_to_array_and_from_array_are_each_others_inverse(dim):
    values = [Value(text, dim) for d, text in VALUES if d == dim]
    array = tolmark.to_array(values)
    assert array.dtype == np.float64 and array.shape == (len(values), dim)
    back = tolmark.from_array(array)
    assert back == [Value(list(v.components)) for v in values]
    # rows are summed values: "3i^ 8iv" is a row of -5 on i
    assert tolmark.multiply(array, array).tolist() == [list((b * b).components) for b in back]


@pytest.mark.parametrize("call, error", [
    (lambda: tolmark.to_array([Value("1^", 1), Value("1^", 2)]), ValueError),
    (lambda: tolmark.to_array([Value("1^", 1), (1.0,)]), TypeError),
    (lambda: tolmark.from_array(np.zeros(3)), ValueError),
    (lambda: tolmark.from_array(np.zeros((2, 5))), ValueError),
    (lambda: tolmark.from_array(np.array([[1.0, math.nan]])), ValueError),
    (lambda: tolmark.from_array(np.array([[1 + 1j]])), TypeError),
    (lambda: tolmark.from_array(np.array([["1"]])), TypeError),
])
def test_arrays_that_hold_no_values_are_refused(call, error):
    with pytest.raises(error):
        call()


def test_no_values_make_an_empty_array_and_back():
    assert tolmark.to_array([]).shape == (0, 0)
    assert tolmark.from_array(np.empty((0, 3))) == []


@pytest.mark.parametrize("text, dim, line, column, error", [
    ("1^ +", 2, 1, 5, tolmark.Refused),
    ("x = 1^\ny = 2^ $", 2, 2, 8, tolmark.Refused),
    ("1^\n\n  1^ / 0^", 1, 3, 6, tolmark.DivisionByZero),
    ("roots(1^, 3)\nzz", 3, 2, 1, tolmark.Refused),
    ("cross(1^, 1^)", 2, 1, 1, tolmark.Refused),
    ("1^ 2i^; 1k^", 4, None, None, None),
])
def test_refusals_of_evaluate_carry_their_line_and_column(text, dim, line, column, error):
    if error is None:
        tolmark.evaluate(text, dim)
        return
    with pytest.raises(error) as raised:
        tolmark.evaluate(text, dim)
    assert (raised.value.line, raised.value.column) == (line, column)
    assert str(raised.value).startswith(f"line {line}, column {column}: ")
    copy = pickle.loads(pickle.dumps(raised.value))
    assert (type(copy), copy.line, copy.column) == (error, line, column)


@pytest.mark.parametrize("make", [
    lambda: Value("1^ $", 2),
    lambda: Value("1^", 1) + Value("1^", 2),
    lambda: Value("1^", 2) / Value("0^", 2),
])
def test_refusals_without_a_place_have_none(make):
    with pytest.raises(tolmark.Refused) as raised:
        make()
    assert raised.value.line is None and raised.value.column is None
