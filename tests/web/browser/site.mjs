// Browser tests of the static site (`make site`): served from its folder by a plain static
// server on 127.0.0.1, with no tolmark-web behind it. The engine compiled to WebAssembly must
// answer as the native editions do, byte for byte, numbers printed in full precision included
// (the engine computes with its own elementary functions, src/math/portable_math.h, so that
// no C library's rounding tells the builds apart), and the page must work offline once visited.
//
// Usage: node tests/web/browser/site.mjs SITE-FOLDER PATH/TO/tolmark-batch PATH/TO/tolmark-web
// tolmark-web is started only to compare the evaluate route's answers, on its own port; the
// page never reaches it.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { stat } from 'node:fs/promises';
import { join, resolve } from 'node:path';
import { startServer, startBrowser } from './harness.mjs';
import { serveFolder } from './static_server.mjs';

const [siteFolder, batch, web] = process.argv.slice(2).map((path) => path && resolve(path));
if (!siteFolder || !batch || !web) {
  console.error('usage: node tests/web/browser/site.mjs SITE-FOLDER PATH/TO/tolmark-batch PATH/TO/tolmark-web');
  process.exit(2);
}

try {
  await stat(join(siteFolder, 'tolmark-engine.wasm'));
} catch {
  console.error(`no site in ${siteFolder}: build it with \`make site\``);
  process.exit(1);
}

const WAIT_MS = 60_000;
// The quick engine, which the page loads first, and the whole one.
const ENGINES = ['tolmark-quick.wasm', 'tolmark-engine.wasm'];
const REQUESTS_PER_OPERATION = 500;
const QUICK_REQUESTS_PER_OPERATION = 200;
const EXPRESSIONS = 200;
// --- random requests, as tests/web/requests.h makes them ------------------------------------

function randomFrom(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return (low, high) => low + Math.floor(next() * (high - low + 1));
}

const FIELD_NAMES = ['dimension', 'operation', 'operator', 'operand', 'expression', 'power', 'axis',
  'value', 'degrees', 'result', 'memory'];
const OPERATIONS = ['+', '*', '/', 'Root', 'Dot', 'Cross', 'Rotation', 'Rotication', 'M+', 'Mc',
  'FlipM', 'd', 'C', 'rc', 'f'];

function termMaker(pick) {
  const term = (dim) => {
    let magnitude = String(pick(0, 20));
    if (pick(0, 3) === 0) magnitude += `.${pick(0, 99)}`;
    const component = pick(0, 19) === 0 ? 3 : pick(0, dim - 1);  // now and then too high
    const sign = pick(0, 29) === 0 ? '' : (pick(0, 1) ? '^' : 'v');
    return magnitude + ['', 'i', 'j', 'k'][component] + sign;
  };
  return (dim) => {
    let text = term(dim);
    for (let i = pick(0, 3); i > 0; --i) text += (pick(0, 2) === 0 ? ' + ' : ' ') + term(dim);
    return text;
  };
}

// Eleven lines of a request of the operation, with now and then a field it does not take.
function randomRequest(pick, value, operation) {
  const dim = pick(1, 3);
  const lines = Array(11).fill('');
  lines[0] = String(dim);
  lines[1] = operation;
  if (operation === 'Root') {
    lines[4] = value(dim);
    lines[5] = String(dim === 3 ? 2 : pick(2, 5));  // cube roots in R3 search long; one below
  } else if (['Rotation', 'Rotication', 'rc'].includes(operation)) {
    lines[6] = pick(0, 2) === 0 ? '' : value(dim);
    lines[7] = value(dim);
    lines[8] = String(pick(0, 360)) + (pick(0, 1) ? '^' : 'v');
  } else if (['M+', 'Mc', 'FlipM', 'f'].includes(operation)) {
    lines[9] = value(dim);
    lines[10] = pick(0, 3) === 0 ? '' : value(dim);
  } else {
    lines[2] = pick(0, 5) === 0 ? String(pick(1, 9)) : value(dim);
    lines[3] = value(dim);
  }
  if (pick(0, 9) === 0) lines[pick(2, 8)] = value(dim);
  if (pick(0, 4) === 0) lines[10] = value(dim);
  return lines;
}

function fieldsOf(lines) {
  const fields = {};
  lines.forEach((line, i) => {
    if (line !== '') fields[FIELD_NAMES[i]] = line;
  });
  return fields;
}

// What the batch edition prints for the eleven lines, run as its own process.
function runBatch(lines) {
  return new Promise((done, fail) => {
    const child = spawn(batch, [], { stdio: ['pipe', 'pipe', 'inherit'] });
    let printed = '';
    child.stdout.on('data', (chunk) => { printed += chunk; });
    child.on('error', fail);
    child.on('close', () => done(printed));
    child.stdin.end(lines.map((line) => `${line}\n`).join(''));
  });
}

