"""Values, their operators and operations, and the errors, case by case."""
import math
import pickle

import pytest

import tolmark
from tolmark import Value

# (dimension, left, operator, right, the calculator's result)
OPERATOR_CASES = [
    (1, "2^", "+", "3v", "1v"),
    (1, "2^", "-", "3v", "5^"),
    (1, "2v", "*", "3v", "6^"),
    (1, "6^", "/", "2^", "3^"),
    (2, "1^ 3i^", "+", "2iv", "1^ + 1i^"),
    (2, "1^ 3i^", "-", "1^ 3i^", "0"),
    (2, "1^ 3i^", "*", "1^ 3i^", "8v + 6i^"),
    (2, "1i^", "*", "1i^", "1v"),
    (2, "8v 6i^", "/", "1^ 3i^", "1^ + 3i^"),
    (2, "1^", "/", "3^", "0.33333^"),
    (3, "2^ 3i^ 4j^", "*", "1j^", "3^ + 2iv + 4j^"),
    (3, "1i^", "*", "1i^", "1i^"),
    (3, "1i^ 2j^", "+", "1j^ 1^", "1^ + 1i^ + 3j^"),
    (4, "2^", "*", "3k^", "6iv"),
    (4, "1v", "*", "1k^", "1j^"),
    (4, "1kv", "*", "1j^", "1^"),
    (4, "1^ 3iv 4j^", "/", "1^ 3j^ 4k^", "0.75^ + 0.25i^ + 0.25j^ + 0.25kv"),
    (2, "1^", "/", "1^ 1iv", "0.5^ + 0.5i^"),
    (3, "1^", "/", "1i^ 1j^", "0.5^ + 0.5iv + 0.5j^"),
]


def apply(operator, a, b):
    return {"+": lambda: a + b, "-": lambda: a - b, "*": lambda: a * b, "/": lambda: a / b}[operator]()


@pytest.mark.parametrize("dim, left, operator, right, expected", OPERATOR_CASES)
def test_operator_gives_the_calculators_result(dim, left, operator, right, expected):
    result = apply(operator, Value(left, dim), Value(right, dim))
    assert str(result) == expected
    assert result.dim == dim


@pytest.mark.parametrize("dim, text, negated", [
    (1, "2^", "2v"), (2, "1^ 3iv", "1v + 3i^"), (3, "1.5j^", "1.5jv"), (4, "1^ 2kv", "1v + 2k^"),
])
def test_unary_minus_is_the_opposite(dim, text, negated):
    assert str(-Value(text, dim)) == negated
    assert -(-Value(text, dim)) == Value(text, dim)


@pytest.mark.parametrize("expression, expected", [
    (lambda v: v * 3, "3^ + 6iv"),
    (lambda v: 3 * v, "3^ + 6iv"),
    (lambda v: v * 0.5, "0.5^ + 1iv"),
    (lambda v: v * -2, "2v + 4i^"),
    (lambda v: v / 4, "0.25^ + 0.5iv"),
    (lambda v: v / -4, "0.25v + 0.5i^"),
])
def test_python_numbers_are_counters(expression, expected):
    assert str(expression(Value("1^ 2iv", 2))) == expected


# (dimension, expression, power, every root shown)
ROOT_CASES = [
    (1, "9^", 2, ["3^", "3v"]),
    (1, "8v", 3, ["2v"]),
    (2, "4v", 2, ["2i^", "2iv"]),
    (3, "4^ 9i^", 2, ["2^ + 3i^"]),
    (4, "4v", 2, ["2v"]),
    (4, "8kv", 3, ["2kv"]),
    (4, "16^", 4, ["2^"]),
]


@pytest.mark.parametrize("dim, text, power, expected", ROOT_CASES)
def test_roots_are_the_roots_shown(dim, text, power, expected):
    value = Value(text, dim)
    roots = value.roots(power)
    assert [str(r) for r in roots] == expected
    assert value.root(power) == roots[0]


@pytest.mark.parametrize("dim, a, b, expected", [
    (1, "2^", "3v", -6.0),
    (2, "1^ 2i^", "3^ 4iv", -5.0),
    (3, "1^ 2i^ 3j^", "4^ 5i^ 6j^", 32.0),
    (4, "2kv 3^", "0.5k^ 1v", -4.0),
    (4, "k^", "2.5k^ 1j^", 2.5),
])
def test_dot_is_the_number_shown(dim, a, b, expected):
    assert tolmark.dot(Value(a, dim), Value(b, dim)) == expected


