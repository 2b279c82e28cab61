#include <gtest/gtest.h>

#include <set>
#include <string>

#include "values/dimension_tables.h"
#include "values/opposite_values.h"

namespace {

// Code 2c is component c with sign "^", code 2c + 1 the same component with sign "v".
int component_of(int code) {
    return code / 2;
}
bool is_up(int code) {
    return code % 2 == 0;
}
int other_sign(int code) {
    return code ^ 1;
}

struct Set {
    const char* name;
    DimensionTables (*load)();
    int n;
};
const Set sets[] = {{"r2", r2_parameters, 2}, {"r3", r3_parameters, 3}, {"r4", r4_parameters, 4}};

class TableSet : public ::testing::TestWithParam<Set> {};

TEST_P(TableSet, EveryProductRowIsAPermutationOfTheCodes) {
    const DimensionTables t = GetParam().load();
    const int codes = 2 * GetParam().n;
    ASSERT_EQ(t.n, GetParam().n);
    for (int a = 0; a < codes; ++a) {
        std::set<int> row;
        for (int b = 0; b < codes; ++b) {
            ASSERT_GE(t.mult_table[a][b], 0);
            ASSERT_LT(t.mult_table[a][b], codes) << a << " " << b;
            row.insert(t.mult_table[a][b]);
        }
        EXPECT_EQ(static_cast<int>(row.size()), codes) << "row " << a;
    }
}

TEST_P(TableSet, TheOtherSignOfTheSecondFactorTurnsOnlyTheProductsSign) {
    const DimensionTables t = GetParam().load();
    const int codes = 2 * GetParam().n;
    for (int a = 0; a < codes; ++a) {
        for (int b = 0; b < codes; ++b)
            EXPECT_EQ(t.mult_table[a][other_sign(b)], other_sign(t.mult_table[a][b]))
                << a << " " << b;
    }
}

TEST_P(TableSet, DivisionTablesAgreeWithTheProductTable) {
    const DimensionTables t = GetParam().load();
    const int n = GetParam().n;
    for (int d = 0; d < 2 * n; ++d) {
        std::set<int> equations;
        for (int u = 0; u < n; ++u) {
            const int product = t.mult_table[d][2 * u];
            EXPECT_EQ(t.result_table[d][u], component_of(product)) << d << " " << u;
            const char change = t.mult_change_table[d][u];
            EXPECT_TRUE(change == 's' || change == 'c') << d << " " << u;
            EXPECT_EQ(change == 's', is_up(product)) << d << " " << u;
            equations.insert(t.result_table[d][u]);
            const DivisionLookup lookup = division_lookup(t, d, u);
            EXPECT_EQ(lookup.equation, t.result_table[d][u]);
            EXPECT_EQ(lookup.sign, change == 's' ? '+' : '-');
        }
        // One divisor component reaches n different equations.
        EXPECT_EQ(static_cast<int>(equations.size()), n) << "row " << d;
        EXPECT_LT(*equations.rbegin(), n);
    }
}

INSTANTIATE_TEST_SUITE_P(AllSets, TableSet, ::testing::ValuesIn(sets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(R2Table, CommutesWithUpAsNeutralAndSignsThatMultiply) {
    const DimensionTables t = r2_parameters();
    for (int a = 0; a < 4; ++a) {
        EXPECT_EQ(t.mult_table[0][a], a);
        EXPECT_EQ(t.mult_table[a][0], a);
        for (int b = 0; b < 4; ++b) {
            EXPECT_EQ(t.mult_table[a][b], t.mult_table[b][a]) << a << " " << b;
            EXPECT_EQ(t.mult_table[other_sign(a)][b], other_sign(t.mult_table[a][b]));
        }
    }
    EXPECT_EQ(t.mult_table[2][2], 1);  // i^ i^ = v
}

TEST(R3Table, SameComponentGivesTheSecondFactorOtherwiseTheThirdComponent) {
    const DimensionTables t = r3_parameters();
    for (int a = 0; a < 6; ++a) {
        for (int b = 0; b < 6; ++b) {
            const int p = t.mult_table[a][b];
            if (component_of(a) == component_of(b)) {
                EXPECT_EQ(p, b) << a << " " << b;
                continue;
            }
            EXPECT_EQ(component_of(p), 3 - component_of(a) - component_of(b)) << a << " " << b;
            EXPECT_EQ(t.mult_table[other_sign(a)][b], other_sign(p)) << a << " " << b;
            EXPECT_EQ(t.mult_table[b][a], other_sign(p)) << a << " " << b;  // order matters
        }
    }
}

TEST(R4Table, SameComponentGivesTheSecondFactorOtherwiseTheFirstSignChoosesTheComponent) {
    const DimensionTables t = r4_parameters();
    for (int a = 0; a < 8; ++a) {
        for (int b = 0; b < 8; ++b) {
            const int p = t.mult_table[a][b];
            if (component_of(a) == component_of(b)) {
                EXPECT_EQ(p, b) << a << " " << b;
                continue;
            }
            EXPECT_NE(component_of(p), component_of(a)) << a << " " << b;
            EXPECT_NE(component_of(p), component_of(b)) << a << " " << b;
            EXPECT_NE(component_of(t.mult_table[other_sign(a)][b]), component_of(p))
                << a << " " << b;
        }
    }
}

TEST(ProductRule, NamedProducts) {
    struct Case {
        const char* dim;
        const char* first;
        const char* second;
        const char* product;
    };
    const Case cases[] = {
        {"1", "v", "v", "^"},   {"1", "^", "v", "v"},   {"2", "i^", "i^", "v"},
        {"2", "iv", "i^", "^"}, {"2", "i^", "iv", "^"}, {"2", "^", "iv", "iv"},
        {"3", "v", "^", "^"},   {"3", "v", "v", "v"},   {"3", "^", "i^", "j^"},
        {"3", "i^", "^", "jv"}, {"3", "j^", "i^", "v"}, {"3", "i^", "iv", "iv"},
        {"4", "^", "k^", "iv"}, {"4", "v", "k^", "j^"}, {"4", "kv", "j^", "^"},
        {"4", "^", "i^", "j^"}, {"4", "v", "i^", "kv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("R") + c.dim + " " + c.first + " * " + c.second);
        const Product p = product_rule(tables_for_dimension(c.dim), c.first, c.second);
        EXPECT_EQ(p.opposite, c.product);
        EXPECT_EQ(p.sign, sign_dic.at(c.product));
        EXPECT_EQ(p.component, result_dic.at(c.product));
    }
}

TEST(DivisionLookup, NamedLookups) {
    const DivisionLookup r3_v_y = division_lookup(r3_parameters(), code_dic.at("v"), 1);
    EXPECT_EQ(r3_v_y.equation, 2);
    EXPECT_EQ(r3_v_y.sign, '-');
    const DivisionLookup r3_v_x = division_lookup(r3_parameters(), code_dic.at("v"), 0);
    EXPECT_EQ(r3_v_x.equation, 0);
    EXPECT_EQ(r3_v_x.sign, '+');
    const DivisionLookup r4_up_w = division_lookup(r4_parameters(), code_dic.at("^"), 3);
    EXPECT_EQ(r4_up_w.equation, 1);
    EXPECT_EQ(r4_up_w.sign, '-');
}

TEST(TablesForDimension, R1UsesTheR2Set) {
    struct Case {
        const char* dim;
        int n;
    };
    for (const Case& c : {Case{"1", 2}, Case{"2", 2}, Case{"3", 3}, Case{"4", 4}}) {
        const DimensionTables t = tables_for_dimension(c.dim);
        EXPECT_EQ(t.n, c.n) << c.dim;
    }
    EXPECT_EQ(tables_for_dimension("1").mult_table, r2_parameters().mult_table);
    EXPECT_EQ(tables_for_dimension("3").mult_table, r3_parameters().mult_table);
    EXPECT_EQ(tables_for_dimension("4").result_table, r4_parameters().result_table);
}

}  // namespace