// The answers of tolmark-batch --jsonl (its "answer" is the batch edition's answer line, and
// its "lines" what it prints before it), one process for many requests.
function runBatchJsonl(requests) {
  return new Promise((done, fail) => {
    const child = spawn(batch, ['--jsonl', '--quiet', '--threads', '1'], { stdio: ['pipe', 'pipe', 'inherit'] });
    let printed = '';
    child.stdout.on('data', (chunk) => { printed += chunk; });
    child.on('error', fail);
    child.on('close', () => done(printed.split('\n').filter(Boolean).map((line) => JSON.parse(line))));
    child.stdin.end(requests.map((fields) => `${JSON.stringify(fields)}\n`).join(''));
  });
}

// The page's answer object printed as the batch edition prints: its lines, then the answer.
const printedBy = (answer) => [...answer.lines, answer.answer].map((line) => `${line}\n`).join('');

// --- random expressions ---------------------------------------------------------------------

function randomExpression(pick, value, dim) {
  const operand = (depth) => {
    const choice = depth > 2 ? pick(0, 1) : pick(0, 9);
    switch (choice) {
      case 0: return value(dim);
      case 1: return String(pick(0, 9));
      case 2: return `(${expression(depth + 1)})`;
      case 3: return `-${operand(depth + 1)}`;
      case 4: return `root(${operand(depth + 1)}, ${dim === 3 ? 2 : pick(2, 5)})`;
      case 5: return `dot(${operand(depth + 1)}, ${operand(depth + 1)})`;
      case 6: return `cross(${operand(depth + 1)}, ${operand(depth + 1)})`;
      case 7: return `${pick(0, 1) ? 'rotate' : 'roticate'}(${operand(depth + 1)}, ${value(dim)}, ${pick(-360, 360)})`;
      case 8: return pick(0, 1) ? 'ans' : 'x';
      default: return value(dim);
    }
  };
  const expression = (depth) => {
    let text = operand(depth);
    for (let i = pick(0, 2); i > 0; --i) text += ` ${['+', '-', '*', '/'][pick(0, 3)]} ${operand(depth)}`;
    return text;
  };
  const statements = [];
  if (pick(0, 2) === 0) statements.push(`x = ${value(dim)}`);
  for (let i = pick(1, 3); i > 0; --i) statements.push(expression(0));
  if (pick(0, 9) === 0) statements.push(`roots(${value(dim)}, ${dim === 3 ? 2 : pick(2, 4)})`);
  return statements.join('; ');
}

// --- the run --------------------------------------------------------------------------------

let site;
let browser;
let context;
let page;
const problems = [];

before(async () => {
  site = await serveFolder(siteFolder);
  browser = await startBrowser();
  context = await browser.browser.newContext();
  context.setDefaultTimeout(WAIT_MS);
  page = await context.newPage();
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') problems.push(message.text());
  });
  await page.goto(site.base);
  assert.equal(await page.evaluate(() => window.tolmark.ready()), 'browser', 'the engine loads');
});

after(async () => {
  if (browser) await browser.close();
  if (site) await site.stop();
});

test('the page says that it computes in the browser, and never asks for the API', async () => {
  await page.getByRole('button', { name: '*', exact: true }).waitFor();
  assert.match(await page.locator('#engine-note').textContent(), /in this browser/);
  assert.deepEqual(site.asked.filter((line) => line.includes('/api/')), []);
  // The server sent each engine's compressed copy, which the browser took as the engine.
  for (const name of ENGINES) {
    const [engine] = await page.evaluate((file) => performance.getEntriesByType('resource')
      .filter((entry) => entry.name.endsWith(`/${file}`))
      .map((entry) => ({ sent: entry.encodedBodySize, taken: entry.decodedBodySize })), name);
    assert.ok(engine && engine.sent > 0 && engine.sent < engine.taken / 2, `${name}: ${JSON.stringify(engine)}`);
  }
  assert.deepEqual(problems, []);
});

