"""Stateless requests: calculate answers as the API does; calculate_many as calculate does."""
import json
import os
import random
import subprocess
import sys

import pytest

import tolmark
from test_batch_agreement import OPERATIONS, request


def test_calculate_gives_the_api_answer_object():
    answer = tolmark.calculate({"dimension": "2", "operation": "*", "operator": "1^ 3i^",
                                "operand": "1^ 3i^"})
    assert answer == {
        "answer": "Result:  8v + 6i^ Memory: ", "result": "8v + 6i^", "memory": "",
        "refused": False, "out_of_range": False, "messages": [], "lines": [], "refusals": [],
        "vectors": {"operand": [1.0, 3.0], "operator": [1.0, 3.0], "result": [-8.0, 6.0]},
    }
    counter = tolmark.calculate({"dimension": "2", "operation": "*", "operator": "3",
                                 "operand": "1^ 2i^"})
    assert counter["counter"] == 3.0 and counter["result"] == "3^ + 6i^"
    huge = tolmark.calculate({"dimension": "1", "operation": "*", "operator": "1e300^",
                              "operand": "1e300^"})
    assert huge["out_of_range"] is True and huge["result"] == "Result out of range"


def test_refused_requests_list_their_refusals_by_code():
    answer = tolmark.calculate({"dimension": "2", "operation": "*", "operator": "1x^"})
    assert answer["refused"] is True
    assert answer["messages"] == ["Error with Operator, Bad Opposite Value input",
                                  "Invalid Operand.."]
    assert answer["refusals"] == [
        {"code": "stray_character", "field": "operator",
         "message": "Error with Operator, Bad Opposite Value input"},
        {"code": "missing_operand", "field": "operand", "message": "Invalid Operand.."},
    ]


@pytest.mark.parametrize("line", ["1x^", "7", "1k^", "3ij^", "1e400^", "1^^", "+ ,"])
def test_a_value_is_refused_as_the_api_refuses_that_operand(line):
    with pytest.raises(tolmark.Refused) as raised:
        tolmark.Value(line, 2)
    answer = tolmark.calculate({"dimension": "2", "operation": "+", "operator": "1^",
                                "operand": line})
    refusal = raised.value
    assert answer["refusals"] == [
        {"code": refusal.code, "field": refusal.field, "message": refusal.message}]


def test_roots_and_memory_come_back():
    roots = tolmark.calculate({"dimension": "1", "operation": "Root", "expression": "9^",
                               "power": "2"})
    assert roots["result"] == "3^, 3v" and roots["vectors"]["roots"] == [[3.0], [-3.0]]
    memory = tolmark.calculate({"dimension": "2", "operation": "M+", "result": "2^",
                                "memory": "1i^"})
    assert memory["answer"] == "Result:  2^ Memory: 2^ + 1i^"


# Malformed requests, each with the API's reason for refusing the same body.
MALFORMED = [
    ({"dimension": "2", "colour": "red"}, ValueError, 'unknown field "colour"'),
    ({"dimension": [2]}, ValueError, 'field "dimension" must be a string'),
    ({"dimension": True}, ValueError, 'field "dimension" must be a string'),
    ({"operand": 2}, ValueError, 'field "operand" must be a string'),
    ({"dimension": ["2"]}, ValueError, 'field "dimension" must be a string'),
    ({"operand": "1^\n2^"}, ValueError, 'field "operand" must be a single line'),
    ({"operand": "1^ " * 2001}, ValueError, 'field "operand" has more than 2000 terms'),
    ({"x" * 100: ""}, ValueError, 'unknown field "' + "x" * 64 + '..."'),
    ({1: "2"}, ValueError, 'unknown field "1"'),
    (["dimension", "2"], TypeError, "the body must be a JSON object of request fields"),
    ("not a request", TypeError, "the body must be a JSON object of request fields"),
]


@pytest.mark.parametrize("fields, error, reason", MALFORMED)
def test_malformed_requests_raise_with_the_api_reason(fields, error, reason):
    with pytest.raises(error) as raised:
        tolmark.calculate(fields)
    assert str(raised.value) == reason
    assert tolmark.calculate_many([fields]) == [{"error": reason}]


class _NamedLikeText:
    """A key that is no str, named in errors by its str()."""

    def __init__(self, text):
        self.text = text

    def __str__(self):
        return self.text


# Names no error may cut inside a character nor turn into bytes that are no text: each
# request gets its own error, and the others in the batch are answered.
UNREADABLE_NAMES = [
    ("字" * 30, "字" * 21 + "..."),               # 21 characters of 3 bytes in 64
    ("a" + "😀" * 20, "a" + "😀" * 15 + "..."),
    ("dim\ud800", "dim\ufffd\ufffd\ufffd"),                # a lone surrogate
    ("\udcff" * 40, "\ufffd" * 64 + "..."),  # 3 bytes, each none
    (_NamedLikeText("k\udfff"), "k\ufffd\ufffd\ufffd"),
]


