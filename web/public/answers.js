// Calculating: a request from the chosen operation's fields or from the Calculation field, its
// answer shown in the Result and the Memory, put on the tape and drawn; refusals beside their
// fields. Requests go one at a time, in the order asked.

import { ask } from './engine.js';
import { explainRefusal } from './messages.js';
import { actsAtOnce, inputsOf, labelOf, requestFor } from './operations.js';
import { announce, clearErrors, input, showProblem, showRefusals } from './fields.js';
import { numberOf, plot, rootsOf, sceneFor, sceneOfCalculation } from './pictures.js';
import { addToTape, renderTape } from './tape.js';
import { clearLastResult, saveState, state } from './state.js';

const $ = (id) => document.getElementById(id);

const BUSY = 'The calculator is busy or the calculation took too long. Try again in a moment.';

// Requests go one at a time, in the order asked: a key pressed while an answer is on its way
// (M+ right after Enter) acts on that answer rather than being lost.
let queue = Promise.resolve();

function inTurn(work) {
  queue = queue.then(work, work);
  return queue;
}

// --- the readouts --------------------------------------------------------------------------

export function showReadouts(lines) {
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

// After a refusal the Result and picture shown are those of an earlier calculation.
export function markStale(stale) {
  // The memory is always current: a refusal leaves it as it was.
  for (const node of [$('result').closest('.readout'), document.querySelector('section.picture')]) {
    node.classList.toggle('stale', stale);
  }
  $('stale-note').hidden = !stale || !state.scene;
  $('result-stale').hidden = !stale || !(state.shownResult ?? state.result);
}

function showResultProblem(text) {
  const place = $('result-error');
  place.textContent = text;
  place.hidden = false;
  announce(text);
}

// On a phone the Result may be far above the field where Enter was pressed.
function bringResultIntoView() {
  const readout = $('result').closest('.readout');
  const box = readout.getBoundingClientRect();
  if (box.top < 0 || box.bottom > window.innerHeight) readout.scrollIntoView({ block: 'start' });
}

// --- an operation --------------------------------------------------------------------------

async function post(request) {
  const { response, body } = await ask('api/v1/calculate', request);
  if (!response.ok || !body) {
    if (response.status === 503) throw new Error(BUSY);
    throw new Error(body && body.error ? `The calculator could not answer: ${body.error}` : `The calculator could not answer (status ${response.status}).`);
  }
  return body;
}

export function calculate(operation) {
  return inTurn(() => calculateNow(operation));
}

async function calculateNow(operation) {
  document.body.setAttribute('aria-busy', 'true');
  const request = requestFor(operation, state.dimension, state, (name) => input(name).value);
  try {
    const answer = await post(request);
    if (answer.refused) {
      showRefusals(answer, request);
      markStale(true);
      return;
    }
    clearErrors();
    markStale(false);
    if (answer.out_of_range) acceptOutOfRange(operation, request, answer);
    else if (answer.not_found === 'no_root') acceptNoRoot(request, answer);
    else accept(operation, request, answer);
    bringResultIntoView();
  } catch (error) {
    showProblem(error.message);
  } finally {
    document.body.removeAttribute('aria-busy');
  }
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

// A root search that found nothing: say so, and neither tape nor draw an empty result.
function acceptNoRoot(request, answer) {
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

function ansOf(answer) {
  const vector = answer.vectors && answer.vectors.result;
  return Array.isArray(vector) && typeof vector[0] === 'number' ? vector : null;
}

function accept(operation, request, answer) {
  // A number (a dot product) is not a value the memory keys can take: as in the console, it
  // clears the last result.
  const number = numberOf(answer);
  state.result = number ? '' : answer.result;
  state.shownResult = answer.result;
  state.dotValue = number ? number.text : '';
  state.ans = number ? [number.number, ...new Array(Number(request.dimension) - 1).fill(0)] : ansOf(answer);
  state.memory = answer.memory;
  state.scene = sceneFor(operation, request, answer);
  const inputs = inputsOf(operation).map((name) => [labelOf(name), request[name]]);
  if (actsAtOnce(operation)) inputs.push(['Last result', request.result]);
  addToTape({
    operation,
    dimension: request.dimension,
    inputs,
    result: answer.result,
    value: number ? number.text : '',
    memory: answer.memory,
    lines: answer.lines || [],
    root: rootsOf(answer).length > 0,
  });
  saveState();
  showReadouts(answer.lines || []);
  renderTape();
  plot.draw(state.scene);
}

// --- the Calculation field -------------------------------------------------------------------

async function postEvaluate(request) {
  const { response, body } = await ask('api/v1/evaluate', request);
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

export function evaluate() {
  return inTurn(evaluateNow);
}

async function evaluateNow() {
  const expression = $('calculation').value;
  if (!expression.trim()) {
    showCalculationProblem('Type a calculation first, for example 2^ + 3^ * 2i^.');
    return;
  }
  document.body.setAttribute('aria-busy', 'true');
  const dimension = state.dimension;
  const request = { expression, dimension, variables: state.variablesOf[dimension] || {} };
  if (Array.isArray(state.ans) || typeof state.ans === 'string') request.ans = state.ans;
  try {
    const answer = await postEvaluate(request);
    clearErrors();
    // The values as written, which the next calculation takes back exactly.
    const variables = answer.variables_exact;
    if (variables && typeof variables === 'object') state.variablesOf = { ...state.variablesOf, [dimension]: variables };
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
    showCalculationProblem(error.message);
  } finally {
    document.body.removeAttribute('aria-busy');
  }
}

// The last result of a calculation is the one shown; assignments alone leave the Result be.
function acceptEvaluation(request, answer) {
  const results = answer.results || [];
  if (!results.length) {
    saveState();
    announce('Assigned.');
    return;
  }
  const text = results[results.length - 1];
  const vector = (answer.vectors || [])[results.length - 1];
  state.result = text;
  state.shownResult = text;
  state.dotValue = '';
  state.ans = typeof answer.ans_exact === 'string' ? answer.ans_exact : null;
  state.scene = sceneOfCalculation(request.dimension, text, vector);
  addToTape({
    operation: 'Calculation',
    dimension: request.dimension,
    inputs: [['Calculation', request.expression]],
    result: text,
    value: '',
    memory: state.memory,
    lines: [],
    root: Array.isArray(vector) && Array.isArray(vector[0]),
  });
  saveState();
  showReadouts([]);
  renderTape();
  plot.draw(state.scene);
}
