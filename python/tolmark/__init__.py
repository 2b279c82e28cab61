"""Zarn Numbers computed by the Tolmark engine.

Values with operators at full float64 precision, the calculator's operations on them,
element-wise operations on numpy arrays of shape (N, dim), the expression language, and the
calculator's stateless requests answered in process::

    >>> import tolmark
    >>> a = tolmark.Value("1^ 3i^", dim=2)
    >>> str(a * a)
    '8v + 6i^'
    >>> tolmark.Value("1^", dim=1) / 3 * 3
    Value('1^', dim=1)

Values behave as numbers do (abs, **, bool, numpy.asarray; to_array and from_array for many),
and plot draws them with matplotlib. Values, the numpy functions and evaluate compute in
float64 and round only when they write text; calculate and calculate_many answer as the calculator does, rounded as it shows.
"""

import numpy as _np

from ._errors import DivisionByZero, Refused
from ._pictures import plot, value_svg as _value_svg
from ._tolmark import Value, __version__, calculate, calculate_many
from . import _tolmark

Value.__module__ = "tolmark"


def _from_magnitudes(magnitudes):
    return Value.from_magnitudes(magnitudes)


# Pickled by its 2n magnitudes, which make the very same value (every protocol: an extension
# type cannot be rebuilt from a state below protocol 2).
Value.__reduce__ = lambda self: (_from_magnitudes, (self.magnitudes,))


def _value_array(self, dtype=None, copy=None):
    """numpy.asarray(v): the components as float64 (or as `dtype`), a new array each time."""
    array = _np.array(self.components, dtype=float)
    return array if dtype is None else array.astype(dtype, copy=False)


Value.__array__ = _value_array
Value._repr_svg_ = _value_svg

__all__ = [
    "Value", "Refused", "DivisionByZero", "calculate", "calculate_many", "evaluate",
    "dot", "cross", "rotate", "roticate", "add", "subtract", "multiply", "divide",
    "to_array", "from_array", "plot", "__version__",
]


def _real(x, name="an array"):
    """x as a float array; only real numbers are taken (integers and floats, not bool):
    complex parts, strings and dates would otherwise be turned into numbers silently."""
    array = _np.asarray(x)
    if array.dtype.kind not in "iuf":
        raise TypeError(f"{name} must hold real numbers, not {array.dtype}")
    return array.astype(float, copy=False)


def _rows(x):
    """A Value as its row of components; anything else as a float array."""
    if isinstance(x, Value):
        return _np.asarray(x.components, dtype=float)
    return _real(x)


def to_array(values):
    """The components of values of one dimension as a float64 array of shape (N, dim), the
    rows the numpy functions take. No values give shape (0, 0)."""
    values = list(values)
    for value in values:
        if not isinstance(value, Value):
            raise TypeError(f"to_array takes tolmark.Value objects, not {type(value).__name__}")
    dims = {value.dim for value in values}
    if len(dims) > 1:
        raise ValueError("values of different dimensions: R"
                         + " and R".join(str(d) for d in sorted(dims)))
    if not values:
        return _np.empty((0, 0))
    return _np.array([value.components for value in values], dtype=float)


def from_array(a):
    """A list of Values, one per row of an array of shape (N, dim) of real numbers: each the
    summed value of the row's components. A number that is not finite raises ValueError."""
    array = _real(a)
    if array.ndim != 2:
        raise ValueError(f"from_array takes an array of shape (N, dim), not {array.shape}")
    if array.shape[0] and not 1 <= array.shape[1] <= 4:
        raise ValueError(f"rows must have 1 to 4 components, not {array.shape[1]}")
    return [Value.from_components(row, len(row)) for row in array.tolist()]


def add(a, b):
    """a + b row by row for float arrays of shape (N, dim), each row a summed value; a single
    value is broadcast. Full float64; a row with no answer is NaN."""
    return _tolmark._add_arrays(_rows(a), _rows(b))


def subtract(a, b):
    """a - b row by row, as Value's "-" does."""
    return _tolmark._subtract_arrays(_rows(a), _rows(b))


def multiply(a, b):
    """a * b row by row (the "*" operation, a the Operator on the left)."""
    return _tolmark._multiply_arrays(_rows(a), _rows(b))


def divide(a, b):
    """a / b row by row (the "/" operation: a divided by b, solved in double); rows with no
    quotient are NaN."""
    return _tolmark._divide_arrays(_rows(a), _rows(b))


def dot(a, b):
    """The dot product: a float for two Values, shape (N,) for arrays."""
    if isinstance(a, Value) and isinstance(b, Value):
        return _tolmark._dot_values(a, b)
    return _tolmark._dot_arrays(_rows(a), _rows(b))


def cross(a, b):
    """The cross product (R3, R4): a Value for two Values, shape (N, dim) for arrays."""
    if isinstance(a, Value) and isinstance(b, Value):
        return _tolmark._cross_values(a, b)
    return _tolmark._cross_arrays(_rows(a), _rows(b))


def _turn(v, axis, degrees, roticate):
    if isinstance(v, Value) and isinstance(axis, Value) and _np.ndim(degrees) == 0:
        return _tolmark._rotate_values(v, axis, float(degrees), roticate)
    return _tolmark._rotate_arrays(_rows(v), _rows(axis), _real(degrees, "degrees"), roticate)


def rotate(v, axis, degrees):
    """Turns v about the axis (R3, R4) or the point (R2) through degrees, counter-clockwise
    ("Rotation"). A Value for Values; for arrays, rows of shape (N, dim) with degrees one
    number or one per row, rows with no answer NaN."""
    return _turn(v, axis, degrees, False)


def roticate(v, axis, degrees):
    """As rotate, the result scaled by the axis magnitude (or the point's distance from the
    origin in R2): the "Rotication" operation."""
    return _turn(v, axis, degrees, True)


def evaluate(text, dim=3, digits=5):
    """Evaluates statements of the expression language (values, + - * /, parentheses, root,
    roots, dot, cross, rotate, roticate, ans, variables; ";" or line breaks between
    statements, "#" comments) and returns one Value per result, in order, exact: assignments
    give none, roots(x, n) gives every root. `digits` (1 to 15) sets the decimals of the
    statements' own text, not of the Values.

    The first statement that fails raises tolmark.Refused (DivisionByZero for a division
    without a quotient, OverflowError for a result too large to hold); its message starts with
    the line and column, which a Refused also carries as .line and .column. The text is
    evaluated without the GIL, and Ctrl-C stops it with KeyboardInterrupt.

    >>> evaluate("x = 2^ 3i^; x + 1^; x * 2", dim=2)
    [Value('3^ 3i^', dim=2), Value('4^ 6i^', dim=2)]
    """
    return _tolmark.evaluate(text, dim, digits)
