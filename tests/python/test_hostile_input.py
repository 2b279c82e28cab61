"""Arbitrary input, generated: calculate, calculate_many, Value and evaluate answer or raise
one of Python's own errors for it, and never crash. Keys and values are of any type, among them
objects whose __str__, __hash__ or __eq__ change the dict while it is read. CTest runs this
file under PYTHONMALLOC=debug, which turns a use of freed memory into a crash."""
import math

import numpy as np
import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

import tolmark
from tolmark import Value

# Bounded so that the file runs in seconds, even under the debug allocator.
SETTINGS = settings(max_examples=200, deadline=None, database=None,
                    suppress_health_check=[HealthCheck.too_slow, HealthCheck.data_too_large])

# What a caller may be told for input that is wrong: never a crash, nor another error.
REFUSALS = (TypeError, ValueError, ZeroDivisionError, OverflowError)

FIELDS = ["dimension", "operation", "operator", "operand", "expression", "power", "axis",
          "value", "degrees", "result", "memory"]
ACTIONS = ["clear", "pop", "insert", "replace", "drop"]


class Meddler:
    """A key or value that changes the dict it is in (`target`, set once the dict is built)
    each time Python asks for its text, its hash or its equality; a few times, then it stops."""

    def __init__(self, action, text, hash_like):
        self.action, self.text, self.hash_like = action, text, hash_like
        self.target = None
        self.left = 5

    def _meddle(self):
        d = self.target
        if d is None or self.left <= 0:
            return
        self.left -= 1
        # Not itself: changing the dict asks the hashes of its keys, this one's among them.
        self.target = None
        try:
            if self.action == "clear":
                d.clear()
            elif self.action == "pop" and d:
                d.pop(next(iter(d)), None)
            elif self.action == "insert":
                d["x" * (len(d) + 1)] = "".join(["1^ "] * 5)  # made here: only d holds it
            elif self.action == "replace":
                for key in list(d):
                    d[key] = "".join(["2i^ "] * 3)
            elif self.action == "drop":
                for key in [k for k in d if k is self]:
                    d.pop(key, None)
        finally:
            self.target = d

    def __str__(self):
        self._meddle()
        return self.text

    __repr__ = __str__

    def __hash__(self):
        self._meddle()
        return hash(self.hash_like)  # the hash of a field name: a lookup of it asks __eq__

    def __eq__(self, other):
        self._meddle()
        return self.text == other


class MeddlingStr(str):
    """A str whose hash and equality change the dict it is in."""
    target = None

    def __hash__(self):
        target, self.target = self.target, None
        if target is not None:
            target.clear()
        return str.__hash__(self)

    def __eq__(self, other):
        target, self.target = self.target, None
        if target:
            target.pop(next(iter(target)), None)
        return str.__eq__(self, other)


def meddlers():
    return st.builds(Meddler, st.sampled_from(ACTIONS),
                     st.one_of(st.sampled_from(FIELDS), st.text(max_size=70)),
                     st.sampled_from(FIELDS))


any_text = st.text(st.characters(blacklist_categories=()), max_size=80)
value_text = st.text(alphabet="0123456789.e-+^vijk ", max_size=40)
scalars = st.one_of(
    st.none(), st.booleans(), st.integers(), st.floats(), st.floats(allow_nan=False),
    any_text, value_text, st.binary(max_size=20), st.complex_numbers(max_magnitude=1e6),
    st.sampled_from([math.inf, -math.inf, math.nan, 10**400, -(10**30), 2**63, "字" * 30,
                     "dim\ud800", "1^\r2^", "\xff", "5^", "3", "*", "+", "1.5"]),
)
anything = st.recursive(
    st.one_of(scalars, meddlers(), st.builds(MeddlingStr, st.sampled_from(FIELDS))),
    lambda inner: st.one_of(st.lists(inner, max_size=3), st.tuples(inner),
                            st.dictionaries(st.sampled_from(FIELDS), inner, max_size=3)),
    max_leaves=6,
)
keys = st.one_of(st.sampled_from(FIELDS), any_text, st.integers(), st.none(), st.floats(),
                 st.tuples(st.integers()), meddlers(), st.builds(MeddlingStr, st.sampled_from(FIELDS)))


