#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "operations/multiply.h"
#include "tests/engine_support.h"

using namespace tolmark;

namespace {

using Terms = std::vector<std::string>;

// Runs "*" in a fresh session; gives what the console prints.
std::string multiply_terms(int dim, const Terms& op, const Terms& operand) {
    return printed(operate(Operation::multiply, dim, op, operand));
}

TEST(Multiply, EveryOperatorTermTimesEveryOperandTerm) {
    struct Case {
        int dim;
        Terms op;
        Terms operand;
        const char* rendered;
    };
    const Case cases[] = {
        {1, {"4^"}, {"6v"}, "24v"},
        {1, {"4v"}, {"6v"}, "24^"},
        {1, {"3"}, {"2^", "1v"}, "3^"},  // 6^, then 3v taken away
        {1, {"3"}, {"1v", "2^"}, "3^"},  // 3v, then turned over by 6^
        {1, {"1^"}, {"2^", "2v"}, "0"},
        {1, {"0.5^", "1.5^"}, {"2v"}, "4v"},
        {2, {"2i^"}, {"3i^"}, "6v"},
        {2, {"1^", "1i^"}, {"1^", "1i^"}, "2i^"},  // the plain products 1^ and 1v cancel
        {2, {"3^", "2i^"}, {"2iv"}, "4^ + 6iv"},
        {2, {"2.5"}, {"2iv"}, "5iv"},
        {3, {"1^"}, {"1i^"}, "1j^"},
        {3, {"1i^"}, {"1^"}, "1jv"},
        {3, {"2v"}, {"3^"}, "6^"},  // within one component: the Operand's Opposite Value
        {3, {"6"}, {"2v", "3iv", "4j^"}, "12v + 18iv + 24j^"},
        {3, {"2^"}, {"3j^"}, "6iv"},
        {3, {"1j^"}, {"1i^"}, "1v"},
        {4, {"2^"}, {"3k^"}, "6iv"},
        {4, {"1v"}, {"1k^"}, "1j^"},
        {4, {"1kv"}, {"1j^"}, "1^"},
        {4, {"1k^"}, {"1kv"}, "1kv"},
        {4, {"2"}, {"1^", "1kv"}, "2^ + 2kv"},
        {4, {"1^", "1v"}, {"1i^"}, "1j^ + 1kv"},  // the first factor's sign picks j or k
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("R" + std::to_string(c.dim) + " " + c.op.front() + " * " + c.operand.front());
        EXPECT_EQ(multiply_terms(c.dim, c.op, c.operand),
                  std::string("\nResult: ") + c.rendered + " \n\n\n");
    }
}

TEST(Multiply, OrderOfFactorsMattersFromR3) {
    struct Case {
        int dim;
        const char* a;
        const char* b;
        const char* ab;
        const char* ba;
    };
    const Case cases[] = {
        {2, "2^", "3i^", "6i^", "6i^"},
        {3, "2^", "3i^", "6j^", "6jv"},
        {3, "2i^", "3j^", "6^", "6v"},
        {4, "2^", "3i^", "6j^", "6kv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("R" + std::to_string(c.dim) + " " + c.a + " " + c.b);
        EXPECT_EQ(multiply_terms(c.dim, {c.a}, {c.b}),
                  std::string("\nResult: ") + c.ab + " \n\n\n");
        EXPECT_EQ(multiply_terms(c.dim, {c.b}, {c.a}),
                  std::string("\nResult: ") + c.ba + " \n\n\n");
    }
}

TEST(Multiply, CancellationLeavesUpAndUnreachedComponentsStayUntouched) {
    // 1v times 2^ gives 2v; 1v times 2v gives 2^: exact zero, sign "^" (addition would keep "v").
    const Answer cancelled = operate(Operation::multiply, 1, {"1v"}, {"2^", "2v"});
    EXPECT_EQ(cancelled.result.mags[0], 0);
    EXPECT_EQ(cancelled.result.signs[0], Sign::up);

    const Answer reached = operate(Operation::multiply, 3, {"2^"}, {"3j^"});
    const ComponentVector& v = reached.result;
    EXPECT_EQ(v.mags, (std::array<double, 4>{0, 6, 0, 0}));
    EXPECT_EQ(v.signs,
              (std::array<Sign, 4>{Sign::untouched, Sign::down, Sign::untouched, Sign::untouched}));
}

TEST(Multiply, ResultVectorHoldsTheShownValues) {
    Session session;
    Request request;
    request.operation = Operation::multiply;
    request.operator_terms = terms_of({"3"});
    request.operand_terms = terms_of({"0.1111111^"});
    const Answer answer = calculate(request, session);
    EXPECT_EQ(printed(answer), "\nResult: 0.33333^ \n\n\n");
    EXPECT_EQ(answer.result.mags[0], 0.33333);
    EXPECT_EQ(session.last_result.mags[0], 0.33333);
}

TEST(Multiply, ProductOutOfRangeIsReportedAndGivesZero) {
    const std::string big = "1" + std::string(200, '0') + "^";
    Session session;
    session.last_result.mags[0] = 5;
    Request request;
    request.operation = Operation::multiply;
    request.operator_terms = terms_of({big});
    request.operand_terms = terms_of({big});
    const Answer answer = calculate(request, session);
    EXPECT_EQ(printed(answer), "Result out of range\n");
    EXPECT_EQ(answer.result.mags, (std::array<double, 4>{0, 0, 0, 0}));
    EXPECT_EQ(session.last_result.mags, (std::array<double, 4>{0, 0, 0, 0}));
    // inf minus inf: undefined, reported the same way.
    EXPECT_EQ(multiply_terms(1, {big}, {big, "1" + std::string(200, '0') + "v"}),
              "Result out of range\n");
}

TEST(AddProduct, AccumulatesSignedProducts) {
    struct Step {
        double m1;
        double m2;
        Sign sign;
        double mag;
        Sign held;
    };
    // On component 2 ("j") of a cleared vector, one product after another.
    const Step steps[] = {
        {2, 3, Sign::down, 6, Sign::down},  // untouched: takes the product's sign
        {1, 2, Sign::down, 8, Sign::down},  // same sign: added
        {2, 1, Sign::up, 6, Sign::down},    // other sign: taken away
        {4, 2, Sign::up, 2, Sign::up},      // below zero: turned over
        {1, 2, Sign::down, 0, Sign::up},    // exact zero: "^"
        {0.5, 1, Sign::down, 0.5, Sign::down},
    };
    ComponentVector v = cleared_vector();
    for (const Step& s : steps) {
        ComponentVector& back = add_product(v, s.m1, s.m2, s.sign, 2);
        EXPECT_EQ(&back, &v);
        EXPECT_EQ(v.mags[2], s.mag);
        EXPECT_EQ(v.signs[2], s.held);
        EXPECT_EQ(v.signs[0], Sign::untouched);
    }
    // An exact zero from an untouched component is "^" too.
    ComponentVector w = cleared_vector();
    add_product(w, 0, 5, Sign::down, 1);
    EXPECT_EQ(w.signs[1], Sign::up);
}

// One product of two terms: the product table gives its Opposite Value, or for a Counter the
// Operand's own.
TEST(Multiply, ProductTableOrTheOperandsOppositeForACounter) {
    struct Case {
        const char* term1;
        const char* term2;
        double magnitude;
        Sign sign;
        int component;
    };
    const Case cases[] = {
        {"2i^", "3^", 6, Sign::down, 2},
        {"j^", "2.5i^", 2.5, Sign::down, 0},
        {"4", "3iv", 12, Sign::down, 1},
        {"0.5", "j^", 0.5, Sign::up, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term1) + " " + c.term2);
        const ComponentVector v = operate(Operation::multiply, 3, {c.term1}, {c.term2}).result;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(v.mags[k], k == c.component ? c.magnitude : 0) << k;
            EXPECT_EQ(v.signs[k], k == c.component ? c.sign : Sign::untouched) << k;
        }
    }
}

