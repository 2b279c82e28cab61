// How soon the static site gives its first answer on a throttled phone: the folder `make site`
// writes, served by a plain static server on 127.0.0.1, loaded in Debian's Chromium with the CPU
// slowed fourfold and a slow 4G network (150 ms latency, 1.6 Mbps down, 750 kbps up). The page
// does one calculation as soon as it can; printed is the time from the start of navigation to
// its answer on the page, for a first visit and for a visit again (the service worker's copy),
// with where the time went. Given tolmark-web too, the same for the site as it serves it, where
// the page asks its API first.
//
// Usage: node bench/first_answer.mjs [SITE-FOLDER] [RUNS] [PATH/TO/tolmark-web]
//        (default build/site, 3 runs)

import { stat } from 'node:fs/promises';
import { join, resolve } from 'node:path';
import { startBrowser, startServer } from '../tests/web/browser/harness.mjs';
import { serveFolder } from '../tests/web/browser/static_server.mjs';

const folder = resolve(process.argv[2] || 'build/site');
const runs = Math.min(Math.max(Number(process.argv[3] || 3), 1), 20);
const web = process.argv[4] && resolve(process.argv[4]);
const TIMEOUT_MS = 60_000;
const CPU_SLOWDOWN = 4;
const NETWORK = {
  offline: false,
  latency: 150,
  downloadThroughput: (1.6 * 1000 * 1000) / 8,
  uploadThroughput: (750 * 1000) / 8,
};
try {
  await stat(join(folder, 'index.html'));
} catch {
  console.error(`no site in ${folder}: build it with \`make site\``);
  process.exit(1);
}

// In the page before its own scripts: as soon as an operation is chosen (the page is ready), a product
// of two R2 values is asked for, as a person would (fields filled, Compute); the time the
// Result first shows text is kept, in milliseconds from the start of navigation, and told
// through a binding of the DevTools protocol (tolmarkAnswered): waiting by polling the page
// would put Playwright's own scripts on the page's slowed thread while it loads.
function calculateAtOnce() {
  const marks = {};
  window.firstAnswer = marks;
  const started = () => {
    if (!marks.buttons && document.querySelector('button.op')) marks.buttons = performance.now();
    const button = document.querySelector('button.op[data-op="*"]');
    if (!button || marks.asked || !document.querySelector('button.op[aria-pressed="true"]')) return;
    marks.asked = performance.now();
    button.click();
    document.getElementById('operator').value = '1^ 2i^';
    document.getElementById('operand').value = '3^ 1iv';
    document.getElementById('calculator').requestSubmit();
  };
  const answered = () => {
    const result = document.getElementById('result');
    if (!marks.answered && result && result.textContent !== '') {
      marks.answered = performance.now();
      marks.result = result.textContent;
      marks.source = document.getElementById('engine-note').textContent;
      window.tolmarkAnswered('');
    }
  };
  new MutationObserver(() => {
    started();
    answered();
  }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
}

// Throttles the page; the session returned reports the page's first answer.
async function throttle(page) {
  const session = await page.context().newCDPSession(page);
  await session.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
  await session.send('Network.enable');
  await session.send('Network.emulateNetworkConditions', NETWORK);
  await session.send('Runtime.enable');
  await session.send('Runtime.addBinding', { name: 'tolmarkAnswered' });
  return session;
}

function answerReported(session) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      session.off('Runtime.bindingCalled', called);
      reject(new Error(`no first answer within ${TIMEOUT_MS} ms`));
    }, TIMEOUT_MS);
    function called({ name }) {
      if (name !== 'tolmarkAnswered') return;
      clearTimeout(timer);
      session.off('Runtime.bindingCalled', called);
      resolve();
    }
    session.on('Runtime.bindingCalled', called);
  });
}

// One visit: the first answer's time, and when the page's files arrived.
async function visit(page, session, base) {
  const answered = answerReported(session);
  await page.goto(base, { waitUntil: 'commit' });
  await answered;
  const run = await page.evaluate(() => {
    const files = performance.getEntriesByType('resource').map((entry) => ({
      name: entry.name.replace(/^.*\//, ''),
      end: Math.round(entry.responseEnd),
    }));
    const { answered, asked, buttons, result, source } = window.firstAnswer;
    return { answered: Math.round(answered), asked: Math.round(asked), buttons: Math.round(buttons), result, source, files };
  });
  return run;
}

function describe(label, run) {
  const pageFiles = run.files.filter((file) => !file.name.endsWith('.wasm'));
  const lastFile = pageFiles.reduce((latest, file) => (file.end > latest.end ? file : latest), { name: '-', end: 0 });
  const engines = run.files.filter((file) => file.name.endsWith('.wasm')).map((file) => `${file.name} ${file.end} ms, `).join('');
  console.log(`${label}: first answer at ${run.answered} ms (the page's files in by ${lastFile.end} ms, ${engines}`
    + `its operations shown at ${run.buttons} ms, asked at ${run.asked} ms) "${run.result}"; ${run.source}`);
}

// Each run in a fresh context, so that nothing is cached but what the run itself keeps.
async function measure(browser, label, base) {
  const figures = { first: [], again: [] };
  for (let n = 1; n <= runs; ++n) {
    const context = await browser.browser.newContext();
    await context.addInitScript(calculateAtOnce);
    const page = await context.newPage();
    const session = await throttle(page);
    const first = await visit(page, session, base);
    describe(`${label}, run ${n}, first visit`, first);
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: TIMEOUT_MS });
    const again = await visit(page, session, base);
    describe(`${label}, run ${n}, visit again`, again);
    figures.first.push(first.answered);
    figures.again.push(again.answered);
    await context.close();
  }
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  console.log(`${label}: first answer, median of ${runs}: first visit ${median(figures.first)} ms, `
    + `visit again ${median(figures.again)} ms (CPU ${CPU_SLOWDOWN}x slower, `
    + `${NETWORK.latency} ms latency, ${(NETWORK.downloadThroughput * 8) / 1e6} Mbps down)`);
}

const site = await serveFolder(folder);
const browser = await startBrowser();
try {
  await measure(browser, 'static site', site.base);
  if (web) {
    const server = await startServer(web);
    try {
      await measure(browser, 'tolmark-web', server.base);
    } finally {
      await server.stop();
    }
  }
} finally {
  await browser.close();
  await site.stop();
}
