// The batch edition's streaming mode: any bytes as a run of JSON Lines. Every line gets exactly
// one answer line, in order: the API's answer object (id echoed) or an error naming its line.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "common/jsonl_stream.h"
#include "fuzz/fuzz_common.h"

using namespace tolmark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::istringstream in(input);
    std::ostringstream out;
    JsonlOptions options;
    options.threads = 1;
    options.deadline = std::chrono::hours(1);
    const int status = stream_jsonl(in, out, options).exit_status();

    std::istringstream lines_in(input), answers(out.str());
    std::string line, answer;
    std::uint64_t number = 0;
    bool all_answered = true;
    while (std::getline(lines_in, line)) {
        ++number;
        if (!std::getline(answers, answer))
            fuzz_fail("a line without its answer", out.str());
        const auto json = nlohmann::json::parse(answer, nullptr, false);
        if (json.is_discarded() || !json.is_object())
            fuzz_fail("an answer line that is not a JSON object", answer);
        if (json.contains("error")) {
            all_answered = false;
            if (json.value("line", std::uint64_t{0}) != number)
                fuzz_fail("an error that does not name its line", answer);
            // An error may quote what was typed, cut short: no number of the engine's.
            continue;
        }
        if (!json.contains("answer") || !json.contains("refused"))
            fuzz_fail("an answer without the API's fields", answer);
        check_no_inf_nan(line, answer);
    }
    if (std::getline(answers, answer))
        fuzz_fail("more answer lines than input lines", out.str());
    if (status != (all_answered ? 0 : 1))
        fuzz_fail("the exit status does not tell of the malformed lines", out.str());
    return 0;
}