@st.composite
def requests(draw):
    """A dict of any keys and values; the meddlers in it are armed once it is built."""
    d = draw(st.dictionaries(keys, anything, max_size=6))
    arm(d, d)
    return d


def arm(item, target, depth=0):
    """Points every meddler in `item` (keys, values, nested) at the dict `target`."""
    if depth > 8:
        return
    if isinstance(item, (Meddler, MeddlingStr)):
        item.target = target
    if isinstance(item, dict):
        for key, value in list(item.items()):
            arm(key, target, depth + 1)
            arm(value, target, depth + 1)
    elif isinstance(item, (list, tuple)):
        for part in item:
            arm(part, target, depth + 1)


def answers(call):
    try:
        return call()
    except REFUSALS:
        return None


@SETTINGS
@given(requests())
def test_calculate_answers_any_dict_or_refuses_it(request):
    answer = answers(lambda: tolmark.calculate(request))
    assert answer is None or isinstance(answer, dict)


@SETTINGS
@given(st.one_of(st.lists(st.one_of(requests(), anything), max_size=5), anything),
       st.one_of(st.none(), st.integers(-3, 8), st.sampled_from([0, 2**31, 2**64]),
                 st.floats(), any_text))
def test_calculate_many_answers_every_request_or_refuses_the_call(batch, threads):
    answer = answers(lambda: tolmark.calculate_many(batch, threads=threads))
    if answer is not None:
        assert isinstance(answer, list) and all(isinstance(a, dict) for a in answer)
        assert len(answer) == len(batch)


@SETTINGS
@given(st.one_of(value_text, anything), st.one_of(st.integers(-2, 6), anything))
def test_value_is_made_from_anything_or_refuses_it(made_from, dim):
    value = answers(lambda: Value(made_from, dim))
    assert value is None or isinstance(value, Value)


VALUES = [Value("1^ 2i^", 2), Value("0^", 3), Value("3i^ 8iv 1jv", 3), Value("1^ 1kv", 4),
          Value("1e300^", 1)]
OPERATIONS = [
    lambda v, x: v + x, lambda v, x: x + v, lambda v, x: v - x, lambda v, x: x - v,
    lambda v, x: v * x, lambda v, x: x * v, lambda v, x: v / x, lambda v, x: x / v,
    lambda v, x: v ** x, lambda v, x: v == x, lambda v, x: format(v, x),
    lambda v, x: v.to_text(x), lambda v, x: v.roots(x), lambda v, x: v.root(x),
    lambda v, x: tolmark.dot(v, x), lambda v, x: tolmark.cross(v, x),
    lambda v, x: tolmark.rotate(v, x, 90), lambda v, x: tolmark.multiply(v, x),
    lambda v, x: tolmark.from_array(x), lambda v, x: tolmark.to_array([v, x]),
    lambda v, x: (abs(v), hash(v), bool(v), v._repr_svg_(), pow(v, x, x)),
    lambda v, x: np.asarray(v, dtype=x),
]


@SETTINGS
@given(st.sampled_from(VALUES), st.sampled_from(range(len(OPERATIONS))),
       st.one_of(anything, st.sampled_from(VALUES), st.integers(-3, 12)))
def test_value_operations_take_anything_or_refuse_it(value, operation, other):
    answers(lambda: OPERATIONS[operation](value, other))


expression_text = st.text(alphabet="0123456789.e^vijk+-*/()=,;#\n\r\t xyansrootdcsr$字",
                          max_size=120)


@SETTINGS
@given(st.one_of(expression_text, anything), st.one_of(st.integers(-1, 6), anything),
       st.one_of(st.integers(-1, 17), anything))
def test_evaluate_answers_any_text_or_refuses_it(text, dim, digits):
    results = answers(lambda: tolmark.evaluate(text, dim, digits))
    if results is not None:
        assert all(isinstance(r, Value) for r in results)


def test_a_key_whose_str_clears_the_dict_frees_nothing_in_use():
    """A key that is no str, whose text empties the dict: the value read must still be
    alive. Values made at run time, so that only the dict holds them."""
    d = {}

    class Key:
        def __str__(self):
            d.clear()
            return "operand"

    for _ in range(100):
        d.clear()
        d[Key()] = "".join(["1^ "] * 5)
        answers(lambda: tolmark.calculate(d))
