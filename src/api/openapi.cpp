// GET /api/v1/openapi.json, written from the tables.
#include <nlohmann/json.hpp>

#include "api/answer_keys.h"
#include "tolmark/api.h"
#include "tolmark/limits.h"
#include "tolmark/version.h"

namespace tolmark::api {

using Json = nlohmann::ordered_json;

namespace {

// Read from the limit table at compile time, so the number quoted in the TooLarge description
// follows the table without an edit here.
constexpr std::size_t max_body_bytes = limit(Limit::body_bytes);
// Quoted in two places, the description of each request field and the BadRequest response, so both
// texts give the same number.
constexpr std::size_t max_terms_per_field = limit(Limit::field_terms);

// Joins the name unchecked: it must be a key that schemas() puts into the document, or the
// reference points at nothing. For example, "Vector" gives {"$ref":
// "#/components/schemas/Vector"}.
Json ref(std::string_view schema) {
    return {{"$ref", "#/components/schemas/" + std::string(schema)}};
}

// The braces build an object rather than a list because nlohmann reads a list of pairs that each
// start with a string as members. The items schema is taken by value and moved in, so callers can
// pass a temporary at no cost.
Json array_of(Json items) {
    return {{"type", "array"}, {"items", std::move(items)}};
}

// Works on its own copy, so a shared schema stays unchanged, and replaces a description already
// there. It may also be given a ref(): OpenAPI 3.1 allows a description beside "$ref" in a schema.
Json described(Json schema, std::string_view description) {
    schema["description"] = description;
    return schema;
}

// A function rather than a constant, so each caller gets a fresh object it may extend, as the
// request schema does with "examples".
Json string_schema() {
    return {{"type", "string"}};
}

// The names of the operations that take a field, for its description.
std::string taken_by(std::span<const OperationInfo> operations, Field field) {
    // Stays empty until the first match, which is how the loop knows when to write a separator. A
    // field that no operation takes ends as "no operation", so the sentence built around it still
    // reads whole.
    std::string names;
    for (const OperationInfo& info : operations) {
        if (info.takes(field))
            names += (names.empty() ? "" : ", ") + std::string(info.name);
    }
    return names.empty() ? "no operation" : names;
}

// Gives "name (title)" for each operation in table order, parted by "; ". The result lands inside
// a description, so it is prose for a reader and not a list for a program.
std::string operation_names(std::span<const OperationInfo> operations) {
    std::string names;
    for (const OperationInfo& info : operations) {
        names += names.empty() ? "" : "; ";
        names += std::string(info.name) + " (" + std::string(info.title) + ")";
    }
    return names;
}

// Builds one string property per entry of the field table, so a field added to the table shows up
// here by itself. The operation table supplies the "Taken by" lists and the operation names.
Json calculate_request_schema(std::span<const OperationInfo> operations,
                              std::span<const FieldInfo> fields) {
    Json properties = Json::object();
    for (const FieldInfo& info : fields) {
        // The common part of the description comes first; the two special fields below append
        // their own sentences to it, which is why each of those starts with a space.
        std::string description = std::string(info.label) + ", one line of at most " +
                                  std::to_string(max_terms_per_field) +
                                  " terms. Taken by: " + taken_by(operations, info.field) + ".";
        Json schema = string_schema();
        // Two ranges are named because the API and the batch edition have separate entries in the
        // limit table. Changing one entry alters just its half of the sentence.
        if (info.field == Field::dimension)
            description += " A digit from 1 to " + std::to_string(limit(Limit::api_dimension)) +
                           " (the batch edition takes 1 to " +
                           std::to_string(limit(Limit::batch_dimension)) + ").";
        // Names are offered as "examples" and not as an "enum", so the schema does not reject
        // other spellings. Starting from an explicit empty array keeps the member a list even when
        // there are no operations.
        if (info.field == Field::operation) {
            description += " Operations: " + operation_names(operations) + ".";
            schema["examples"] = Json::array();
            for (const OperationInfo& operation : operations)
                schema["examples"].push_back(operation.name);
        }
        // The description is attached last, once all its sentences are in. With ordered_json the
        // properties keep the order of the field table.
        properties[std::string(info.name)] = described(std::move(schema), description);
    }
    // No "required" member is written, in line with the rule that a field left out counts as
    // empty; an unknown field name, in contrast, does not fit the schema.
    return {{"type", "object"},
            {"description", "The request fields; a field left out is empty."},
            {"properties", properties},
            {"additionalProperties", false}};
}

// Closes a string to the given names. The vector turns into a JSON array in the order it was
// filled, so callers decide the order readers see.
Json enum_schema(std::vector<std::string> names, std::string_view description) {
    return {{"type", "string"}, {"enum", std::move(names)}, {"description", description}};
}

// Lists the codes the caller passes in, spelled by refusal_code_name; a code missing from that
// span would be missing from the enum too.
Json refusal_code_schema(std::span<const RefusalCode> codes) {
    std::vector<std::string> names;
    for (RefusalCode code : codes)
        names.emplace_back(refusal_code_name(code));
    return enum_schema(names, "Why a request was refused; the message gives it in words.");
}

// Uses the same table names that calculate_request_schema uses as property keys, so a refusal's
// "field" can be matched to a member of the request.
Json field_name_schema(std::span<const FieldInfo> fields) {
    std::vector<std::string> names;
    for (const FieldInfo& info : fields)
        names.emplace_back(info.name);
    return enum_schema(names, "A request field.");
}

// An empty "required" is left out rather than written as []. Passing closed = false omits
// "additionalProperties", which in JSON Schema means further members are accepted; the evaluate
// schemas rely on that.
Json object_schema(Json properties, std::vector<std::string> required, bool closed = true) {
    Json schema = {{"type", "object"}, {"properties", std::move(properties)}};
    if (!required.empty())
        schema["required"] = std::move(required);
    if (closed)
        schema["additionalProperties"] = false;
    return schema;
}

// Nothing is required here, because record_vectors in request.cpp leaves out a vector that is out
// of range or that the operation does not have. The names must stay equal to the keys it writes.
Json vectors_schema() {
    Json properties = Json::object();
    for (const char* name :
         {"operator", "operand", "expression", "axis", "value", "result", "memory"})
        properties[name] = ref("Vector");
    properties["roots"] = described(array_of(ref("Vector")), "Every root shown, in order.");
    return object_schema(properties, {});
}

// Maps the kind of an answer key to the schema of its value. There is no default case, so a
// compiler that checks switches over enums can point out a kind added without a schema.
Json answer_key_schema(AnswerKind kind) {
    switch (kind) {
        case AnswerKind::text:
            return string_schema();
        case AnswerKind::flag:
            return {{"type", "boolean"}};
        case AnswerKind::number:
            return {{"type", "number"}};
        case AnswerKind::texts:
            return array_of(string_schema());
        case AnswerKind::refusals:
            return array_of(ref("Refusal"));
        case AnswerKind::vectors:
            return ref("Vectors");
        case AnswerKind::code:
            return ref("RefusalCode");
    }
    // Reached just for a value outside the cases above; nullptr becomes a JSON null.
    return nullptr;
}

// Follows the answer_keys table: each key becomes a property, and those marked "always" also go
// into "required". A key that may be absent from an answer must therefore not carry that mark.
Json answer_schema() {
    Json properties = Json::object();
    std::vector<std::string> required;
    for (const AnswerKey& key : answer_keys) {
        properties[std::string(key.name)] = described(answer_key_schema(key.kind), key.description);
        if (key.always)
            required.emplace_back(key.name);
    }
    return described(object_schema(properties, required),
                     "The answer to a request, computed or refused.");
}

// Describes the answer of the operations path. The field and operation schemas are nested in place
// instead of being named components, as nothing else refers to them.
Json operations_schema() {
    const Json field =
        object_schema({{"name", ref("FieldName")}, {"label", string_schema()}}, {"name", "label"});
    // The bounds 1 and 4 are literals here, not taken from the limit table, so serving a higher
    // dimension means changing the maximum by hand. Each member is also listed as required below;
    // a new one needs both entries.
    const Json operation = object_schema(
        {
            {"name", string_schema()},
            {"title", string_schema()},
            {"aliases", array_of(string_schema())},
            {"fields", array_of(field)},
            {"lowest_dimension", {{"type", "integer"}, {"minimum", 1}}},
            {"dimensions",
             described(array_of({{"type", "integer"}, {"minimum", 1}, {"maximum", 4}}),
                       "The dimensions the API computes it in (R4 included); none where it "
                       "is not offered.")},
            {"offered", {{"type", "boolean"}}},
            {"help", string_schema()},
        },
        {"name", "title", "aliases", "fields", "lowest_dimension", "dimensions", "offered",
         "help"});
    // Names come from limit_table and are collected twice, as properties and as required names, so
    // a new limit is described without touching this code. Only the type is given, not the limit's
    // current value.
    Json limits = Json::object();
    std::vector<std::string> names;
    for (const LimitInfo& info : limit_table) {
        limits[std::string(info.name)] = {{"type", "integer"}};
        names.emplace_back(info.name);
    }
    // The description spells out the limits in words, so unlike the properties it does not follow
    // the table.
    return object_schema(
        {{"operations", array_of(operation)},
         {"limits", described(object_schema(limits, names),
                              "The limits a request keeps: dimensions, the highest root power, "
                              "the default time limit in ms, body bytes, terms per field, "
                              "statement bytes and terms, nesting depth and digits.")}},
        {"operations", "limits"});
}

// Returns three named schemas as one object, which schemas() merges into its own. All three are
// open to additional members, unlike the calculate schemas.
Json evaluate_schemas() {
    // One line of an expression may yield a vector, a list of vectors or nothing, hence three
    // alternatives. The nested braces form a JSON array here because its elements are objects, not
    // pairs led by a string.
    const Json vector_or_null = {
        {"oneOf", {ref("Vector"), array_of(ref("Vector")), {{"type", "null"}}}}};
    // A value sent is its signed components, or a value line whose terms are kept as written.
    const Json sent_value = {
        {"oneOf", {ref("Vector"), described(string_schema(), "A value line, such as \"3i^ 8iv\".")}}};
    // Only the expression and the dimension must be sent. The dimension may be 3 or "3", and "ans"
    // may be null, which lets a client send back the "ans" of an earlier answer unchanged.
    Json request = object_schema(
        {
            {"expression", string_schema()},
            {"dimension", {{"type", {"string", "number"}}}},
            {"ans", {{"oneOf", {ref("Vector"), string_schema(), {{"type", "null"}}}}}},
            {"variables", {{"type", "object"}, {"additionalProperties", sent_value}}},
            {"digits", described({{"type", "integer"}, {"minimum", 1}, {"maximum", 15}},
                                 "Decimals of the results' texts (default 5).")},
        },
        {"expression", "dimension"}, false);
    // Shared by "ans_exact" and "variables_exact", which hold the same kind of text for one value
    // and for a set of named values.
    const char* const exact_line =
        "ans and variables as value lines, with their terms as written and digits that read "
        "back exactly: sent back as ans and variables, they keep what the summed vectors lose.";
    // "line" and "column" are required yet may be null, so a client can rely on the keys being
    // there and test the value. "field" is optional.
    Json refusal = object_schema(
        {
            {"code", described(string_schema(), "A refusal code or an expression error code.")},
            {"message", string_schema()},
            // null where the refusal has no place: a dimension the edition does not serve.
            {"line", {{"type", {"integer", "null"}}}},
            {"column", {{"type", {"integer", "null"}}}},
            {"field", string_schema()},
        },
        {"code", "message", "line", "column"}, false);
    // All eight members are required, refused or not, so a reader finds the same shape each time
    // and looks at "refused" to tell the cases apart.
    Json answer = object_schema(
        {
            {"results", array_of(string_schema())},
            {"vectors", array_of(vector_or_null)},
            {"ans", {{"oneOf", {ref("Vector"), {{"type", "null"}}}}}},
            {"variables", {{"type", "object"}, {"additionalProperties", ref("Vector")}}},
            {"ans_exact", described({{"type", {"string", "null"}}}, exact_line)},
            {"variables_exact", described({{"type", "object"},
                                           {"additionalProperties", string_schema()}},
                                          exact_line)},
            {"refused", {{"type", "boolean"}}},
            {"refusals", array_of(refusal)},
        },
        {"results", "vectors", "ans", "variables", "ans_exact", "variables_exact", "refused",
         "refusals"},
        false);
    return {{"EvaluateRequest", request}, {"EvaluateRefusal", refusal}, {"EvaluateAnswer", answer}};
}

// Collects the targets of ref(). A key renamed here has to be renamed in each ref() call that uses
// it, since the two are tied by text alone.
Json schemas(std::span<const OperationInfo> operations, std::span<const FieldInfo> fields,
             std::span<const RefusalCode> codes) {
    Json all = {
        {"CalculateRequest", calculate_request_schema(operations, fields)},
        {"FieldName", field_name_schema(fields)},
        {"RefusalCode", refusal_code_schema(codes)},
        {"Refusal", object_schema({{"code", ref("RefusalCode")},
                                   {"field", ref("FieldName")},
                                   {"message", string_schema()}},
                                  {"code", "field", "message"})},
        {"Vector", described(array_of({{"type", "number"}}),
                             "Signed components, one per component of the dimension.")},
        {"Vectors", vectors_schema()},
        {"Answer", answer_schema()},
        {"Error", object_schema({{"error", string_schema()}}, {"error"})},
        {"Health", object_schema({{"status", {{"const", "ok"}, {"type", "string"}}},
                                  {"version", string_schema()}},
                                 {"status", "version"})},
        {"Operations", operations_schema()},
    };
    // update() overwrites a key that exists already, so the evaluate schemas need names of their
    // own. That is why their refusal is EvaluateRefusal beside the Refusal above.
    all.update(evaluate_schemas());
    return all;
}

// Wraps a schema in the media type map OpenAPI expects; request bodies and responses with a body
// both go through it, which keeps JSON the one type offered.
Json json_content(Json schema) {
    return {{"application/json", {{"schema", std::move(schema)}}}};
}

Json header(std::string_view description, Json schema) {
    return {{"description", description}, {"schema", std::move(schema)}};
}

// The body is the Error schema for each of these responses. "headers" is written only when some
// are passed, so the default empty object leaves no trace.
Json error_response(std::string_view description, Json headers = Json::object()) {
    Json response = {{"description", description}, {"content", json_content(ref("Error"))}};
    if (!headers.empty())
        response["headers"] = std::move(headers);
    return response;
}

// These keys are the targets of response_ref(). NotFound is referred to by no path, because it
// describes requests to paths that have no entry.
Json responses() {
    return {
        {"BadRequest",
         error_response("The body is no JSON object of the request's fields, or a field is not "
                        "one line of at most " +
                        std::to_string(max_terms_per_field) + " terms.")},
        {"TooLarge",
         error_response("The body is larger than " + std::to_string(max_body_bytes) + " bytes.")},
        {"Unavailable",
         error_response("Every worker is busy (with Retry-After), or the computation took "
                        "longer than its time limit.",
                        {{"Retry-After",
                          header("Seconds to wait before trying again.", {{"type", "integer"}})}})},
        {"NotFound", error_response("No such path (any path not listed here).")},
        {"MethodNotAllowed",
         error_response("The path does not take this method (any path listed here, with a "
                        "method not listed for it).",
                        {{"Allow",
                          {{"description", "The methods the path takes."},
                           {"required", true},
                           {"schema", string_schema()}}}})},
    };
}

Json response_ref(std::string_view name) {
    return {{"$ref", "#/components/responses/" + std::string(name)}};
}

// `request` and `answer` are names of component schemas, not texts. Both POST paths get the same
// set of refusals, so a status that just one of them can give would need a parameter.
Json post_operation(std::string_view id, std::string_view summary, std::string_view request,
                    std::string_view answer) {
    // An empty "security" list states that the operation needs no credentials.
    return {{"post",
             {{"operationId", id},
              {"summary", summary},
              {"security", Json::array()},
              {"requestBody", {{"required", true}, {"content", json_content(ref(request))}}},
              {"responses",
               {{"200", {{"description", "The answer."}, {"content", json_content(ref(answer))}}},
                {"400", response_ref("BadRequest")},
                {"405", response_ref("MethodNotAllowed")},
                {"413", response_ref("TooLarge")},
                {"503", response_ref("Unavailable")}}}}}};
}

// GET answers the document; HEAD its headers alone.
Json get_operation(std::string_view id, std::string_view summary, Json schema) {
    // The summary serves twice, as that of the operation and as the description of its 200
    // response, which OpenAPI requires.
    Json get = {
        {"operationId", id},
        {"summary", summary},
        {"security", Json::array()},
        {"responses",
         {{"200", {{"description", summary}, {"content", json_content(std::move(schema))}}},
          {"405", response_ref("MethodNotAllowed")}}}};
    // OpenAPI wants each operationId to be unique in the document, hence the suffix: "health"
    // gives "healthHead". No content is listed, as a HEAD response has no body.
    Json head = {{"operationId", std::string(id) + "Head"},
                 {"summary", "The headers of GET, without the body."},
                 {"security", Json::array()},
                 {"responses", {{"200", {{"description", "The headers of GET."}}}}}};
    return {{"get", std::move(get)}, {"head", std::move(head)}};
}

// The schema names passed here must exist in schemas(). The openapi path describes itself as a
// plain object rather than spelling out the OpenAPI format.
Json paths() {
    return {
        {"/api/v1/calculate",
         post_operation("calculate", "Answers one stateless request, as the batch edition does.",
                        "CalculateRequest", "Answer")},
        {"/api/v1/evaluate",
         post_operation("evaluate", "Evaluates an expression of values, line by line.",
                        "EvaluateRequest", "EvaluateAnswer")},
        {"/api/v1/health", get_operation("health", "The server is up.", ref("Health"))},
        {"/api/v1/operations",
         get_operation("operations", "Every operation, with the fields it takes.",
                       ref("Operations"))},
        {"/api/v1/openapi.json", get_operation("openapi", "This document.", {{"type", "object"}})},
    };
}

Json info() {
    return {{"title", "Tolmark web API"},
            {"version", std::string(version)},
            {"summary", "A calculator for Zarn Numbers over HTTP."},
            {"description",
             "Every answer is JSON. A path not listed answers 404 and a listed path asked "
             "with a method it does not take answers 405 with Allow, each with the Error "
             "body."}};
}

}  // namespace

// Operations, fields and codes come from the caller, while limits and answer keys are read from
// their tables directly. The document is built anew on each call and nothing is kept between
// calls.
std::string openapi_json(std::span<const OperationInfo> operations,
                         std::span<const FieldInfo> fields, std::span<const RefusalCode> codes) {
    // The innermost braces of "servers" make one object and the pair around them a list of one;
    // the format wants a list there. The relative "/" keeps the document valid under whatever host
    // serves it.
    const Json document = {
        {"openapi", "3.1.0"},
        {"info", info()},
        {"servers", {{{"url", "/"}, {"description", "The server that serves this document."}}}},
        {"paths", paths()},
        {"components",
         {{"schemas", schemas(operations, fields, codes)}, {"responses", responses()}}},
    };
    // dump() without arguments writes one compact line and throws on text that is not UTF-8, so
    // the names and titles in the tables must be UTF-8.
    return document.dump();
}

}  // namespace tolmark::api
