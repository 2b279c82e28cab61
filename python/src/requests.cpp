// tolmark.calculate and tolmark.calculate_many: stateless requests by the API's eleven fields,
// answered as the API answers them.
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "bindings.h"
#include "refusal.h"
#include "tolmark/fields.h"
#include "tolmark/request_fields.h"

namespace tolmark::python {

namespace py = pybind11;

namespace {

std::string& slot(RequestFields& fields, Field field) {
    switch (field) {
        case Field::dimension:
            return fields.dimension;
        case Field::operation:
            return fields.operation;
        case Field::operator_terms:
            return fields.operator_text;
        case Field::operand:
            return fields.operand;
        case Field::expression:
            return fields.expression;
        case Field::power:
            return fields.power;
        case Field::axis:
            return fields.axis;
        case Field::value:
            return fields.value;
        case Field::degrees:
            return fields.degrees;
        case Field::result:
            return fields.result;
        case Field::memory:
            return fields.memory;
    }
    return fields.memory;  // every enumerator has a case
}

// Why a request is malformed: a wrong type (TypeError) or an unknown field (ValueError).
struct Malformed {
    std::string message;
    bool wrong_type = true;
};

// A request's fields, or why it is malformed.
using ReadRequest = std::variant<RequestFields, Malformed>;

ReadRequest read_request(const py::handle& request) {
    if (!py::isinstance<py::dict>(request))
        return Malformed{"a request must be a dict of field names to strings"};
    RequestFields fields;
    for (const auto& [key, value] : py::reinterpret_borrow<py::dict>(request)) {
        const std::string name = py::str(key);
        const auto info = std::find_if(field_table.begin(), field_table.end(),
                                       [&](const FieldInfo& f) { return f.name == name; });
        if (!py::isinstance<py::str>(key) || info == field_table.end())
            return Malformed{"unknown field " + py::repr(key).cast<std::string>(), false};
        if (!py::isinstance<py::str>(value))
            return Malformed{"field \"" + name + "\" must be a string"};
        slot(fields, info->field) = value.cast<std::string>();
    }
    return fields;
}

py::list refusals_list(const FieldsAnswer& answer) {
    py::list refusals;
    if (!answer.refused)
        return refusals;
    for (const std::string& message : answer.messages)
        refusals.append(refusal_dict(python_refusal(Failure::refused, message, std::nullopt)));
    return refusals;
}

py::list float_list(const std::vector<double>& values) {
    py::list list(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        PyList_SET_ITEM(list.ptr(), i, PyFloat_FromDouble(values[i]));
    return list;
}

py::dict vectors_dict(const FieldsAnswer& answer) {
    py::dict vectors;
    for (const auto& [name, components] : answer.vectors)
        vectors[py::str(name)] = float_list(components);
    if (!answer.roots.empty()) {
        py::list roots;
        for (const std::vector<double>& root : answer.roots)
            roots.append(float_list(root));
        vectors["roots"] = roots;
    }
    return vectors;
}

// The keys of an answer, made once: an answer is built for each of many requests.
struct AnswerKeys {
    py::str answer{"answer"}, result{"result"}, memory{"memory"}, refused{"refused"},
        messages{"messages"}, lines{"lines"}, refusals{"refusals"}, vectors{"vectors"};
};

const AnswerKeys& answer_keys() {
    // Made under the GIL on first use and kept to the end of the process, never released
    // after the interpreter has gone.
    static const AnswerKeys* keys = new AnswerKeys();
    return *keys;
}

// The API's answer object.
py::dict answer_dict(const FieldsAnswer& answer) {
    const AnswerKeys& key = answer_keys();
    py::dict out;
    out[key.answer] = answer_line(answer);
    out[key.result] = answer.result;
    out[key.memory] = answer.memory;
    out[key.refused] = answer.refused;
    out[key.messages] = py::cast(answer.refused ? answer.messages : answer.shown_lines);
    out[key.lines] = py::cast(answer.shown_lines);
    out[key.refusals] = refusals_list(answer);
    out[key.vectors] = vectors_dict(answer);
    return out;
}

// Pauses Python's cycle collector while answers are built: they hold no cycles, and the
// collections their many new containers would set off cost as much as the answers.
class CollectorPause {
  public:
    CollectorPause() : was_enabled_(PyGC_Disable()) {}
    ~CollectorPause() {
        if (was_enabled_)
            PyGC_Enable();
    }
    CollectorPause(const CollectorPause&) = delete;
    CollectorPause& operator=(const CollectorPause&) = delete;

  private:
    int was_enabled_;
};

py::dict error_dict(const std::string& message) {
    py::dict out;
    out["error"] = message;
    return out;
}

py::dict calculate_one(const py::handle& request) {
    ReadRequest read = read_request(request);
    if (const auto* malformed = std::get_if<Malformed>(&read)) {
        if (malformed->wrong_type)
            throw py::type_error(malformed->message);
        throw py::value_error(malformed->message);
    }
    FieldsAnswer answer;
    {
        py::gil_scoped_release unlocked;
        answer = answer_request(std::get<RequestFields>(read));
    }
    return answer_dict(answer);
}

// Answers the well-formed requests of [first, last) on `threads` threads, each taking the
// next unanswered one.
std::vector<FieldsAnswer> answer_range(const std::vector<ReadRequest>& requests, size_t first,
                                       size_t last, size_t threads) {
    std::vector<FieldsAnswer> answers(last - first);
    std::atomic<size_t> next{first};
    std::mutex failure_lock;
    std::exception_ptr failure;  // the first exception of any thread (out of memory)
    auto work = [&] {
        try {
            for (size_t i = next++; i < last; i = next++) {
                if (const auto* fields = std::get_if<RequestFields>(&requests[i]))
                    answers[i - first] = answer_request(*fields);
            }
        } catch (...) {
            next = last;
            const std::lock_guard lock(failure_lock);
            if (!failure)
                failure = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> pool;
        for (size_t t = 1; t < std::min(threads, last - first); ++t)
            pool.emplace_back(work);
        work();
    }
    if (failure)
        std::rethrow_exception(failure);
    return answers;
}

// Requests are answered a block at a time, so that the engine's answers of one block are
// turned into dicts (which needs the GIL) and freed before the next: the memory they take
// stays that of one block, however long the list.
constexpr size_t block_size = 4096;

py::list calculate_many(const py::iterable& requests, std::optional<int> threads) {
    if (threads && *threads < 1)
        throw py::value_error("threads must be at least 1");
    std::vector<ReadRequest> read;
    for (const py::handle request : requests)
        read.push_back(read_request(request));
    const size_t wanted =
        threads ? size_t(*threads) : std::max(1u, std::thread::hardware_concurrency());
    const CollectorPause pause;
    py::list out;
    for (size_t first = 0; first < read.size(); first += block_size) {
        const size_t last = std::min(read.size(), first + block_size);
        std::vector<FieldsAnswer> answers;
        {
            py::gil_scoped_release unlocked;
            answers = answer_range(read, first, last, wanted);
        }
        for (size_t i = first; i < last; ++i) {
            if (const auto* malformed = std::get_if<Malformed>(&read[i]))
                out.append(error_dict(malformed->message));
            else
                out.append(answer_dict(answers[i - first]));
        }
    }
    return out;
}

}  // namespace

void bind_requests(py::module_& module) {
    module.def("calculate", &calculate_one, py::arg("fields"), R"doc(
Answers one stateless request given as a dict of the API's field names ("dimension",
"operation", "operator", "operand", "expression", "power", "axis", "value", "degrees",
"result", "memory"; missing ones are empty) and returns the API's answer object as a dict:
"answer" (the batch edition's answer line), "result", "memory", "refused", "messages",
"lines", "refusals" (each {"code", "field", "message"}) and "vectors".
An unknown field raises ValueError, a value that is no string TypeError.
)doc");
    module.def("calculate_many", &calculate_many, py::arg("requests"),
               py::arg("threads") = py::none(), R"doc(
Answers a list of requests (as for calculate) in order, in C++ with the GIL released, spread
over `threads` threads (default: every core). A malformed request gives {"error": message}
in its place; the others are answered.
)doc");
}

}  // namespace tolmark::python
