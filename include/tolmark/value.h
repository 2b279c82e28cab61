// Values: Zarn Numbers to compute with, at full double precision.
//
//     using tolmark::Value;
//     const Value a("3i^ 8iv", 3);           // read as written: 3 of i^ and 8 of iv
//     const Value b = a * Value("5i^", 3);  // the "*" product of the terms: 55i^
//     const std::string shown = b.text();   // "55i^"
//     const std::string third = (Value("1^", 1) / 3).text(8);   // "0.33333333^"
//
// A value keeps the magnitudes of its Opposite Values as written: 2n numbers in R_n, one for
// "^" and one for "v" of each component. Terms on the same Opposite Value add; opposite ones
// are not cancelled, because in R3 and R4 a product depends on the terms and not only on their
// sum (i^ * i^ and iv * i^ are both i^). Every operation gives a summed value: one signed
// component per axis, as the calculator shows a result. Equality and hashing compare the 2n
// magnitudes.
//
// Nothing is rounded while computing. Quotients come from the linear solve in double. Text is
// rounded where it is written: `text(digits)` as the calculator shows a result (5 decimals by
// default), `exact_text()` with enough digits to read back as the same value.
//
// A number is a Counter wherever it is a factor or a divisor: `x * 3 == 3 * x`, and a negative
// Counter scales and turns (`-2 * x == -(2 * x)`).
//
// What has no answer throws `Refused`, with the code and field of the refusal table
// (tolmark/refusal.h): divide_by_zero, no_quotient, no_root, out_of_range, mixed_dimensions,
// timed_out, and the checks of a value line, a power or a rotation axis.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tolmark/deadline.h"
#include "tolmark/export.h"
#include "tolmark/limits.h"
#include "tolmark/refusal.h"
#include "tolmark/term.h"

namespace tolmark {

// Why a value operation gave no value. `what()` gives the words the calculator's console shows.
class TOLMARK_API Refused : public std::runtime_error {
  public:
    explicit Refused(Refusal refusal);
    const Refusal& refusal() const { return refusal_; }
    RefusalCode code() const { return refusal_.code; }
    Field field() const { return refusal_.field; }

  private:
    Refusal refusal_;
};

class TOLMARK_API Value {
  public:
    static constexpr int max_dimension = static_cast<int>(limit(Limit::value_dimension));
    // The decimals of the calculator's results, and the most a double carries meaningfully.
    static constexpr int default_digits = 5;
    static constexpr int max_digits = static_cast<int>(limit(Limit::digits));

    // Zero in R1.
    Value() = default;
    // Reads a value line as the calculator reads an Operand ("2.5^ 3iv", "1^ + 2j^"); refuses
    // what it refuses, with the field `field`. `dim` is 1 to 4.
    Value(std::string_view text, int dim, Field field = Field::operand);

    // Zero in R_dim.
    static Value zero(int dim);
    // Signed components, one per axis (negative is "v"); their count is the dimension.
    static Value from_components(std::span<const double> components);
    // Terms as written; a Counter term counts as that many plain units.
    static Value from_terms(std::span<const Term> terms, int dim);
    // The 2n magnitudes in the order of `magnitudes()`; each finite and not negative.
    static Value from_magnitudes(std::span<const double> magnitudes);

    int dimension() const { return dim_; }
    // 2n magnitudes: component 0 "^", component 0 "v", component 1 "^", ...
    std::span<const double> magnitudes() const { return {mags_.data(), size_t(2 * dim_)}; }
    double magnitude(OppositeValue opposite) const;
    // The signed sum on one axis ("^" counted positive).
    double component(int axis) const { return mags_[2 * axis] - mags_[2 * axis + 1]; }
    std::vector<double> components() const;
    // One term per magnitude that is not 0, in the order of `magnitudes()`.
    std::vector<Term> terms() const;
    // True when every magnitude is 0.
    bool is_zero() const;
    // The summed value: one signed component per axis.
    Value summed() const;

    // As the calculator shows a result ("2.5^ + 3iv", "0"), summed, rounded to `digits`
    // decimals (1 to 15), magnitudes below one unit of the last decimal shown as 0.
    std::string text(int digits = default_digits) const;
    // The terms as written, each with the shortest digits that read back exactly ("3i^ 8iv",
    // "4e-06^", "0^"): `Value(v.exact_text(), v.dimension()) == v`.
    std::string exact_text() const;

    friend bool operator==(const Value&, const Value&) = default;

    // Every sign turned over, term by term.
    Value operator-() const;
    Value operator+() const { return *this; }

  private:
    int dim_ = 1;
    std::array<double, 2 * max_dimension> mags_{};
};

// The sum of every term, summed.
TOLMARK_API Value operator+(const Value& a, const Value& b);
TOLMARK_API Value operator-(const Value& a, const Value& b);
// The "*" operation: `a` is the Operator, on the left.
TOLMARK_API Value operator*(const Value& a, const Value& b);
// The "/" operation: `dividend` divided by `divisor`, solved in double.
TOLMARK_API Value operator/(const Value& dividend, const Value& divisor);
// Counters: the value scaled; a negative Counter also turns it over.
TOLMARK_API Value operator*(double counter, const Value& v);
TOLMARK_API Value operator*(const Value& v, double counter);
TOLMARK_API Value operator/(const Value& v, double counter);
// A number alone as a value: that many plain units.
TOLMARK_API Value operator+(const Value& v, double units);
TOLMARK_API Value operator+(double units, const Value& v);
TOLMARK_API Value operator-(const Value& v, double units);
TOLMARK_API Value operator-(double units, const Value& v);

// Every root of the power (2 to 10; R3: 2 or 3; R4: of a single term): R1 its real roots, R2
// every complex root, principal first; R3 and R4 one root. The roots of 0 are one 0. The R3
// cube root's search gives up (timed_out) once `deadline` passes.
TOLMARK_API std::vector<Value> roots(const Value& v, int power, Deadline deadline = Deadline::max());
// The same for a power as typed ("3"): a text that is no whole number is refused
// (power_not_digits), and refusals quote the power as typed.
TOLMARK_API std::vector<Value> roots(const Value& v, std::string_view power,
                                     Deadline deadline = Deadline::max());
// The first of them.
TOLMARK_API Value root(const Value& v, int power, Deadline deadline = Deadline::max());
// The dot product: the sum of the products of the components, axis by axis.
TOLMARK_API double dot(const Value& a, const Value& b);
// The cross product by the product table (R3, R4).
TOLMARK_API Value cross(const Value& a, const Value& b);
// Turns `v` about the point (R2) or the axis (R3, R4) by `degrees`, counter-clockwise for
// positive degrees; "roticate" also scales by the axis's length (the point's distance).
TOLMARK_API Value rotate(const Value& v, const Value& axis, double degrees);
TOLMARK_API Value roticate(const Value& v, const Value& axis, double degrees);

// A magnitude as `text(digits)` shows it: rounded to `digits` decimals (1 to 15), or 0 below
// one unit of the last of them.
TOLMARK_API double shown_magnitude(double magnitude, int digits);

// A hash of the dimension and the 2n magnitudes, for hash tables.
TOLMARK_API std::size_t hash_value(const Value& v);

}  // namespace tolmark
