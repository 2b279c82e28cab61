"""The numpy functions agree row by row with the scalar operations, NaN where those raise."""
import math

import numpy as np
import pytest

import tolmark
from tolmark import Value


def random_rows(seed, count, dim):
    rng = np.random.default_rng(seed)
    rows = rng.normal(scale=10, size=(count, dim)).round(rng.integers(0, 6))
    rows[rng.random(count) < 0.1] = 0  # zero rows: divisions without a quotient
    rows[rng.random((count, dim)) < 0.2] = 0
    return rows


def scalar_row(operation, a_row, b_row):
    """The scalar operation on one pair of rows: components, or NaN where it raises."""
    dim = len(a_row)
    a = Value.from_components(a_row, dim)
    b = Value.from_components(b_row, dim)
    try:
        result = operation(a, b)
    except (ZeroDivisionError, tolmark.Refused, OverflowError):
        return [math.nan] * dim if operation is not tolmark.dot else math.nan
    return result if isinstance(result, float) else list(result.components)


ROW_OPERATIONS = [
    (tolmark.add, lambda a, b: a + b, (1, 2, 3, 4)),
    (tolmark.subtract, lambda a, b: a - b, (1, 2, 3, 4)),
    (tolmark.multiply, lambda a, b: a * b, (1, 2, 3, 4)),
    (tolmark.divide, lambda a, b: a / b, (1, 2, 3, 4)),
    (tolmark.dot, tolmark.dot, (1, 2, 3, 4)),
    (tolmark.cross, tolmark.cross, (3, 4)),
]


@pytest.mark.parametrize("function, scalar, dims", ROW_OPERATIONS)
def test_rows_agree_with_the_scalar_operation(function, scalar, dims):
    for dim in dims:
        a = random_rows(dim, 300, dim)
        b = random_rows(dim + 10, 300, dim)
        expected = np.array([scalar_row(scalar, x, y) for x, y in zip(a, b)])
        result = function(a, b)
        assert result.shape == expected.shape
        np.testing.assert_array_equal(result, expected)


def test_rotation_rows_agree_with_rotate():
    for dim in (2, 3, 4):
        values = random_rows(dim, 100, dim)
        axes = random_rows(dim + 1, 100, dim)
        degrees = np.random.default_rng(dim).uniform(-360, 360, 100)
        expected = np.array([scalar_row(lambda v, a: tolmark.rotate(v, a, d), v, a)
                             for v, a, d in zip(values, axes, degrees)])
        np.testing.assert_array_equal(tolmark.rotate(values, axes, degrees), expected)
        np.testing.assert_array_equal(
            tolmark.roticate(values, axes[0], 30.0),
            np.array([scalar_row(lambda v, a: tolmark.roticate(v, a, 30.0), v, axes[0])
                      for v in values]))


def test_division_without_quotient_is_a_nan_row():
    a = np.array([[1.0, 2.0], [3.0, 4.0]])
    b = np.array([[0.0, 0.0], [1.0, 0.0]])
    result = tolmark.divide(a, b)
    assert np.isnan(result[0]).all()
    np.testing.assert_array_equal(result[1], [3.0, 4.0])


def test_a_single_value_is_broadcast():
    rows = random_rows(7, 50, 3)
    v = Value("1^ 2iv 0.5j^", 3)
    by_value = tolmark.multiply(v, rows)
    np.testing.assert_array_equal(by_value, tolmark.multiply(np.array(v.components), rows))
    np.testing.assert_array_equal(by_value, tolmark.multiply(np.array([v.components]), rows))
    np.testing.assert_array_equal(by_value[5], (v * Value.from_components(rows[5], 3)).components)
    assert tolmark.dot(rows, v).shape == (50,)
    single = tolmark.add(np.array(v.components), np.array(v.components))
    assert single.shape == (3,)


def test_non_finite_rows_are_nan_rows():
    a = np.array([[1.0, math.inf], [1.0, 2.0], [math.nan, 0.0]])
    result = tolmark.multiply(a, a)
    assert np.isnan(result[0]).all() and np.isnan(result[2]).all()
    np.testing.assert_array_equal(result[1], (Value("1^ 2i^", 2) * Value("1^ 2i^", 2)).components)


def test_overflowing_rows_are_nan_rows():
    a = np.array([[1e308], [2.0]])
    assert np.isnan(tolmark.multiply(a, np.array([[10.0]]))[0]).all()


def test_integer_and_strided_arrays_are_read_as_floats():
    a = np.arange(12).reshape(6, 2)
    np.testing.assert_array_equal(tolmark.add(a, a), tolmark.add(a.astype(float), a.astype(float)))
    wide = np.arange(24, dtype=float).reshape(6, 4)
    np.testing.assert_array_equal(tolmark.multiply(wide[:, ::2], wide[:, 1::2]),
                                  tolmark.multiply(wide[:, ::2].copy(), wide[:, 1::2].copy()))


@pytest.mark.parametrize("call, error", [
    (lambda: tolmark.add(np.zeros((3, 2)), np.zeros((3, 3))), ValueError),
    (lambda: tolmark.add(np.zeros((3, 2)), np.zeros((4, 2))), ValueError),
    (lambda: tolmark.add(np.zeros((3, 5)), np.zeros((3, 5))), ValueError),
    (lambda: tolmark.add(np.zeros((2, 2, 2)), np.zeros((2, 2))), ValueError),
    (lambda: tolmark.cross(np.zeros((3, 2)), np.zeros((3, 2))), tolmark.Refused),
    (lambda: tolmark.rotate(np.zeros((3, 1)), np.zeros((3, 1)), 90), tolmark.Refused),
    (lambda: tolmark.rotate(np.zeros((3, 2)), np.zeros((3, 2)), [1, 2]), ValueError),
])
def test_array_errors(call, error):
    with pytest.raises(error):
        call()


def test_empty_arrays_give_empty_answers():
    assert tolmark.multiply(np.zeros((0, 3)), np.zeros((0, 3))).shape == (0, 3)
    assert tolmark.dot(np.zeros((0, 3)), np.zeros((0, 3))).shape == (0,)


# Only real numbers are rows: anything numpy would turn into numbers with a loss or by
# reinterpreting it is refused.
@pytest.mark.parametrize("rows", [
    np.array([[1 + 2j, 0]]),
    np.array([["1", "2"]]),
    np.array([[True, False]]),
    np.array([["2026-01-01", "2026-01-02"]], dtype="datetime64[D]"),
    np.array([[1, 2]], dtype="timedelta64[s]"),
    np.array([[1.0, None]], dtype=object),
])
def test_rows_of_anything_but_real_numbers_are_refused(rows):
    for function in (tolmark.add, tolmark.multiply, tolmark.divide, tolmark.dot):
        with pytest.raises(TypeError):
            function(rows, np.array([[1.0, 2.0]]))
    with pytest.raises(TypeError):
        tolmark.rotate(np.array([[1.0, 2.0]]), np.array([[0.0, 0.0]]), rows[0])


def test_integer_and_float32_rows_are_real_numbers():
    expected = tolmark.add(np.array([[1.0, 2.0]]), np.array([[3.0, 4.0]]))
    np.testing.assert_array_equal(
        tolmark.add(np.array([[1, 2]], dtype=np.int64), np.array([[3, 4]], dtype=np.float32)),
        expected)
