/*
 * Builds the product tables of each dimension and answers lookups in them, for multiplication
 * through product_rule and for division through division_lookup. Codes come in pairs, 2c for "^"
 * and 2c + 1 for "v" of component c, so half a code is its component and an odd code is "v". The
 * division tables repeat the "^" columns of mult_table: result_table[r][u] is mult_table[r][2u] /
 * 2, and mult_change_table[r][u] is 's' when that code is even. A change to one table must be
 * carried into the others.
 */
#include "values/dimension_tables.h"

#include "values/opposite_values.h"

// Factors commute here: "i^" times "i^" is row 2, column 2, code 1, "v". Codes 0 and 1 multiply
// only into each other, so R1 can share the set.
DimensionTables r2_parameters() {
    DimensionTables t;
    t.n = 2;
    t.mult_table[0] = {0, 1, 2, 3};
    t.mult_table[1] = {1, 0, 3, 2};
    t.mult_table[2] = {2, 3, 1, 0};
    t.mult_table[3] = {3, 2, 0, 1};
    t.mult_change_table[0] = {'s', 's'};
    t.mult_change_table[1] = {'c', 'c'};
    t.mult_change_table[2] = {'s', 'c'};
    t.mult_change_table[3] = {'c', 's'};
    t.result_table[0] = {0, 1};
    t.result_table[1] = {0, 1};
    t.result_table[2] = {1, 0};
    t.result_table[3] = {1, 0};
    return t;
}

// Order matters from here on: "i^" times "j^" (row 2, column 4) is "^", but "j^" times "i^" (row
// 4, column 2) is "v".
DimensionTables r3_parameters() {
    DimensionTables t;
    t.n = 3;
    t.mult_table[0] = {0, 1, 4, 5, 3, 2};
    t.mult_table[1] = {0, 1, 5, 4, 2, 3};
    t.mult_table[2] = {5, 4, 2, 3, 0, 1};
    t.mult_table[3] = {4, 5, 2, 3, 1, 0};
    t.mult_table[4] = {2, 3, 1, 0, 4, 5};
    t.mult_table[5] = {3, 2, 0, 1, 4, 5};
    t.mult_change_table[0] = {'s', 's', 'c'};
    t.mult_change_table[1] = {'s', 'c', 's'};
    t.mult_change_table[2] = {'c', 's', 's'};
    t.mult_change_table[3] = {'s', 's', 'c'};
    t.mult_change_table[4] = {'s', 'c', 's'};
    t.mult_change_table[5] = {'c', 's', 's'};
    t.result_table[0] = {0, 2, 1};
    t.result_table[1] = {0, 2, 1};
    t.result_table[2] = {2, 1, 0};
    t.result_table[3] = {2, 1, 0};
    t.result_table[4] = {1, 0, 2};
    t.result_table[5] = {1, 0, 2};
    return t;
}

DimensionTables r4_parameters() {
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
    t.mult_change_table[0] = {'s', 's', 's', 'c'};
    t.mult_change_table[1] = {'s', 'c', 's', 's'};
    t.mult_change_table[2] = {'c', 's', 'c', 'c'};
    t.mult_change_table[3] = {'c', 's', 'c', 'c'};
    t.mult_change_table[4] = {'c', 's', 's', 's'};
    t.mult_change_table[5] = {'s', 'c', 's', 's'};
    t.mult_change_table[6] = {'s', 's', 'c', 's'};
    t.mult_change_table[7] = {'s', 'c', 's', 's'};
    t.result_table[0] = {0, 2, 3, 1};
    t.result_table[1] = {0, 3, 1, 2};
    t.result_table[2] = {3, 1, 0, 2};
    t.result_table[3] = {2, 1, 3, 0};
    t.result_table[4] = {1, 3, 2, 0};
    t.result_table[5] = {3, 0, 2, 1};
    t.result_table[6] = {2, 0, 1, 3};
    t.result_table[7] = {1, 2, 0, 3};
    return t;
}

DimensionTables tables_for_dimension(const std::string& dim) {
    if (dim == "4")
        return r4_parameters();
    if (dim == "3")
        return r3_parameters();
    return r2_parameters();
}

// Both texts must be Opposite Values, since at() throws on others, a blank sign included.
Product product_rule(const DimensionTables& tables, const std::string& first,
                     const std::string& second) {
    const int code = tables.mult_table[code_dic.at(first)][code_dic.at(second)];
    Product p;
    p.opposite = code_table[code][0];
    p.sign = sign_dic.at(p.opposite);
    p.component = result_dic.at(p.opposite);
    return p;
}

// In R3, code 0 with u = 2 gives equation 1 and '-', because "^" times "j^" is "iv".
DivisionLookup division_lookup(const DimensionTables& tables, int divisor_code, int u) {
    return {tables.result_table[divisor_code][u],
            tables.mult_change_table[divisor_code][u] == 's' ? '+' : '-'};
}