@pytest.mark.parametrize("dim, a, b, expected", [
    (3, "1^", "1i^", "1j^"),
    (3, "1i^", "1^", "1jv"),
    (4, "1i^", "1j^", "1v"),
    (4, "1iv", "1j^", "1kv"),
])
def test_cross_product(dim, a, b, expected):
    assert str(tolmark.cross(Value(a, dim), Value(b, dim))) == expected


@pytest.mark.parametrize("turn, dim, v, axis, degrees, expected", [
    (tolmark.rotate, 2, "1^", "0^", 90, "1i^"),
    (tolmark.rotate, 3, "1^", "j^", 90, "1i^"),
    (tolmark.rotate, 3, "1^", "j^", -90, "1iv"),
    (tolmark.rotate, 3, "1^", "1^ 1i^ 1j^", 120, "1i^"),
    (tolmark.rotate, 3, "3j^", "j^", 22.5, "3j^"),
    (tolmark.rotate, 3, "1^ 2j^", "j^", 180, "1v + 2j^"),
    (tolmark.roticate, 2, "1^", "3^ 4i^", 90, None),
])
def test_rotations(turn, dim, v, axis, degrees, expected):
    result = turn(Value(v, dim), Value(axis, dim), degrees)
    if expected is not None:
        assert str(result) == expected
    assert result.dim == dim


def test_reading_and_rendering():
    v = Value("1^ + 3i^", dim=2)
    assert str(v) == "1^ + 3i^"
    assert repr(v) == "Value('1^ 3i^', dim=2)"
    assert v.components == (1.0, 3.0)
    assert Value("2.5J^ 1V", 3).components == (-1.0, 0.0, 2.5)
    assert Value("0", 1).components == (0.0,)
    assert str(Value("0.000001^", 1)) == "0"


def test_values_from_components_are_values():
    v = Value.from_components([1.0, -3.0], dim=2)
    assert str(v) == "1^ + 3iv"
    assert v == Value("1^ 3iv", 2)
    assert Value.from_components((0, 0, 0), 3).components == (0.0, 0.0, 0.0)


def test_values_are_immutable_hashable_and_compared_exactly():
    a = Value("1^ 2i^", 2)
    assert a == Value.from_components([1, 2], 2)
    assert a != Value("1^ 2.0000001i^", 2)
    assert a != Value("1^ 2i^", 3)
    assert len({a, Value("2i^ 1^", 2), -a}) == 2
    assert (a == "1^ + 2i^") is False
    with pytest.raises(AttributeError):
        a.dim = 3
    with pytest.raises(AttributeError):
        a.components = (0.0, 0.0)
    assert pickle.loads(pickle.dumps(a)) == a


def test_help_reads_well():
    assert "Zarn Number" in tolmark.Value.__doc__
    assert tolmark.calculate.__doc__ and tolmark.multiply.__doc__ and tolmark.evaluate.__doc__
    assert tolmark.__version__


# Each call that the calculator refuses, with the exception, its code and its field. A value
# line is read as an Operand.
REFUSALS = [
    (lambda: Value("1x^", 2), tolmark.Refused, "stray_character", "operand"),
    (lambda: Value("", 2), tolmark.Refused, "missing_value", "operand"),
    (lambda: Value("7", 2), tolmark.Refused, "number_without_sign", "operand"),
    (lambda: Value("1k^", 3), tolmark.Refused, "letter_beyond_dimension", "operand"),
    (lambda: Value("3ij^", 3), tolmark.Refused, "unknown_opposite_value", "operand"),
    (lambda: Value("1e400^", 1), tolmark.Refused, "too_large", "operand"),
    (lambda: Value("4v", 1).roots(2), tolmark.Refused, "even_root_of_negative", "power"),
    (lambda: Value("4^", 1).roots(1), tolmark.Refused, "power_out_of_range", "power"),
    (lambda: Value("8^", 3).roots(4), tolmark.Refused, "power_beyond_cube", "power"),
    (lambda: Value("16^ 2i^", 4).roots(2), tolmark.Refused, "root_of_several_terms", "expression"),
    (lambda: tolmark.cross(Value("1^", 2), Value("1i^", 2)), tolmark.Refused, "cross_needs_r3", "operation"),
    (lambda: tolmark.rotate(Value("1^", 1), Value("1^", 1), 90), tolmark.Refused, "rotation_needs_r2", "operation"),
    (lambda: tolmark.rotate(Value("1^", 3), Value("0^", 3), 90), tolmark.Refused, "zero_axis", "axis"),
    (lambda: tolmark.roticate(Value("1^", 4), Value("0^", 4), 90), tolmark.Refused, "zero_axis", "axis"),
    (lambda: Value("1^", 2) / Value("0^", 2), tolmark.DivisionByZero, "divide_by_zero", "operator"),
    (lambda: Value("1^", 2) / 0, tolmark.DivisionByZero, "divide_by_zero", "operator"),
    (lambda: Value("1^", 4) / Value("1j^ 1k^", 4), tolmark.DivisionByZero, "no_quotient", "operator"),
    # Every magnitude of "0i^" is 0: it is the value 0.
    (lambda: Value("1^", 3) / Value("0i^", 3), tolmark.DivisionByZero, "divide_by_zero", "operator"),
]


