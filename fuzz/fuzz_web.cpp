// The web edition's API: any bytes as the body of a calculation. The answer is a JSON document
// with the status, and a computed one prints exactly what the batch edition prints.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "tolmark/api.h"
#include "fuzz/fuzz_common.h"

using namespace tolmark;
using namespace tolmark::api;

namespace {

// The eleven lines of the batch edition, each field on its own line.
std::string batch_input(const RequestFields& fields) {
    std::string input;
    for (const std::string& line : fields.texts)
        input += line + "\n";
    return input;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const Computation engine = [](const RequestFields& fields, Deadline deadline) {
        return answer_request(fields, deadline);
    };
    const Reply reply =
        calculate(body, engine, std::chrono::steady_clock::now() + std::chrono::hours(1));
    const auto answer = nlohmann::json::parse(reply.body, nullptr, false);
    if (answer.is_discarded() || !answer.is_object())
        fuzz_fail("the reply is not a JSON object", reply.body);
    if (reply.status != 200) {
        if (reply.status != 400 && reply.status != 413)
            fuzz_fail("a body was answered with an unexpected status", reply.body);
        if (!answer.contains("error") || !answer["error"].is_string())
            fuzz_fail("an error reply without its reason", reply.body);
        return 0;
    }

    const ParsedBody parsed = parse_calculate_body(body);
    if (!parsed.fields)
        fuzz_fail("answered a body that does not parse", reply.body);
    const std::string input = batch_input(*parsed.fields);
    std::string printed;
    for (const auto& line : answer.at("lines"))
        printed += line.get<std::string>() + "\n";
    printed += answer.at("answer").get<std::string>() + "\n";
    const std::string batch = run_batch_text(input);
    if (printed != batch)
        fuzz_fail("the API and the batch edition differ", printed + "--- batch ---\n" + batch);
    if (answer.at("refused").get<bool>() != !answer.at("refusals").empty())
        fuzz_fail("refusals without a refusal, or the reverse", reply.body);
    check_no_inf_nan(input, printed);
    return 0;
}
