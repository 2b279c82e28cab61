#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tolmark/api.h"
#include "operations/divide.h"
#include "tests/engine_support.h"
#include "tests/string_session.h"
#include "tolmark/check_input.h"
#include "notation/dimension_tables.h"
#include "notation/number_text.h"
#include "tolmark/opposite_values.h"
#include "tolmark/term.h"

using namespace tolmark;
using namespace tolmark::api;

namespace {

const std::string no_solution = "No solution found for these equations ";

// "jv" and the like, from a component and a sign text.
std::string opposite_of(int component, const std::string& sign) {
    return opposite_text({component, sign == "v" ? Sign::down : Sign::up});
}

// Checks the two lines as the front end does and divides in a fresh session of the
// dimension; gives what the console prints and keeps the answer.
class Division : public ::testing::Test {
  protected:
    std::string divide_in(const std::string& dim, const std::string& divisor,
                          const std::string& target) {
        const int n = std::stoi(dim);
        const CheckedLine op = check_input(divisor, {Operation::divide, n, true});
        const CheckedLine operand = check_input(target + " ", {Operation::divide, n, false});
        EXPECT_FALSE(op.refusal.has_value()) << divisor;
        EXPECT_FALSE(operand.refusal.has_value()) << target;
        Session session;
        session.dimension = n;
        Request request;
        request.operation = Operation::divide;
        request.operator_terms = terms_of(op.texts);
        request.operand_terms = terms_of(operand.texts);
        answer = calculate(request, session);
        EXPECT_EQ(session.last_result.mags, answer.result.mags);
        return printed(answer);
    }

