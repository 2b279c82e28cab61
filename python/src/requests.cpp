// tolmark.calculate and tolmark.calculate_many: stateless requests by the API's eleven fields,
// checked and answered by the web API's own functions (without HTTP), their JSON made Python's.
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bindings.h"
#include "tolmark/request_fields.h"
#include "web/web_api.h"

namespace tolmark::python {

namespace py = pybind11;

namespace {

using Json = nlohmann::ordered_json;

// A str as UTF-8; lone surrogates pass as their own bytes, which the calculator then refuses
// as it refuses any character outside its notation.
std::string utf8_of(const py::handle& text) {
    Py_ssize_t size = 0;
    if (const char* data = PyUnicode_AsUTF8AndSize(text.ptr(), &size))
        return std::string(data, size);
    PyErr_Clear();
    const auto encoded = py::reinterpret_steal<py::bytes>(
        PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogatepass"));
    if (!encoded)
        throw py::error_already_set();
    return std::string(encoded);
}

// A request as the API would receive it: a dict becomes an object of its items in order, and
// a value that is no str becomes null, which the API's checks refuse as no string (a non-str
// key is named by its str()). Anything but a dict becomes null, which they refuse as no object.
Json request_json(const py::handle& request) {
    if (!py::isinstance<py::dict>(request))
        return nullptr;
    Json object = Json::object();
    for (const auto& [key, value] : py::reinterpret_borrow<py::dict>(request)) {
        const std::string name =
            py::isinstance<py::str>(key) ? utf8_of(key) : std::string(py::str(key));
        object[name] = py::isinstance<py::str>(value) ? Json(utf8_of(value)) : Json(nullptr);
    }
    return object;
}

// A request's fields, or the API's reason for refusing it.
ParsedBody read_request(const py::handle& request) {
    return parse_request_object(request_json(request));
}

py::object checked(PyObject* made) {
    if (made == nullptr)
        throw py::error_already_set();
    return py::reinterpret_steal<py::object>(made);
}

// Text as the API writes it: bytes that are no UTF-8 become U+FFFD.
py::object python_text(const std::string& text) {
    return checked(PyUnicode_DecodeUTF8(text.data(), Py_ssize_t(text.size()), "replace"));
}

py::object python_of(const Json& json);

py::object python_list(const Json& array) {
    py::object list = checked(PyList_New(Py_ssize_t(array.size())));
    Py_ssize_t i = 0;
    for (const Json& item : array)
        PyList_SET_ITEM(list.ptr(), i++, python_of(item).release().ptr());
    return list;
}

// A key of an answer object: the same few names in every answer, so each is made once (under
// the GIL) and kept to the end of the process; the cache stays small whatever the keys.
py::object python_key(const std::string& key) {
    constexpr size_t most_kept = 64;
    static auto* kept = new std::map<std::string, py::object, std::less<>>();
    if (const auto found = kept->find(key); found != kept->end())
        return found->second;
    py::object made = python_text(key);
    if (kept->size() < most_kept)
        kept->emplace(key, made);
    return made;
}

py::object python_dict(const Json& object) {
    py::object dict = checked(PyDict_New());
    for (const auto& [key, value] : object.items()) {
        if (PyDict_SetItem(dict.ptr(), python_key(key).ptr(), python_of(value).ptr()) != 0)
            throw py::error_already_set();
    }
    return dict;
}

// A JSON value as the Python object json.loads would give for it.
py::object python_of(const Json& json) {
    using Type = Json::value_t;
    switch (json.type()) {
        case Type::boolean:
            return py::bool_(json.get<bool>());
        case Type::number_integer:
            return checked(PyLong_FromLongLong(json.get<std::int64_t>()));
        case Type::number_unsigned:
            return checked(PyLong_FromUnsignedLongLong(json.get<std::uint64_t>()));
        case Type::number_float:
            return checked(PyFloat_FromDouble(json.get<double>()));
        case Type::string:
            return python_text(json.get_ref<const std::string&>());
        case Type::array:
            return python_list(json);
        case Type::object:
            return python_dict(json);
        default:  // null; no answer holds binary values
            return py::none();
    }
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

py::object calculate_one(const py::handle& request) {
    const ParsedBody parsed = read_request(request);
    if (!parsed.fields) {
        if (!py::isinstance<py::dict>(request))
            throw py::type_error(parsed.error);
        throw py::value_error(parsed.error);
    }
    Json answer;
    {
        py::gil_scoped_release unlocked;
        answer = answer_object(answer_request(*parsed.fields));
    }
    return python_of(answer);
}

// Answers the well-formed requests of [first, last) on `threads` threads, each taking the
// next unanswered one; each answer is made the API's object there, off the GIL.
std::vector<Json> answer_range(const std::vector<ParsedBody>& requests, size_t first, size_t last,
                               size_t threads) {
    std::vector<Json> answers(last - first);
    std::atomic<size_t> next{first};
    std::mutex failure_lock;
    std::exception_ptr failure;  // the first exception of any thread (out of memory)
    auto work = [&] {
        try {
            for (size_t i = next++; i < last; i = next++) {
                if (const auto& fields = requests[i].fields)
                    answers[i - first] = answer_object(answer_request(*fields));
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

// Requests are answered a block at a time, so that the answers of one block are turned into
// dicts (which needs the GIL) and freed before the next: the memory they take stays that of
// one block, however long the list.
constexpr size_t block_size = 4096;

py::list calculate_many(const py::iterable& requests, std::optional<int> threads) {
    if (threads && *threads < 1)
        throw py::value_error("threads must be at least 1");
    std::vector<ParsedBody> read;
    for (const py::handle request : requests)
        read.push_back(read_request(request));
    const size_t wanted =
        threads ? size_t(*threads) : std::max(1u, std::thread::hardware_concurrency());
    const CollectorPause pause;
    py::list out;
    for (size_t first = 0; first < read.size(); first += block_size) {
        const size_t last = std::min(read.size(), first + block_size);
        std::vector<Json> answers;
        {
            py::gil_scoped_release unlocked;
            answers = answer_range(read, first, last, wanted);
        }
        for (size_t i = first; i < last; ++i)
            out.append(read[i].fields ? python_of(answers[i - first]) : error_dict(read[i].error));
    }
    return out;
}

}  // namespace

void bind_requests(py::module_& module) {
    module.def("calculate", &calculate_one, py::arg("fields"), R"doc(
Answers one stateless request given as a dict of the API's field names ("dimension",
"operation", "operator", "operand", "expression", "power", "axis", "value", "degrees",
"result", "memory"; missing ones are empty) and returns the API's answer object as a dict,
the body POST /api/v1/calculate answers with: "answer" (the batch edition's answer line),
"result", "memory", "refused", "out_of_range", "messages", "lines", "refusals" (each
{"code", "field", "message"}), "vectors", and "counter" when the Operator is a Counter.
A request the API refuses as malformed raises ValueError with the API's reason (an unknown
field, a value that is no string, a field of several lines or too many terms); anything but
a dict raises TypeError.
)doc");
    module.def("calculate_many", &calculate_many, py::arg("requests"),
               py::arg("threads") = py::none(), R"doc(
Answers a list of requests (as for calculate) in order, in C++ with the GIL released, spread
over `threads` threads (default: every core). A malformed request gives {"error": reason}
in its place, with the API's reason; the others are answered.
)doc");
}

}  // namespace tolmark::python