@pytest.mark.parametrize("call, error, code, field", REFUSALS)
def test_refusals_carry_code_field_and_message(call, error, code, field):
    with pytest.raises(error) as raised:
        call()
    refusal = raised.value
    assert isinstance(refusal, ValueError)
    assert (refusal.code, refusal.field) == (code, field)
    assert refusal.message and str(refusal) == refusal.message
    assert not refusal.message.endswith(("\n", " "))
    assert pickle.loads(pickle.dumps(refusal)).message == refusal.message


def test_division_without_quotient_is_also_zero_division():
    with pytest.raises(ZeroDivisionError) as raised:
        Value("1^", 2) / Value("0^", 2)
    assert raised.value.message == "Error with Operator, Cannot divide by 0"
    assert str(raised.value) == raised.value.message
    with pytest.raises(ZeroDivisionError) as raised:
        Value("1^", 4) / Value("1j^ 1k^", 4)
    assert raised.value.message == ("No solution found for these equations [' +1.0*w +1.0*y -1.0', "
                                    "' -1.0*x -1.0*z -0', ' +1.0*z +1.0*x -0', ' +1.0*y +1.0*w -0']")


@pytest.mark.parametrize("call, error", [
    (lambda: Value("1^", 2) + Value("1^", 3), ValueError),
    (lambda: Value("1^", 2) * Value("1^", 1), ValueError),
    (lambda: tolmark.dot(Value("1^", 2), Value("1^", 3)), ValueError),
    (lambda: Value("1^", 5), ValueError),
    (lambda: Value("1^", 0), ValueError),
    (lambda: Value.from_components([1.0], 2), ValueError),
    (lambda: Value.from_components([math.nan, 1.0], 2), ValueError),
    (lambda: Value("1^", 2) * math.inf, ValueError),
    (lambda: Value("1^", 2) * "2", TypeError),
    (lambda: "2" / Value("1^", 2), TypeError),
    (lambda: Value("1^", 2) + None, TypeError),
    (lambda: Value("1e308^", 1) * Value("10^", 1), OverflowError),
    (lambda: Value("1e308^ 1e308^", 1), OverflowError),
    (lambda: tolmark.evaluate("1^", dim=5), ValueError),
])
def test_python_errors(call, error):
    with pytest.raises(error):
        call()


def test_no_input_crashes_the_interpreter():
    for text in ["\x00", "\r\r", "^" * 10000, "1e999999^", "-1^", "nan^", "1^" + "+" * 5000,
                 "é^", "1e-400^", "((1^))", "1^,2i^"]:
        for dim in (1, 2, 3, 4):
            try:
                str(Value(text, dim))
            except (tolmark.Refused, OverflowError):
                pass


def test_evaluate_gives_the_values_of_the_expression_language():
    values = tolmark.evaluate("x = 2^ 3i^  # two terms\nx + 1^; -x; 3 * x", dim=2)
    assert [str(v) for v in values] == [str(Value("3^ 3i^", 2)), str(-Value("2^ 3i^", 2)),
                                        str(Value("2^ 3i^", 2) * 3)]
    assert all(v.dim == 2 for v in values)
    # One statement of one operation gives the operation's own value.
    assert tolmark.evaluate("3^ 2i^ * 2iv", dim=2) == [Value("3^ 2i^", 2) * Value("2iv", 2)]


@pytest.mark.parametrize("text, error, code, field", [
    ("1^ / 0^", tolmark.DivisionByZero, "divide_by_zero", "operator"),
    ("1^ + y", tolmark.Refused, "unknown_name", "expression"),
    ("(1^", tolmark.Refused, "missing_close_parenthesis", "expression"),
])
def test_evaluate_raises_at_the_first_failed_statement(text, error, code, field):
    with pytest.raises(error) as raised:
        tolmark.evaluate("1^; " + text, dim=2)
    assert (raised.value.code, raised.value.field) == (code, field)
    assert raised.value.message.startswith("line 1, column ")
