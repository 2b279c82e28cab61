// POST /api/v1/evaluate: a body of expressions in, their results out.
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "tolmark/api.h"
#include "tolmark/api_json.h"
#include "tolmark/expression.h"
#include "tolmark/fields.h"
#include "tolmark/limits.h"
#include "tolmark/refusal.h"
#include "tolmark/value.h"

namespace tolmark::api {

namespace {

using Json = nlohmann::ordered_json;

// The highest dimension the API serves, as calculate.
constexpr int top_web_dimension = static_cast<int>(limit(Limit::api_dimension));
// The limit is inclusive: a body of exactly this many bytes is still read.
constexpr std::size_t max_body_bytes = limit(Limit::body_bytes);

// Sums each axis through signed_value, giving `dim` numbers in axis order. The request's dimension
// has to be passed in here, while the overload below takes it from the value itself.
Json signed_components(const ComponentVector& vector, int dim) {
    Json values = Json::array();
    for (int c = 0; c < dim; ++c)
        values.push_back(signed_value(vector, c));
    return values;
}

Json signed_components(const Value& value) {
    Json values = Json::array();
    for (int c = 0; c < value.dimension(); ++c)
        values.push_back(value.component(c));
    return values;
}

// A value of the body: `dim` finite numbers, or a value line whose terms are kept as written;
// nothing when it is neither.
std::optional<Value> read_value(const Json& json, int dim) {
    // A line that cannot be read is thrown as Refused and turned into nullopt here, so that the
    // caller can name the field or variable at fault. Other exceptions pass through.
    if (json.is_string()) {
        try {
            return Value(json.get<std::string>(), dim);
        } catch (const Refused&) {
            return std::nullopt;
        }
    }
    // The length must match exactly: [1, 2] in dimension 3 is refused, not padded with a zero.
    if (!json.is_array() || json.size() != static_cast<size_t>(dim))
        return std::nullopt;
    // Four slots are enough because `dim` comes from read_dimension, which gives at most 4.
    std::array<double, 4> components{};
    for (int c = 0; c < dim; ++c) {
        // The type is tested first because get<double>() throws on a string or null element.
        if (!json[c].is_number() || !std::isfinite(json[c].get<double>()))
            return std::nullopt;
        components[c] = json[c].get<double>();
    }
    return Value::from_components({components.data(), size_t(dim)});
}

// The dimension: "1".."4" or 1..4 is read (4 is refused later, as calculate does); 0 when the
// field is of no such form.
int read_dimension(const Json& json) {
    // A number written 3.0 is a float to the library, so it misses this branch and ends as 0.
    if (json.is_number_integer()) {
        const auto value = json.get<long long>();
        // The range is tested before the cast to int, since a large number such as 4294967297
        // could otherwise narrow to 1.
        return value >= 1 && value <= 4 ? static_cast<int>(value) : 0;
    }
    if (json.is_string()) {
        const std::string text = json.get<std::string>();
        // Exactly one character is accepted, so "03", "+3" and " 3" all give 0.
        if (text.size() == 1 && text[0] >= '1' && text[0] <= '4')
            return text[0] - '0';
    }
    return 0;
}

struct EvaluateBody {
    std::string expression;
    std::string dimension_text;  // as sent, for the refusal of an unserved dimension
    int dimension = 0;           // 0: not one the web edition serves
    ExpressionContext context;
};

// The body's fields, or the reason it is refused (naming the field).
std::string read_context(const Json& json, EvaluateBody& out) {
    // read_body must have set the context's dimension before this call, since each value's length
    // is checked against it.
    const int dim = out.context.dimension;
    // A null counts as absent, so the "ans": null of an earlier answer can be sent back unchanged.
    // For "variables" and its members null is refused.
    if (json.contains("ans") && !json["ans"].is_null()) {
        out.context.ans = read_value(json["ans"], dim);
        if (!out.context.ans)
            return "field \"ans\" must be an array of " + std::to_string(dim) +
                   " finite numbers or a value line";
    }
    if (!json.contains("variables"))
        return "";
    if (!json["variables"].is_object())
        return "field \"variables\" must be an object of name: value";
    for (const auto& [name, value] : json["variables"].items()) {
        std::optional<Value> read = read_value(value, dim);
        if (!read)
            return "variable \"" + name + "\" must be an array of " + std::to_string(dim) +
                   " finite numbers or a value line";
        out.context.variables[name] = *read;
    }
    return "";
}

// Returns an empty string when nothing is wrong with the fields, else the first problem found.
// Unknown names are looked for before any field is read, so a misspelt optional field is reported
// instead of being ignored.
std::string read_body(const Json& json, EvaluateBody& out) {
    if (!json.is_object())
        return "the body must be a JSON object";
    for (const auto& [name, value] : json.items()) {
        if (name != "expression" && name != "dimension" && name != "ans" && name != "variables" &&
            name != "digits")
            return "unknown field \"" + name + "\"";
    }
    if (json.contains("digits")) {
        const Json& digits = json["digits"];
        // The type test guards the get calls, and the range is checked as long long so that the
        // later get<int>() cannot narrow a large number into range.
        if (!digits.is_number_integer() || digits.get<long long>() < 1 ||
            digits.get<long long>() > Value::max_digits)
            return "field \"digits\" must be a whole number from 1 to " +
                   std::to_string(Value::max_digits);
        out.context.digits = digits.get<int>();
    }
    if (!json.contains("expression") || !json["expression"].is_string())
        return "field \"expression\" must be a string";
    if (!json.contains("dimension"))
        return "field \"dimension\" is missing";
    out.expression = json["expression"].get<std::string>();
    const Json& dimension = json["dimension"];
    // A string is kept without its quotes and anything else as its JSON text, so "7" and 7 are
    // both quoted back as 7.
    out.dimension_text = dimension.is_string() ? dimension.get<std::string>() : dimension.dump();
    const int dim = read_dimension(dimension);
    out.dimension = dim <= top_web_dimension ? dim : 0;
    // "ans" and "variables" stay unchecked here, as their lengths depend on the dimension. A body
    // with a bad dimension and a bad "ans" therefore gets only the dimension refusal.
    if (out.dimension == 0)
        return "";  // refused in the answer, with the calculator's code
    out.context.dimension = out.dimension;
    return read_context(json, out);
}

Json refusal_json(const ExpressionError& error) {
    Json json;
    // With a refusal, the code and field come from it, but the message and position still come
    // from the error. Without one, the object has no "field" key.
    if (error.refusal) {
        json["code"] = refusal_code_name(error.refusal->code);
        json["message"] = error.message;
        json["line"] = error.line;
        json["column"] = error.column;
        json["field"] = field_info(error.refusal->field).name;
        return json;
    }
    json["code"] = expression_error_code_name(error.code);
    json["message"] = error.message;
    json["line"] = error.line;
    json["column"] = error.column;
    return json;
}

// Line and column are null because the fault lies outside the expression.
Json dimension_refusal(const std::string& sent) {
    Refusal refusal;
    refusal.code = RefusalCode::invalid_dimension;
    refusal.field = Field::dimension;
    refusal.quoted = sent;
    return {{"code", refusal_code_name(refusal.code)},
            {"message", plain_message(refusal)},
            {"line", nullptr},
            {"column", nullptr},
            {"field", field_info(Field::dimension).name}};
}

// The result's vector; for roots(), an array of them, however many roots there are.
Json result_vectors(const StatementResult& result, int dim) {
    if (result.root_values.empty())
        return signed_components(result.vector, dim);
    Json all = Json::array();
    for (const ComponentVector& vector : result.roots)
        all.push_back(signed_components(vector, dim));
    return all;
}

// The flag travels beside the JSON so that evaluate() can drop the whole answer for a 503.
struct Outcome {
    Json json;
    bool timed_out = false;
};

Outcome answer_of(const std::vector<StatementResult>& statements,
                  const ExpressionContext& context) {
    const int dim = context.dimension;
    Json results = Json::array(), vectors = Json::array(), refusals = Json::array();
    Outcome outcome;
    // "results" and "vectors" grow together, so their indexes match each other but not the
    // statements: of three statements with the second refused, the third is at index 1. A
    // statement with neither error nor text adds nothing.
    for (const StatementResult& statement : statements) {
        if (statement.error) {
            outcome.timed_out |= statement.error->code == ExpressionErrorCode::timed_out;
            refusals.push_back(refusal_json(*statement.error));
        } else if (!statement.text.empty()) {
            results.push_back(statement.text);
            vectors.push_back(result_vectors(statement, dim));
        }
    }
    // Each value twice: summed, to draw and read, and as its terms were written, in digits that
    // read back exactly, to send back as it is (3i^ 8iv is not 5iv where products differ).
    Json variables = Json::object(), variables_exact = Json::object();
    for (const auto& [name, value] : context.variables) {
        variables[name] = signed_components(value);
        variables_exact[name] = value.exact_text();
    }
    outcome.json = {{"results", results},
                    {"vectors", vectors},
                    {"ans", context.ans ? signed_components(*context.ans) : Json(nullptr)},
                    {"variables", variables},
                    {"ans_exact", context.ans ? Json(context.ans->exact_text()) : Json(nullptr)},
                    {"variables_exact", variables_exact},
                    {"refused", !refusals.empty()},
                    {"refusals", refusals}};
    return outcome;
}

// Has the same keys as answer_of's object, so a client reads one shape either way.
Json refused_dimension_answer(const std::string& sent) {
    return {{"results", Json::array()}, {"vectors", Json::array()},
            {"ans", nullptr},           {"variables", Json::object()},
            {"ans_exact", nullptr},     {"variables_exact", Json::object()},
            {"refused", true},          {"refusals", Json::array({dimension_refusal(sent)})}};
}

}  // namespace

// A refused expression or dimension is still a 200 with "refused" true; 400 is for a body that
// cannot be read.
Reply evaluate(std::string_view body, Deadline deadline) {
    if (body.size() > max_body_bytes)
        return {413,
                error_json("the body is larger than " + std::to_string(max_body_bytes) + " bytes")};
    Json json;
    try {
        // parse_error derives from Json::exception, so its handler has to come first to report the
        // byte.
        json = Json::parse(body);
    } catch (const Json::parse_error& error) {
        return {400, error_json("malformed JSON near byte " + std::to_string(error.byte))};
    } catch (const Json::exception&) {
        return {400, error_json("malformed JSON: a number out of range")};
    }
    EvaluateBody parsed;
    const std::string problem = read_body(json, parsed);
    if (!problem.empty())
        return {400, error_json(problem)};
    // This must precede the evaluation, because read_body leaves the context's dimension unset in
    // this case.
    if (parsed.dimension == 0)
        return {200, dump(refused_dimension_answer(parsed.dimension_text))};
    parsed.context.deadline = deadline;
    // The argument types select the expression evaluator, not this function again.
    const auto statements = evaluate(parsed.expression, parsed.context);
    const Outcome outcome = answer_of(statements, parsed.context);
    // One timed-out statement discards the results of the others too. The second test catches work
    // that finished late without reporting it.
    if (outcome.timed_out || deadline.passed())
        return {503, error_json("the computation took longer than its time limit")};
    return {200, dump(outcome.json)};
}

}  // namespace tolmark::api
