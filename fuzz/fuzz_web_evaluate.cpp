// POST /api/v1/evaluate: any bytes as the body. The reply is a JSON object with an expected
// status; an answer has its keys and one vector per result, and shows no "inf" or "nan".
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz/fuzz_common.h"
#include "tolmark/api.h"

using namespace tolmark;
using namespace tolmark::api;

namespace {

void check_answer(const std::string& body, const nlohmann::json& answer,
                  const std::string& reply) {
    for (const char* key : {"results", "vectors", "refusals"}) {
        // The contains test must come first: operator[] on a const JSON object is undefined for a
        // missing key.
        if (!answer.contains(key) || !answer[key].is_array())
            fuzz_fail("an answer without its arrays", reply);
    }
    // Settles the type before get<bool>() below, which throws on anything but a boolean.
    if (!answer.contains("refused") || !answer["refused"].is_boolean())
        fuzz_fail("an answer without \"refused\"", reply);
    if (answer["results"].size() != answer["vectors"].size())
        fuzz_fail("results and vectors differ in number", reply);
    // Checked one way only: "refused" may be true with an empty "refusals" array.
    if (!answer["refusals"].empty() && !answer["refused"].get<bool>())
        fuzz_fail("refusals in an answer not refused", reply);
    std::string shown;
    for (const auto& result : answer["results"]) {
        if (!result.is_string())
            fuzz_fail("a result that is no text", reply);
        // The line break keeps the words of neighbouring results apart for the word check below.
        shown += result.get<std::string>() + "\n";
    }
    // The body counts as typed text, so a word with "inf" or "nan" passes only if the body holds
    // that whole word.
    check_no_inf_nan(body, shown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const auto start = std::chrono::steady_clock::now();
    // The deadline is one second after start, and the check below allows one more second for the
    // call to return.
    const Reply reply = api::evaluate(body, start + std::chrono::seconds(1));
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(2))
        fuzz_fail("ran past its deadline", body);
    // With exceptions turned off, bad JSON comes back as a discarded value, which is tested next.
    const auto answer = nlohmann::json::parse(reply.body, nullptr, false);
    if (answer.is_discarded() || !answer.is_object())
        fuzz_fail("the reply is not a JSON object", reply.body);
    if (reply.status == 200) {
        check_answer(body, answer, reply.body);
        return 0;
    }
    // 503 is accepted because the computation may pass its one-second deadline.
    if (reply.status != 400 && reply.status != 413 && reply.status != 503)
        fuzz_fail("a body was answered with an unexpected status", reply.body);
    if (!answer.contains("error") || !answer["error"].is_string())
        fuzz_fail("an error reply without its reason", reply.body);
    return 0;
}
