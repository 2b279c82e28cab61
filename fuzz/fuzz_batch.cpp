// One batch request: the input split into at most eleven lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_common.h"

using namespace tolmark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string output = run_batch_text(input);
    check_no_inf_nan(input, output);
    // Exactly one answer line, and nothing printed after it.
    size_t answers = 0;
    size_t last = std::string::npos;
    for (size_t at = output.find("Result: "); at != std::string::npos;
         at = output.find("Result: ", at + 1)) {
        if (at == 0 || output[at - 1] == '\n') {
            ++answers;
            last = at;
        }
    }
    if (answers != 1)
        fuzz_fail("not exactly one answer line", output);
    if (output.find("Memory:", last) == std::string::npos)
        fuzz_fail("answer without memory", output);
    if (output.empty() || output.back() != '\n')
        fuzz_fail("answer not ended", output);
    return 0;
}