// Every pair of two long operands is a great deal of work: a product past the request's
// deadline gives up soon after it, timed out, and leaves the session's last result alone.
TEST(Multiply, ProductsOfLongOperandsStopAtTheDeadline) {
    using Clock = std::chrono::steady_clock;
    const Term i_up{Term::Kind::value, 1.0, Sign::up, 1};
    const Term j_up{Term::Kind::value, 1.0, Sign::up, 2};
    for (Operation operation : {Operation::multiply, Operation::dot}) {
        SCOPED_TRACE(static_cast<int>(operation));
        Session session;
        session.dimension = 3;
        session.last_result.mags[0] = 5;
        Request request;
        request.operation = operation;
        // 20,000 x 20,000 products: seconds of work, far beyond the deadline.
        request.operator_terms.assign(20'000, i_up);
        request.operand_terms.assign(20'000, operation == Operation::dot ? i_up : j_up);
        request.deadline = Clock::now() + std::chrono::milliseconds(50);
        const Answer answer = calculate(request, session);
        const auto overshoot = Clock::now() - request.deadline.at();
        EXPECT_TRUE(answer.timed_out);
        EXPECT_TRUE(answer.shown.empty());
        EXPECT_EQ(session.last_result.mags[0], 5);
        // A bound for correctness only (the figure itself comes from a benchmark).
        EXPECT_LT(overshoot, std::chrono::milliseconds(100));
    }
}

// Without a deadline, and before one, the same loops run to the end.
TEST(Multiply, ProductsBeforeTheDeadlineAreComplete) {
    const Term i_up{Term::Kind::value, 1.0, Sign::up, 1};
    Session session;
    session.dimension = 2;
    Request request;
    request.operation = Operation::multiply;
    request.operator_terms.assign(300, i_up);
    request.operand_terms.assign(300, i_up);
    for (auto deadline : {std::chrono::steady_clock::time_point::max(),
                          std::chrono::steady_clock::now() + std::chrono::minutes(1)}) {
        request.deadline = deadline;
        const Answer answer = calculate(request, session);
        EXPECT_FALSE(answer.timed_out);
        EXPECT_EQ(printed(answer), "\nResult: 90000v \n\n\n");  // i^ times i^ is 1v
    }
}

}  // namespace
