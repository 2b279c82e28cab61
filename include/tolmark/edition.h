#pragma once

namespace tolmark {

// The editions of the calculator: the interactive dialogue (R3 or R4 build), the batch request
// and the web edition. Where the editions differ, the operation table and the request rules
// take the edition.
enum class Edition { console, batch, web };
constexpr int edition_count = 3;

}  // namespace tolmark
