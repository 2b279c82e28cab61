// The operations and their fields, as GET /api/v1/operations lists them (the engine in the
// browser gives the same table): the buttons, the help on them, and the requests they make.
// Nothing here names an operation: what the page does with each follows from the table.

import { setLimits } from './messages.js';

// The fields the page carries from one answer to the next request rather than asking for.
const CARRIED_FIELDS = new Set(['result', 'memory']);

// By name, each operation as listed, with `inputs`: the names of the fields a person fills in.
const OPERATIONS = new Map();
// Every field a person fills in, in the order the operations list them, with its label.
const LABELS = {};

const $ = (id) => document.getElementById(id);

export function fieldNames() {
  return Object.keys(LABELS);
}

export function labelOf(field) {
  return LABELS[field];
}

export function inputsOf(operation) {
  return OPERATIONS.get(operation)?.inputs || [];
}

export function helpOf(operation) {
  return OPERATIONS.get(operation)?.help || '';
}

// Whether the operation takes the field (`degrees`: it turns a value).
export function takes(operation, field) {
  return inputsOf(operation).includes(field);
}

// The memory operations: offered, with nothing to fill in, computed as soon as chosen.
export function actsAtOnce(operation) {
  const info = OPERATIONS.get(operation);
  return Boolean(info && info.offered && info.inputs.length === 0);
}

// The memory recall: not offered as a request, which carries the memory itself, and taking
// nothing but what the page carries; the page puts the memory into a field instead.
function recallsMemory(info) {
  return !info.offered && info.inputs.length === 0 && info.fields.some((field) => field.name === 'memory');
}

// "Memory plus (M+)"; a title that already shows the name, or a symbol's, stands alone.
export function titleOf(operation) {
  const info = OPERATIONS.get(operation);
  if (!info) return operation;
  if (info.title.includes(info.name) || !/^[A-Za-z]/.test(info.name)) return info.title;
  return `${info.title} (${info.name})`;
}

// The table from GET /api/v1/operations's body; the buttons call choose(name), act(name) or
// recall() as the operation wants.
export function takeOperations({ operations, limits }, { choose, act, recall }) {
  showLimits(limits);
  for (const operation of operations) {
    const inputs = operation.fields.filter((field) => !CARRIED_FIELDS.has(field.name));
    for (const field of inputs) LABELS[field.name] = field.label;
    OPERATIONS.set(operation.name, { ...operation, inputs: inputs.map((field) => field.name) });
  }
  for (const name of fieldNames()) document.querySelector(`label[for="${name}"]`).textContent = LABELS[name];
  const shown = [...OPERATIONS.values()].filter((info) => info.offered || recallsMemory(info));
  buildOperationHelp(shown);
  buildOperationButtons(shown, (info) => {
    if (recallsMemory(info)) return recall;
    if (actsAtOnce(info.name)) return () => act(info.name);
    return () => choose(info.name);
  });
}

// The power's bounds, written where the page names them.
function showLimits(limits) {
  setLimits(limits);
  $('power').placeholder = `2 to ${limits.root_power}`;
  $('power-hint').textContent = `A whole number: 2 to ${limits.root_power}, or 2 and 3 in R3.`;
}

function buildOperationButtons(shown, actionOf) {
  const help = $('help-toggle');
  for (const info of shown) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'op';
    button.dataset.op = info.name;
    button.textContent = info.name;
    button.title = info.help;
    if (!/^[A-Za-z]/.test(info.name)) button.classList.add('symbol');
    if (info.inputs.length === 0) button.classList.add('memory-op');
    else button.setAttribute('aria-pressed', 'false');
    button.addEventListener('click', actionOf(info));
    help.before(button);
  }
}

// The help on the operations, from the same table as the buttons, so it is true of the page.
function buildOperationHelp(shown) {
  const list = $('operation-help');
  list.textContent = '';
  for (const info of shown) {
    const term = document.createElement('dt');
    term.textContent = titleOf(info.name);
    const description = document.createElement('dd');
    const fields = info.inputs.map((field) => LABELS[field]);
    const takesText = fields.length ? ` Fields: ${fields.join(', ')}.` : ' Acts at once, with no fields to fill in.';
    const from = info.lowest_dimension > 1 ? ` From R${info.lowest_dimension}.` : '';
    description.textContent = `${info.help}${takesText}${from}`;
    list.append(term, description);
  }
}

// The request for an operation: every field, those it does not take empty, those the page
// carries from `carried` (the last result and the memory), those it takes from valueOf(name).
export function requestFor(operation, dimension, carried, valueOf) {
  const request = { dimension, operation };
  for (const name of fieldNames()) request[name] = '';
  for (const name of CARRIED_FIELDS) request[name] = carried[name];
  for (const name of inputsOf(operation)) request[name] = valueOf(name);
  return request;
}
