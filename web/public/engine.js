// Where the page's answers come from. The static site (its page marked data-site) carries the
// engine compiled to WebAssembly and a service worker: once the engine has loaded, every
// request is answered in the browser, by the same code as the server's routes. Until then, or
// without WebAssembly, and always under tolmark-web, requests go to the server's API.
//
// Scripts reach the same answers as window.tolmark.calculate(fields) (the API's answer
// object) and window.tolmark.evaluate(text, dimension) (the evaluate route's answer).

const site = document.documentElement.dataset.site;
const ROUTES = {
  'api/v1/calculate': 'tolmark_calculate',
  'api/v1/evaluate': 'tolmark_evaluate',
  'api/v1/operations': 'tolmark_operations',
};

let engine = null;
const note = document.getElementById('engine-note');

function say(text) {
  if (note) note.textContent = text;
}

// The engine runs in a worker; `engine` is it once it has said it is ready.
const waiting = new Map();
let nextId = 0;

function loadEngine() {
  if (!site || typeof WebAssembly !== 'object' || typeof Worker !== 'function') return Promise.resolve(null);
  say('Loading the calculator into this browser…');
  return new Promise((resolve) => {
    let worker;
    try {
      worker = new Worker('engine-worker.js', { type: 'module' });
    } catch {
      resolve(null);
      return;
    }
    worker.onmessage = ({ data }) => {
      if ('ready' in data) {
        engine = data.ready ? worker : null;
        resolve(engine);
        return;
      }
      const settle = waiting.get(data.id);
      waiting.delete(data.id);
      if (settle) settle(data);
    };
    worker.onerror = () => {
      engine = null;
      for (const settle of waiting.values()) settle({ failed: 'the engine stopped' });
      waiting.clear();
      resolve(null);
    };
  });
}

const loading = loadEngine().then(() => say(engine ? 'Calculations run in this browser, also offline.' : 'Calculations run on the server.'));
if (!site) say('Calculations run on the server.');

if (site && 'serviceWorker' in navigator) {
  navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch(() => {
    // Without the worker the page still works while it can be reached.
  });
}

// The engine's reply to a route: {status, text}, or null when it cannot answer.
async function engineReply(route, bodyText) {
  const name = ROUTES[route];
  if (!engine || !name) return null;
  const id = nextId++;
  const answer = await new Promise((settle) => {
    waiting.set(id, settle);
    engine.postMessage({ id, name, body: bodyText });
  });
  if (answer.failed) {
    // A broken engine answers nothing more: the server takes over, if there is one.
    engine = null;
    say('Calculations run on the server.');
    return null;
  }
  return { status: answer.status, text: answer.text };
}

// The route's reply as {status, text}: from the engine once it has loaded (the static site
// waits for it), else from the server. A request without a body is a GET.
export async function reply(route, request) {
  if (site) await loading;
  const bodyText = request === undefined ? '' : JSON.stringify(request);
  const local = await engineReply(route, bodyText);
  if (local) return local;
  const response = await fetch(route, request === undefined
    ? { cache: 'no-store' }
    : { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: bodyText, cache: 'no-store' });
  return { status: response.status, text: await response.text() };
}

// As fetch's response and its JSON body (null when it has none), for the page.
export async function ask(route, request) {
  const { status, text } = await reply(route, request);
  let body = null;
  try {
    body = JSON.parse(text);
  } catch {
    body = null;
  }
  return { response: { ok: status >= 200 && status < 300, status }, body };
}

window.tolmark = {
  calculate: async (fields) => (await ask('api/v1/calculate', fields)).body,
  evaluate: async (expression, dimension) => (await ask('api/v1/evaluate', { expression, dimension })).body,
  // The route's reply as sent, for comparing byte for byte.
  reply,
  // Resolves once the page knows where it computes: 'browser' or 'server'.
  ready: () => loading.then(() => (engine ? 'browser' : 'server')),
};
