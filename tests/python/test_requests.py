"""Stateless requests: calculate answers as the API does; calculate_many as calculate does."""
import random

import pytest

import tolmark
from test_batch_agreement import OPERATIONS, request


def test_calculate_gives_the_api_answer_object():
    answer = tolmark.calculate({"dimension": "2", "operation": "*", "operator": "1^ 3i^",
                                "operand": "1^ 3i^"})
    assert answer == {
        "answer": "Result:  8v + 6i^ Memory: ", "result": "8v + 6i^", "memory": "",
        "refused": False, "messages": [], "lines": [], "refusals": [],
        "vectors": {"operand": [1.0, 3.0], "operator": [1.0, 3.0], "result": [-8.0, 6.0]},
    }


def test_refused_requests_list_their_refusals():
    answer = tolmark.calculate({"dimension": "2", "operation": "*", "operator": "1x^"})
    assert answer["refused"] is True
    assert answer["messages"] == ["Error with Operator, Bad Opposite Value input\n",
                                  "Invalid Operand..\n "]
    assert answer["refusals"] == [
        {"code": "refused", "field": None, "message": "Error with Operator, Bad Opposite Value input"},
        {"code": "refused", "field": None, "message": "Invalid Operand.."},
    ]


def test_roots_and_memory_come_back():
    roots = tolmark.calculate({"dimension": "1", "operation": "Root", "expression": "9^",
                               "power": "2"})
    assert roots["result"] == "3^, 3v" and roots["vectors"]["roots"] == [[3.0], [-3.0]]
    memory = tolmark.calculate({"dimension": "2", "operation": "M+", "result": "2^",
                                "memory": "1i^"})
    assert memory["answer"] == "Result:  2^ Memory: 2^ + 1i^"


@pytest.mark.parametrize("fields, error", [
    ({"dimension": "2", "colour": "red"}, ValueError),
    ({"dimension": 2}, TypeError),
    (["dimension", "2"], TypeError),
])
def test_malformed_requests_raise(fields, error):
    with pytest.raises(error):
        tolmark.calculate(fields)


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
            assert set(answer) == {"error"} and answer["error"]
        else:
            assert answer == tolmark.calculate(fields)


def test_calculate_many_threads():
    requests = [{"dimension": "1", "operation": "+", "operator": f"{i}^", "operand": "1^"}
                for i in range(50)]
    expected = [f"{i + 1}^" for i in range(50)]
    for threads in (None, 1, 3, 64):
        assert [a["result"] for a in tolmark.calculate_many(requests, threads=threads)] == expected
    assert tolmark.calculate_many([]) == []
    with pytest.raises(ValueError):
        tolmark.calculate_many(requests, threads=0)
