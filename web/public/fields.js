// The fields of the chosen operation: which are shown, the refusals beside them, the field last
// focused, and values put into it from the tape, the memory or the notation keys.

import { explainRefusal } from './messages.js';
import { fieldNames, helpOf, inputsOf, labelOf } from './operations.js';
import { saveState, state } from './state.js';

const $ = (id) => document.getElementById(id);

export const input = (name) => $(name);

// The field a recalled value goes to: the value field or Calculation last focused.
let lastField = null;
// The field the notation keys type into: the value field or Calculation last focused.
let lastTypingField = null;

export function visibleFields() {
  return inputsOf(state.operation);
}

export function selectOperation(operation, focus) {
  state.operation = operation;
  for (const button of document.querySelectorAll('button.op[aria-pressed]')) {
    button.setAttribute('aria-pressed', String(button.dataset.op === operation));
  }
  const shown = new Set(visibleFields());
  for (const name of fieldNames()) {
    input(name).closest('.field').hidden = !shown.has(name);
  }
  $('operation-hint').textContent = helpOf(operation);
  updateAxisHint();
  clearErrors();
  saveState();
  if (focus) {
    const first = visibleFields()[0];
    if (first) input(first).focus();
  }
}

export function updateAxisHint() {
  const r2 = state.dimension === '2';
  const r4 = state.dimension === '4';
  $('axis-hint').textContent = r2
      ? 'In R2, the point to turn about. Empty: the origin 0^.'
      : r4 ? 'The axis to turn about, such as k^: R4 has no default axis.'
        : 'The axis to turn about. Empty: j^.';
  input('axis').placeholder = r2 ? '0^' : r4 ? 'k^' : 'j^';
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
  if (labelOf(field) && !input(field).closest('.field').hidden) return $(`${field}-error`);
  return $('operation-error');
}

export function clearErrors() {
  for (const node of document.querySelectorAll('.field-error')) {
    node.hidden = true;
    node.textContent = '';
  }
  for (const node of document.querySelectorAll('[aria-invalid]')) node.removeAttribute('aria-invalid');
}

// Shows each refusal beside its field and moves the focus to the first of them; nothing
// else on the page changes.
export function showRefusals(answer, request) {
  clearErrors();
  let first = null;
  for (const refusal of answer.refusals || []) {
    const { field } = refusal;
    const place = errorElementFor(field);
    const sentence = explainRefusal(refusal, request);
    place.textContent = place.textContent ? `${place.textContent} ${sentence}` : sentence;
    place.hidden = false;
    const control = labelOf(field) ? input(field) : field === 'dimension' ? $('dimension') : null;
    if (control && !control.closest('.field').hidden) {
      control.setAttribute('aria-invalid', 'true');
      first = first || control;
    }
  }
  if (first) first.focus();
  else {
    const shown = document.querySelector('.field-error:not([hidden])');
    if (shown) announce(shown.textContent);
  }
}

export function showProblem(text) {
  clearErrors();
  const place = $('operation-error');
  place.textContent = text;
  place.hidden = false;
  announce(text);
}

export function announce(text) {
  $('announcer').textContent = text;
}

// --- putting values into fields ------------------------------------------------------------

export function noteFocus(node) {
  if (!(node instanceof HTMLInputElement)) return;
  if (fieldNames().includes(node.id)) lastField = node;
  if (node.classList.contains('value-field')) lastTypingField = node;
}

// The field a recalled value goes into: the one last focused if it is shown, else the first
// shown value field.
export function targetField(valueFieldsOnly) {
  const shown = visibleFields();
  const usable = (node) => node && shown.includes(node.id) && (!valueFieldsOnly || node.classList.contains('value-field'));
  if (usable(lastField)) return lastField;
  const first = shown.map(input).find((node) => !valueFieldsOnly || node.classList.contains('value-field'));
  return first || null;
}

// The field the notation keys type into: the one last typed in while it is shown.
export function typingField() {
  return lastTypingField && !lastTypingField.closest('.field').hidden ? lastTypingField : targetField(true);
}

export function putIntoField(text, valueFieldsOnly) {
  const field = targetField(valueFieldsOnly);
  if (!field) {
    announce('Choose an operation with fields first.');
    return;
  }
  field.value = text;
  field.removeAttribute('aria-invalid');
  field.focus();
  announce(`${text} put into ${labelOf(field.id)}.`);
}

export function recallMemory() {
  if (state.memory === '') {
    announce('The memory is empty.');
    return;
  }
  putIntoField(state.memory, true);
}
