#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tolmark/engine.h"
#include "tolmark/check_input.h"
#include "tolmark/component_vector.h"

using namespace tolmark;

// Term texts read into terms; every text must be readable.
inline std::vector<Term> terms_of(const std::vector<std::string>& texts) {
    const ReadTerms read = read_terms(texts);
    EXPECT_TRUE(read.unreadable.empty());
    return read.terms;
}

// What the console prints of an answer, in the order shown.
inline std::string printed(const Answer& answer) {
    std::string text;
    for (const Shown& shown : answer.shown) {
        if (shown.out_of_range) {
            text += "Result out of range\n";
            continue;
        }
        switch (shown.kind) {
            case Shown::Kind::line:
                text += shown.text + "\n";
                break;
            case Shown::Kind::result:
                text += "\nResult: " + shown.text + " \n\n\n";
                break;
            case Shown::Kind::memory:
                text += "Memory contains " + shown.text + " \n\n\n";
                break;
            case Shown::Kind::dot:
                text += "Dot Product: " + shown.text + "\n";
                break;
        }
    }
    return text;
}

// One operation on an Operator and an Operand in a fresh session of dimension `dim`.
inline Answer operate(Operation operation, int dim, const std::vector<std::string>& operator_terms,
                      const std::vector<std::string>& operand_terms) {
    Session session;
    session.dimension = dim;
    Request request;
    request.operation = operation;
    request.operator_terms = terms_of(operator_terms);
    request.operand_terms = terms_of(operand_terms);
    return calculate(request, session);
}

using Mags = std::array<double, 4>;
using Texts = std::array<std::string, 4>;

// Signs written as in the tables of the tests: "^", "v", " " untouched, "" cancelled.
inline Sign sign_named(const std::string& text) {
    if (text == "^")
        return Sign::up;
    if (text == "v")
        return Sign::down;
    return text == " " ? Sign::untouched : Sign::cancelled;
}

inline std::array<Sign, 4> signs_named(const Texts& texts) {
    std::array<Sign, 4> signs{};
    for (int c = 0; c < 4; ++c)
        signs[c] = sign_named(texts[c]);
    return signs;
}

inline ComponentVector vector_of(Mags mags, Texts signs) {
    ComponentVector v = cleared_vector();
    v.mags = mags;
    v.signs = signs_named(signs);
    return v;
}
