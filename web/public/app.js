// The calculator page. The server keeps nothing between requests: the page carries the last
// result and the memory (in sessionStorage, so a reload keeps them) and sends them each time.

import { explainRefusal, setLimits } from './messages.js';
import { Plot, arcPoints, shortNumber } from './plot.js';
import { ask } from './engine.js';

const API = 'api/v1/calculate';
const EVALUATE_API = 'api/v1/evaluate';
const OPERATIONS_API = 'api/v1/operations';
const STORAGE_KEY = 'tolmark.page';
const TAPE_LIMIT = 200;

// The fields the page carries from one answer to the next request rather than asking for.
const CARRIED_FIELDS = new Set(['result', 'memory']);
// The page's own memory recall: the API leaves it out, as every request carries the memory.
const RECALL = 'Mr';

// The operations as GET /api/v1/operations lists them, by name, each with `inputs`: the
// names of the fields a person fills in. Filled in by loadOperations().
const OPERATIONS = new Map();
// Every field a person fills in, in the order the operations list them, with its label.
const LABELS = {};
let ALL_FIELDS = [];

const $ = (id) => document.getElementById(id);

const state = loadState();
let lastField = null;
// The field the notation keys type into: the value field or Calculation last focused.
let lastTypingField = null;
// The tape as it was before Clear tape, until the next calculation.
let clearedTape = null;
const plot = new Plot($('plot-holder'), $('legend'), $('plot-hint'));

function loadState() {
  const fresh = {
    dimension: '2', operation: '+', result: '', memory: '', tape: [], scene: null, ans: null, variables: {},
  };
  try {
    const saved = JSON.parse(sessionStorage.getItem(STORAGE_KEY) || 'null');
    if (saved && typeof saved === 'object') return { ...fresh, ...saved };
  } catch {
    // Storage refused or damaged: start afresh.
  }
  return fresh;
}

function saveState() {
  try {
    sessionStorage.setItem(STORAGE_KEY, JSON.stringify(state));
  } catch {
    // The page still works without storage; only a reload forgets.
  }
}

function input(name) {
  return $(name);
}

function inputsOf(operation) {
  return OPERATIONS.get(operation)?.inputs || [];
}

// The memory operations: offered, with nothing to fill in, computed as soon as chosen.
function actsAtOnce(operation) {
  const info = OPERATIONS.get(operation);
  return Boolean(info && info.offered && info.inputs.length === 0);
}

// "Memory plus (M+)"; a title that already shows the name, or a symbol's, stands alone.
function titleOf(operation) {
  const info = OPERATIONS.get(operation);
  if (!info) return operation;
  if (info.title.includes(info.name) || !/^[A-Za-z]/.test(info.name)) return info.title;
  return `${info.title} (${info.name})`;
}

function visibleFields() {
  return inputsOf(state.operation);
}

// --- the operations, from the server's table ----------------------------------------------

async function loadOperations() {
  const { response, body } = await ask(OPERATIONS_API);
  if (!response.ok || !body) throw new Error(`status ${response.status}`);
  const { operations, limits } = body;
  showLimits(limits);
  for (const operation of operations) {
    const inputs = operation.fields.filter((field) => !CARRIED_FIELDS.has(field.name));
    for (const field of inputs) LABELS[field.name] = field.label;
    OPERATIONS.set(operation.name, { ...operation, inputs: inputs.map((field) => field.name) });
  }
  ALL_FIELDS = Object.keys(LABELS);
  buildOperationHelp();
  for (const name of ALL_FIELDS) document.querySelector(`label[for="${name}"]`).textContent = LABELS[name];
  buildOperationButtons();
}

// The power's bounds, written where the page names them.
function showLimits(limits) {
  setLimits(limits);
  const power = $('power');
  power.placeholder = `2 to ${limits.root_power}`;
  $('power-hint').textContent = `A whole number: 2 to ${limits.root_power}, or 2 and 3 in R3.`;
}

