#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tolmark/version.h"
#include "tolmark/api.h"

using namespace tolmark;
using namespace tolmark::api;

namespace {

// Ordered, so that the fields are checked in the table's order.
using json = nlohmann::ordered_json;

json full_document() {
    return json::parse(openapi_json(operation_table(), field_table, all_refusal_codes));
}

const json& schema(const json& document, const std::string& name) {
    return document.at("components").at("schemas").at(name);
}

// Every "$ref" in the document, wherever it stands.
void collect_refs(const json& node, std::vector<std::string>& refs) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            if (key == "$ref")
                refs.push_back(value.get<std::string>());
            else
                collect_refs(value, refs);
        }
    } else if (node.is_array()) {
        for (const json& item : node)
            collect_refs(item, refs);
    }
}

TEST(OpenApi, IsAnOpenApi31DocumentOfThisVersion) {
    const json document = full_document();
    EXPECT_EQ(document.at("openapi"), "3.1.0");
    EXPECT_EQ(document.at("info").at("version"), std::string(version));
    for (const char* path : {"/api/v1/calculate", "/api/v1/evaluate", "/api/v1/health",
                             "/api/v1/operations", "/api/v1/openapi.json"})
        EXPECT_TRUE(document.at("paths").contains(path)) << path;
}

TEST(OpenApi, EveryReferenceResolves) {
    const json document = full_document();
    std::vector<std::string> refs;
    collect_refs(document, refs);
    ASSERT_FALSE(refs.empty());
    for (const std::string& ref : refs) {
        ASSERT_EQ(ref.rfind("#/", 0), 0u) << ref;
        EXPECT_TRUE(document.contains(json::json_pointer(ref.substr(1)))) << ref;
    }
}

TEST(OpenApi, ListsEveryRefusalCodeFieldAndOperationOfTheTables) {
    const json document = full_document();
    std::vector<std::string> codes;
    for (RefusalCode code : all_refusal_codes)
        codes.emplace_back(refusal_code_name(code));
    EXPECT_EQ(schema(document, "RefusalCode").at("enum"), json(codes));

    std::vector<std::string> fields;
    for (const FieldInfo& info : field_table)
        fields.emplace_back(info.name);
    EXPECT_EQ(schema(document, "FieldName").at("enum"), json(fields));
    const json& request = schema(document, "CalculateRequest").at("properties");
    std::vector<std::string> request_fields;
    for (const auto& [name, property] : request.items())
        request_fields.push_back(name);
    EXPECT_EQ(request_fields, fields);

    std::vector<std::string> operations;
    for (const OperationInfo& info : operation_table())
        operations.emplace_back(info.name);
    EXPECT_EQ(request.at("operation").at("examples"), json(operations));
}

// The document follows the tables it is given, not a copy of its own.
TEST(OpenApi, FollowsTheTablesItIsGiven) {
    const std::vector<RefusalCode> codes = {RefusalCode::divide_by_zero,
                                            RefusalCode::invalid_dimension};
    const std::span<const FieldInfo> fields(field_table.data(), 2);
    const std::span<const OperationInfo> operations(operation_table().data(), 1);
    const json document = json::parse(openapi_json(operations, fields, codes));
    EXPECT_EQ(schema(document, "RefusalCode").at("enum"),
              json({"divide_by_zero", "invalid_dimension"}));
    EXPECT_EQ(schema(document, "FieldName").at("enum"), json({"dimension", "operation"}));
    const json& request = schema(document, "CalculateRequest").at("properties");
    EXPECT_EQ(request.size(), 2u);
    EXPECT_EQ(request.at("operation").at("examples"),
              json({std::string(operation_table().front().name)}));
}

}  // namespace
