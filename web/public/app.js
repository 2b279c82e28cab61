// The calculator page: wires the parts together and starts it. The parts, by job: engine.js
// (where answers come from), state.js (what the page carries), operations.js (the operation
// table), fields.js (the fields and their refusals), answers.js (calculating and showing
// answers), tape.js, pictures.js (with plot.js, which draws) and keys.js (notation keys).

import { ask } from './engine.js';
import { inputsOf, fieldNames, takeOperations } from './operations.js';
import { clearErrors, input, noteFocus, recallMemory, selectOperation, showProblem, updateAxisHint } from './fields.js';
import { calculate, evaluate, markStale, showReadouts } from './answers.js';
import { plot } from './pictures.js';
import { renderTape, wireTape } from './tape.js';
import { updateNotationKeys, wireNotationKeys } from './keys.js';
import { FIRST_OPERATION, clearLastResult, saveState, state } from './state.js';

const $ = (id) => document.getElementById(id);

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
  updateNotationKeys(dimension);
  saveState();
}

async function loadOperations() {
  const { response, body } = await ask('api/v1/operations');
  if (!response.ok || !body) throw new Error(`The calculator could not answer (status ${response.status}).`);
  takeOperations(body, {
    choose: (name) => selectOperation(name, true),
    act: (name) => calculate(name),
    recall: recallMemory,
  });
}

function wire() {
  $('calculator').addEventListener('submit', (event) => {
    event.preventDefault();
    calculate(state.operation);
  });
  $('dimension').addEventListener('change', (event) => {
    selectDimension(event.target.value);
    clearErrors();
  });
  document.addEventListener('focusin', (event) => noteFocus(event.target));
  for (const name of fieldNames()) {
    input(name).addEventListener('input', () => {
      input(name).removeAttribute('aria-invalid');
      const error = $(`${name}-error`);
      error.hidden = true;
      error.textContent = '';
    });
  }
  wireTape();
  $('reset-view').addEventListener('click', () => plot.resetView());
  $('calculation-form').addEventListener('submit', (event) => {
    event.preventDefault();
    evaluate();
  });
  $('calculation').addEventListener('input', () => {
    $('calculation').removeAttribute('aria-invalid');
    $('calculation-error').hidden = true;
  });
  wireNotationKeys(state.dimension);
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
  } catch (error) {
    // Where nothing answers, the line under the title says so; the page has nothing to offer.
    if (!document.documentElement.dataset.site) showProblem(error.message);
    return;
  }
  wire();
  selectDimension(['1', '2', '3', '4'].includes(state.dimension) ? state.dimension : '2');
  selectOperation(inputsOf(state.operation).length ? state.operation : FIRST_OPERATION, false);
  showReadouts([]);
  renderTape();
  plot.draw(state.scene);
}

start();
