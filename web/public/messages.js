// Turns the calculator's refusals into sentences a person can act on. Each refusal comes with
// its code and its field; the sentence is chosen by code. Unknown codes show the message as
// it came.

const OPPOSITE_VALUES = {
  1: '^ or v',
  2: '^, v, i^ or iv',
  3: '^, v, i^, iv, j^ or jv',
  4: '^, v, i^, iv, j^, jv, k^ or kv',
};

function powerReason(request) {
  const power = (request.power || '').trim();
  if (power === '') return 'Enter the power of the root, for example 2 for a square root.';
  return 'The power is a whole number written with digits only, for example 3.';
}

// What most often parts a number from its sign: a decimal comma, or a blank before the sign.
function signHint(text, values) {
  const typed = String(text || '');
  if (/[0-9],[0-9]/.test(typed)) return ': write decimals with a point, 1.5^, not a comma';
  if (/[0-9.]\s+[ijk]?[\^v]/.test(typed)) return ' right after it, with no blank: 3^, not 3 ^';
  return `, for example 1.5^ or 3iv (here ${values}). A plain number (a Counter) may only stand alone as the ` +
    'Operator of * or /';
}

// The limits a request keeps, as GET /api/v1/operations gives them (setLimits); these are
// stand-ins until it has answered.
const LIMITS = { root_power: 10 };

export function setLimits(limits) {
  Object.assign(LIMITS, limits);
}

const NEEDS_R3 = 'The cross product needs R3: choose R3 as the Dimension.';
const NEEDS_R2 = 'Rotation and Rotication need R2 or R3: choose one of them as the Dimension.';
const NOT_TAKEN = 'This operation does not take this field: leave it empty.';

// Sentences by code; a function gets the values of R<dimension>, the request and the refusal.
const REASONS = {
  stray_character: () =>
    'A character that is not part of the notation: use digits, a point, an exponent such as e5, ' +
    'the letters i, j, k and the signs ^ and v, with blanks between terms.',
  letter_beyond_dimension: (values, request) =>
    `A letter beyond R${request.dimension}: use only its Opposite Values ${values}, each after a number.`,
  misplaced_sign: () => 'A sign out of place: write each term as a number with one sign at its end, ^ or v: 2^ or 3iv.',
  unknown_opposite_value: (values, request) =>
    `An Opposite Value R${request.dimension} does not have: use only ${values}, each after a number.`,
  too_large: () => 'The number is too large: use a smaller magnitude.',
  missing_value: (values) =>
    `A value is missing: every term needs a number followed by an Opposite Value (${values}), for example 2^ or 3v.`,
  number_without_sign: (values, request, refusal) =>
    `A number needs its sign letter (^ or v)${signHint(request[refusal.field], values)}.`,
  root_of_several_terms: () => 'Only the root of a single term can be taken here.',
  divide_by_zero: () => 'Division by 0 is not possible: the Operator must not be 0.',
  zero_axis: () => 'The axis has no length, so there is nothing to turn about: give an axis such as j^.',
  rotication_about_origin: () => 'Rotication about the origin is not possible: give another point.',
  power_not_digits: (values, request) => powerReason(request),
  power_out_of_range: () => `The power must be from 2 to ${LIMITS.root_power}.`,
  even_root_of_negative: () =>
    'An even root of a v value has no answer in R1: use an odd power, or R2 for its complex roots.',
  power_beyond_cube: () => 'In R3 only square and cube roots are taken: use the power 2 or 3.',
  degree_without_sign: () =>
    'Write the angle in whole degrees followed by ^ for one way or v for the other, for example 90^ or 45v.',
  degree_not_a_number: () =>
    'Write the angle in whole degrees followed by ^ for one way or v for the other, for example 90^ or 45v.',
  invalid_dimension: () => 'Choose the dimension R1, R2, R3 or R4.',
  invalid_operation: (values, request) =>
    request.operation ? `"${request.operation}" is not an operation this calculator offers.` : 'Choose an operation.',
  memory_add_multiple_results: () =>
    'The last result holds several roots, and M+ adds a single value. Put one root into a field from the tape and compute with it first.',
  cross_needs_r3: () => NEEDS_R3,
  cross_needs_r3_or_r4: () => NEEDS_R3,
  rotation_needs_r2: () => NEEDS_R2,
  dot_or_rotation_needs_r2: () => NEEDS_R2,
  rotication_needs_r2: () => NEEDS_R2,
  missing_operator: () => 'Enter an Operator, for example 3^ or 2i^.',
  missing_operand: () => 'Enter an Operand, for example 1v.',
  missing_expression: () => 'Enter the value to take the root of, for example 8^.',
  missing_rotation_value: () => 'Enter the value to turn, for example 1^.',
  missing_degrees: () => 'Enter the angle in whole degrees, for example 90^.',
  operator_and_operand_not_required: () => NOT_TAKEN,
  expression_and_power_not_required: () => NOT_TAKEN,
  rotation_inputs_not_required: () => NOT_TAKEN,
};

// Where the value came from, when it was not typed: the last result and the memory.
const CONTEXT = {
  result: (sentence) => `The last result cannot be used for this: ${sentence}`,
  memory: (sentence) => `The memory does not hold a value that can be used (Mc clears it): ${sentence}`,
};

// One refusal ({code, field, message}) as a sentence; `request` holds the fields that were sent.
export function explainRefusal(refusal, request) {
  const reason = REASONS[refusal.code];
  if (!reason) return refusal.message;
  const values = OPPOSITE_VALUES[request.dimension] || OPPOSITE_VALUES[3];
  const sentence = reason(values, { ...request, dimension: Number(request.dimension) || 3 }, refusal);
  const context = refusal.code === 'memory_add_multiple_results' ? null : CONTEXT[refusal.field];
  return context ? context(sentence) : sentence;
}
