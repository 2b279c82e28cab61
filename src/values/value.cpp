// tolmark::Value: the terms as written, computed on in double with the calculator's tables.
#include "tolmark/value.h"

#include <cmath>
#include <complex>
#include <functional>
#include <limits>

#include "math/portable_math.h"
#include "notation/dimension_tables.h"
#include "notation/number_text.h"
#include "operations/cube_root.h"
#include "operations/divide.h"
#include "operations/products.h"
#include "operations/roots.h"
#include "operations/rotation.h"
#include "solvers/linear_system.h"
#include "tolmark/check_input.h"
#include "tolmark/component_vector.h"
#include "tolmark/render.h"

namespace tolmark {

namespace {

// Every refusal here leaves as a Refused exception, so the code after a failed check may take the
// checked condition as true.
[[noreturn]] void refuse(RefusalCode code, Field field, std::string quoted = {}) {
    throw Refused(Refusal{code, field, std::move(quoted)});
}

// zero runs this before any component is written. The arrays of four components and the four sums
// of the product rely on no larger dimension getting through.
void check_dimension(int dim) {
    if (dim < 1 || dim > Value::max_dimension)
        refuse(RefusalCode::invalid_dimension, Field::dimension);
}

// Operations on two values call this before they index components, since the loops take their
// length from one operand alone. The quoted text reads like "R2 and R3".
void check_same_dimension(const Value& a, const Value& b) {
    if (a.dimension() != b.dimension())
        refuse(RefusalCode::mixed_dimensions, Field::operand,
               "R" + std::to_string(a.dimension()) + " and R" + std::to_string(b.dimension()));
}

// A value with one signed component per axis; a result too large to hold is refused.
Value summed_result(std::span<const double> components) {
    // Checked here although from_components checks again: an overflow, such as 1e308 + 1e308, is
    // then reported as a result out of range and not as an operand that is too large.
    for (double c : components) {
        if (!std::isfinite(c))
            refuse(RefusalCode::out_of_range, Field::result);
    }
    return Value::from_components(components);
}

// The summed value as the operations' vectors hold it: a magnitude and a sign per component,
// zero as "^".
ComponentVector vector_of(const Value& v) {
    ComponentVector vector = working_vector();
    for (int c = 0; c < v.dimension(); ++c) {
        const double s = v.component(c);
        vector.mags[c] = std::fabs(s);
        vector.signs[c] = sign_of(s);
    }
    return vector;
}

// The way back from vector_of. A component whose sign is not a signed one, such as the "^" of
// zero, becomes +0.0 without its magnitude being read.
Value value_of(const ComponentVector& vector, int dim) {
    std::array<double, 4> components{};
    for (int c = 0; c < dim; ++c)
        components[c] = is_signed(vector.signs[c]) ? signed_value(vector, c) : 0.0;
    return summed_result({components.data(), size_t(dim)});
}

// Works on the summed components, so opposite magnitudes merge: 5 up and 3 down times 2 gives 4
// up, not 10 up and 6 down. An infinite or NaN factor is refused first, so that the refusal names
// the factor and not the result.
Value scaled(const Value& v, double factor) {
    if (!std::isfinite(factor))
        refuse(RefusalCode::too_large, Field::operator_terms);
    std::array<double, 4> components{};
    for (int c = 0; c < v.dimension(); ++c)
        components[c] = v.component(c) * factor;
    return summed_result({components.data(), size_t(v.dimension())});
}

// A plain number counts on the first component only; a negative one lands on that component's down
// side through from_components.
Value plain_units(double units, int dim) {
    if (!std::isfinite(units))
        refuse(RefusalCode::too_large, Field::operand);
    std::array<double, 4> components{};
    components[0] = units;
    return Value::from_components({components.data(), size_t(dim)});
}

// Exact quarter turns keep exact values: cos 90 degrees is 0, not 6e-17.
void sine_cosine(double degrees, double& sine, double& cosine) {
    // fmod keeps the sign of its first argument, so turn lies strictly between -360 and 360.
    const double turn = std::fmod(degrees, 360.0);  // exact
    if (turn == 0 || std::fabs(turn) == 90 || std::fabs(turn) == 180 || std::fabs(turn) == 270) {
        // Adding 4 before the remainder keeps the index from going negative: -90 gives -1 + 4 = 3,
        // and 270 gives 3 + 4 = 7, then 3, so both read sine -1 and cosine 0.
        const int quarter = (static_cast<int>(turn) / 90 + 4) % 4;
        static constexpr double sines[] = {0, 1, 0, -1};
        sine = sines[quarter];
        // The cosine is the sine one quarter turn later, so one table serves both.
        cosine = sines[(quarter + 1) % 4];
        return;
    }
    // The reduced turn is converted, not the given angle, so 750 degrees takes the same path as
    // 30.
    const double radians = rotation_radians(turn);
    sine = math::sin(radians);
    cosine = math::cos(radians);
}

// A component of a root that differs from 0 only by the rounding of sine and cosine.
double without_residue(double part, double modulus) {
    // The limit scales with the root: at modulus 2 a part up to 2e-15 becomes 0, while a root that
    // is tiny as a whole keeps its parts. A tiny negative part becomes +0.0.
    return std::fabs(part) <= 1e-15 * modulus ? 0.0 : part;
}

// Expects a magnitude that is not negative; the callers pass fabs and put the sign back
// themselves.
double real_root(double magnitude, int power) {
    if (power == 2)
        return std::sqrt(magnitude);
    // 1.0 / 3 is not exactly a third in double, so pow could miss the exact 3 for a magnitude of
    // 27. Square and cube roots therefore have functions of their own.
    if (power == 3)
        return real_cube_root(magnitude);
    return math::pow(magnitude, 1.0 / power);
}

// R1: the real roots, principal first (an even power gives the positive one, then its
// opposite).
std::vector<Value> real_roots(double x, int power) {
    // The root is taken of the magnitude and the sign restored after: -8 with power 3 gives 2,
    // then -2. 9 with power 2 gives 3, then -3.
    const double m = real_root(std::fabs(x), power);
    const double first = x < 0 ? -m : m;
    std::vector<Value> found{Value::from_components(std::span(&first, 1))};
    if (power % 2 == 0) {
        const double second = -m;
        found.push_back(Value::from_components(std::span(&second, 1)));
    }
    return found;
}

// Component 0 serves as the real part and component 1 as the imaginary part. The order in which
// the roots come is kept, because the single-root function returns the first.
std::vector<Value> complex_roots(const Value& v, int power) {
    std::vector<Value> found;
    for (const std::complex<double>& w : root({v.component(0), v.component(1)}, power)) {
        const double modulus = math::modulus(w);
        const std::array<double, 2> parts{without_residue(w.real(), modulus),
                                          without_residue(w.imag(), modulus)};
        found.push_back(summed_result(parts));
    }
    return found;
}

// R3 square roots and R4: the root of each component's magnitude, keeping its sign.
Value component_root(const Value& v, int power) {
    // For power 2, the components 9 and -4 give 3 and -2.
    std::array<double, 4> components{};
    for (int c = 0; c < v.dimension(); ++c) {
        const double s = v.component(c);
        components[c] = std::copysign(real_root(std::fabs(s), power), s);
    }
    return summed_result({components.data(), size_t(v.dimension())});
}

Value cube_root_r3(const Value& v, Deadline deadline) {
    if (deadline.passed())
        refuse(RefusalCode::timed_out, Field::expression);
    const CubeRootSearch search = search_cube_root(vector_of(v), deadline);
    // Tested before the missing root, so that a search cut short is reported as timed out and not
    // as proof that there is no root.
    if (search.timed_out)
        refuse(RefusalCode::timed_out, Field::expression);
    if (!search.root)
        refuse(RefusalCode::no_root, Field::expression);
    return summed_result(*search.root);
}

// Shifts the point to the origin, turns, and shifts back. With v = (3, 1), point (1, 1) and 90
// degrees, dx = 2 and dy = 0, which gives (1, 3).
Value turned_about_point(const Value& v, const Value& point, double degrees, bool roticate) {
    double sine = 0, cosine = 1;
    sine_cosine(degrees, sine, cosine);
    const double dx = v.component(0) - point.component(0);
    const double dy = v.component(1) - point.component(1);
    std::array<double, 2> turned{dx * cosine - dy * sine + point.component(0),
                                 dy * cosine + dx * sine + point.component(1)};
    if (roticate) {
        // The factor is the point's distance from the origin, and it multiplies the final
        // position, after the shift back. A point at the origin makes the result zero.
        const double length = math::hypot(point.component(0), point.component(1));
        turned[0] *= length;
        turned[1] *= length;
    }
    return summed_result(turned);
}

// Rodrigues' formula with the calculator's cross product: with u the unit axis and w = u x v,
// v' = (u.v) u + cos(a) (w x u) + sin(a) w.
Value turned_about_axis(const Value& v, const Value& axis, double degrees, bool roticate) {
    const int dim = v.dimension();
    // Folding in one component at a time with hypot avoids squares that overflow: 3, 4, 12 runs
    // through 3 and 5 to 13.
    double length = 0;
    for (int c = 0; c < dim; ++c)
        length = math::hypot(length, axis.component(c));
    if (!std::isfinite(length))
        refuse(RefusalCode::out_of_range, Field::axis);
    // The caller has refused a zero axis, so length is not 0. An axis so short that 1 / length
    // overflows, as at 1e-310, is refused by scaled.
    const Value unit = scaled(axis, 1.0 / length);
    // The operand order here and in the next line follows the formula above. cross and dot refuse
    // results that are not finite, so an overflow stops here and does not reach the sum below.
    const Value w = cross(unit, v);
    const Value x = cross(w, unit);
    const double k = dot(unit, v);
    double sine = 0, cosine = 1;
    sine_cosine(degrees, sine, cosine);
    std::array<double, 4> turned{};
    for (int c = 0; c < dim; ++c) {
        turned[c] = k * unit.component(c) + cosine * x.component(c) + sine * w.component(c);
        if (roticate)
            turned[c] *= length;
    }
    return summed_result({turned.data(), size_t(dim)});
}

// The checks run in a fixed order, which decides the refusal given when several apply. R2 branches
// off before the zero test because there the axis is a point, and the origin is a valid point to
// turn about.
Value turned(const Value& v, const Value& axis, double degrees, bool roticate) {
    check_same_dimension(v, axis);
    if (!std::isfinite(degrees))
        refuse(RefusalCode::degree_not_a_number, Field::degrees);
    if (v.dimension() < 2)
        refuse(RefusalCode::rotation_needs_r2, Field::operation);
    if (v.dimension() == 2)
        return turned_about_point(v, axis, degrees, roticate);
    // The sum is tested, not the magnitudes: an axis with 2 up and 2 down holds terms but has
    // length 0, and would lead to a division by zero.
    if (axis.summed().is_zero())
        refuse(RefusalCode::zero_axis, Field::axis);
    return turned_about_axis(v, axis, degrees, roticate);
}

// One unit of the last decimal shown, for 0 to 15 decimals: magnitudes below it show as 0.
constexpr std::array<double, Value::max_digits + 1> smallest_shown = {
    1,    1e-1, 1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
    1e-8, 1e-9, 1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15};

}  // namespace

Refused::Refused(Refusal refusal)
    : std::runtime_error([&] {
          // The base class is initialised before refusal_, so the message is built while refusal
          // still holds its contents; the move comes after. Newlines and spaces around the console
          // text are cut off, and a text of nothing else becomes empty.
          const std::string message = console_message(refusal);
          const size_t first = message.find_first_not_of("\n ");
          const size_t last = message.find_last_not_of("\n ");
          return first == std::string::npos ? std::string()
                                            : message.substr(first, last - first + 1);
      }()),
      refusal_(std::move(refusal)) {}

// The text passes check_input first and read_terms second, and either can refuse; of several
// unreadable terms the first is reported. The terms are then stored unsummed, so "up" and "down"
// parts of a component stay apart.
Value::Value(std::string_view text, int dim, Field field) {
    check_dimension(dim);
    const CheckedLine checked = check_input(text, {Operation::add, dim, false, field});
    if (checked.refusal)
        throw Refused(*checked.refusal);
    const ReadTerms read = read_terms(checked.texts);
    if (!read.unreadable.empty())
        refuse(read.unreadable.front(), field);
    *this = from_terms(read.terms, dim);
}

// The functions that build a value start from this one and write only the places they need,
// relying on the others being 0.
Value Value::zero(int dim) {
    check_dimension(dim);
    Value v;
    v.dim_ = dim;
    return v;
}

// Each component fills one place of its pair, 2c for up and 2c + 1 for down: (3, -2) is stored as
// 3, 0, 0, 2. An empty span is refused by zero as an invalid dimension.
Value Value::from_components(std::span<const double> components) {
    Value v = zero(static_cast<int>(components.size()));
    for (size_t c = 0; c < components.size(); ++c) {
        if (!std::isfinite(components[c]))
            refuse(RefusalCode::too_large, Field::operand);
        // fabs turns -0.0 into 0: equal values have equal magnitudes.
        v.mags_[2 * c + (components[c] < 0 ? 1 : 0)] = std::fabs(components[c]);
    }
    return v;
}

Value Value::from_terms(std::span<const Term> terms, int dim) {
    Value v = zero(dim);
    // While every magnitude is one a reader gives (not negative) and every sum finite, no
    // magnitude can be out of range; only otherwise are they all looked at.
    bool in_range = true;
    for (const Term& term : terms) {
        // A counter has no direction of its own and is added to the up side of component 0.
        const bool down = !term.is_counter() && term.sign == Sign::down;
        const int component = term.is_counter() ? 0 : term.component;
        if (component >= dim)
            refuse(RefusalCode::letter_beyond_dimension, Field::operand);
        double& sum = v.mags_[2 * component + (down ? 1 : 0)];
        // Terms on the same side of a component add up, while opposite ones stay apart: 2 up, 3 up
        // and 4 down are kept as 5 up and 4 down.
        sum += term.magnitude;
        in_range &= term.magnitude >= 0 && sum <= std::numeric_limits<double>::max();
    }
    if (in_range)
        return v;
    // Judges the final sums, not the single terms: -2 and 5 on one place leave 3 and pass, whereas
    // -2 alone is refused. NaN fails the comparisons above, so it arrives here and is refused as
    // not finite.
    for (double m : v.magnitudes()) {
        if (!std::isfinite(m) || m < 0)
            refuse(RefusalCode::out_of_range, Field::operand);
    }
    return v;
}

Value Value::from_magnitudes(std::span<const double> magnitudes) {
    if (magnitudes.size() % 2 != 0)
        refuse(RefusalCode::invalid_dimension, Field::dimension);
    Value v = zero(static_cast<int>(magnitudes.size() / 2));
    for (size_t i = 0; i < magnitudes.size(); ++i) {
        if (!std::isfinite(magnitudes[i]) || magnitudes[i] < 0)
            refuse(RefusalCode::too_large, Field::operand);
        // -0.0 passes the test above, as it is not less than 0; fabs stores it as +0.0.
        v.mags_[i] = std::fabs(magnitudes[i]);
    }
    return v;
}

double Value::magnitude(OppositeValue opposite) const {
    return opposite.component < dim_ ? mags_[opposite.code()] : 0.0;
}

std::vector<double> Value::components() const {
    std::vector<double> all;
    for (int c = 0; c < dim_; ++c)
        all.push_back(component(c));
    return all;
}

// Lists the magnitudes that are not 0 in storage order, each component's up side before its down
// side. A zero value gives an empty list.
std::vector<Term> Value::terms() const {
    std::vector<Term> all;
    for (int code = 0; code < 2 * dim_; ++code) {
        if (mags_[code] == 0)
            continue;
        const OppositeValue opposite = OppositeValue::from_code(code);
        Term term;
        term.magnitude = mags_[code];
        term.component = opposite.component;
        term.sign = opposite.sign;
        all.push_back(term);
    }
    return all;
}

// True only when nothing is held at all: 3 up and 3 down is not zero here. Callers that mean the
// value and not its terms ask summed().is_zero().
bool Value::is_zero() const {
    for (double m : magnitudes()) {
        if (m != 0)
            return false;
    }
    return true;
}

// Cancels the two sides of each component: 5 up and 3 down become 2 up and 0 down.
Value Value::summed() const {
    std::array<double, 4> all{};
    for (int c = 0; c < dim_; ++c)
        all[c] = component(c);
    return from_components({all.data(), size_t(dim_)});
}

double shown_magnitude(double magnitude, int digits) {
    if (digits < 1 || digits > Value::max_digits)
        throw std::invalid_argument("digits must be 1 to 15");
    // Anything below one unit of the last decimal is cut to 0 before rounding could lift it: with
    // 2 digits, 0.007 shows as 0, not 0.01.
    return magnitude < smallest_shown[digits] ? 0.0 : round_decimals(magnitude, digits);
}

std::string Value::text(int digits) const {
    ComponentVector shown = cleared_vector();
    for (int c = 0; c < dim_; ++c) {
        const double s = component(c);
        shown.mags[c] = shown_magnitude(std::fabs(s), digits);
        // The sign comes from the unrounded component, so one whose magnitude is shown as 0 still
        // passes its own sign on.
        shown.signs[c] = sign_of(s);
    }
    return shown_text(shown, dim_);
}

// Writes the magnitudes as held, without summing or limiting decimals, unlike text: 5 up and 3
// down come out as two terms.
std::string Value::exact_text() const {
    std::string text;
    for (const Term& term : terms()) {
        if (!text.empty())
            text += ' ';
        // "+" separates terms on a value line, so an exponent is written without it.
        std::string number = trimmed_text(number_text(term.magnitude));
        // Only the plus is erased: 1e+20 becomes 1e20, while 1e-7 has no "e+" and stays as it is.
        if (const size_t plus = number.find("e+"); plus != std::string::npos)
            number.erase(plus + 1, 1);
        text.append(number).append(opposite_text(term.opposite()));
    }
    return text.empty() ? "0^" : text;
}

// Swapping the sides is exact and keeps the terms apart: 5 up and 3 down become 3 up and 5 down.
Value Value::operator-() const {
    Value turned = *this;
    for (int c = 0; c < dim_; ++c)
        std::swap(turned.mags_[2 * c], turned.mags_[2 * c + 1]);
    return turned;
}

// The result is summed, so it holds at most one side per component. Should both sides overflow,
// their difference is NaN, which summed_result refuses like an infinity.
Value operator+(const Value& a, const Value& b) {
    check_same_dimension(a, b);
    std::array<double, 4> sums{};
    for (int c = 0; c < a.dimension(); ++c) {
        const std::span<const double> ma = a.magnitudes(), mb = b.magnitudes();
        // Like terms first, then the two sides: no precision is lost to an early cancellation.
        sums[c] = (ma[2 * c] + mb[2 * c]) - (ma[2 * c + 1] + mb[2 * c + 1]);
    }
    return summed_result({sums.data(), size_t(a.dimension())});
}

Value operator-(const Value& a, const Value& b) {
    return a + -b;
}

// Multiplies the magnitudes as held, without summing them first, so each operand has up to two
// places per component.
Value operator*(const Value& a, const Value& b) {
    check_same_dimension(a, b);
    const int dim = a.dimension();
    const auto& table = tables_for(dim).mult_table;
    const std::span<const double> ma = a.magnitudes(), mb = b.magnitudes();
    // Each product lands on the component and sign the table gives. The sums are carried in
    // extended precision, so that cancelling products lose no more than the final rounding,
    // each in a variable of its own: kept in an array, every sum would go out to memory and
    // back between two products. The places of b that hold something are found once.
    std::array<int, 2 * Value::max_dimension> held;
    int count = 0;
    for (int j = 0; j < 2 * dim; ++j) {
        // Each j is written, but count moves on only when the place is not 0, so the next write
        // replaces an empty one. For b = 0, 3, 0, 2 held begins with 1, 3 and count is 2; slots
        // from count on are not read.
        held[static_cast<size_t>(count)] = j;
        count += mb[j] != 0;
    }
    long double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (int i = 0; i < 2 * dim; ++i) {
        if (ma[i] == 0)
            continue;
        for (int n = 0; n < count; ++n) {
            const int j = held[static_cast<size_t>(n)];
            // The code is laid out like the magnitudes: code / 2 is the component, and an odd code
            // means down, so 5 subtracts from component 2.
            const int code = table[i][j];
            long double product = static_cast<long double>(ma[i]) * mb[j];
            if (code % 2 != 0)
                product = -product;
            switch (code / 2) {
                case 0:
                    s0 += product;
                    break;
                case 1:
                    s1 += product;
                    break;
                case 2:
                    s2 += product;
                    break;
                default:
                    s3 += product;
                    break;
            }
        }
    }
    std::array<double, 4> components{static_cast<double>(s0), static_cast<double>(s1),
                                     static_cast<double>(s2), static_cast<double>(s3)};
    return summed_result({components.data(), size_t(dim)});
}

// The quotient is found by solving linear equations, one per component, set up from the
// multiplication tables. A divisor whose sides cancel, such as 2 up and 2 down, counts as zero.
Value operator/(const Value& dividend, const Value& divisor) {
    check_same_dimension(dividend, divisor);
    const int n = dividend.dimension();
    if (divisor.summed().is_zero())
        refuse(RefusalCode::divide_by_zero, Field::operator_terms);
    std::array<bool, 4> received{};
    for (int c = 0; c < n; ++c)
        received[c] = dividend.component(c) != 0;
    const DivisionEquations equations =
        set_up_equations(tables_for(n), n, vector_of(dividend), received, vector_of(divisor));
    std::array<double, 4> right_side{};
    // The constants stand on the same side as the unknowns, so they change sign on the way to the
    // right-hand side.
    for (int e = 0; e < n; ++e)
        right_side[e] = -equations.constants[e];
    const solvers::LinearSolution solution =
        solvers::solve_linear_system(n, equations.coefficients, right_side);
    // Only a system without any solution is refused; for every other kind the values the solver
    // returns are the quotient.
    if (solution.kind == solvers::LinearSolutionKind::none)
        refuse(RefusalCode::no_quotient, Field::operator_terms, equations_list_text(equations));
    return summed_result({solution.values.data(), size_t(n)});
}

Value operator*(double counter, const Value& v) {
    return scaled(v, counter);
}

Value operator*(const Value& v, double counter) {
    return scaled(v, counter);
}

Value operator/(const Value& v, double counter) {
    if (counter == 0)
        refuse(RefusalCode::divide_by_zero, Field::operator_terms);
    if (!std::isfinite(counter))
        refuse(RefusalCode::too_large, Field::operator_terms);
    // Divides directly instead of scaling by 1 / counter. The reciprocal would add a rounding, so
    // that 49 / 49 could miss 1, and it overflows for a counter of 1e-310 even where the quotient
    // is finite.
    std::array<double, 4> components{};
    for (int c = 0; c < v.dimension(); ++c)
        components[c] = v.component(c) / counter;
    return summed_result({components.data(), size_t(v.dimension())});
}

// The number joins the first component alone: (1, 2) + 3 is (4, 2).
Value operator+(const Value& v, double units) {
    return v + plain_units(units, v.dimension());
}

Value operator+(double units, const Value& v) {
    return plain_units(units, v.dimension()) + v;
}

Value operator-(const Value& v, double units) {
    return v - plain_units(units, v.dimension());
}

Value operator-(double units, const Value& v) {
    return plain_units(units, v.dimension()) - v;
}

std::vector<Value> roots(const Value& v, int power, Deadline deadline) {
    // A negative power is passed on as "0", so check_power gets digits without a minus sign.
    return roots(v, std::to_string(power < 0 ? 0 : power), deadline);
}

std::vector<Value> roots(const Value& v, std::string_view power_text, Deadline deadline) {
    const int dim = v.dimension();
    // These are the terms as held, not the sum: in R4, 5 up and 3 down on one component are two
    // terms and are refused.
    const std::vector<Term> terms = v.terms();
    if (dim == 4 && terms.size() > 1)
        refuse(RefusalCode::root_of_several_terms, Field::expression);
    const PowerCheck check = check_power(power_text, terms, dim);
    if (check.refusal)
        throw Refused(*check.refusal);
    const int power = check.power;
    // Comes after the power check, so a refused power is refused for zero too. Zero has one root
    // here, even where an even power in R1 would otherwise list two.
    if (v.summed().is_zero())
        return {Value::zero(dim)};
    if (dim == 1)
        return real_roots(v.component(0), power);
    if (dim == 2)
        return complex_roots(v, power);
    if (dim == 3 && power == 3)
        return {cube_root_r3(v, deadline)};
    return {component_root(v, power)};
}

Value root(const Value& v, int power, Deadline deadline) {
    // The first root is the principal one in R1: for 9 and power 2 it is 3, not -3.
    return roots(v, power, deadline).front();
}

double dot(const Value& a, const Value& b) {
    check_same_dimension(a, b);
    // The products are summed in long double and rounded to double once, so cancelling products
    // lose little. The finite test follows that rounding because a sum may fit long double and
    // still be too large for double.
    long double sum = 0;
    for (int c = 0; c < a.dimension(); ++c)
        sum += static_cast<long double>(a.component(c)) * b.component(c);
    const double result = static_cast<double>(sum);
    if (!std::isfinite(result))
        refuse(RefusalCode::out_of_range, Field::result);
    return result;
}

// Uses the summed components, since vector_of holds one magnitude and sign for each.
Value cross(const Value& a, const Value& b) {
    check_same_dimension(a, b);
    if (a.dimension() < 3)
        refuse(RefusalCode::cross_needs_r3, Field::operation);
    return value_of(exact_cross_product(vector_of(a), vector_of(b), a.dimension()), a.dimension());
}

Value rotate(const Value& v, const Value& axis, double degrees) {
    return turned(v, axis, degrees, false);
}

// Differs from rotate in one factor: the turned result is also multiplied by the length of the
// axis, or in R2 by the point's distance from the origin.
Value roticate(const Value& v, const Value& axis, double degrees) {
    return turned(v, axis, degrees, true);
}

// Hashes the magnitudes as held, so 5 up and 3 down generally differs from 2 up although the sums
// agree. Starting from the dimension sets the zeros of R2 and R3 apart, and multiplying at each
// step makes the position of a magnitude count.
std::size_t hash_value(const Value& v) {
    std::size_t hash = std::hash<int>{}(v.dimension());
    for (double m : v.magnitudes())
        hash = hash * 1000003u ^ std::hash<double>{}(m);
    return hash;
}

}  // namespace tolmark
