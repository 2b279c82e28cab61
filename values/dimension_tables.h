#pragma once

#include <array>
#include <string>

// The product tables of one dimension. Rows and columns are OppositeCodes; only the first
// 2n rows and columns (n components) are in use.
struct DimensionTables {
    int n = 2;
    // Code of the product of the first factor (row) with the second factor (column).
    std::array<std::array<int, 8>, 8> mult_table{};
    // 's' when a divisor code (row) times the "^" value of variable u (column) is "^", 'c'
    // when it is "v".
    std::array<std::array<char, 4>, 8> mult_change_table{};
    // The component (and division equation) where that product lands.
    std::array<std::array<int, 4>, 8> result_table{};
};

DimensionTables r2_parameters();  // R1 and R2
DimensionTables r3_parameters();
DimensionTables r4_parameters();

// The set for a run's dimension "1" to "4".
DimensionTables tables_for_dimension(const std::string& dim);

// The product of two Opposite Values of the run's dimension, the first factor on the left.
struct Product {
    std::string opposite;  // e.g. "jv"
    std::string sign;      // "^" or "v"
    int component = 0;
};
Product product_rule(const DimensionTables& tables, const std::string& first,
                     const std::string& second);

// Where a divisor component with code `divisor_code` times variable u lands: its equation and
// whether the term is added ('+') or taken away ('-').
struct DivisionLookup {
    int equation = 0;
    char sign = '+';
};
DivisionLookup division_lookup(const DimensionTables& tables, int divisor_code, int u);
