// What the page carries: the server keeps nothing between requests, so the page holds the last
// result, the memory, the names of the Calculation field and the tape, in sessionStorage so that
// a reload keeps them, and sends them with each request.

const STORAGE_KEY = 'tolmark.page';
export const TAPE_LIMIT = 200;
// The operation chosen on a first visit, and when the one kept is no longer offered.
export const FIRST_OPERATION = '+';

function loadState() {
  const fresh = {
    dimension: '2', operation: FIRST_OPERATION, result: '', memory: '', tape: [], scene: null, ans: null,
    // The Calculation field's names, by dimension: a value of one dimension is no value of another.
    variablesOf: {},
  };
  try {
    const saved = JSON.parse(sessionStorage.getItem(STORAGE_KEY) || 'null');
    if (saved && typeof saved === 'object') return { ...fresh, ...saved };
  } catch {
    // Storage refused or damaged: start afresh.
  }
  return fresh;
}

export const state = loadState();

export function saveState() {
  try {
    sessionStorage.setItem(STORAGE_KEY, JSON.stringify(state));
  } catch {
    // The page still works without storage; only a reload forgets.
  }
}

// No last result: nothing to carry into the next request, nor to take as `ans`.
export function clearLastResult() {
  state.result = '';
  state.shownResult = '';
  state.dotValue = '';
  state.ans = null;
}
