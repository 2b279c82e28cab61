// Keys for the notation: the signs and the letters of the dimension, typed at the cursor of
// the field last typed in, for keyboards (a phone's) that make them hard to reach.

import { typingField } from './fields.js';

const $ = (id) => document.getElementById(id);

// The signs and the letters each dimension allows.
const NOTATION_KEYS = ['^', 'v', 'i', 'j', 'k'];
const KEY_DIMENSION = { '^': 1, v: 1, i: 2, j: 3, k: 4 };

export function wireNotationKeys(dimension) {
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
  updateNotationKeys(dimension);
}

export function updateNotationKeys(dimension) {
  for (const button of document.querySelectorAll('.notation-key')) {
    button.hidden = KEY_DIMENSION[button.dataset.key] > Number(dimension);
  }
}

function insertAtCursor(text) {
  const field = typingField();
  if (!field) return;
  const start = field.selectionStart ?? field.value.length;
  const end = field.selectionEnd ?? start;
  field.setRangeText(text, start, end, 'end');
  field.focus();
  field.dispatchEvent(new Event('input', { bubbles: true }));
}
