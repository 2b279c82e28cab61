#include <iostream>
#include <string_view>

#include "frontends/program.h"

#ifndef TOLMARK_VERSION_TYPE
#define TOLMARK_VERSION_TYPE "Online"
#endif
#ifndef TOLMARK_VERSION_DIM
#define TOLMARK_VERSION_DIM "3"
#endif

// The edition and the offered dimensions of this executable, fixed when it is built: "Online"
// is the interactive edition, anything else the batch edition; "4" offers R4 as well.
constexpr Edition edition =
    std::string_view(TOLMARK_VERSION_TYPE) == "Online" ? Edition::interactive : Edition::batch;
constexpr int top_dimension = std::string_view(TOLMARK_VERSION_DIM) == "4" ? 4 : 3;

int main() {
    std::ios::sync_with_stdio(false);
    run_program(edition, top_dimension, std::cin, std::cout);
    return 0;
}
