// tolmark.calculate and tolmark.calculate_many: stateless requests by the API's eleven fields,
// read and answered by tolmark/api.h, as --jsonl reads and answers them.
#include <pybind11/stl.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bindings.h"
#include "interruption.h"
#include "tolmark/api.h"
#include "tolmark/api_json.h"
#include "common/jsonl_stream.h"

namespace tolmark::python {

namespace py = pybind11;

namespace {

py::object checked(PyObject* made) {
    if (made == nullptr)
        throw py::error_already_set();
    return py::reinterpret_steal<py::object>(made);
}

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

// A dict's value as the JSON value it stands for: a str as a string, an int or a float as a
// number, anything else as null, which is refused as no string.
api::Json json_of(const py::handle& value) {
    if (py::isinstance<py::str>(value))
        return utf8_of(value);
    if (PyBool_Check(value.ptr()) || !(PyLong_Check(value.ptr()) || PyFloat_Check(value.ptr())))
        return nullptr;
    if (PyFloat_Check(value.ptr()))
        return PyFloat_AS_DOUBLE(value.ptr());
    int overflow = 0;
    const long long whole = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (overflow == 0)
        return whole;
    // Too large for a JSON number here: its digits, which no field reads as a number; past
    // the interpreter's limit of digits, null.
    if (PyObject* digits = PyObject_Str(value.ptr()))
        return utf8_of(py::reinterpret_steal<py::object>(digits));
    PyErr_Clear();
    return nullptr;
}

// A request's fields, as --jsonl reads an object of them: a dict's items in order, the
// dimension as a str or a number, every other value a str. A non-str key is named by its
// str(). Anything but a dict is refused as the API refuses a body that is no object.
//
// The items are taken as a list of their own first: str() of a key runs Python code, which
// may change or empty the dict, and the list keeps every key and value alive until read.
api::ParsedBody read_request(const py::handle& request) {
    if (!py::isinstance<py::dict>(request))
        return api::parse_request_object(nullptr);
    const py::object items = checked(PyDict_Items(request.ptr()));
    api::Json object = api::Json::object();
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(items.ptr()); ++i) {
        // Each item is a tuple the list owns; nothing below changes the list.
        const py::handle item = PyList_GET_ITEM(items.ptr(), i);
        const py::handle key = PyTuple_GET_ITEM(item.ptr(), 0);
        const py::handle value = PyTuple_GET_ITEM(item.ptr(), 1);
        const std::string name =
            py::isinstance<py::str>(key) ? utf8_of(key) : utf8_of(checked(PyObject_Str(key.ptr())));
        object[name] = json_of(value);
    }
    return api::parse_request_object(std::move(object), api::Numbers::taken);
}

// Text as the API writes it: bytes that are no UTF-8 become U+FFFD.
py::object python_text(const std::string& text) {
    return checked(PyUnicode_DecodeUTF8(text.data(), Py_ssize_t(text.size()), "replace"));
}

// The keys of answer objects: the same few in every answer, so each is made once (under the
// GIL) and kept to the end of the process.
py::handle python_key(const std::string& key) {
    static auto* kept = new std::map<std::string, py::object, std::less<>>();
    auto found = kept->find(key);
    if (found == kept->end())
        found = kept->emplace(key, checked(PyUnicode_InternFromString(key.c_str()))).first;
    return found->second;
}

// An answer object as Python objects, key for key and in its order.
py::object python_of(const api::Json& json) {
    using Type = api::Json::value_t;
    switch (json.type()) {
        case Type::boolean:
            return py::bool_(json.get<bool>());
        case Type::number_integer:
            return checked(PyLong_FromLongLong(json.get<long long>()));
        case Type::number_unsigned:
            return checked(PyLong_FromUnsignedLongLong(json.get<unsigned long long>()));
        case Type::number_float:
            return checked(PyFloat_FromDouble(json.get<double>()));
        case Type::string:
            return python_text(json.get_ref<const std::string&>());
        case Type::array: {
            py::object list = checked(PyList_New(Py_ssize_t(json.size())));
            Py_ssize_t i = 0;
            for (const api::Json& item : json)
                PyList_SET_ITEM(list.ptr(), i++, python_of(item).release().ptr());
            return list;
        }
        case Type::object: {
            py::object dict = checked(PyDict_New());
            for (const auto& [key, item] : json.items()) {
                if (PyDict_SetItem(dict.ptr(), python_key(key).ptr(), python_of(item).ptr()) != 0)
                    throw py::error_already_set();
            }
            return dict;
        }
        default:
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

py::object error_dict(const std::string& message) {
    return python_of(api::Json{{"error", message}});
}

// Raises a Python exception with the reason as its message.
[[noreturn]] void raise_with(PyObject* type, const std::string& reason) {
    PyErr_SetObject(type, python_text(reason).ptr());
    throw py::error_already_set();
}

// The answer object of well-formed fields, made without the GIL.
api::Json answered(const api::RequestFields& fields, Deadline deadline = Deadline::max()) {
    return api::answer_object(api::answer_request(fields, deadline));
}

// Ctrl-C seen by the thread that waits, passed on to the threads that answer.
class SharedStop final : public Interruption {
  public:
    bool requested() override { return stop.load(std::memory_order_relaxed); }
    std::atomic<bool> stop{false};
};

py::object calculate_one(const py::handle& request) {
    const api::ParsedBody parsed = read_request(request);
    if (!parsed.fields)
        raise_with(py::isinstance<py::dict>(request) ? PyExc_ValueError : PyExc_TypeError,
                   parsed.error);
    const api::Json made =
        interruptible([&](Deadline deadline) { return answered(*parsed.fields, deadline); });
    return python_of(made);
}

// Answers the well-formed requests of [first, last) on `threads` threads, each taking the
// next unanswered one, until `stop` is asked for. Runs without the GIL and touches no Python
// object.
std::vector<api::Json> answer_range(const std::vector<api::ParsedBody>& requests, size_t first,
                                   size_t last, size_t threads, SharedStop& stop) {
    const Deadline deadline(Deadline::Clock::time_point::max(), &stop);
    std::vector<api::Json> answers(last - first);
    std::atomic<size_t> next{first};
    std::mutex failure_lock;
    std::exception_ptr failure;  // the first exception of any thread (out of memory)
    auto work = [&] {
        try {
            for (size_t i = next++; i < last && !stop.requested(); i = next++) {
                if (const auto& fields = requests[i].fields)
                    answers[i - first] = answered(*fields, deadline);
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

// Requests are answered a block at a time: while the dicts of one block are made (which
// needs the GIL), the threads answer the next. The memory held stays that of two blocks,
// however long the list.
constexpr size_t block_size = 4096;

// Waits for a block's answers without the GIL, looking for Ctrl-C now and then; on one, the
// threads stop and its KeyboardInterrupt is raised once they have.
std::vector<api::Json> await_answers(std::future<std::vector<api::Json>>& coming,
                                     SharedStop& stop) {
    PythonInterruption interruption;
    {
        py::gil_scoped_release unlocked;
        while (coming.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
            if (interruption.requested()) {
                stop.stop = true;
                coming.wait();
                break;
            }
        }
    }
    interruption.raise_if_pending();
    return coming.get();
}

py::list calculate_many(const py::iterable& requests, std::optional<int> threads) {
    if (threads && *threads < 1)
        throw py::value_error("threads must be at least 1");
    std::vector<api::ParsedBody> read;
    for (const py::handle request : requests)
        read.push_back(read_request(request));
    const size_t wanted =
        threads ? size_t(*threads) : std::max(1u, std::thread::hardware_concurrency());
    SharedStop stop;
    auto block = [&](size_t first) {
        return std::async(std::launch::async, answer_range, std::cref(read), first,
                          std::min(read.size(), first + block_size), wanted, std::ref(stop));
    };
    const CollectorPause pause;
    py::list out(read.size());
    std::future<std::vector<api::Json>> coming;
    if (!read.empty())
        coming = block(0);
    for (size_t first = 0; first < read.size(); first += block_size) {
        std::vector<api::Json> answers = await_answers(coming, stop);
        if (first + block_size < read.size())
            coming = block(first + block_size);
        for (size_t i = first; i < std::min(read.size(), first + block_size); ++i) {
            py::object entry =
                read[i].fields ? python_of(answers[i - first]) : error_dict(read[i].error);
            PyList_SET_ITEM(out.ptr(), Py_ssize_t(i), entry.release().ptr());
        }
    }
    return out;
}

// Answers `lines` lines of a JSON-lines file from byte `offset` on, numbered from
// `first_line`, into the file `output`: the lines `tolmark-batch --jsonl` writes for them,
// by its own code. Returns (lines, all answered). Raises OSError when a file cannot be read
// or written.
py::tuple answer_jsonl_file(const std::string& input, std::uint64_t offset, std::uint64_t lines,
                            std::uint64_t first_line, const std::string& output,
                            std::optional<int> threads) {
    if (threads && *threads < 1)
        throw py::value_error("threads must be at least 1");
    if (first_line < 1)
        throw py::value_error("first_line must be at least 1");
    JsonlOutcome outcome;
    int error = 0;
    const std::string* failed_path = &input;
    {
        py::gil_scoped_release unlocked;
        struct stat status {};
        errno = 0;
        std::ifstream in(input, std::ios::binary);
        if (!in.is_open() || stat(input.c_str(), &status) != 0) {
            error = errno != 0 ? errno : ENOENT;
        } else if (S_ISDIR(status.st_mode)) {
            error = EISDIR;  // opens, but gives no bytes
        } else if (!in.seekg(std::streamoff(offset))) {
            error = EINVAL;
        } else {
            failed_path = &output;
            std::ofstream out(output, std::ios::binary | std::ios::trunc);
            if (!out.is_open()) {
                error = errno != 0 ? errno : EACCES;
            } else {
                JsonlOptions options;
                options.threads = threads ? unsigned(*threads) : 0;
                options.first_line = first_line;
                options.line_limit = lines;
                errno = 0;
                outcome = stream_jsonl(in, out, options);
                out.close();
                if (!outcome.written || out.fail())
                    error = errno != 0 ? errno : EIO;
            }
        }
    }
    if (error != 0) {
        errno = error;
        PyErr_SetFromErrnoWithFilename(PyExc_OSError, failed_path->c_str());
        throw py::error_already_set();
    }
    return py::make_tuple(outcome.lines, outcome.all_answered);
}

}  // namespace

void bind_requests(py::module_& module) {
    module.def("calculate", &calculate_one, py::arg("fields"), R"doc(
Answers one stateless request given as a dict of the API's field names ("dimension",
"operation", "operator", "operand", "expression", "power", "axis", "value", "degrees",
"result", "memory"; missing ones are empty; each a str, the dimension a str or a number as
in --jsonl) and returns the API's answer object as a dict,
the body POST /api/v1/calculate answers with: "answer" (the batch edition's answer line),
"result", "memory", "refused", "out_of_range", "messages", "lines", "refusals" (each
{"code", "field", "message"}), "vectors", and "counter" when the Operator is a Counter.
A request the API refuses as malformed raises ValueError with the API's reason (an unknown
field, a value that is no string (or number, for the dimension), a field of several lines or too many terms); anything but
a dict raises TypeError.
)doc");
    module.def("calculate_many", &calculate_many, py::arg("requests"),
               py::arg("threads") = py::none(), R"doc(
Answers a list of requests (as for calculate) in order, in C++ with the GIL released, spread
over `threads` threads (default: every core). A malformed request gives {"error": reason}
in its place, with the API's reason; the others are answered.
)doc");
    module.def("_answer_jsonl_file", &answer_jsonl_file, py::arg("input"), py::arg("offset"),
               py::arg("lines"), py::arg("first_line"), py::arg("output"),
               py::arg("threads") = py::none(), R"doc(
Answers `lines` lines of the JSON-lines file `input` from byte `offset` on, numbered from
`first_line`, into the file `output`, exactly as `tolmark-batch --jsonl` answers them.
Returns (lines answered, whether every line was answered); raises OSError when a file cannot
be read or written.
)doc");
}

}  // namespace tolmark::python
