// What the picture shows of an answer: the values a calculation took and gave, as arrows, and
// the arc of a turn. plot.js draws it.

import { Plot, arcPoints, shortNumber } from './plot.js';
import { takes } from './operations.js';

const $ = (id) => document.getElementById(id);

export const plot = new Plot($('plot-holder'), $('legend'), $('plot-hint'));

// A number as a result (a dot product's, `3.0-`) and the value it stands for (`3v`), or null
// when the answer's result is a value.
export function numberOf(answer) {
  if (answer.out_of_range || (answer.vectors && answer.vectors.result)) return null;
  const match = /^\s*([0-9]*\.?[0-9]+(?:e[+-]?[0-9]+)?)\s*([-+]?)\s*$/i.exec(answer.result || '');
  if (!match) return null;
  const magnitude = Number(match[1]);
  if (!Number.isFinite(magnitude)) return null;
  return { text: `${magnitude}${match[2] === '-' ? 'v' : '^'}`, number: match[2] === '-' ? -magnitude : magnitude };
}

// Every root an answer lists, as signed components.
export function rootsOf(answer) {
  const listed = answer.vectors && answer.vectors.roots;
  return Array.isArray(listed) ? listed : [];
}

function degreesOf(text) {
  const down = text.includes('v');
  const digits = text.replace(/[\^v]/g, '');
  const value = /^[0-9]+$/.test(digits) ? Number(digits) : 0;
  return down ? -value : value;
}

// The arc the Value went along, the way round that lands on the Result, so the picture agrees
// with the answer whatever the convention of the sign: turned by the Degrees or against them,
// whichever, scaled as best it can be (a Rotication multiplies by the length of the Axis),
// comes nearer the Result.
function arcOfTurn(dimension, vectors, degrees) {
  const dot = (a, b) => a.reduce((sum, x, i) => sum + x * b[i], 0);
  const miss = (arc) => {
    const turned = arc.at(-1);
    const result = vectors.result;
    if (!turned || !Array.isArray(result)) return 0;
    const length = dot(turned, turned);
    const scale = length > 0 ? Math.max(0, dot(turned, result) / length) : 0;
    return Math.hypot(...result.map((x, i) => x - scale * turned[i]));
  };
  const forward = arcPoints(dimension, vectors.axis, vectors.value, degrees);
  const backward = arcPoints(dimension, vectors.axis, vectors.value, -degrees);
  return miss(backward) < miss(forward) ? backward : forward;
}

export function sceneFor(operation, request, answer) {
  const dimension = Number(request.dimension);
  const vectors = answer.vectors || {};
  const items = [];
  // `text` is the calculator's own text for the value, so the legend reads as the Result does.
  const add = (role, label, vector, text) => {
    if (Array.isArray(vector)) items.push({ role, label, vector, text });
  };
  // Values without a direction are named in the legend but not drawn.
  const note = (role, label, text) => items.push({ role, label, note: text });
  if (typeof answer.counter === 'number') note('operator', 'Operator', `Counter ${shortNumber(answer.counter)}`);
  add('operator', 'Operator', vectors.operator);
  add('operand', 'Operand', vectors.operand);
  add('expression', 'Expression', vectors.expression);
  add('axis', dimension === 2 ? 'Point' : 'Axis', vectors.axis);
  add('value', 'Value', vectors.value);
  const roots = rootsOf(answer);
  const texts = (answer.result || '').split(', ');
  const number = numberOf(answer);
  if (roots.length) roots.forEach((root, n) => add('root', `Root ${n + 1}`, root, texts[n]));
  else if (answer.out_of_range && !vectors.result) note('result', 'Result', 'out of range');
  else if (number) note('result', 'Dot product', `${answer.result} (${number.text})`);
  else add('result', 'Result', vectors.result, answer.result);
  add('memory', 'Memory', vectors.memory);
  const scene = { dimension, items, arc: null, degrees: 0, pivot: null, axisLine: null };
  // The arc of a turn is drawn in R2 and R3; an R4 turn shows its value and result.
  if (takes(operation, 'degrees') && dimension <= 3 && vectors.axis && vectors.value) {
    const degrees = degreesOf(request.degrees);
    scene.degrees = degrees;
    scene.arc = arcOfTurn(dimension, vectors, degrees);
    if (dimension === 2) scene.pivot = vectors.axis;
    else scene.axisLine = vectors.axis;
  }
  return scene;
}

// The picture of a Calculation: its last result, or each of its roots.
export function sceneOfCalculation(dimension, text, vector) {
  const items = [];
  if (Array.isArray(vector) && Array.isArray(vector[0])) {
    vector.forEach((root, n) => items.push({ role: 'root', label: `Root ${n + 1}`, vector: root, text: text.split(', ')[n] }));
  } else if (Array.isArray(vector)) {
    items.push({ role: 'result', label: 'Result', vector, text });
  }
  return { dimension: Number(dimension), items, arc: null, degrees: 0, pivot: null, axisLine: null };
}
