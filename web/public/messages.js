// Turns the calculator's terse refusal texts into sentences a person can act on, and tells
// which field each one concerns. Unknown texts are shown as they came.

const OPPOSITE_VALUES = {
  1: '^ or v',
  2: '^, v, i^ or iv',
  3: '^, v, i^, iv, j^ or jv',
};

// Field prefixes of the refusal texts, most specific first.
const PREFIXES = [
  ['Invalid Dimension.', 'dimension'],
  ['Invalid Operation.', 'operation'],
  ['M+ does not work with multiple results', 'result'],
  ['Cross Product available', 'operation'],
  ['Rotation and Rotication only available', 'operation'],
  ['Invalid Operator.', 'operator'],
  ['Error with Operator,', 'operator'],
  ['Invalid Operand.', 'operand'],
  ['Error with Operand,', 'operand'],
  ['Operator and Operand not required', 'operator'],
  ['Invalid Expression.', 'expression'],
  ['Error with Expression,', 'expression'],
  ['Invalid Power.', 'power'],
  ['Power and expression not required', 'expression'],
  ['Error with Axis/Point of Rotation,', 'axis'],
  ['Invalid Value of Rotation.', 'value'],
  ['Error with Value of Rotation,', 'value'],
  ['Invalid Degree of Rotation.', 'degrees'],
  ['Error with Degree,', 'degrees'],
  ['Axis, value or degree of rotation not required', 'axis'],
  ['Error with result input,', 'result'],
  ['Error with memory input,', 'memory'],
];

export function fieldOfMessage(message) {
  const text = message.trimStart();
  for (const [prefix, field] of PREFIXES) {
    if (text.startsWith(prefix)) return field;
  }
  return 'operation';
}

// The reason a value line was refused, from the text after the field prefix.
function valueReason(detail, dimension) {
  const values = OPPOSITE_VALUES[dimension] || OPPOSITE_VALUES[3];
  if (detail.includes('Missing or bad Opposite Value input'))
    return `Every term needs a number followed by an Opposite Value (${values}), for example 2^ or 3v.`;
  if (detail.includes('Bad Opposite Value or Counter input'))
    return 'A plain number (a Counter) may only stand alone as the Operator of * or /; ' +
        `otherwise write terms with an Opposite Value (${values}).`;
  if (detail.includes('Bad Opposite Value input'))
    return `Use only the Opposite Values of R${dimension}: ${values}, each after a number.`;
  if (detail.includes('Cannot divide by 0')) return 'Division by 0 is not possible: the Operator must not be 0.';
  if (detail.includes('Cannot rotate around a 0 axis'))
    return 'The axis has no length, so there is nothing to turn about: give an axis such as j^.';
  if (detail.includes('You did not enter a valid degree'))
    return 'Write the angle in whole degrees followed by ^ for one way or v for the other, for example 90^ or 45v.';
  if (detail.includes('only roots of single terms'))
    return 'Only the root of a single term can be taken here.';
  return detail.trim();
}

function powerReason(request) {
  const power = (request.power || '').trim();
  const dimension = Number(request.dimension);
  if (power === '') return 'Enter the power of the root, for example 2 for a square root.';
  if (!/^[0-9]+$/.test(request.power || '')) return 'The power is a whole number written with digits only, for example 3.';
  const value = Number(power);
  if (value < 2 || value > 10) return 'The power must be from 2 to 10.';
  if (dimension === 3 && value > 3) return 'In R3 only square and cube roots are taken: use the power 2 or 3.';
  if (dimension === 1 && value % 2 === 0)
    return 'An even root of a v value has no answer in R1: use an odd power, or R2 for its complex roots.';
  return 'This power cannot be used for this expression.';
}

const AFTER_PREFIX = /^[^,]*,\s*/;

// One refusal text as a sentence; `request` holds the fields that were sent.
export function explainRefusal(message, field, request) {
  const text = message.trim();
  const dimension = Number(request.dimension) || 3;
  const detail = () => valueReason(text.replace(AFTER_PREFIX, ''), dimension);
  if (text.startsWith('Invalid Dimension.')) return 'Choose the dimension R1, R2 or R3.';
  if (text.startsWith('Invalid Operation.')) {
    const name = text.replace(/^Invalid Operation\.\s*/, '').replace(/\.$/, '');
    return name ? `"${name}" is not an operation this calculator offers.` : 'Choose an operation.';
  }
  if (text.startsWith('M+ does not work'))
    return 'The last result holds several roots, and M+ adds a single value. Put one root into a field from the tape and compute with it first.';
  if (text.startsWith('Cross Product available')) return 'The cross product needs R3: choose R3 as the Dimension.';
  if (text.startsWith('Rotation and Rotication only')) return 'Rotation and Rotication need R2 or R3: choose one of them as the Dimension.';
  if (text.startsWith('Invalid Operator.')) return 'Enter an Operator, for example 3^ or 2i^.';
  if (text.startsWith('Invalid Operand.')) return 'Enter an Operand, for example 1v.';
  if (text.startsWith('Invalid Expression.')) return 'Enter the value to take the root of, for example 8^.';
  if (text.startsWith('Invalid Power.')) return powerReason(request);
  if (text.startsWith('Invalid Value of Rotation.')) return 'Enter the value to turn, for example 1^.';
  if (text.startsWith('Invalid Degree of Rotation.')) return 'Enter the angle in whole degrees, for example 90^.';
  if (text.includes('not required for')) return 'This operation does not take this field: leave it empty.';
  if (text.startsWith('Error with result input,'))
    return `The last result cannot be used for this: ${detail()}`;
  if (text.startsWith('Error with memory input,'))
    return `The memory does not hold a value that can be used (Mc clears it): ${detail()}`;
  if (/^(Error with|Invalid)/.test(text) || field !== 'operation') return detail();
  return text;
}