    Answer answer;
};

std::string result_line(const std::string& rendered) {
    return "\nResult: " + rendered + " \n\n\n";
}

TEST_F(Division, ShowsTheQuotient) {
    struct Case {
        std::string dim;
        std::string divisor;
        std::string target;
        std::string printed;
    };
    const std::string big(308, '0');  // with a leading 1: 1e308
    const Case cases[] = {
        {"1", "4^", "24v", result_line("6v")},
        {"1", "2^", "6^", result_line("3^")},
        {"2", "1^ 2i^", "6^ 8i^", result_line("4.4^ + 0.8iv")},
        {"3", "1^", "2v 3iv 4j^", result_line("2v + 4i^ + 3j^")},
        {"3", "6", "2v 3iv 4j^", result_line("0.33333v + 0.5iv + 0.66667j^")},
        // Signs come from the solved values: each of these multiplies back to its target.
        {"3", "1^ 1i^", "1j^", result_line("0.5v + 0.5i^ + 0.5j^")},
        {"2", "1^", "1^ 0.0002i^", result_line("1^ + 0.0002i^")},
        {"1", "1000^", "1.5^", result_line("0.0015^")},
        {"1", "1^", "0^", result_line("0")},
        // 32 bits against double precision.
        {"1", "3^", "1000^", result_line("333.33334^")},
        {"1", "3", "1000^", result_line("333.33333^")},
        {"1", "3^", "2^", result_line("0.66667^")},
        {"1", "1^", "0.00001^", result_line("0")},
        {"1", "1", "0.00001^", result_line("1e-05^")},
        {"1", "1^", "300000000000000000000000000000000000000^", result_line("3e+38^")},
        // Within half a unit of the largest float it is still that float; beyond, too large.
        {"1", "1^", "34028235" + std::string(31, '0') + "^", result_line("3.4028235e+38^")},
        {"1", "1^", "340282357" + std::string(30, '0') + "^", "Result out of range\n"},
        // A zero divisor has no quotient.
        {"1", "0v", "6^", no_solution + "[' -6.0', ' ', ' ', ' ']\n" + result_line("0")},
        {"2", "0^ 0i^", "1i^", no_solution + "[' -0', ' -1.0', ' ', ' ']\n" + result_line("0")},
        {"3", "2^ 2v", "1^", no_solution + "[' -1.0', ' -0', ' -0', ' ']\n" + result_line("0")},
        {"1", "0v", "0^", no_solution + "[' -0.0', ' ', ' ', ' ']\n" + result_line("0")},
        // Singular R4 divisors: no quotient when the target is out of their range, the
        // least-norm one when it is in it.
        {"4", "1j^ 1k^", "1^",
         no_solution +
             "[' +1.0*w +1.0*y -1.0', ' -1.0*x -1.0*z -0', ' +1.0*z +1.0*x -0', "
             "' +1.0*y +1.0*w -0']\n" +
             result_line("0")},
        {"4", "1j^ 1k^", "1^ 1k^", result_line("0.5i^ + 0.5k^")},
        {"4", "1j^ 1k^", "2v 2kv", result_line("1iv + 1kv")},
        {"4", "1j^ 1k^", "0^", result_line("0")},
        // Too large to hold, never "inf".
        {"1", "0.0000000000000000000000000000000000001^", "1000^", "Result out of range\n"},
        {"2", "0." + std::string(38, '0') + "1^", "1^ 1i^", "Result out of range\n"},
        {"1", "0.1", "1" + big + "^", "Result out of range\n"},
        {"1", "1^", "1" + big + "^ 1" + big + "^", "Result out of range\n"},
        {"1", "1" + big + "^ 1" + big + "^", "1^", "Result out of range\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("R" + c.dim + ": " + c.target + " / " + c.divisor);
        EXPECT_EQ(divide_in(c.dim, c.divisor, c.target), c.printed);
    }
}

TEST_F(Division, QuotientIsHeldIn32BitsAndCounterQuotientInDouble) {
    divide_in("2", "3^", "1000^ 2iv");
    EXPECT_EQ(answer.result.mags[0], static_cast<double>(333.33334f));
    EXPECT_EQ(answer.result.signs[0], Sign::up);
    EXPECT_EQ(answer.result.signs[1], Sign::down);
    EXPECT_TRUE(answer.result.single[0]);
    EXPECT_TRUE(answer.result.single[1]);
    EXPECT_FALSE(answer.result.single[2]);

    divide_in("2", "3", "1000^ 2iv");
    EXPECT_EQ(answer.result.mags[0], 333.33333);
    EXPECT_EQ(answer.result.signs[1], Sign::down);
    EXPECT_FALSE(answer.result.single[0]);

    // No quotient: magnitudes 0, signs untouched.
    divide_in("1", "0v", "6^");
    EXPECT_EQ(answer.result.mags[0], 0);
    EXPECT_EQ(answer.result.signs[0], Sign::untouched);
}

// 2/3 held in 32 bits is 0.666666686...: rounded to five decimals its sixth decimal carries
// up, and the rounded value is again held in 32 bits.
TEST(DivisionQuotient, ThirtyTwoBitQuotientRoundsItsSixthDecimalUp) {
    Session session;
    Request request;
    request.operation = Operation::divide;
    request.operator_terms = terms_of({"3^"});
    request.operand_terms = terms_of({"2^"});
    const Answer answer = calculate(request, session);
    ASSERT_EQ(answer.shown.size(), 1u);
    EXPECT_EQ(answer.shown[0].kind, Shown::Kind::result);
    EXPECT_EQ(answer.shown[0].text, "0.66667^");
    EXPECT_EQ(answer.result.mags[0], static_cast<double>(0.66667f));
    EXPECT_EQ(answer.result.signs[0], Sign::up);
    EXPECT_TRUE(answer.result.single[0]);
    EXPECT_EQ(session.last_result.mags[0], static_cast<double>(0.66667f));
}

TEST(DivisionBatch, AnswerLineHoldsTheQuotientAndTheNoSolutionLineComesFirst) {
    RequestFields fields;
    fields[Field::dimension] = "1";
    fields[Field::operation] = "/";
    fields[Field::operator_terms] = "4^";
    fields[Field::operand] = "24v";
    const FieldsAnswer quotient = answer_request(fields);
    EXPECT_EQ(quotient.result, "6v");
    EXPECT_TRUE(quotient.shown_lines.empty());

    fields[Field::operator_terms] = "0v";
    fields[Field::operand] = "6^";
    const FieldsAnswer none = answer_request(fields);
    EXPECT_EQ(none.result, "0");
    EXPECT_EQ(none.shown_lines, std::vector<std::string>{no_solution + "[' -6.0', ' ', ' ', ' ']"});
    EXPECT_EQ(run_batch_session("1\n/\n0v\n6^\n\n\n\n\n\n\n\n"),
              no_solution + "[' -6.0', ' ', ' ', ' ']\nResult:  0 Memory: \n");
}

// Builds the target or divisor as the division does.
struct Accumulated {
    ComponentVector vector = working_vector();
    std::array<bool, 4> received{false, false, false, false};
};
Accumulated accumulate(const std::vector<std::string>& terms) {
    Accumulated a;
    for (const Term& term : terms_of(terms)) {
        add_term(a.vector, term.magnitude, term.sign, term.component);
        a.received[term.component] = true;
    }
    return a;
}

TEST(SetUpEquations, WritesTheTextsByteForByte) {
    struct Case {
        const char* dim;
        std::vector<std::string> divisor;
        std::vector<std::string> target;
        std::array<std::string, 4> texts;
    };
    const Case cases[] = {
        {"1", {"2^"}, {"6^"}, {" +2.0*x -6.0", " ", " ", " "}},
        {"1", {"4^"}, {"24v"}, {" +4.0*x +24.0", " ", " ", " "}},
        {"2",
         {"1^", "2i^"},
         {"6^", "8i^"},
         {" +1.0*x -2.0*y -6.0", " +1.0*y +2.0*x -8.0", " ", " "}},
        {"3",
         {"1^", "1i^"},
         {"1j^"},
         {" +1.0*x +1.0*z -0", " -1.0*z +1.0*y -0", " +1.0*y -1.0*x -1.0", " "}},
        // A cancelled target component is a real zero; one without terms is a whole zero.
        {"2", {"2^"}, {"1^", "1v"}, {" +2.0*x -0.0", " +2.0*y -0", " ", " "}},
        {"1", {"2^"}, {"0v"}, {" +2.0*x -0.0", " ", " ", " "}},
        {"1", {"2^"}, {"2^", "3v"}, {" +2.0*x +1.0", " ", " ", " "}},
        // The divisor's own sign, after cancelling: 2^ 3v is 1v.
        {"1", {"2^", "3v"}, {"6^"}, {" -1.0*x -6.0", " ", " ", " "}},
        {"1", {"0.00001^"}, {"10000000000000000^"}, {" +1e-05*x -1e+16", " ", " ", " "}},
        {"1", {"0v"}, {"6^"}, {" -6.0", " ", " ", " "}},
        // In R4, i^ and jv both carry x into the last equation.
        {"4",
         {"1i^", "2jv"},
         {"1^"},
         {" -1.0*z -2.0*y -1.0", " +1.0*y +2.0*w -0", " -1.0*w +2.0*z -0", " -1.0*x +2.0*x -0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("R") + c.dim + " " + c.texts[0]);
        const Accumulated divisor = accumulate(c.divisor);
        const Accumulated target = accumulate(c.target);
        const DivisionEquations equations =
            set_up_equations(tables_for(std::atoi(c.dim)), std::atoi(c.dim), target.vector,
                             target.received, divisor.vector);
        EXPECT_EQ(equations.texts, c.texts);
    }
}

// Reads an equation text back into the numbers it spells.
void read_equation(const std::string& text, std::array<double, 4>& coefficients, double& constant) {
    std::istringstream words(text);
    std::string word;
    coefficients = {0, 0, 0, 0};
    constant = 0;
    while (words >> word) {
        const double value = std::strtod(word.c_str(), nullptr);  // reads the sign too
        const size_t star = word.find('*');
        if (star == std::string::npos) {
            constant = value;
        } else {
            const std::string variables = "xyzw";
            coefficients[variables.find(word[star + 1])] += value;
        }
    }
}

// The solver gets exactly the numbers that the texts show, whatever the divisor.
TEST(SetUpEquations, CoefficientsAreTheOnesTheTextsSpell) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, 3);
    std::uniform_real_distribution<double> magnitude(0, 50);
    const std::string signs[] = {"^", "v"};
    for (int round = 0; round < 200; ++round) {
        const int n = 1 + round % 4;
        std::vector<std::string> divisor;
        std::vector<std::string> target;
        for (int c = 0; c < n; ++c) {
            for (auto* terms : {&divisor, &target}) {
                const int choice = pick(random);
                if (choice == 0)
                    continue;  // component left out
                const double m = choice == 1 ? 0.0 : magnitude(random);
                terms->push_back(positional_text(m) + opposite_of(c, signs[pick(random) % 2]));
            }
        }
        const Accumulated d = accumulate(divisor);
        const Accumulated t = accumulate(target);
        const DivisionEquations equations =
            set_up_equations(tables_for(n), n, t.vector, t.received, d.vector);
        for (int e = 0; e < 4; ++e) {
            if (e >= n) {
                EXPECT_EQ(equations.texts[e], " ");
                continue;
            }
            std::array<double, 4> coefficients{};
            double constant = 0;
            read_equation(equations.texts[e], coefficients, constant);
            EXPECT_EQ(coefficients, equations.coefficients[e]) << equations.texts[e];
            EXPECT_EQ(constant, equations.constants[e]) << equations.texts[e];
        }
    }
}

// The shown quotient times the divisor gives the target back, to the precision of what is
// shown, in every dimension and for singular R4 divisors with a target in their range.
TEST_F(Division, QuotientMultipliedBackGivesTheTarget) {
    struct Case {
        std::string dim;
        std::vector<std::string> divisor;
        std::vector<std::string> target;
    };
    std::vector<Case> cases = {
        {"4", {"1j^", "1k^"}, {"1^", "1k^"}},
        {"4", {"1^", "3j^", "4k^"}, {"1^", "3iv", "4j^"}},  // singular: 1 + 3 = 4
        {"4", {"2^", "1i^", "3jv", "3kv"}, {"5^", "1i^", "2jv", "7k^"}},
    };
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pick(0, 1);
    std::uniform_real_distribution<double> divisor_magnitude(0.5, 10);
    std::uniform_real_distribution<double> target_magnitude(0, 100);
    const std::string signs[] = {"^", "v"};
    for (int round = 0; round < 400; ++round) {
        const int n = 1 + round % 4;
        Case c{std::to_string(n), {}, {}};
        for (int k = 0; k < n; ++k) {
            // Three decimals, as a person would type them.
            const double d = std::round(divisor_magnitude(random) * 1000) / 1000;
            const double t = std::round(target_magnitude(random) * 1000) / 1000;
            c.divisor.push_back(positional_text(d) + opposite_of(k, signs[pick(random)]));
            c.target.push_back(positional_text(t) + opposite_of(k, signs[pick(random)]));
        }
        cases.push_back(c);
    }

    for (const Case& c : cases) {
        std::string divisor_line;
        std::string target_line;
        for (const std::string& term : c.divisor)
            divisor_line += term + " ";
        for (const std::string& term : c.target)
            target_line += term + " ";
        SCOPED_TRACE("R" + c.dim + ": " + target_line + "/ " + divisor_line);
        const std::string printed = divide_in(c.dim, divisor_line, target_line);
        ASSERT_EQ(printed.rfind("\nResult: ", 0), 0u) << printed;

        const int n = std::stoi(c.dim);
        const DimensionTables& tables = tables_for(n);
        const ComponentVector& q = answer.result;
        std::array<double, 4> back{0, 0, 0, 0};
        double divisor_size = 0;
        double quotient_size = 0;
        for (const Term& d : terms_of(c.divisor)) {
            divisor_size += d.magnitude;
            for (int u = 0; u < n; ++u) {
                if (q.mags[u] == 0)
                    continue;
                quotient_size = std::max(quotient_size, q.mags[u]);
                const OppositeValue p = product_of(tables, d.opposite(), {u, q.signs[u]});
                back[p.component] += (p.sign == Sign::up ? 1 : -1) * d.magnitude * q.mags[u];
            }
        }
        const Accumulated target = accumulate(c.target);
        // Shown quotients are rounded to 5 decimals and held in 32 bits.
        const double tolerance = divisor_size * (1e-5 + 2e-7 * quotient_size);
        for (int e = 0; e < n; ++e)
            EXPECT_NEAR(back[e], signed_value(target.vector, e), tolerance) << "component " << e;
    }
}

// Zero, tiny, huge and overflowing magnitudes in any mix: a quotient, the no-solution line or
// "Result out of range", never "inf" or "nan".
TEST_F(Division, NeverPrintsInfOrNan) {
    const std::string magnitudes[] = {
        "0",
        "0." + std::string(320, '0') + "1",  // below the normal doubles
        "0." + std::string(38, '0') + "1",
        "1",
        "34" + std::string(37, '0'),  // near the largest float
        "1" + std::string(308, '0'),
        "17" + std::string(307, '0'),  // two of them overflow a double
    };
    std::mt19937 random(3);
    std::uniform_int_distribution<size_t> pick(0, std::size(magnitudes) - 1);
    std::uniform_int_distribution<int> coin(0, 1);
    const std::string signs[] = {"^", "v"};
    for (int round = 0; round < 400; ++round) {
        const int n = 1 + round % 4;
        std::string divisor;
        std::string target;
        for (int c = 0; c < n; ++c) {
            for (int twice = 0; twice < 2; ++twice) {
                divisor += magnitudes[pick(random)] + opposite_of(c, signs[coin(random)]) + " ";
                target += magnitudes[pick(random)] + opposite_of(c, signs[coin(random)]) + " ";
            }
        }
        if (round % 7 == 0)
            divisor = magnitudes[1 + pick(random) % 6];  // a Counter, never zero
        SCOPED_TRACE("R" + std::to_string(n) + ": " + target + "/ " + divisor);
        const std::string printed = divide_in(std::to_string(n), divisor, target);
        EXPECT_EQ(printed.find("inf"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("nan"), std::string::npos) << printed;
        EXPECT_TRUE(printed.find("\nResult: ") != std::string::npos ||
                    printed == "Result out of range\n")
            << printed;
    }
}

// A whole session: the quotient goes on as the last result, signs and 32 bits included.
TEST(DivisionSession, LastResultCarriesTheQuotientIntoMemory) {
    struct Case {
        const char* input;
        const char* memory_line;
    };
    const Case cases[] = {
        {"1\n/\n2^\n6v\nM+\nX\n", "Memory contains 3v \n\n\n"},
        {"3\n/\n1^ 1i^\n1j^\nM+\nX\n", "Memory contains 0.5v + 0.5i^ + 0.5j^ \n\n\n"},
        // Two 32-bit quotients add up in 32 bits.
        {"1\n/\n3^\n1000^\nM+\nM+\nX\n", "Memory contains 666.6667^ \n\n\n"},
        {"1\n/\n0v\n6^\nM+\nX\n", "Memory contains 0 \n\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string printed = run_session(c.input);
        const size_t last = printed.rfind("Memory contains");
        ASSERT_NE(last, std::string::npos) << printed;
        EXPECT_EQ(printed.substr(last, std::string(c.memory_line).size()), c.memory_line);
    }
}

}  // namespace
