/*
 * Checks the product tables of R2, R3 and R4 against the algebraic rules they must satisfy, and
 * division_lookup against tables written out by hand. Values are handled as integer codes, and
 * three small helpers split a code into component and sign. The parameterized tests run for each
 * entry of sets and cover rules that the dimensions share, while the plain tests pin what is
 * particular to one dimension, plus some named products and lookups. Division is tied to
 * multiplication: a divisor code times the "^" value of a variable must give the equation and sign
 * that the lookup returns.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "notation/dimension_tables.h"
#include "tolmark/opposite_values.h"

using namespace tolmark;

namespace {

// Code 2c is component c with sign "^", code 2c + 1 the same component with sign "v".
int component_of(int code) {
    // Integer division drops the sign bit: codes 4 and 5 both give component 2.
    return code / 2;
}
bool is_up(int code) {
    return code % 2 == 0;
}
int other_sign(int code) {
    // Flipping the lowest bit swaps 4 and 5 and leaves the component alone; doing it twice gives
    // the code back.
    return code ^ 1;
}

struct Set {
    const char* name;
    int dim;
    int n;
};
// R1 has no entry because it shares the R2 table, which the TablesFor test checks.
const Set sets[] = {{"r2", 2, 2}, {"r3", 3, 3}, {"r4", 4, 4}};

// The division tables as they were written out by hand before they were derived from the
// product table: the change ('s' a "^" product, 'c' a "v" one) and the equation of divisor
// code d (row) times variable u (column).
struct DivisionTables {
    // Both arrays are sized for R4. Smaller dimensions leave the remaining entries zero, and 0 is
    // also a valid equation number, so loops must stop at 2n rows and n columns.
    std::array<std::array<char, 4>, 8> change;
    std::array<std::array<int, 4>, 8> equation;
};
// Row 2 is the divisor i^: times "^" it gives i^, so equation 1 with 's'; times i^ it gives v, so
// equation 0 with 'c'.
const DivisionTables written_r2 = {
    {{{'s', 's'}, {'c', 'c'}, {'s', 'c'}, {'c', 's'}}},
    {{{0, 1}, {0, 1}, {1, 0}, {1, 0}}},
};
const DivisionTables written_r3 = {
    {{{'s', 's', 'c'},
      {'s', 'c', 's'},
      {'c', 's', 's'},
      {'s', 's', 'c'},
      {'s', 'c', 's'},
      {'c', 's', 's'}}},
    {{{0, 2, 1}, {0, 2, 1}, {2, 1, 0}, {2, 1, 0}, {1, 0, 2}, {1, 0, 2}}},
};
// Unlike in R3, the two signs of a divisor component can reach different equations: for variable
// 1, row 0 gives 2 and row 1 gives 3.
const DivisionTables written_r4 = {
    {{{'s', 's', 's', 'c'},
      {'s', 'c', 's', 's'},
      {'c', 's', 'c', 'c'},
      {'c', 's', 'c', 'c'},
      {'c', 's', 's', 's'},
      {'s', 'c', 's', 's'},
      {'s', 's', 'c', 's'},
      {'s', 'c', 's', 's'}}},
    {{{0, 2, 3, 1},
      {0, 3, 1, 2},
      {3, 1, 0, 2},
      {2, 1, 3, 0},
      {1, 3, 2, 0},
      {3, 0, 2, 1},
      {2, 0, 1, 3},
      {1, 2, 0, 3}}},
};
const DivisionTables& written_tables(int dim) {
    return dim == 4 ? written_r4 : dim == 3 ? written_r3 : written_r2;
}

class TableSet : public ::testing::TestWithParam<Set> {};

TEST_P(TableSet, EveryProductRowIsAPermutationOfTheCodes) {
    const DimensionTables& t = tables_for(GetParam().dim);
    const int codes = 2 * GetParam().n;
    ASSERT_EQ(t.n, GetParam().n);
    for (int a = 0; a < codes; ++a) {
        std::set<int> row;
        for (int b = 0; b < codes; ++b) {
            ASSERT_GE(t.mult_table[a][b], 0);
            ASSERT_LT(t.mult_table[a][b], codes) << a << " " << b;
            row.insert(t.mult_table[a][b]);
        }
        // The set drops duplicates, so it reaches full size only if no product occurs twice in the
        // row.
        EXPECT_EQ(static_cast<int>(row.size()), codes) << "row " << a;
    }
}

// This rule is why division needs only the "^" value of each variable: the "v" column follows by
// turning the sign.
TEST_P(TableSet, TheOtherSignOfTheSecondFactorTurnsOnlyTheProductsSign) {
    const DimensionTables& t = tables_for(GetParam().dim);
    const int codes = 2 * GetParam().n;
    for (int a = 0; a < codes; ++a) {
        for (int b = 0; b < codes; ++b)
            EXPECT_EQ(t.mult_table[a][other_sign(b)], other_sign(t.mult_table[a][b]))
                << a << " " << b;
    }
}

TEST_P(TableSet, DivisionLookupGivesTheWrittenDivisionTables) {
    const DimensionTables& t = tables_for(GetParam().dim);
    const DivisionTables& written = written_tables(GetParam().dim);
    const int n = GetParam().n;
    for (int d = 0; d < 2 * n; ++d) {
        std::set<int> equations;
        for (int u = 0; u < n; ++u) {
            const DivisionLookup lookup = division_lookup(t, OppositeValue::from_code(d), u);
            EXPECT_EQ(lookup.equation, written.equation[d][u]) << d << " " << u;
            EXPECT_EQ(lookup.sign, written.change[d][u] == 's' ? '+' : '-') << d << " " << u;
            // The same as the product of the divisor with the "^" value of u.
            const int product = t.mult_table[d][2 * u];
            EXPECT_EQ(lookup.equation, component_of(product)) << d << " " << u;
            EXPECT_EQ(lookup.sign == '+', is_up(product)) << d << " " << u;
            equations.insert(lookup.equation);
        }
        // One divisor component reaches n different equations.
        EXPECT_EQ(static_cast<int>(equations.size()), n) << "row " << d;
        // The set is ordered, so its last element is the largest; n distinct equations below n use
        // each of 0 to n - 1 once.
        EXPECT_LT(*equations.rbegin(), n);
    }
}

INSTANTIATE_TEST_SUITE_P(AllSets, TableSet, ::testing::ValuesIn(sets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(R2Table, CommutesWithUpAsNeutralAndSignsThatMultiply) {
    const DimensionTables& t = tables_for(2);
    for (int a = 0; a < 4; ++a) {
        EXPECT_EQ(t.mult_table[0][a], a);
        EXPECT_EQ(t.mult_table[a][0], a);
        for (int b = 0; b < 4; ++b) {
            EXPECT_EQ(t.mult_table[a][b], t.mult_table[b][a]) << a << " " << b;
            EXPECT_EQ(t.mult_table[other_sign(a)][b], other_sign(t.mult_table[a][b]));
        }
    }
    // Code 2 is i^ and code 1 is v, so this table multiplies like the complex numbers, with i^ as
    // the imaginary unit.
    EXPECT_EQ(t.mult_table[2][2], 1);  // i^ i^ = v
}

TEST(R3Table, SameComponentGivesTheSecondFactorOtherwiseTheThirdComponent) {
    const DimensionTables& t = tables_for(3);
    for (int a = 0; a < 6; ++a) {
        for (int b = 0; b < 6; ++b) {
            const int p = t.mult_table[a][b];
            if (component_of(a) == component_of(b)) {
                // The first factor's sign has no effect here: v times v is v, and v times ^ is ^.
                // The sign-turning checks below would fail for such pairs, hence the continue.
                EXPECT_EQ(p, b) << a << " " << b;
                continue;
            }
            // The component numbers 0, 1 and 2 add up to 3, so subtracting two different ones
            // leaves the third: ^ times i^ gives 3 - 0 - 1 = 2, which is j.
            EXPECT_EQ(component_of(p), 3 - component_of(a) - component_of(b)) << a << " " << b;
            EXPECT_EQ(t.mult_table[other_sign(a)][b], other_sign(p)) << a << " " << b;
            EXPECT_EQ(t.mult_table[b][a], other_sign(p)) << a << " " << b;  // order matters
        }
    }
}

TEST(R4Table, SameComponentGivesTheSecondFactorOtherwiseTheFirstSignChoosesTheComponent) {
    const DimensionTables& t = tables_for(4);
    for (int a = 0; a < 8; ++a) {
        for (int b = 0; b < 8; ++b) {
            const int p = t.mult_table[a][b];
            if (component_of(a) == component_of(b)) {
                EXPECT_EQ(p, b) << a << " " << b;
                continue;
            }
            EXPECT_NE(component_of(p), component_of(a)) << a << " " << b;
            EXPECT_NE(component_of(p), component_of(b)) << a << " " << b;
            // Two components remain once both factors' own are ruled out, and the first sign picks
            // between them: ^ times k^ is iv, but v times k^ is j^.
            EXPECT_NE(component_of(t.mult_table[other_sign(a)][b]), component_of(p))
                << a << " " << b;
        }
    }
}

TEST(ProductOf, NamedProducts) {
    struct Case {
        int dim;
        const char* first;
        const char* second;
        const char* product;
    };
    const Case cases[] = {
        {1, "v", "v", "^"},   {1, "^", "v", "v"},   {2, "i^", "i^", "v"}, {2, "iv", "i^", "^"},
        {2, "i^", "iv", "^"}, {2, "^", "iv", "iv"}, {3, "v", "^", "^"},   {3, "v", "v", "v"},
        {3, "^", "i^", "j^"}, {3, "i^", "^", "jv"}, {3, "j^", "i^", "v"}, {3, "i^", "iv", "iv"},
        {4, "^", "k^", "iv"}, {4, "v", "k^", "j^"}, {4, "kv", "j^", "^"}, {4, "^", "i^", "j^"},
        {4, "v", "i^", "kv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("R" + std::to_string(c.dim) + " " + c.first + " * " + c.second);
        // The results are dereferenced without a check, so every text in the cases must be a
        // readable opposite value.
        const OppositeValue p =
            product_of(tables_for(c.dim), *read_opposite(c.first), *read_opposite(c.second));
        EXPECT_EQ(opposite_text(p), c.product);
        EXPECT_EQ(p.sign, read_opposite(c.product)->sign);
        EXPECT_EQ(p.component, read_opposite(c.product)->component);
    }
}

TEST(DivisionLookup, NamedLookups) {
    // Variable 1 stands for i^, and v times i^ is jv in R3: equation 2 with a minus.
    const DivisionLookup r3_v_y = division_lookup(tables_for(3), *read_opposite("v"), 1);
    EXPECT_EQ(r3_v_y.equation, 2);
    EXPECT_EQ(r3_v_y.sign, '-');
    const DivisionLookup r3_v_x = division_lookup(tables_for(3), *read_opposite("v"), 0);
    EXPECT_EQ(r3_v_x.equation, 0);
    EXPECT_EQ(r3_v_x.sign, '+');
    const DivisionLookup r4_up_w = division_lookup(tables_for(4), *read_opposite("^"), 3);
    EXPECT_EQ(r4_up_w.equation, 1);
    EXPECT_EQ(r4_up_w.sign, '-');
}

TEST(TablesFor, R1UsesTheR2Table) {
    struct Case {
        int dim;
        int n;
    };
    for (const Case& c : {Case{1, 2}, Case{2, 2}, Case{3, 3}, Case{4, 4}})
        EXPECT_EQ(tables_for(c.dim).n, c.n) << c.dim;
    // Comparing addresses requires one shared table, not just equal contents. Its n is therefore 2
    // even for R1, whose codes 0 and 1 multiply only into each other.
    EXPECT_EQ(&tables_for(1), &tables_for(2));
    EXPECT_EQ(tables_for(1).mult_table, tables_for(2).mult_table);
}

}  // namespace
