// The tape: each calculation, newest first, its values offered to be used again or copied;
// Clear tape, which can be undone until the next calculation.

import { actsAtOnce, titleOf } from './operations.js';
import { announce, putIntoField } from './fields.js';
import { TAPE_LIMIT, saveState, state } from './state.js';

const $ = (id) => document.getElementById(id);

// The tape as it was before Clear tape, until the next calculation.
let clearedTape = null;

// Puts an entry at the head of the tape; a cleared tape can no longer come back.
export function addToTape(entry) {
  state.tape.unshift(entry);
  state.tape.length = Math.min(state.tape.length, TAPE_LIMIT);
  forgetClearedTape();
}

function forgetClearedTape() {
  clearedTape = null;
  $('undo-clear').hidden = true;
}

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

export function renderTape() {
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
  announce(`Copied ${text || 'an empty result'}.`);
}

export function wireTape() {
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
    announce('Tape cleared. Undo clear brings it back.');
  });
  $('undo-clear').addEventListener('click', () => {
    state.tape = [...state.tape, ...(clearedTape || [])].slice(0, TAPE_LIMIT);
    forgetClearedTape();
    saveState();
    renderTape();
    $('clear-tape').focus();
    announce('Tape brought back.');
  });
}
