/*
 * Multiplies Opposite Values by table lookup, with one table per dimension. tables_for picks the
 * table, and product_of uses the codes of the two factors as row and column, then turns the entry
 * back into a value. division_lookup builds on the same product to place a divisor term in its
 * equation.
 */
#include "notation/dimension_tables.h"

namespace tolmark {

namespace {

DimensionTables r2_table() {
    DimensionTables t;
    t.n = 2;
    t.mult_table[0] = {0, 1, 2, 3};
    t.mult_table[1] = {1, 0, 3, 2};
    t.mult_table[2] = {2, 3, 1, 0};
    t.mult_table[3] = {3, 2, 0, 1};
    return t;
}

DimensionTables r3_table() {
    DimensionTables t;
    t.n = 3;
    // Unlike in R2, the order of the factors matters here: row 0, column 2 gives 4, but row 2,
    // column 0 gives 5.
    t.mult_table[0] = {0, 1, 4, 5, 3, 2};
    t.mult_table[1] = {0, 1, 5, 4, 2, 3};
    t.mult_table[2] = {5, 4, 2, 3, 0, 1};
    t.mult_table[3] = {4, 5, 2, 3, 1, 0};
    t.mult_table[4] = {2, 3, 1, 0, 4, 5};
    t.mult_table[5] = {3, 2, 0, 1, 4, 5};
    return t;
}

DimensionTables r4_table() {
    DimensionTables t;
    t.n = 4;
    t.mult_table[0] = {0, 1, 4, 5, 6, 7, 3, 2};
    t.mult_table[1] = {0, 1, 7, 6, 2, 3, 4, 5};
    t.mult_table[2] = {7, 6, 2, 3, 1, 0, 5, 4};
    t.mult_table[3] = {5, 4, 2, 3, 7, 6, 1, 0};
    t.mult_table[4] = {3, 2, 6, 7, 4, 5, 0, 1};
    t.mult_table[5] = {6, 7, 1, 0, 4, 5, 2, 3};
    t.mult_table[6] = {4, 5, 0, 1, 3, 2, 6, 7};
    t.mult_table[7] = {2, 3, 5, 4, 0, 1, 6, 7};
    return t;
}

}  // namespace

const DimensionTables& tables_for(int dim) {
    // The first call builds all three tables, whichever dimension it asks for; they last until the
    // program ends, so callers may keep the reference.
    static const DimensionTables r2 = r2_table();
    static const DimensionTables r3 = r3_table();
    static const DimensionTables r4 = r4_table();
    if (dim >= 4)
        return r4;
    if (dim == 3)
        return r3;
    return r2;
}

OppositeValue product_of(const DimensionTables& tables, OppositeValue first, OppositeValue second) {
    return OppositeValue::from_code(tables.mult_table[first.code()][second.code()]);
}

DivisionLookup division_lookup(const DimensionTables& tables, OppositeValue divisor, int u) {
    // The divisor has to stay the left factor, because swapping the factors can change the product
    // in R3 and R4.
    const OppositeValue product = product_of(tables, divisor, {u, Sign::up});
    return {product.component, product.sign == Sign::up ? '+' : '-'};
}

}  // namespace tolmark