function buildOperationButtons() {
  const help = $('help-toggle');
  for (const [name, info] of OPERATIONS) {
    if (!info.offered && name !== RECALL) continue;
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'op';
    button.dataset.op = name;
    button.textContent = name;
    button.title = info.help;
    if (!/^[A-Za-z]/.test(name)) button.classList.add('symbol');
    if (info.inputs.length === 0) button.classList.add('memory-op');
    else button.setAttribute('aria-pressed', 'false');
    button.addEventListener('click', () => {
      if (name === RECALL) recallMemory();
      else if (actsAtOnce(name)) calculate(name);
      else selectOperation(name, true);
    });
    help.before(button);
  }
}

// The help on the operations, from the same table as the buttons, so it is true of the page.
function buildOperationHelp() {
  const list = $('operation-help');
  list.textContent = '';
  for (const [name, info] of OPERATIONS) {
    if (!info.offered && name !== RECALL) continue;
    const term = document.createElement('dt');
    term.textContent = titleOf(name);
    const description = document.createElement('dd');
    const fields = info.inputs.map((field) => LABELS[field]);
    const takes = fields.length ? ` Fields: ${fields.join(', ')}.` : ' Acts at once, with no fields to fill in.';
    const from = info.lowest_dimension > 1 ? ` From R${info.lowest_dimension}.` : '';
    description.textContent = `${info.help}${takes}${from}`;
    list.append(term, description);
  }
}

// --- operation and dimension -------------------------------------------------------------

function selectOperation(operation, focus) {
  state.operation = operation;
  for (const button of document.querySelectorAll('button.op[aria-pressed]')) {
    button.setAttribute('aria-pressed', String(button.dataset.op === operation));
  }
  const shown = new Set(visibleFields());
  for (const name of ALL_FIELDS) {
    input(name).closest('.field').hidden = !shown.has(name);
  }
  $('operation-hint').textContent = OPERATIONS.get(operation)?.help || '';
  updateAxisHint();
  clearErrors();
  saveState();
  if (focus) {
    const first = visibleFields()[0];
    if (first) input(first).focus();
  }
}

function updateAxisHint() {
  const r2 = state.dimension === '2';
  const r4 = state.dimension === '4';
  $('axis-hint').textContent = r2
      ? 'In R2, the point to turn about. Empty: the origin 0^.'
      : r4 ? 'The axis to turn about, such as k^: R4 has no default axis.'
        : 'The axis to turn about. Empty: j^.';
  input('axis').placeholder = r2 ? '0^' : r4 ? 'k^' : 'j^';
}

function selectDimension(dimension) {
  if (state.dimension !== dimension && state.scene) {
    // Values of another dimension are no longer current: neither drawn nor carried.
    state.scene = null;
    clearLastResult();
    markStale(false);
    showReadouts([]);
    plot.draw(null);
  }
  state.dimension = dimension;
  $('dimension').value = dimension;
  updateAxisHint();
  updateNotationKeys();
  saveState();
}

// --- refusals ------------------------------------------------------------------------------

const ERROR_PLACES = {
  dimension: 'dimension-error',
  operation: 'operation-error',
  result: 'result-error',
  memory: 'memory-error',
};

function errorElementFor(field) {
  if (ERROR_PLACES[field]) return $(ERROR_PLACES[field]);
  if (LABELS[field] && !input(field).closest('.field').hidden) return $(`${field}-error`);
  return $('operation-error');
}

function clearErrors() {
  for (const node of document.querySelectorAll('.field-error')) {
    node.hidden = true;
    node.textContent = '';
  }
  for (const node of document.querySelectorAll('[aria-invalid]')) node.removeAttribute('aria-invalid');
}

// Shows each refusal beside its field and moves the focus to the first of them; nothing
// else on the page changes.
function showRefusals(answer, request) {
  clearErrors();
  markStale(true);
  let first = null;
  for (const refusal of answer.refusals || []) {
    const { field } = refusal;
    const place = errorElementFor(field);
    const sentence = explainRefusal(refusal, request);
    place.textContent = place.textContent ? `${place.textContent} ${sentence}` : sentence;
    place.hidden = false;
    const control = LABELS[field] ? input(field) : field === 'dimension' ? $('dimension') : null;
    if (control && !control.closest('.field').hidden) {
      control.setAttribute('aria-invalid', 'true');
      first = first || control;
    }
  }
  if (first) first.focus();
  else {
    const shown = document.querySelector('.field-error:not([hidden])');
    if (shown) $('announcer').textContent = shown.textContent;
  }
}