@pytest.mark.parametrize("name, shown", UNREADABLE_NAMES)
def test_an_unknown_name_is_shown_as_text_and_fails_its_request_alone(name, shown):
    reason = 'unknown field "%s"' % shown
    ok = {"dimension": "1", "operation": "+", "operator": "1^", "operand": "2^"}
    answers = tolmark.calculate_many([ok, {name: "1"}, ok])
    assert answers[1] == {"error": reason}
    assert answers[0] == answers[2] == tolmark.calculate(ok)
    with pytest.raises(ValueError) as raised:
        tolmark.calculate({"dimension": "1", name: "1"})
    assert str(raised.value) == reason


# A key whose str() empties the dict while its value is read: run where freed memory is
# poisoned, so that a value read after it was freed fails loudly rather than by chance.
_KEY_EMPTIES_THE_DICT = r"""
import sys
import tolmark

request = {}

class Key:
    def __str__(self):
        request.clear()
        return "operand"

for attempt in range(200):
    request.clear()
    request.update({"dimension": "1", "operation": "+", "operator": "1^"})
    request[Key()] = " ".join(["2^"] * (attempt % 7 + 1))  # made now: only the dict holds it
    expected = "%d^" % (2 * (attempt % 7 + 1) + 1)
    if attempt % 2:
        one = tolmark.calculate(request)
    else:
        one = tolmark.calculate_many([request])[0]
    assert one["result"] == expected, (attempt, one)
print("ok")
"""


def test_a_key_that_empties_its_dict_does_not_free_the_value_being_read():
    env = dict(os.environ, PYTHONMALLOC="debug")
    run = subprocess.run([sys.executable, "-c", _KEY_EMPTIES_THE_DICT], env=env,
                         capture_output=True, text=True, timeout=120)
    assert (run.returncode, run.stdout.strip()) == (0, "ok"), run.stderr[-2000:]


def test_text_that_is_no_utf8_is_refused_not_raised():
    answer = tolmark.calculate({"dimension": "1", "operation": "+", "operator": "\ud800",
                                "operand": "1^"})
    assert answer["refusals"][0]["code"] == "stray_character"


def test_the_dimension_may_be_a_number_as_in_jsonl():
    fields = {"operation": "+", "operator": "1^ 2i^", "operand": "3iv"}
    assert tolmark.calculate({"dimension": 2, **fields}) == \
        tolmark.calculate({"dimension": "2", **fields})
    # Read as the number's own text, so that what is no dimension line is refused as such.
    for number in (2.0, 7, -1, 10**30):
        answer = tolmark.calculate({"dimension": number, **fields})
        assert answer["refusals"][0]["code"] == "invalid_dimension", number
    assert tolmark.calculate_many([{"dimension": 1, "operation": "+", "operator": "1^",
                                    "operand": "1^"}])[0]["result"] == "2^"


def test_calculate_many_equals_calculate_request_by_request():
    rng = random.Random("many")
    requests = [request(rng, rng.choice(OPERATIONS)) for _ in range(400)]
    requests[17] = {"dimension": "2", "bogus": ""}
    requests[42] = {"dimension": ["2"]}
    requests[99] = "not a request"
    answers = tolmark.calculate_many(requests, threads=4)
    assert len(answers) == len(requests)
    for i, (fields, answer) in enumerate(zip(requests, answers)):
        if i in (17, 42, 99):
            with pytest.raises((ValueError, TypeError)) as raised:
                tolmark.calculate(fields)
            assert answer == {"error": str(raised.value)}
        else:
            assert answer == tolmark.calculate(fields)


def test_calculate_is_the_web_api_answer(web_api):
    """The dicts are the bodies POST /api/v1/calculate answers with, refused requests and
    malformed ones (400) included."""
    rng = random.Random("api")
    requests = [request(rng, rng.choice(OPERATIONS)) for _ in range(150)]
    requests += [{"dimension": "2", "operation": "*", "operator": "3", "operand": "1^ 2i^"},
                 {"dimension": "1", "operation": "*", "operator": "1e300^", "operand": "1e300^"},
                 {"dimension": "2", "operation": "Cross", "operator": "1x^"}]
    requests += [fields for fields, _, _ in MALFORMED]
    answers = tolmark.calculate_many(requests, threads=2)
    for fields, answer in zip(requests, answers):
        status, body = web_api(json.dumps(fields))
        if "error" in answer:
            assert (status, body) == (400, answer), fields
        else:
            assert (status, body) == (200, answer), fields
            assert list(body) == list(answer), "the keys in the API's order"


def test_calculate_many_threads():
    requests = [{"dimension": "1", "operation": "+", "operator": f"{i}^", "operand": "1^"}
                for i in range(50)]
    expected = [f"{i + 1}^" for i in range(50)]
    for threads in (None, 1, 3, 64):
        assert [a["result"] for a in tolmark.calculate_many(requests, threads=threads)] == expected
    assert tolmark.calculate_many([]) == []
    with pytest.raises(ValueError):
        tolmark.calculate_many(requests, threads=0)
