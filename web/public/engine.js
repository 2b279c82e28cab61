// Where the page's answers come from: the engine compiled to WebAssembly, in a worker, or the
// server's API. The page tells which it has by marks on its root element: data-site, the engine
// and a service worker beside the page (`make site`); data-api, a server answering the API
// beside it (tolmark-web serving the site). A page with neither mark is tolmark-web's page
// without the engine.
//
// The page computes in the browser once the engine has loaded. Until then, or where the engine
// cannot load, a server beside the page answers (and the engine starts to load only once it has,
// so that it takes no bandwidth from the page's first answer). Either way, where one cannot answer the other
// is asked; the page says in one line which it uses.
//
// Scripts reach the same answers as window.tolmark.calculate(fields) (the API's answer
// object) and window.tolmark.evaluate(text, dimension) (the evaluate route's answer).

const marks = document.documentElement.dataset;
const site = marks.site !== undefined;
const serverFirst = !site || marks.api !== undefined;
const ROUTES = {
  'api/v1/calculate': 'tolmark_calculate',
  'api/v1/evaluate': 'tolmark_evaluate',
  'api/v1/operations': 'tolmark_operations',
};

const SAID = {
  browser: 'Calculations run in this browser, also offline.',
  server: 'Calculations run on the server.',
  nowhere: site
    ? 'The calculator could not load in this browser, and no server answers.'
    : 'The calculator cannot be reached. Is tolmark-web running?',
};

// Asked when neither the engine nor a server answers; its message is SAID.nowhere.
export class Unanswered extends Error {
  constructor() {
    super(SAID.nowhere);
  }
}

let using = serverFirst ? 'server' : 'browser';

// The line under the title. This module runs as soon as it is in, possibly before the page
// has been read that far.
function showNote(text) {
  const note = document.getElementById('engine-note');
  if (note) {
    if (note.textContent !== text) note.textContent = text;
  } else {
    document.addEventListener('DOMContentLoaded', () => showNote(text), { once: true });
  }
}

function say(what) {
  showNote(SAID[what]);
}

function use(source) {
  using = source;
  say(source);
}

// --- the engine --------------------------------------------------------------------------------

// The engine's worker once it has said it is ready, else null; started on first need.
let engine = null;
let loading = null;
const waiting = new Map();
let nextId = 0;

// The engine's code, fetched and compiled as it arrives, here rather than in the worker, so
// that it is on its way while the worker starts.
async function compileEngine() {
  const response = await fetch('tolmark-engine.wasm');
  if (!response.ok) throw new Error(`tolmark-engine.wasm: status ${response.status}`);
  try {
    return await WebAssembly.compileStreaming(response.clone());
  } catch {
    // A host that does not call it application/wasm: compiled once it has all come.
    return WebAssembly.compile(await response.arrayBuffer());
  }
}