// After a refusal the Result and picture shown are those of an earlier calculation.
function markStale(stale) {
  // The memory is always current: a refusal leaves it as it was.
  for (const node of [$('result').closest('.readout'), document.querySelector('section.picture')]) {
    node.classList.toggle('stale', stale);
  }
  $('stale-note').hidden = !stale || !state.scene;
  $('result-stale').hidden = !stale || !(state.shownResult ?? state.result);
}

function showProblem(text) {
  clearErrors();
  const place = $('operation-error');
  place.textContent = text;
  place.hidden = false;
  $('announcer').textContent = text;
}

// --- calculating ---------------------------------------------------------------------------

function requestFor(operation) {
  const request = {
    dimension: state.dimension,
    operation,
    operator: '',
    operand: '',
    expression: '',
    power: '',
    axis: '',
    value: '',
    degrees: '',
    result: state.result,
    memory: state.memory,
  };
  for (const name of inputsOf(operation)) request[name] = input(name).value;
  return request;
}

const BUSY = 'The calculator is busy or the calculation took too long. Try again in a moment.';

// Posts a JSON request; the response and its JSON body (null when it has none).
function postJson(url, request) {
  return ask(url, request);
}

async function post(request) {
  const { response, body } = await postJson(API, request);
  if (!response.ok || !body) {
    if (response.status === 503) throw new Error(BUSY);
    throw new Error(body && body.error ? `The calculator could not answer: ${body.error}` : `The calculator could not answer (status ${response.status}).`);
  }
  return body;
}

// Requests go one at a time, in the order asked: a key pressed while an answer is on its way
// (M+ right after Enter) acts on that answer rather than being lost.
let queue = Promise.resolve();

function inTurn(work) {
  queue = queue.then(work, work);
  return queue;
}

function calculate(operation) {
  return inTurn(() => calculateNow(operation));
}

async function calculateNow(operation) {
  document.body.setAttribute('aria-busy', 'true');
  const request = requestFor(operation);
  try {
    const answer = await post(request);
    if (answer.refused) {
      showRefusals(answer, request);
      return;
    }
    clearErrors();
    markStale(false);
    if (answer.out_of_range) acceptOutOfRange(operation, request, answer);
    else if (operation === 'Root' && !answer.result) acceptNoRoot(operation, request, answer);
    else accept(operation, request, answer);
    bringResultIntoView();
  } catch (error) {
    showProblem(error instanceof TypeError ? 'The calculator cannot be reached. Is tolmark-web running?' : error.message);
  } finally {
    document.body.removeAttribute('aria-busy');
  }
}

function degreesOf(text) {
  const down = text.includes('v');
  const digits = text.replace(/[\^v]/g, '');
  const value = /^[0-9]+$/.test(digits) ? Number(digits) : 0;
  return down ? -value : value;
}

// Every root of a Root answer as signed components: from the answer when it lists them,
// otherwise read back from the result text, where they stand separated by ", ".
function rootsOf(answer, dimension) {
  const listed = answer.roots || (answer.vectors && answer.vectors.roots);
  if (Array.isArray(listed) && listed.length) return listed;
  if (answer.out_of_range || !answer.vectors || !answer.vectors.expression || !answer.result) return [];
  return answer.result.split(', ').map((text) => componentsOf(text, dimension));
}

const TERM = /([0-9]*\.?[0-9]+(?:e[+-]?[0-9]+)?)([ijk]?)([\^v])/g;

function componentsOf(text, dimension) {
  const vector = new Array(dimension).fill(0);
  for (const [, magnitude, component, sign] of text.matchAll(TERM)) {
    const index = ' ijk'.indexOf(component || ' ');
    if (index < dimension) vector[index] += (sign === 'v' ? -1 : 1) * Number(magnitude);
  }
  return vector;
}

