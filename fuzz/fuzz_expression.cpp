// The expression reader and evaluator: the first byte picks the dimension, the rest is the text.
// Nothing may crash, run past its deadline by much, or show "inf" or "nan".
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tolmark/expression.h"

using namespace tolmark;

namespace {

[[noreturn]] void broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "invariant broken: %s: %s\n", what, detail.c_str());
    std::abort();
}

bool shows_inf_or_nan(const std::string& text) {
    return text.find("inf") != std::string::npos || text.find("nan") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    ExpressionContext context;
    context.dimension = 1 + data[0] % 4;
    const auto start = std::chrono::steady_clock::now();
    context.deadline = start + std::chrono::seconds(1);
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Twice, so that the second run starts with the first one's variables and ans.
    for (int run = 0; run < 2; ++run) {
        for (const StatementResult& result : evaluate(text, context)) {
            if (shows_inf_or_nan(result.text))
                broken("inf or nan shown", result.text);
            if (result.error && (result.error->line < 1 || result.error->column < 1))
                broken("error without a place", result.error->message);
            if (result.error && result.error->message.empty())
                broken("error without a message", text);
        }
    }
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(2))
        broken("ran past its deadline", text);
    return 0;
}
