#pragma once

#include <array>

#include "tolmark/opposite_values.h"

namespace tolmark {

// The product table of one dimension. Rows and columns are codes of Opposite Values (see
// OppositeValue); only the first 2n rows and columns (n components) are in use.
struct DimensionTables {
    int n = 2;
    // Code of the product of the first factor (row) with the second factor (column).
    std::array<std::array<int, 8>, 8> mult_table{};
};

// The table of a dimension 1 to 4 (R1 uses the R2 table), built once.
const DimensionTables& tables_for(int dim);

// The product of two Opposite Values, the first factor on the left.
OppositeValue product_of(const DimensionTables& tables, OppositeValue first, OppositeValue second);

// Where a divisor component times variable u lands in a division: the product of the
// divisor's Opposite Value with the "^" value of component u gives the equation (its
// component) and whether the term is added ('+', a "^" product) or taken away ('-').
struct DivisionLookup {
    int equation = 0;
    char sign = '+';
};
DivisionLookup division_lookup(const DimensionTables& tables, OppositeValue divisor, int u);

}  // namespace tolmark