function sceneFor(operation, request, answer) {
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
  const roots = rootsOf(answer, dimension);
  const texts = (answer.result || '').split(', ');
  if (roots.length) roots.forEach((root, n) => add('root', `Root ${n + 1}`, root, texts[n]));
  else if (answer.out_of_range && !vectors.result) note('result', 'Result', 'out of range');
  else if (operation === 'Dot') note('result', 'Dot product', `${answer.result} (${dotValue(answer.result)?.text ?? ''})`);
  else add('result', 'Result', vectors.result, answer.result);
  add('memory', 'Memory', vectors.memory);
  const scene = { dimension, items, arc: null, degrees: 0, pivot: null, axisLine: null };
  // The arc of a turn is drawn in R2 and R3; an R4 turn shows its value and result.
  if ((operation === 'Rotation' || operation === 'Rotication') && dimension <= 3 && vectors.axis && vectors.value) {
    const degrees = degreesOf(request.degrees);
    const scale = operation === 'Rotication' ? Math.hypot(...vectors.axis) : 1;
    scene.degrees = degrees;
    scene.arc = arcPoints(dimension, vectors.axis, vectors.value, degrees, vectors.result, scale);
    if (dimension === 2) scene.pivot = vectors.axis;
    else scene.axisLine = vectors.axis;
  }
  return scene;
}

// The dot product's text (`3.0-`) as the value it stands for (`3v`), or null.
export function dotValue(text) {
  const match = /^\s*([0-9]*\.?[0-9]+(?:e[+-]?[0-9]+)?)\s*([-+]?)\s*$/i.exec(text || '');
  if (!match) return null;
  const magnitude = Number(match[1]);
  if (!Number.isFinite(magnitude)) return null;
  return { text: `${magnitude}${match[2] === '-' ? 'v' : '^'}`, number: match[2] === '-' ? -magnitude : magnitude };
}

// An answer too large to show: an error, not a value; the last result is cleared, as it
// cannot be carried on.
function acceptOutOfRange(operation, request, answer) {
  clearLastResult();
  state.memory = answer.memory;
  state.scene = sceneFor(operation, request, answer);
  showReadouts([]);
  showResultProblem('The result is out of range: it is too large for the calculator to hold. Nothing was put on the tape.');
  plot.draw(state.scene);
  saveState();
}

// A Root search that found nothing: say so, and neither tape nor draw an empty result.
function acceptNoRoot(operation, request, answer) {
  clearLastResult();
  state.memory = answer.memory;
  state.scene = null;
  const power = { 2: 'square', 3: 'cube' }[request.power.trim()] || `power ${request.power.trim()}`;
  // The search's own line speaks of an estimate the page does not take: left out.
  showReadouts([]);
  showResultProblem(`No ${power} root was found for this value: the calculator's search for one did not settle on an answer.`);
  plot.draw(null);
  saveState();
}

function clearLastResult() {
  state.result = '';
  state.shownResult = '';
  state.dotValue = '';
  state.ans = null;
}

function showResultProblem(text) {
  const place = $('result-error');
  place.textContent = text;
  place.hidden = false;
  $('announcer').textContent = text;
}

// On a phone the Result may be far above the field where Enter was pressed.
function bringResultIntoView() {
  const readout = $('result').closest('.readout');
  const box = readout.getBoundingClientRect();
  if (box.top < 0 || box.bottom > window.innerHeight) readout.scrollIntoView({ block: 'start' });
}

function ansOf(operation, answer) {
  if (operation === 'Dot') return null;
  const vector = answer.vectors && answer.vectors.result;
  return Array.isArray(vector) && typeof vector[0] === 'number' ? vector : null;
}

function accept(operation, request, answer) {
  // A dot product is a number, not a value the memory keys can take: as in the console, it
  // clears the last result.
  const dot = operation === 'Dot' ? dotValue(answer.result) : null;
  state.result = operation === 'Dot' ? '' : answer.result;
  state.shownResult = answer.result;
  state.dotValue = dot ? dot.text : '';
  state.ans = dot ? [dot.number, ...new Array(Number(request.dimension) - 1).fill(0)] : ansOf(operation, answer);
  state.memory = answer.memory;
  state.scene = sceneFor(operation, request, answer);
  const inputs = inputsOf(operation).map((name) => [LABELS[name], request[name]]);
  if (actsAtOnce(operation)) inputs.push(['Last result', request.result]);
  state.tape.unshift({
    operation,
    dimension: request.dimension,
    inputs,
    result: answer.result,
    value: dot ? dot.text : '',
    memory: answer.memory,
    lines: answer.lines || [],
    root: operation === 'Root',
  });
  state.tape.length = Math.min(state.tape.length, TAPE_LIMIT);
  forgetClearedTape();
  saveState();
  showReadouts(answer.lines || []);
  renderTape();
  plot.draw(state.scene);
}