function startEngine() {
  if (!site || typeof WebAssembly !== 'object' || typeof Worker !== 'function') return Promise.resolve(null);
  const compiled = compileEngine();
  return new Promise((resolve) => {
    let worker;
    try {
      worker = new Worker('engine-worker.js', { type: 'module' });
    } catch {
      compiled.catch(() => {});
      resolve(null);
      return;
    }
    compiled.then((module) => worker.postMessage({ module }), () => {
      worker.terminate();
      resolve(null);
    });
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

// The engine's code is by far the largest download: the static site starts it once the page
// has shown its first content, so that it takes no bandwidth from the page's first view. A
// hidden page paints nothing and starts it at once; a browser that does not tell when it
// painted, after the next frame.
function afterFirstPaint(then) {
  if (document.visibilityState !== 'visible') {
    then();
  } else if ((PerformanceObserver.supportedEntryTypes || []).includes('paint')) {
    const observer = new PerformanceObserver((list) => {
      if (!list.getEntries().some((entry) => entry.name === 'first-contentful-paint')) return;
      observer.disconnect();
      then();
    });
    observer.observe({ type: 'paint', buffered: true });
  } else {
    requestAnimationFrame(() => setTimeout(then));
  }
}

function loadEngine() {
  loading = loading || startEngine();
  return loading;
}

// The engine's reply to a route: {status, text}, or null when it cannot answer.
async function engineReply(route, bodyText) {
  const name = ROUTES[route];
  if (!name) return null;
  await loadEngine();
  if (!engine) return null;  // it did not load, or it broke since
  const id = nextId++;
  const answer = await new Promise((settle) => {
    waiting.set(id, settle);
    engine.postMessage({ id, name, body: bodyText });
  });
  // A broken engine answers nothing more.
  if (answer.failed) {
    engine = null;
    return null;
  }
  return { status: answer.status, text: answer.text };
}

// --- the server ------------------------------------------------------------------------------

// The server's reply: {status, text}, or null when none answers. What is not JSON is no
// answer of the API (a static host's page for a missing file, say). A request without a body
// is a GET.
async function serverReply(route, bodyText, isGet) {
  let response;
  try {
    response = await fetch(route, isGet
      ? { cache: 'no-store' }
      : { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: bodyText, cache: 'no-store' });
  } catch {
    return null;  // offline, or no server at this address
  }
  if (!(response.headers.get('Content-Type') || '').startsWith('application/json')) return null;
  return { status: response.status, text: await response.text() };
}

// --- the page's requests -----------------------------------------------------------------------

// The service worker fetches the whole site again to keep it for offline use: only once the page
// has had an answer, so that on a slow network it does not take the bandwidth the first
// answer needs.
let kept = false;

function keepForOffline() {
  takeOverWhenLoaded();
  if (kept || !site || !('serviceWorker' in navigator)) return;
  kept = true;
  // And only once the engine is in (or could not load): the worker's fetches take the
  // browser's few connections to the host, which the engine's code and the page's requests to
  // a server would otherwise wait for.
  loadEngine().then(() => navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' })).catch(() => {
    // Without the worker the page still works while it can be reached.
  });
}

// Beside a server, the engine loads once the page has had an answer, for the same reason, and
// answers from then on.
let takingOver = false;

function takeOverWhenLoaded() {
  if (takingOver || !site || !serverFirst) return;
  takingOver = true;
  loadEngine().then((loaded) => {
    if (loaded) use('browser');
  });
}

// The route's reply as {status, text}, from the source in use; when it cannot answer, the other
// is asked and, if it answers, used from then on. Throws Unanswered when neither does.
export async function reply(route, request) {
  const bodyText = request === undefined ? '' : JSON.stringify(request);
  const ask = {
    browser: () => engineReply(route, bodyText),
    server: () => serverReply(route, bodyText, request === undefined),
  };
  const first = using;
  const second = first === 'browser' ? 'server' : 'browser';
  const answer = await ask[first]();
  if (answer) {
    say(first);
    keepForOffline();
    return answer;
  }
  const other = await ask[second]();
  if (other) {
    use(second);
    keepForOffline();
    return other;
  }
  say('nowhere');
  throw new Unanswered();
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

// The static site loads its engine once the page has been painted; beside a server, the
// server answers until the engine has loaded.
if (serverFirst) {
  say('server');
} else {
  showNote('Loading the calculator into this browser…');
  afterFirstPaint(loadEngine);
}

window.tolmark = {
  calculate: async (fields) => (await ask('api/v1/calculate', fields)).body,
  evaluate: async (expression, dimension) => (await ask('api/v1/evaluate', { expression, dimension })).body,
  // The route's reply as sent, for comparing byte for byte.
  reply,
  // Resolves once the engine has loaded or failed to, with where the page computes from then
  // on: 'browser' or 'server'.
  ready: async () => {
    if (site) {
      takeOverWhenLoaded();
      await loadEngine();
    }
    return using === 'browser' && !engine ? 'server' : using;
  },
};
