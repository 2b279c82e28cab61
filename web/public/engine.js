// Where the page's answers come from: the engine compiled to WebAssembly, in a worker, or the
// server's API. The page tells which it has by marks on its root element: data-site, the engine
// and a service worker beside the page (`make site`); data-api, a server answering the API
// beside it (tolmark-web serving the site). A page with neither mark is tolmark-web's page
// without the engine.
//
// The page computes in the browser once the engine has loaded. Until then, or where the engine
// cannot load, a server beside the page answers (and the engine starts to load only once it has,
// so that it takes no bandwidth from the page's first answer). Either way, where one cannot
// answer the other is asked; the page says in one line which it uses.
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

// --- the engines ------------------------------------------------------------------------------

// Two builds of one engine, each in a worker of its own, started on first need. The quick one
// answers the calculations and the operations, without the numeric solvers, in half the bytes
// of the whole one: the static site loads it first, for the page's first answer, and the whole
// one once the page has had an answer. A calculation that needs a solver the quick engine
// answers with status 0, and the whole one is asked; once the whole one has loaded, it answers
// everything.
class Engine {
  constructor(name, routes) {
    this.name = name;
    this.routes = routes;
    this.worker = null;  // once it has said it is ready, until it breaks
    this.loading = null;
    this.waiting = new Map();
    this.nextId = 0;
  }

  load() {
    this.loading = this.loading || this.start();
    return this.loading;
  }

  // Its code, fetched and compiled as it arrives, here rather than in the worker, so that it is
  // on its way while the worker starts.
  async compile() {
    const file = `${this.name}.wasm`;
    const response = await fetch(file);
    if (!response.ok) throw new Error(`${file}: status ${response.status}`);
    try {
      return await WebAssembly.compileStreaming(response.clone());
    } catch {
      // A host that does not call it application/wasm: compiled once it has all come.
      return WebAssembly.compile(await response.arrayBuffer());
    }
  }

  // Resolves with the worker once the engine is ready, or null when it cannot load.
  start() {
    if (!site || typeof WebAssembly !== 'object' || typeof Worker !== 'function') return Promise.resolve(null);
    const compiled = this.compile();
    return new Promise((resolve) => {
      let worker;
      try {
        worker = new Worker(`${this.name}.js`, { type: 'module' });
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
          this.worker = data.ready ? worker : null;
          resolve(this.worker);
          return;
        }
        const settle = this.waiting.get(data.id);
        this.waiting.delete(data.id);
        if (settle) settle(data);
      };
      worker.onerror = () => {
        this.worker = null;
        for (const settle of this.waiting.values()) settle({ failed: 'the engine stopped' });
        this.waiting.clear();
        resolve(null);
      };
    });
  }

  // Stops the worker once it has answered all it was asked.
  retire() {
    if (!this.worker || this.waiting.size > 0) return;
    this.worker.terminate();
    this.worker = null;
  }

  // The reply to a route: {status, text}, or null when this engine cannot answer.
  async reply(route, bodyText) {
    if (!this.routes.includes(route)) return null;
    await this.load();
    if (!this.worker) return null;  // it did not load, or it broke since
    const id = this.nextId++;
    const answer = await new Promise((settle) => {
      this.waiting.set(id, settle);
      this.worker.postMessage({ id, name: ROUTES[route], body: bodyText });
    });
    // A broken engine answers nothing more.
    if (answer.failed) {
      this.worker = null;
      return null;
    }
    return { status: answer.status, text: answer.text };
  }
}

const quick = new Engine('tolmark-quick', ['api/v1/calculate', 'api/v1/operations']);
const whole = new Engine('tolmark-engine', Object.keys(ROUTES));

// The whole engine's reply once it has loaded; until then the quick one's, where it answers.
async function engineReply(route, bodyText) {
  if (!whole.worker) {
    const answer = await quick.reply(route, bodyText);
    if (answer && answer.status !== 0) return answer;
  }
  const answer = await whole.reply(route, bodyText);
  if (whole.worker) quick.retire();
  return answer;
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

// The whole engine, and then the service worker, which fetches the whole site again to keep it
// for offline use, load only once the page has had its first answer, so that on a slow network
// they do not take the bandwidth or the processor that answer needs; where no answer is asked
// for, a while after the page has shown its operations.
const WHILE_MS = 1000;
let kept = false;

function keepForOffline() {
  takeOverWhenLoaded();
  if (kept || !site || !('serviceWorker' in navigator)) return;
  kept = true;
  // And only once the whole engine is in (or could not load): the worker's fetches take the
  // browser's few connections to the host, which the engine's code and the page's requests to
  // a server would otherwise wait for.
  whole.load().then(() => navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' })).catch(() => {
    // Without the worker the page still works while it can be reached.
  });
}

function answered(route) {
  if (route === 'api/v1/operations') setTimeout(keepForOffline, WHILE_MS);
  else keepForOffline();
}

// Beside a server, the whole engine loads once the page has had an answer, for the same reason,
// and answers from then on.
let takingOver = false;

function takeOverWhenLoaded() {
  if (takingOver || !site || !serverFirst) return;
  takingOver = true;
  whole.load().then((loaded) => {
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
    answered(route);
    return answer;
  }
  const other = await ask[second]();
  if (other) {
    use(second);
    answered(route);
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

// The static site loads its quick engine at once: the page's first answer needs it as much as
// the page's own files. Beside a server, the server answers until the whole engine has loaded.
if (serverFirst) {
  say('server');
} else {
  showNote('Loading the calculator into this browser…');
  quick.load();
}

window.tolmark = {
  calculate: async (fields) => (await ask('api/v1/calculate', fields)).body,
  evaluate: async (expression, dimension) => (await ask('api/v1/evaluate', { expression, dimension })).body,
  // The route's reply as sent, for comparing byte for byte.
  reply,
  // Resolves once the whole engine has loaded or failed to, with where the page computes from
  // then on: 'browser' or 'server'.
  ready: async () => {
    if (site) {
      takeOverWhenLoaded();
      await whole.load();
    }
    return using === 'browser' && !whole.worker && !quick.worker ? 'server' : using;
  },
};