test(`${REQUESTS_PER_OPERATION} random requests of every operation answer as tolmark-batch`, async () => {
  const pick = randomFrom(35);
  const value = termMaker(pick);
  for (const operation of OPERATIONS) {
    const requests = Array.from({ length: REQUESTS_PER_OPERATION }, () => randomRequest(pick, value, operation));
    const answers = await page.evaluate(
      (all) => Promise.all(all.map((fields) => window.tolmark.calculate(fields))),
      requests.map(fieldsOf),
    );
    const expected = await runBatchJsonl(requests.map(fieldsOf));
    assert.equal(expected.length, requests.length);
    requests.forEach((lines, i) => {
      assert.equal(printedBy(answers[i]), printedBy(expected[i]), `request ${JSON.stringify(lines)}`);
    });
  }
  // The batch edition's own process, for a few: the same as its --jsonl answers.
  for (const operation of OPERATIONS) {
    const lines = randomRequest(pick, value, operation);
    const [answer] = await page.evaluate((fields) => Promise.all([window.tolmark.calculate(fields)]), fieldsOf(lines));
    assert.equal(printedBy(answer), await runBatch(lines), `request ${JSON.stringify(lines)}`);
  }
});

test(`${EXPRESSIONS} random expressions answer as POST /api/v1/evaluate`, async () => {
  const server = await startServer(web);
  try {
    const pick = randomFrom(36);
    const value = termMaker(pick);
    for (let i = 0; i < EXPRESSIONS; ++i) {
      const dim = pick(1, 3);
      const body = { expression: randomExpression(pick, value, dim), dimension: String(dim) };
      if (pick(0, 3) === 0) body.ans = value(dim);
      const response = await fetch(new URL('api/v1/evaluate', server.base), {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(body),
      });
      const expected = { status: response.status, text: await response.text() };
      const got = await page.evaluate((sent) => window.tolmark.reply('api/v1/evaluate', sent), body);
      assert.equal(got.status, expected.status, `body ${JSON.stringify(body)}`);
      assert.equal(got.text, expected.text, `body ${JSON.stringify(body)}`);
    }
  } finally {
    assert.equal(await server.stop(), 0, 'tolmark-web stops cleanly');
  }
});

// A browser context of its own, with a page in it whose script errors are kept.
async function newVisitor() {
  const context = await browser.browser.newContext();
  context.setDefaultTimeout(WAIT_MS);
  const visitor = await context.newPage();
  const errors = [];
  visitor.on('pageerror', (error) => errors.push(error.message));
  return { context, visitor, errors };
}

test('a page visited once opens and computes offline: a product and a cube root in R3', async () => {
  const { context: offline, visitor, errors } = await newVisitor();
  // From a host that compresses nothing, as many do: the plain files alone.
  const own = await serveFolder(siteFolder, [], { compressed: false });
  await visitor.goto(own.base);
  await visitor.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  // The worker has the site once it controls the page.
  await visitor.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await own.stop();
  await offline.setOffline(true);
  await visitor.reload();
  assert.equal(await visitor.evaluate(() => window.tolmark.ready()), 'browser');
  await visitor.getByRole('button', { name: '*', exact: true }).waitFor();
  const product = ['3', '*', '1^ 2i^ 3j^', '2^ 1iv 1j^', '', '', '', '', '', '', ''];
  const cubeRoot = ['3', 'Root', '', '', '8^ 1i^ 2jv', '3', '', '', '', '', ''];
  for (const lines of [product, cubeRoot]) {
    const answer = await visitor.evaluate((fields) => window.tolmark.calculate(fields), fieldsOf(lines));
    assert.equal(answer.refused, false, JSON.stringify(answer));
    assert.equal(printedBy(answer), await runBatch(lines), JSON.stringify(lines));
  }
  assert.deepEqual(errors, []);
  await offline.close();
});

// The quick engine alone (the whole one's code is missing, no server): it answers what it can
// compute without the numeric solvers as the batch edition does, and leaves the rest
// unanswered rather than answering it otherwise.
test('the quick engine alone answers as tolmark-batch where it answers, and leaves to the whole engine what needs a solver', async () => {
  const { context: quickOnly, visitor, errors } = await newVisitor();
  const own = await serveFolder(siteFolder, ['tolmark-engine.wasm']);
  try {
    await visitor.goto(own.base);
    await visitor.getByRole('button', { name: '*', exact: true }).waitFor();
    const pick = randomFrom(37);
    const value = termMaker(pick);
    const unanswered = {};
    for (const operation of OPERATIONS) {
      const requests = Array.from({ length: QUICK_REQUESTS_PER_OPERATION }, () => fieldsOf(randomRequest(pick, value, operation)));
      const answers = await visitor.evaluate((all) => Promise.all(all.map(
        (fields) => window.tolmark.calculate(fields).catch(() => null),
      )), requests);
      const expected = await runBatchJsonl(requests);
      answers.forEach((answer, i) => {
        if (answer) assert.equal(printedBy(answer), printedBy(expected[i]), `request ${JSON.stringify(requests[i])}`);
      });
      unanswered[operation] = answers.filter((answer) => answer === null).length;
    }
    for (const operation of ['+', '*', 'Dot', 'Cross', 'M+', 'Mc', 'FlipM']) assert.equal(unanswered[operation], 0, operation);
    assert.ok(unanswered['/'] > 0, 'a division by a value is left to the whole engine');
    assert.ok(unanswered['/'] < QUICK_REQUESTS_PER_OPERATION, 'a division by a Counter needs no solver');
    const cubeRoot = fieldsOf(['3', 'Root', '', '', '8^ 1i^ 2jv', '3', '', '', '', '', '']);
    assert.equal(await visitor.evaluate((fields) => window.tolmark.calculate(fields).catch(() => null), cubeRoot), null,
      'a cube root in R3 is left to the whole engine');
    assert.equal(await visitor.locator('button.op').count() > 0, true);
    assert.deepEqual(errors, []);
  } finally {
    await own.stop();
    await quickOnly.close();
  }
});