function showReadouts(lines) {
  $('result').textContent = state.shownResult ?? state.result;
  $('result-value').textContent = state.dotValue ? `stands for ${state.dotValue}` : '';
  $('result-value').hidden = !state.dotValue;
  $('memory').textContent = state.memory;
  $('details').hidden = !lines.some((line) => line.trim());
  const list = $('shown-lines');
  list.textContent = '';
  for (const line of lines) {
    if (!line.trim()) continue;
    const li = document.createElement('li');
    li.textContent = line;
    list.appendChild(li);
  }
}

// --- putting values into fields ------------------------------------------------------------

// The field a recalled value goes into: the one last focused if it is shown, else the first
// shown value field.
function targetField(valueFieldsOnly) {
  const shown = visibleFields();
  const usable = (node) => node && shown.includes(node.id) && (!valueFieldsOnly || node.classList.contains('value-field'));
  if (usable(lastField)) return lastField;
  const first = shown.map(input).find((node) => !valueFieldsOnly || node.classList.contains('value-field'));
  return first || null;
}

function putIntoField(text, valueFieldsOnly) {
  const field = targetField(valueFieldsOnly);
  if (!field) {
    $('announcer').textContent = 'Choose an operation with fields first.';
    return;
  }
  field.value = text;
  field.removeAttribute('aria-invalid');
  field.focus();
  $('announcer').textContent = `${text} put into ${LABELS[field.id]}.`;
}

function recallMemory() {
  if (state.memory === '') {
    $('announcer').textContent = 'The memory is empty.';
    return;
  }
  putIntoField(state.memory, true);
}

// --- keys for the notation ----------------------------------------------------------------

// The signs and the letters each dimension allows.
const NOTATION_KEYS = ['^', 'v', 'i', 'j', 'k'];
const KEY_DIMENSION = { '^': 1, v: 1, i: 2, j: 3, k: 4 };

function wireNotationKeys() {
  const row = $('notation-keys');
  for (const key of NOTATION_KEYS) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'notation-key';
    button.dataset.key = key;
    button.textContent = key;
    button.setAttribute('aria-label', `Insert ${key === '^' ? 'caret ^' : key}`);
    // Keep the focus (and the phone's keyboard) in the field being typed into.
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => insertAtCursor(key));
    row.appendChild(button);
  }
  updateNotationKeys();
}

function updateNotationKeys() {
  for (const button of document.querySelectorAll('.notation-key')) {
    button.hidden = KEY_DIMENSION[button.dataset.key] > Number(state.dimension);
  }
}

function insertAtCursor(text) {
  const field = lastTypingField && !lastTypingField.closest('.field').hidden ? lastTypingField : targetField(true);
  if (!field) return;
  const start = field.selectionStart ?? field.value.length;
  const end = field.selectionEnd ?? start;
  field.setRangeText(text, start, end, 'end');
  field.focus();
  field.dispatchEvent(new Event('input', { bubbles: true }));
}

function forgetClearedTape() {
  clearedTape = null;
  $('undo-clear').hidden = true;
}

// --- the Calculation field -------------------------------------------------------------------

async function postEvaluate(request) {
  const { response, body } = await postJson(EVALUATE_API, request);
  if (response.status === 404) throw new Error('This calculator does not take whole calculations yet.');
  if (!body || (!response.ok && !Array.isArray(body.refusals))) {
    if (response.status === 503) throw new Error(BUSY);
    throw new Error(`The calculator could not answer (status ${response.status}).`);
  }
  return body;
}

function showCalculationProblem(text) {
  const place = $('calculation-error');
  place.textContent = text;
  place.hidden = false;
  $('calculation').setAttribute('aria-invalid', 'true');
  $('calculation').focus();
}

function explainCalculationRefusal(refusal, request) {
  const words = explainRefusal({ ...refusal, field: 'calculation' }, request);
  return refusal.column ? `${words} (at column ${refusal.column})` : words;
}

function evaluate() {
  return inTurn(evaluateNow);
}

