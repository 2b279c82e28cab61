// One interactive session of the edition chosen at build time: the input as the lines typed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_common.h"

using namespace tolmark;

#ifndef FUZZ_TOP_DIMENSION
#define FUZZ_TOP_DIMENSION 3
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string output = run_console_text(input, FUZZ_TOP_DIMENSION);
    check_no_inf_nan(input, output);
    check_shown_values(input, output);
    const std::string last_line = "Calculator Finished\n";
    if (output.size() < last_line.size() ||
        output.compare(output.size() - last_line.size(), last_line.size(), last_line) != 0) {
        fuzz_fail("run did not end with Calculator Finished", output);
    }
    return 0;
}