// Where neither engine can load (here: their code is missing) and no server answers the API,
// the page says so in its one line, in words, and offers nothing it could not compute.
test('without its engine and without a server, the page says so in plain words', async () => {
  const { context: bare, visitor, errors } = await newVisitor();
  const own = await serveFolder(siteFolder, ENGINES);
  try {
    await visitor.goto(own.base);
    const note = visitor.locator('#engine-note');
    await visitor.waitForFunction(() => /no server/.test(document.getElementById('engine-note').textContent));
    assert.equal(await note.textContent(), 'The calculator could not load in this browser, and no server answers.');
    assert.doesNotMatch(await visitor.locator('main').innerText(), /status|404|tolmark-web/);
    assert.equal(await visitor.locator('button.op').count(), 0);
    assert.deepEqual(errors, []);
  } finally {
    await own.stop();
    await bare.close();
  }
});

// tolmark-web built after the site serves the same site: its page asks the server until the
// engine has loaded, the engine from then on, and the engine alone once the server is gone.
test('under tolmark-web the page asks the server until its engine has loaded, then computes in the browser', async (t) => {
  const server = await startServer(web);
  let stopped = false;
  const context = await browser.browser.newContext();
  try {
    const engine = await fetch(new URL('tolmark-engine.wasm', server.base));
    if (engine.status === 404) {
      t.skip('this tolmark-web was built without the site');
      return;
    }
    assert.equal(engine.headers.get('content-type'), 'application/wasm');
    context.setDefaultTimeout(WAIT_MS);
    const visitor = await context.newPage();
    const errors = [];
    visitor.on('pageerror', (error) => errors.push(error.message));
    const asked = [];
    visitor.on('request', (request) => asked.push(new URL(request.url()).pathname));
    // The engine is held back until the server has answered once.
    let letEngineIn;
    const engineHeld = new Promise((resolve) => { letEngineIn = resolve; });
    await visitor.route('**/tolmark-engine.js', async (route) => {
      await engineHeld;
      await route.continue();
    });
    await visitor.goto(server.base);
    const product = ['3', '*', '1^ 2i^ 3j^', '2^ 1iv 1j^', '', '', '', '', '', '', ''];
    const expected = await runBatch(product);
    const online = await visitor.evaluate((fields) => window.tolmark.calculate(fields), fieldsOf(product));
    assert.equal(printedBy(online), expected);
    assert.ok(asked.includes('/api/v1/calculate'), 'the server answers while the engine loads');
    assert.match(await visitor.locator('#engine-note').textContent(), /on the server/);
    letEngineIn();
    assert.equal(await visitor.evaluate(() => window.tolmark.ready()), 'browser');
    const askedBefore = asked.filter((path) => path === '/api/v1/calculate').length;
    const inBrowser = await visitor.evaluate((fields) => window.tolmark.calculate(fields), fieldsOf(product));
    assert.equal(printedBy(inBrowser), expected, 'the engine answers as the server did');
    assert.equal(asked.filter((path) => path === '/api/v1/calculate').length, askedBefore,
      'once loaded, the engine answers');
    assert.match(await visitor.locator('#engine-note').textContent(), /in this browser/);
    await visitor.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await visitor.waitForFunction(() => navigator.serviceWorker.controller !== null);
    assert.equal(await server.stop(), 0);
    stopped = true;
    await context.setOffline(true);
    await visitor.reload();
    await visitor.getByRole('button', { name: '*', exact: true }).waitFor();
    const offline = await visitor.evaluate((fields) => window.tolmark.calculate(fields), fieldsOf(product));
    assert.equal(printedBy(offline), expected, 'the engine answers as the server did');
    assert.match(await visitor.locator('#engine-note').textContent(), /in this browser/);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    if (!stopped) await server.stop();
  }
});