async function evaluateNow() {
  const expression = $('calculation').value;
  if (!expression.trim()) {
    showCalculationProblem('Type a calculation first, for example 2^ + 3^ * 2i^.');
    return;
  }
  document.body.setAttribute('aria-busy', 'true');
  const request = { expression, dimension: state.dimension, variables: state.variables || {} };
  if (Array.isArray(state.ans)) request.ans = state.ans;
  try {
    const answer = await postEvaluate(request);
    clearErrors();
    if (answer.variables && typeof answer.variables === 'object') state.variables = answer.variables;
    if (answer.refused) {
      markStale(true);
      showCalculationProblem((answer.refusals || []).map((r) => explainCalculationRefusal(r, request)).join(' '));
      saveState();
      return;
    }
    markStale(false);
    acceptEvaluation(request, answer);
    bringResultIntoView();
  } catch (error) {
    showCalculationProblem(error instanceof TypeError ? 'The calculator cannot be reached. Is tolmark-web running?' : error.message);
  } finally {
    document.body.removeAttribute('aria-busy');
  }
}

// The last result of a calculation is the one shown; assignments alone leave the Result be.
function acceptEvaluation(request, answer) {
  const results = answer.results || [];
  if (!results.length) {
    saveState();
    $('announcer').textContent = 'Assigned.';
    return;
  }
  const text = results[results.length - 1];
  const vector = (answer.vectors || [])[results.length - 1];
  const several = Array.isArray(vector) && Array.isArray(vector[0]);
  state.result = text;
  state.shownResult = text;
  state.dotValue = '';
  state.ans = Array.isArray(answer.ans) ? answer.ans : null;
  const items = [];
  if (several) vector.forEach((root, n) => items.push({ role: 'root', label: `Root ${n + 1}`, vector: root, text: text.split(', ')[n] }));
  else if (Array.isArray(vector)) items.push({ role: 'result', label: 'Result', vector, text });
  state.scene = { dimension: Number(request.dimension), items, arc: null, degrees: 0, pivot: null, axisLine: null };
  state.tape.unshift({
    operation: 'Calculation',
    dimension: request.dimension,
    inputs: [['Calculation', request.expression]],
    result: text,
    value: '',
    memory: state.memory,
    lines: [],
    root: several,
  });
  state.tape.length = Math.min(state.tape.length, TAPE_LIMIT);
  forgetClearedTape();
  saveState();
  showReadouts([]);
  renderTape();
  plot.draw(state.scene);
}

// --- the tape ------------------------------------------------------------------------------

function valueButton(text) {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'tape-value';
  const hidden = document.createElement('span');
  hidden.className = 'visually-hidden';
  hidden.textContent = 'Use ';
  button.append(hidden, document.createTextNode(text));
  button.dataset.value = text;
  return button;
}

function row(list, label, values) {
  const dt = document.createElement('dt');
  dt.textContent = label;
  const dd = document.createElement('dd');
  for (const text of values) {
    if (text === '') {
      const empty = document.createElement('span');
      empty.className = 'field-hint';
      empty.textContent = '(empty)';
      dd.appendChild(empty);
    } else {
      dd.appendChild(valueButton(text));
    }
    dd.appendChild(document.createTextNode(' '));
  }
  list.append(dt, dd);
}

function plainRow(list, label, text) {
  const dt = document.createElement('dt');
  dt.textContent = label;
  const dd = document.createElement('dd');
  const code = document.createElement('code');
  code.textContent = text;
  dd.appendChild(code);
  list.append(dt, dd);
}

// Several roots are several values: each is offered, used and copied on its own.
function resultsOf(entry) {
  return entry.root && entry.result ? entry.result.split(', ') : [entry.result];
}

function copiedText(entry) {
  if (!entry) return '';
  return entry.value || resultsOf(entry).join('\n');
}

function renderTape() {
  const tape = $('tape');
  tape.textContent = '';
  state.tape.forEach((entry, index) => {
    const li = document.createElement('li');
    li.className = 'tape-entry';
    const title = document.createElement('p');
    title.className = 'tape-title';
    title.id = `tape-entry-${index}`;
    title.textContent = `${titleOf(entry.operation)} in R${entry.dimension}`;
    const rows = document.createElement('dl');
    rows.className = 'tape-rows';
    for (const [label, value] of entry.inputs) row(rows, label, [value]);
    if (entry.value) {
      // A dot product: offered as the value it stands for; the calculator's text beside it.
      row(rows, 'Result', [entry.value]);
      plainRow(rows, 'As printed', entry.result);
    } else {
      row(rows, 'Result', resultsOf(entry));
    }
    if (actsAtOnce(entry.operation)) row(rows, 'Memory', [entry.memory]);
    const actions = document.createElement('div');
    actions.className = 'tape-actions';
    const copy = document.createElement('button');
    copy.type = 'button';
    copy.className = 'copy-result';
    copy.dataset.index = String(index);
    copy.textContent = 'Copy result';
    copy.setAttribute('aria-describedby', title.id);
    actions.appendChild(copy);
    li.append(title, rows, actions);
    tape.appendChild(li);
  });
}

async function copyText(text) {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    // Without clipboard permission, fall back to a selected text area.
    const area = document.createElement('textarea');
    area.value = text;
    area.setAttribute('readonly', '');
    area.className = 'visually-hidden';
    document.body.appendChild(area);
    area.select();
    document.execCommand('copy');
    area.remove();
  }
  $('announcer').textContent = `Copied ${text || 'an empty result'}.`;
}

// --- wiring ----------------------------------------------------------------------------------

function wire() {
  $('calculator').addEventListener('submit', (event) => {
    event.preventDefault();
    calculate(state.operation);
  });
  $('dimension').addEventListener('change', (event) => {
    selectDimension(event.target.value);
    clearErrors();
  });
  document.addEventListener('focusin', (event) => {
    const node = event.target;
    if (node instanceof HTMLInputElement && ALL_FIELDS.includes(node.id)) lastField = node;
    if (node instanceof HTMLInputElement && node.classList.contains('value-field')) lastTypingField = node;
  });
  for (const name of ALL_FIELDS) {
    input(name).addEventListener('input', () => {
      input(name).removeAttribute('aria-invalid');
      const error = $(`${name}-error`);
      error.hidden = true;
      error.textContent = '';
    });
  }
  $('tape').addEventListener('click', (event) => {
    const button = event.target.closest('button');
    if (!button) return;
    if (button.classList.contains('tape-value')) putIntoField(button.dataset.value, true);
    else if (button.classList.contains('copy-result')) copyText(copiedText(state.tape[Number(button.dataset.index)]));
  });
  $('clear-tape').addEventListener('click', () => {
    if (!state.tape.length) return;
    clearedTape = state.tape;
    state.tape = [];
    saveState();
    renderTape();
    $('undo-clear').hidden = false;
    $('undo-clear').focus();
    $('announcer').textContent = 'Tape cleared. Undo clear brings it back.';
  });
  $('undo-clear').addEventListener('click', () => {
    state.tape = [...state.tape, ...(clearedTape || [])].slice(0, TAPE_LIMIT);
    forgetClearedTape();
    saveState();
    renderTape();
    $('clear-tape').focus();
    $('announcer').textContent = 'Tape brought back.';
  });
  $('reset-view').addEventListener('click', () => plot.resetView());
  $('calculation-form').addEventListener('submit', (event) => {
    event.preventDefault();
    evaluate();
  });
  $('calculation').addEventListener('input', () => {
    $('calculation').removeAttribute('aria-invalid');
    $('calculation-error').hidden = true;
  });
  wireNotationKeys();
  $('help-toggle').addEventListener('click', () => {
    const help = $('help');
    help.hidden = !help.hidden;
    $('help-toggle').setAttribute('aria-expanded', String(!help.hidden));
    if (!help.hidden) {
      help.focus({ preventScroll: true });
      $('help-heading').scrollIntoView({ block: 'start' });
    }
  });
}

async function start() {
  try {
    await loadOperations();
  } catch {
    showProblem('The calculator cannot be reached. Is tolmark-web running?');
    return;
  }
  wire();
  selectDimension(['1', '2', '3', '4'].includes(state.dimension) ? state.dimension : '2');
  selectOperation(inputsOf(state.operation).length ? state.operation : '+', false);
  showReadouts([]);
  renderTape();
  plot.draw(state.scene);
}

start();
