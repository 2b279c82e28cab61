// Browser tests of the calculator page: a person's flows, found by accessible names, each
// shown value checked against the API's answer for the same inputs; an accessibility audit;
// screenshots for people to look at.
//
// Usage: node tests/web/browser/run.mjs PATH/TO/tolmark-web [SCREENSHOT-FOLDER]
// The Node packages are those that web/package-lock.json pins, installed in web/node_modules.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer, startBrowser, ensureFolder } from './harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const executable = process.argv[2];
const shotFolder = ensureFolder(resolve(process.argv[3] || join(here, '..', 'screenshots')));
if (!executable) {
  console.error('usage: node tests/web/browser/run.mjs PATH/TO/tolmark-web [SCREENSHOT-FOLDER]');
  process.exit(2);
}
const require = createRequire(join(here, '..', '..', '..', 'web', 'package.json'));
const axeSource = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const WAIT_MS = 30_000;
let server;
let browser;
let context;
let page;
const requested = [];
const problems = [];

before(async () => {
  server = await startServer(executable);
  browser = await startBrowser();
  context = await browser.browser.newContext({ viewport: { width: 1280, height: 800 } });
  context.setDefaultTimeout(WAIT_MS);
  page = await context.newPage();
  page.on('request', (request) => requested.push(request.url()));
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') problems.push(message.text());
  });
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(server.base);
});

after(async () => {
  if (browser) await browser.close();
  if (server) {
    const code = await server.stop();
    assert.equal(code, 0, 'tolmark-web stops cleanly on SIGTERM');
  }
});

// --- helpers -------------------------------------------------------------------------------

const button = (p, name) => p.getByRole('button', { name, exact: true });
const field = (p, name) => p.getByRole('textbox', { name, exact: true });
const resultRegion = (p) => p.getByRole('status', { name: 'Result', exact: true });
const memoryRegion = (p) => p.getByRole('status', { name: 'Memory', exact: true });

// A page that answers through the server alone, for tests that stand in for the server's
// answers: in a context of its own without service workers (which would serve the engine from
// their cache), its engine in WebAssembly, which would take over once loaded, kept out.
async function serverOnlyPage() {
  const own = await browser.browser.newContext({ viewport: { width: 1280, height: 800 }, serviceWorkers: 'block' });
  const p = await own.newPage();
  await p.route(/\/tolmark-(engine|quick)\.js$/, (route) => route.abort());
  return p;
}

async function api(fields) {
  const response = await fetch(new URL('api/v1/calculate', server.base), {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(fields),
  });
  assert.equal(response.status, 200, `API answers ${JSON.stringify(fields)}`);
  return response.json();
}

async function carried(p) {
  return {
    result: await resultRegion(p).textContent(),
    memory: await memoryRegion(p).textContent(),
  };
}

async function settled(p) {
  await p.waitForFunction(() => !document.body.hasAttribute('aria-busy'));
}

async function chooseDimension(p, dimension) {
  await p.getByRole('combobox', { name: 'Dimension', exact: true }).selectOption(`R${dimension}`);
}

async function arrows(p) {
  return p.locator('svg [data-vector]').evaluateAll((nodes) =>
    nodes.map((node) => ({ role: node.dataset.role, vector: node.dataset.vector.split(',').map(Number) })));
}

// The page shows exactly what the API answers for the same inputs, and draws exactly the
// API's vectors.
async function expectPageMatchesApi(p, request) {
  const answer = await api(request);
  assert.equal(answer.refused, false, `not refused: ${answer.answer}`);
  const shown = await carried(p);
  assert.equal(shown.result, answer.result, 'Result region');
  assert.equal(shown.memory, answer.memory, 'Memory region');
  assert.equal(`Result:  ${shown.result} Memory: ${shown.memory}`, answer.answer, 'answer line');
  const newest = p.locator('#tape > li').first();
  const tapeResult = await newest.locator('dt:text-is("Result") + dd button').evaluateAll((nodes) => nodes.map((n) => n.dataset.value));
  assert.equal(tapeResult.join(', '), answer.result, 'tape entry result');

  const drawn = await arrows(p);
  const dimension = Number(request.dimension);
  if (dimension < 2) {
    assert.equal(drawn.length, 0, 'no picture in R1');
    return answer;
  }
  const byRole = (role) => drawn.filter((a) => a.role === role).map((a) => a.vector);
  const roots = answer.roots || answer.vectors.roots;
  for (const [role, vector] of Object.entries(answer.vectors)) {
    if (role === 'roots') continue;
    if (role === 'result' && request.operation === 'Root') continue;
    assert.deepEqual(byRole(role), [vector], `arrow "${role}"`);
  }
  if (request.operation === 'Root') {
    const drawnRoots = byRole('root');
    if (Array.isArray(roots) && roots.length) assert.deepEqual(drawnRoots, roots, 'root arrows');
    assert.equal(drawnRoots.length, answer.result.split(', ').length, 'one arrow per root shown');
    assert.deepEqual(drawnRoots[0], answer.vectors.result, 'the first root is the result');
  }
  const known = new Set([...Object.keys(answer.vectors), 'root']);
  for (const arrow of drawn) assert.ok(known.has(arrow.role), `arrow "${arrow.role}" stands for a vector of the answer`);
  return answer;
}

// Page state that a refusal must leave alone.
async function pageState(p) {
  return {
    ...(await carried(p)),
    tape: await p.locator('#tape').innerHTML(),
    picture: await p.locator('#plot-holder').innerHTML(),
    legend: await p.locator('#legend').innerHTML(),
  };
}

async function audit(p, label) {
  await p.evaluate(`${axeSource}\n;undefined`);
  const results = await p.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  const grave = results.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
  assert.deepEqual(
      grave.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join('; ')}`),
      [], `no serious or critical accessibility violations (${label})`);
}

// --- a person's flows ---------------------------------------------------------------------

test('R2 addition by typing and Enter, keyboard only', async () => {
  await chooseDimension(page, 2);
  await button(page, '+').focus();
  await page.keyboard.press('Enter');
  await assert.doesNotReject(field(page, 'Operator').waitFor());
  assert.equal(await page.evaluate(() => document.activeElement.id), 'operator', 'choosing + moves to the Operator');
  const before = await carried(page);
  await page.keyboard.type('3^ 2i^');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'operand');
  const outline = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
  assert.notEqual(outline, 'none', 'the focused field shows its focus');
  await page.keyboard.type('1v 4iv');
  await page.keyboard.press('Enter');
  await settled(page);
  assert.equal(await resultRegion(page).textContent(), '2^ + 2iv');
  await expectPageMatchesApi(page, { dimension: '2', operation: '+', operator: '3^ 2i^', operand: '1v 4iv', ...before });
});

test('multiplication by mouse', async () => {
  await button(page, '*').click();
  assert.equal(await button(page, '*').getAttribute('aria-pressed'), 'true');
  const before = await carried(page);
  await field(page, 'Operator').click();
  await field(page, 'Operator').fill('3^ 2i^');
  await field(page, 'Operand').click();
  await field(page, 'Operand').fill('2iv');
  await button(page, 'Compute').click();
  await settled(page);
  assert.equal(await resultRegion(page).textContent(), '4^ + 6iv');
  await expectPageMatchesApi(page, { dimension: '2', operation: '*', operator: '3^ 2i^', operand: '2iv', ...before });
});

test('M+ adds the last result to the memory, Mr puts it into the focused field', async () => {
  const before = await carried(page);
  await button(page, 'M+').click();
  await settled(page);
  const answer = await expectPageMatchesApi(page, { dimension: '2', operation: 'M+', ...before });
  assert.equal(answer.memory, '4^ + 6iv');

  await button(page, '+').click();
  await field(page, 'Operator').fill('1^');
  await field(page, 'Operand').fill('');
  await field(page, 'Operand').click();
  await button(page, 'Mr').click();
  assert.equal(await field(page, 'Operand').inputValue(), '4^ + 6iv', 'Mr fills the Operand');
  assert.equal(await field(page, 'Operator').inputValue(), '1^', 'and leaves the Operator alone');
  const carriedBefore = await carried(page);
  await field(page, 'Operand').press('Enter');
  await settled(page);
  await expectPageMatchesApi(page, { dimension: '2', operation: '+', operator: '1^', operand: '4^ + 6iv', ...carriedBefore });

  // Mr goes into the field last focused, here the Operator.
  await field(page, 'Operator').focus();
  await button(page, 'Mr').click();
  assert.equal(await field(page, 'Operator').inputValue(), '4^ + 6iv');
});

test('division', async () => {
  await button(page, '/').click();
  const before = await carried(page);
  await field(page, 'Operator').fill('2^ 1i^');
  await field(page, 'Operand').fill('4^ 3iv');
  await button(page, 'Compute').click();
  await settled(page);
  assert.equal(await resultRegion(page).textContent(), '1^ + 2iv');
  await expectPageMatchesApi(page, { dimension: '2', operation: '/', operator: '2^ 1i^', operand: '4^ 3iv', ...before });
});

test('roots: every root drawn, R2 and a cube root in R3', async () => {
  const cases = [
    { dimension: '1', expression: '8^', power: '3', roots: 1 },
    { dimension: '2', expression: '8^ 1i^', power: '3', roots: 3 },
    { dimension: '3', expression: '8^', power: '3', roots: 1 },
  ];
  for (const c of cases) {
    await chooseDimension(page, c.dimension);
    await button(page, 'Root').click();
    assert.equal(await field(page, 'Operator').isVisible(), false, 'Root takes no Operator');
    const before = await carried(page);
    await field(page, 'Expression').fill(c.expression);
    await field(page, 'Power').fill(c.power);
    await field(page, 'Power').press('Enter');
    await settled(page);
    const answer = await expectPageMatchesApi(page, {
      dimension: c.dimension, operation: 'Root', expression: c.expression, power: c.power, ...before,
    });
    assert.equal(answer.result.split(', ').length, c.roots, `${c.expression} has ${c.roots} roots shown`);
    // Tape entries offer each root on its own.
    const offered = await page.locator('#tape > li').first().locator('dt:text-is("Result") + dd button').count();
    assert.equal(offered, c.roots);
  }
});

const lineEnd = (p, role) => p.locator(`svg [data-role="${role}"] line`).evaluate((l) => [Number(l.getAttribute('x2')), Number(l.getAttribute('y2'))]);
const arcEnds = (p) => p.locator('svg [data-role="arc"]').evaluate((a) => {
  const points = a.getAttribute('points').trim().split(/\s+/).map((pair) => pair.split(',').map(Number));
  return [points[0], points[points.length - 1]];
});
const near = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1]) < 1.5;

test('rotations and rotications: the arc runs from the value to the answer', async () => {
  // A Rotication's result is the turned value times the length of the axis.
  const cases = [
    { dimension: '2', operation: 'Rotation', axis: '1^', value: '2i^', degrees: '90^', stretch: 1 },
    { dimension: '2', operation: 'Rotation', axis: '', value: '1^ 1i^', degrees: '45v', stretch: 1 },
    { dimension: '3', operation: 'Rotation', axis: '', value: '1^ 1i^ 1j^', degrees: '30v', stretch: 1 },
    { dimension: '3', operation: 'Rotication', axis: '2j^', value: '1^', degrees: '90^', stretch: 2 },
  ];
  for (const c of cases) {
    await chooseDimension(page, c.dimension);
    await button(page, c.operation).click();
    const before = await carried(page);
    await field(page, 'Axis').fill(c.axis);
    await field(page, 'Value').fill(c.value);
    await field(page, 'Degrees').fill(c.degrees);
    await field(page, 'Degrees').press('Enter');
    await settled(page);
    const { dimension, operation, axis, value, degrees } = c;
    await expectPageMatchesApi(page, { dimension, operation, axis, value, degrees, ...before });
    const [start, end] = await arcEnds(page);
    const centre = await page.locator('svg [data-role="value"] line').evaluate((l) => [Number(l.getAttribute('x1')), Number(l.getAttribute('y1'))]);
    const result = await lineEnd(page, 'result');
    const expected = result.map((x, i) => centre[i] + (x - centre[i]) / c.stretch);
    assert.ok(near(start, await lineEnd(page, 'value')), `${c.operation} ${c.degrees}: the arc starts at the value`);
    assert.ok(near(end, expected), `${c.operation} ${c.degrees}: the arc ends at the answer (${end} vs ${expected})`);
    if (c.dimension === '2') {
      const pivot = await page.locator('svg [data-role="pivot"]').evaluate((n) => [Number(n.getAttribute('cx')), Number(n.getAttribute('cy'))]);
      assert.ok(near(pivot, await lineEnd(page, 'axis')), 'the point turned about is marked');
    }
  }
});

test('R3 rotation: axis, value, result and the arc of the turn; the picture turns', async () => {
  await chooseDimension(page, 3);
  await button(page, 'Rotation').click();
  const before = await carried(page);
  await field(page, 'Axis').fill('2j^');
  await field(page, 'Value').fill('1^ 1j^');
  await field(page, 'Degrees').fill('90^');
  await field(page, 'Degrees').press('Enter');
  await settled(page);
  await expectPageMatchesApi(page, {
    dimension: '3', operation: 'Rotation', axis: '2j^', value: '1^ 1j^', degrees: '90^', ...before,
  });
  const end = () => lineEnd(page, 'result');
  const valueEnd = await lineEnd(page, 'value');
  const [arcStart, arcEnd] = await arcEnds(page);
  assert.ok(near(arcStart, valueEnd), 'the arc starts at the value');
  assert.ok(near(arcEnd, await end()), 'the arc ends at the result');
  assert.equal(await page.locator('svg [data-role="axis-line"]').count(), 1, 'the axis line is drawn');
  await assert.doesNotReject(page.getByText('Turn of 90°').waitFor());

  // Turning by dragging and by the arrow keys moves the drawing, not the data.
  const plot = page.getByRole('img', { name: /Picture of the values in R3/ });
  const vectorsBefore = await arrows(page);
  const first = await end();
  const box = await plot.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2 + 80, box.y + box.height / 2 + 30, { steps: 5 });
  await page.mouse.up();
  const dragged = await end();
  assert.ok(!near(first, dragged), 'dragging turns the picture');
  await plot.focus();
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowUp');
  assert.ok(!near(dragged, await end()), 'the arrow keys turn the picture');
  assert.deepEqual(await arrows(page), vectorsBefore);
  const [, turnedArcEnd] = await arcEnds(page);
  assert.ok(near(turnedArcEnd, await end()), 'the arc still ends at the result');
});

test('refusals appear next to their field in plain words, and nothing else changes', async () => {
  const cases = [
    { dimension: 2, operation: '+', fill: { Operator: '1^', Operand: '3j^' }, where: 'operand', says: /A letter beyond R2/ },
    { dimension: 2, operation: '/', fill: { Operator: '0', Operand: '3^' }, where: 'operator', says: /Division by 0/ },
    { dimension: 3, operation: 'Rotation', fill: { Axis: '', Value: '1^', Degrees: '90' }, where: 'degrees', says: /whole degrees followed by \^/ },
    { dimension: 3, operation: 'Root', fill: { Expression: '8^', Power: '4' }, where: 'power', says: /In R3 only square and cube roots/ },
    { dimension: 2, operation: 'Cross', fill: { Operator: '1^', Operand: '1i^' }, where: 'operation', says: /needs R3/ },
    { dimension: 2, operation: '+', fill: { Operator: '', Operand: '1^' }, where: 'operator', says: /Enter an Operator/ },
  ];
  for (const c of cases) {
    await chooseDimension(page, c.dimension);
    await button(page, c.operation).click();
    for (const [name, text] of Object.entries(c.fill)) await field(page, name).fill(text);
    const before = await pageState(page);
    await button(page, 'Compute').click();
    await settled(page);
    const error = page.locator(`#${c.where}-error`);
    await assert.doesNotReject(error.waitFor({ state: 'visible' }), `refusal shown beside ${c.where}`);
    const words = await error.textContent();
    assert.match(words, c.says);
    assert.doesNotMatch(words, /Error with|Invalid /, 'in plain words, not the terse text');
    if (c.where !== 'operation') {
      const control = page.locator(`#${c.where}`);
      assert.equal(await control.getAttribute('aria-invalid'), 'true');
      assert.ok((await control.getAttribute('aria-describedby')).split(' ').includes(`${c.where}-error`));
      assert.equal(await page.evaluate(() => document.activeElement.id), c.where, 'the refused field gets the focus');
    }
    assert.equal(await page.locator('.field-error:not([hidden])').count(), 1, 'one refusal, one place');
    assert.deepEqual(await pageState(page), before, `nothing else changes (${c.operation} in R${c.dimension})`);
  }
  // M+ cannot add several roots: the refusal stands by the Result it concerns.
  await chooseDimension(page, 2);
  await button(page, 'Root').click();
  await field(page, 'Expression').fill('4^');
  await field(page, 'Power').fill('2');
  await field(page, 'Power').press('Enter');
  await settled(page);
  assert.equal(await resultRegion(page).textContent(), '2^, 2v');
  const beforeMemoryPlus = await pageState(page);
  await button(page, 'M+').click();
  await settled(page);
  assert.match(await page.locator('#result-error').textContent(), /several roots/);
  assert.deepEqual(await pageState(page), beforeMemoryPlus);

  // Typing into a field clears its refusal.
  await button(page, '+').click();
  await field(page, 'Operator').fill('');
  await button(page, 'Compute').click();
  await settled(page);
  assert.equal(await page.locator('#operator-error').isVisible(), true);
  await field(page, 'Operator').fill('2^');
  assert.equal(await page.locator('.field-error:not([hidden])').count(), 0);
});

test('the tape: newest first, values go into the focused field, results copy as text', async () => {
  const titles = await page.locator('#tape > li .tape-title').allTextContents();
  assert.equal(titles[0], 'Root in R2');
  assert.equal(titles[titles.length - 1], 'Addition in R2');
  await chooseDimension(page, 2);
  await button(page, '+').click();
  await field(page, 'Operand').focus();
  const oldest = page.locator('#tape > li').last();
  await oldest.getByRole('button', { name: 'Use 2^ + 2iv' }).click();
  assert.equal(await field(page, 'Operand').inputValue(), '2^ + 2iv');

  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.base });
  await page.locator('#tape > li').first().getByRole('button', { name: 'Copy result' }).click();
  await assert.doesNotReject(page.getByText(/^Copied /).waitFor({ state: 'attached' }));
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(copied, (await resultRegion(page).textContent()).split(', ').join('\n'), 'every root, one per line');
});

test('a reload keeps the memory, the last result and the tape, and they go into the next request', async () => {
  const before = await pageState(page);
  assert.notEqual(before.memory, '');
  await page.reload();
  await resultRegion(page).waitFor();
  const after = await carried(page);
  assert.deepEqual(after, { result: before.result, memory: before.memory });
  assert.equal(await page.locator('#tape').innerHTML(), before.tape);
  await button(page, 'FlipM').click();
  await settled(page);
  await expectPageMatchesApi(page, { dimension: '2', operation: 'FlipM', ...after });
});

async function operationsServed() {
  const response = await fetch(new URL('api/v1/operations', server.base));
  assert.equal(response.status, 200);
  return (await response.json()).operations;
}

const operationButtonNames = (p) => p.locator('#operation-buttons button.op').allTextContents();
const shownFieldLabels = (p) => p.locator('.inputs .field:not([hidden]) label').allTextContents();

test('the operation buttons, their fields and hints come from GET /api/v1/operations', async () => {
  const operations = await operationsServed();
  // Every operation the API computes, and the page's own memory recall, in the table's order.
  const offered = operations.filter((o) => o.offered || o.name === 'Mr');
  assert.deepEqual(await operationButtonNames(page), offered.map((o) => o.name));
  for (const operation of offered) {
    const typed = operation.fields.filter((f) => f.name !== 'result' && f.name !== 'memory');
    if (typed.length === 0) continue;  // the memory operations act at once
    await button(page, operation.name).click();
    assert.deepEqual(await shownFieldLabels(page), typed.map((f) => f.label), `fields of ${operation.name}`);
    assert.equal(await page.locator('#operation-hint').textContent(), operation.help);
  }

  // The page follows the document it is given: without Cross, with another help line.
  const other = await serverOnlyPage();
  await other.route('**/api/v1/operations', async (route) => {
    const response = await route.fetch();
    const body = await response.json();
    body.operations = body.operations.filter((o) => o.name !== 'Cross');
    body.operations.find((o) => o.name === 'Root').help = 'Roots, as the server says.';
    await route.fulfill({ response, json: body });
  });
  await other.goto(server.base);
  await button(other, 'Root').click();
  assert.equal(await other.locator('#operation-hint').textContent(), 'Roots, as the server says.');
  assert.deepEqual(await shownFieldLabels(other), ['Expression', 'Power']);
  assert.equal(await button(other, 'Cross').count(), 0);
  await other.context().close();
});

test('a Counter is named in the legend, not drawn at the origin', async () => {
  await chooseDimension(page, 2);
  await button(page, '*').click();
  const cases = [
    { operator: '6', operand: '1^ 2i^', absent: 'operator', legend: 'Operator: Counter 6' },
  ];
  for (const c of cases) {
    const before = await carried(page);
    await field(page, 'Operator').fill(c.operator);
    await field(page, 'Operand').fill(c.operand);
    await button(page, 'Compute').click();
    await settled(page);
    const answer = await expectPageMatchesApi(page, { dimension: '2', operation: '*', operator: c.operator, operand: c.operand, ...before });
    assert.equal(answer.vectors[c.absent], undefined, `the API gives no ${c.absent} vector`);
    const roles = (await arrows(page)).map((a) => a.role);
    assert.ok(!roles.includes(c.absent), `no ${c.absent} arrow`);
    assert.ok(roles.includes('operand'), 'the Operand is still drawn');
    const legend = (await page.locator('#legend li').allTextContents()).map((t) => t.trim());
    assert.ok(legend.includes(c.legend), `legend says "${c.legend}": ${legend}`);
  }
});

// --- the page as people use it: each at phone and desktop size ----------------------------

const SIZES = [[360, 740], [1280, 800]];

async function atBothSizes(flow) {
  for (const [width, height] of SIZES) {
    await page.setViewportSize({ width, height });
    await flow(`${width}x${height}`, width);
  }
  await page.setViewportSize({ width: 1280, height: 800 });
}

// Screenshots of the page as it stands, in the light scheme and, where colour matters, the dark.
// The tape grows long, so the picture is of the screen, from the top unless told otherwise.
async function shot(name, schemes = ['light'], { fromTop = true, at = null } = {}) {
  if (at) await page.locator(at).evaluate((n) => n.scrollIntoView({ block: 'start' }));
  else if (fromTop) await page.evaluate(() => window.scrollTo(0, 0));
  for (const scheme of schemes) {
    await page.emulateMedia({ colorScheme: scheme });
    await page.screenshot({ path: join(shotFolder, `${name}-${scheme}.png`) });
  }
  await page.emulateMedia({ colorScheme: 'light' });
}

const visibleErrors = (p) => p.locator('.field-error:not([hidden])').allTextContents();
const tapeLength = (p) => p.locator('#tape > li').count();

async function compute(p, operation, fill) {
  await button(p, operation).click();
  for (const [name, text] of Object.entries(fill)) await field(p, name).fill(text);
  await button(p, 'Compute').click();
  await settled(p);
}

async function pressMemory(p, name) {
  await button(p, name).click();
  await settled(p);
}

test('R4: computed as tolmark-r4 computes it, each value drawn in two linked planes, phone and desktop', async () => {
  await atBothSizes(async (size) => {
    await chooseDimension(page, '4');
    assert.equal(await page.locator('.notation-key[data-key="k"]').isVisible(), true, 'the k key is offered');
    const before = await carried(page);
    await compute(page, '*', { Operator: '2^ 1i^', Operand: '3k^ 1jv' });
    await settled(page);
    const answer = await api({ dimension: '4', operation: '*', operator: '2^ 1i^', operand: '3k^ 1jv', ...before });
    assert.equal(answer.result, '1^ + 6iv + 3jv + 2kv', 'as tolmark-r4 prints it');
    assert.equal((await carried(page)).result, answer.result, 'Result region');
    assert.equal(await page.locator('#plot-holder svg').getAttribute('data-dimension'), '4');
    assert.equal(await page.locator('svg [data-plane]').count(), 2, 'two planes');
    const drawn = await arrows(page);
    for (const [role, vector] of Object.entries(answer.vectors)) {
      const vectors = drawn.filter((a) => a.role === role).map((a) => a.vector);
      assert.deepEqual(vectors, [vector, vector], `"${role}" is drawn in both planes`);
    }
    assert.equal(await page.locator('svg .plot-link').count(), Object.keys(answer.vectors).length, 'one link per value');
    await shot(`r4-product-${size}`, ['light', 'dark'], { at: '#plot-holder' });
  });
  await chooseDimension(page, '2');
});

test('after a dot product the memory keys work on, and the dot shows as the value it stands for', async () => {
  await atBothSizes(async (size, width) => {
    await chooseDimension(page, 2);
    await pressMemory(page, 'Mc');
    await compute(page, '+', { Operator: '1^', Operand: '1^' });
    await pressMemory(page, 'M+');
    assert.equal(await memoryRegion(page).textContent(), '2^');
    await compute(page, 'Dot', { Operator: '1^', Operand: '3v' });
    assert.equal(await resultRegion(page).textContent(), '3.0-', 'the calculator\'s text');
    assert.equal(await page.locator('#result-value').textContent(), 'stands for 3v');
    const newest = page.locator('#tape > li').first();
    assert.equal(await newest.locator('dt:text-is("Result") + dd button').getAttribute('data-value'), '3v');
    assert.equal(await newest.locator('dt:text-is("As printed") + dd').textContent(), '3.0-');
    await shot(`dot-${size}`);
    // As in the console, the dot product cleared the last result: the memory keys work on.
    await pressMemory(page, 'FlipM');
    assert.deepEqual(await visibleErrors(page), [], 'FlipM is not refused');
    assert.equal(await memoryRegion(page).textContent(), '2v');
    await pressMemory(page, 'Mc');
    assert.deepEqual(await visibleErrors(page), [], 'Mc is not refused');
    assert.equal(await memoryRegion(page).textContent(), '0');
    await compute(page, 'Dot', { Operator: '1^', Operand: '3^' });
    await pressMemory(page, 'M+');
    assert.deepEqual(await visibleErrors(page), [], 'M+ is not refused');
  });
});

test('an overflow is an error, not a result: not on the tape, and the memory keys work on', async () => {
  await atBothSizes(async (size, width) => {
    await chooseDimension(page, 2);
    const entries = await tapeLength(page);
    await compute(page, '*', { Operator: '1e308^', Operand: '10^' });
    const error = page.locator('#result-error');
    assert.equal(await error.isVisible(), true, 'shown as an error');
    assert.match(await error.textContent(), /out of range/);
    assert.equal(await error.evaluate((n) => getComputedStyle(n).borderLeftStyle), 'solid', 'in the error styling');
    assert.equal(await resultRegion(page).textContent(), '', 'no usable value in Result');
    assert.equal(await tapeLength(page), entries, 'nothing put on the tape');
    const legend = (await page.locator('#legend li').allTextContents()).map((t) => t.trim());
    assert.ok(legend.includes('Result: out of range'), `legend: ${legend}`);
    assert.ok(!legend.some((t) => /^Result: 0/.test(t)), 'no "Result: 0"');
    assert.ok(!(await arrows(page)).some((a) => a.role === 'result'), 'no result arrow');
    await shot(`out-of-range-${size}`, ['light', 'dark']);
    await pressMemory(page, 'M+');
    assert.deepEqual(await visibleErrors(page), [], 'M+ is not refused after an overflow');
  });
});

test('a cube root not found is said in plain words, with no estimate and nothing empty drawn or taped', async () => {
  await atBothSizes(async (size, width) => {
    await chooseDimension(page, 3);
    const entries = await tapeLength(page);
    await compute(page, 'Root', { Expression: '1^ 2i^ 3j^', Power: '3' });
    assert.equal(await page.locator('#result-error').textContent().then((t) => t.startsWith('No cube root was found for this value')), true);
    assert.doesNotMatch(await page.locator('main').innerText(), /estimate/i, 'no mention of an estimate the page does not take');
    assert.equal(await field(page, 'Estimate').count(), 0);
    assert.equal(await tapeLength(page), entries, 'nothing taped');
    assert.deepEqual((await arrows(page)).filter((a) => a.role === 'result' || a.role === 'root'), [], 'no empty result drawn');
    assert.doesNotMatch(await page.locator('#legend').innerText(), /Result/);
    await shot(`root-not-found-${size}`);
    // The note goes with the next error.
    await compute(page, 'Root', { Expression: '8^', Power: '4' });
    assert.equal(await page.locator('#result-error').isVisible(), false, 'the note does not outlive the next error');
  });
});

test('trace lines sit behind a closed Details disclosure', async () => {
  await atBothSizes(async (size, width) => {
    await chooseDimension(page, 3);
    await compute(page, 'Root', { Expression: '8^', Power: '3' });
    const details = page.locator('#details');
    assert.equal(await details.isVisible(), true);
    assert.equal(await details.evaluate((n) => n.open), false, 'closed at first');
    assert.equal(await page.getByText(/^Equations/).isVisible(), false, 'the trace is not shown as a result');
    await page.locator('#details summary').click();
    assert.equal(await page.getByText(/^Equations/).isVisible(), true, 'and is there when opened');
    await page.locator('#details').evaluate((n) => n.scrollIntoView({ block: 'center' }));
    await shot(`details-${size}`, ['light'], { fromTop: false });
    await page.locator('#details summary').click();
    await compute(page, 'Root', { Expression: '9^', Power: '2' });
    assert.equal(await details.isVisible(), false, 'no disclosure without lines');
  });
});

test('on a phone the result comes into view after Enter, and Help opens at its heading', async () => {
  await atBothSizes(async (size, width) => {
    await chooseDimension(page, 3);
    await button(page, 'Rotation').click();
    await field(page, 'Axis').fill('');
    await field(page, 'Value').fill('1^');
    await field(page, 'Degrees').fill('90^');
    await field(page, 'Degrees').press('Enter');
    await settled(page);
    const box = await page.locator('#result').boundingBox();
    const height = page.viewportSize().height;
    assert.ok(box.y >= 0 && box.y + box.height <= height, `the Result is in view at ${size} (y ${box.y})`);
    await shot(`after-enter-${size}`, ['light'], { fromTop: false });
    await button(page, 'Help').click();
    const heading = await page.locator('#help-heading').boundingBox();
    assert.ok(heading.y > -1 && heading.y < 120, `Help opens at its heading at ${size} (y ${heading.y})`);
    await page.screenshot({ path: join(shotFolder, `help-open-${size}-light.png`) });
    await button(page, 'Help').click();
  });
});

test('the help is the page\'s own, from the operation table, and documents the Calculation language', async () => {
  const operations = (await operationsServed()).filter((o) => o.offered || o.name === 'Mr');
  await atBothSizes(async (size, width) => {
    await button(page, 'Help').click();
    const help = await page.locator('#help').innerText();
    const described = await page.locator('#operation-help dd').allTextContents();
    assert.equal(described.length, operations.length, 'one entry per button');
    operations.forEach((operation, n) => {
      assert.ok(described[n].startsWith(operation.help), `${operation.name}: the table's help line`);
      for (const fieldInfo of operation.fields.filter((f) => f.name !== 'result' && f.name !== 'memory')) {
        assert.ok(described[n].includes(fieldInfo.label), `${operation.name} names its field ${fieldInfo.label}`);
      }
    });
    for (const wrong of [/Hitting return/, /estimate/i, /4\^\.6v/, /6\*\(/, /only work for R3 and R4/]) {
      assert.doesNotMatch(help, wrong, 'nothing of the console\'s help the page contradicts');
    }
    for (const part of [/Calculation field/, /\bans\b/, /root\(x, n\)/, /rotate\(v, axis, degrees\)/, /#/]) assert.match(help, part);
    await page.locator('#help-heading').evaluate((n) => n.scrollIntoView({ block: 'start' }));
    await shot(`help-${size}`, ['light'], { fromTop: false });
    await button(page, 'Help').click();
  });
  // The help's value examples are accepted by the page.
  await chooseDimension(page, 2);
  await compute(page, '+', { Operator: '2^ 3iv', Operand: '1^' });
  assert.deepEqual(await visibleErrors(page), []);
});

test('pictures: distinct roots at a readable size, overlapping arrows, the legend as the Result, a reset view', async () => {
  await atBothSizes(async (size, width) => {
    await chooseDimension(page, 2);
    await compute(page, 'Root', { Expression: '32^', Power: '5' });
    const roots = page.locator('svg [data-role="root"]');
    assert.equal(await roots.count(), 5);
    const colours = await roots.evaluateAll((nodes) => nodes.map((n) => getComputedStyle(n).color));
    assert.equal(new Set(colours).size, 5, `five colours: ${colours}`);
    const lengths = await roots.evaluateAll((nodes) => nodes.map((n) => {
      const line = n.querySelector('line');
      return Math.hypot(line.x2.baseVal.value - line.x1.baseVal.value, line.y2.baseVal.value - line.y1.baseVal.value);
    }));
    assert.ok(Math.min(...lengths) > 60, `roots drawn at a readable size: ${lengths}`);
    const legendRoots = await page.locator('#legend li').allTextContents();
    const shown = (await resultRegion(page).textContent()).split(', ');
    shown.forEach((text, n) => assert.ok(legendRoots.includes(`Root ${n + 1}: ${text}`), `legend root ${n + 1} as shown`));
    await shot(`roots-${size}`, ['light', 'dark'], { at: width < 800 ? 'section.picture' : null });

    await compute(page, '*', { Operator: '4365.23^', Operand: '4364789.5^' });
    assert.ok((await page.locator('#legend li').allTextContents()).includes(`Result: ${await resultRegion(page).textContent()}`),
        'the legend reads as the Result');

    await chooseDimension(page, 3);
    await compute(page, 'Rotation', { Axis: '', Value: '2j^', Degrees: '90^' });
    assert.equal(await page.locator('svg .arrow.overlaps').count(), 1, 'the arrow on top of another is drawn so both show');
    await shot(`overlap-${size}`, ['light'], { at: width < 800 ? 'section.picture' : null });
    const endOf = () => lineEnd(page, 'value');
    const first = await endOf();
    const plot = page.getByRole('img', { name: /Picture of the values in R3/ });
    await plot.focus();
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowDown');
    assert.ok(!near(first, await endOf()), 'turned');
    await button(page, 'Reset view').click();
    assert.ok(near(first, await endOf()), 'Reset view turns it back');
  });
});

test('stale and copied values: refusals, dimension changes, Use, Clear tape', async () => {
  await atBothSizes(async (size, width) => {
    await chooseDimension(page, 3);
    await compute(page, '+', { Operator: '1^ 1j^', Operand: '1i^' });
    await compute(page, '+', { Operator: '1q^', Operand: '1i^' });
    assert.equal(await page.locator('section.picture').evaluate((n) => n.classList.contains('stale')), true);
    assert.equal(await page.locator('#stale-note').isVisible(), true, 'the picture says it is of an earlier calculation');
    await shot(`stale-${size}`, ['light'], { at: width < 800 ? 'section.picture' : null });
    await compute(page, '+', { Operator: '1^', Operand: '1i^' });
    assert.equal(await page.locator('#stale-note').isVisible(), false, 'current again');

    await compute(page, '+', { Operator: '1q^', Operand: '1i^' });
    assert.equal(await page.locator('#result-stale').isVisible(), true, 'the Result says it is of an earlier calculation');
    await chooseDimension(page, 1);
    assert.equal(await resultRegion(page).textContent(), '', 'no R3 value carried into R1');
    assert.equal(await page.locator('.stale-note:visible').count(), 0, 'and nothing is said to be earlier');
    assert.equal(await page.locator('svg').count(), 0, 'no R3 picture in R1');
    assert.equal(await page.locator('#legend li').count(), 0);

    // Use goes into a value field, never into Power.
    await button(page, 'Root').click();
    await field(page, 'Power').focus();
    const value = await page.locator('#tape > li .tape-value').first().getAttribute('data-value');
    await page.locator('#tape > li .tape-value').first().click();
    assert.equal(await field(page, 'Expression').inputValue(), value);
    assert.notEqual(await field(page, 'Power').inputValue(), value);

    // Clear tape can be undone.
    const before = await page.locator('#tape').innerHTML();
    await button(page, 'Clear tape').click();
    assert.equal(await tapeLength(page), 0);
    await button(page, 'Undo clear').click();
    assert.equal(await page.locator('#tape').innerHTML(), before, 'the tape is back');
    assert.equal(await button(page, 'Undo clear').isVisible(), false);
  });
});

test('a key pressed while an answer is on its way acts on that answer', async () => {
  await atBothSizes(async () => {
    await chooseDimension(page, 2);
    await pressMemory(page, 'Mc');
    await button(page, '+').click();
    await field(page, 'Operator').fill('2^');
    await field(page, 'Operand').fill('1i^');
    await field(page, 'Operand').press('Enter');
    await button(page, 'M+').click();
    await settled(page);
    await page.waitForFunction(() => document.getElementById('memory').textContent === '2^ + 1i^');
    assert.equal(await page.locator('#tape > li .tape-title').first().textContent(), 'Memory plus (M+) in R2');
  });
});

test('explanations by refusal code say what to fix', async () => {
  const cases = [
    { typed: '1e400^', says: /^The number is too large/ },
    { typed: '1,5^', says: /^A number needs its sign letter \(\^ or v\): write decimals with a point/ },
    { typed: '3 ^', says: /^A number needs its sign letter \(\^ or v\) right after it, with no blank/ },
    { typed: '2^ 3q^', says: /^A character that is not part of the notation/ },
    { typed: '2^ 3j^', says: /^A letter beyond R2/ },
  ];
  await atBothSizes(async (size, width) => {
    await chooseDimension(page, 2);
    for (const c of cases) {
      await compute(page, '+', { Operator: c.typed, Operand: '1^' });
      const words = await page.locator('#operator-error').textContent();
      assert.match(words, c.says, `${c.typed}: ${words}`);
      assert.doesNotMatch(words, /Use only the Opposite Values of R2|Counter/, 'not about something else');
    }
    await page.locator('#operator-error').evaluate((n) => n.scrollIntoView({ block: 'center' }));
    await shot(`refusal-${size}`, ['light', 'dark'], { fromTop: false });
  });
});

test('keys for the notation insert at the cursor of the focused field', async () => {
  await atBothSizes(async (size, width) => {
    for (const [dimension, keys] of [[1, ['^', 'v']], [2, ['^', 'v', 'i']], [3, ['^', 'v', 'i', 'j']]]) {
      await chooseDimension(page, dimension);
      const shown = await page.locator('.notation-key:visible').allTextContents();
      assert.deepEqual(shown, keys, `keys of R${dimension}`);
    }
    await button(page, '+').click();
    const operator = field(page, 'Operator');
    await operator.fill('2 3^');
    await operator.focus();
    await operator.evaluate((n) => n.setSelectionRange(1, 1));
    await button(page, 'Insert i').click();
    await button(page, 'Insert caret ^').click();
    assert.equal(await operator.inputValue(), '2i^ 3^', 'typed at the cursor');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'operator', 'the focus stays in the field');
    await page.locator('#notation-keys').evaluate((n) => n.scrollIntoView({ block: 'end' }));
    await shot(`keys-${size}`, ['light', 'dark'], { fromTop: false });
    await field(page, 'Calculation').fill('1');
    await field(page, 'Calculation').focus();
    await button(page, 'Insert v').click();
    assert.equal(await field(page, 'Calculation').inputValue(), '1v', 'and in the Calculation field');
    await field(page, 'Calculation').fill('');
  });
});

test('the Calculation field: Enter shows the result, tapes and draws it; ans and variables carry on', async (t) => {
  const probe = await fetch(new URL('api/v1/evaluate', server.base), {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ expression: '1^', dimension: '2' }),
  });
  if (probe.status === 404) {
    t.skip('POST /api/v1/evaluate is not served by this tolmark-web yet');
    return;
  }
  const evaluate = async (body) => (await fetch(new URL('api/v1/evaluate', server.base), {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body),
  })).json();
  await atBothSizes(async (size, width) => {
    await chooseDimension(page, 2);
    const calculation = field(page, 'Calculation');
    await calculation.fill('x = 1^ 2i^; 2^ + 3^ * x');
    await calculation.press('Enter');
    await settled(page);
    const expected = await evaluate({ expression: 'x = 1^ 2i^; 2^ + 3^ * x', dimension: '2' });
    assert.equal(await resultRegion(page).textContent(), expected.results.at(-1));
    const newest = page.locator('#tape > li').first();
    assert.equal(await newest.locator('.tape-title').textContent(), 'Calculation in R2');
    assert.deepEqual((await arrows(page)).map((a) => a.vector), [expected.vectors.at(-1)], 'its vector drawn');
    // ans is the Result shown, and x lasts for the tab's session.
    await calculation.fill('ans + x');
    await calculation.press('Enter');
    await settled(page);
    const next = await evaluate({ expression: 'ans + x', dimension: '2', ans: expected.ans_exact, variables: expected.variables_exact });
    assert.equal(await resultRegion(page).textContent(), next.results.at(-1));
    await page.reload();
    await chooseDimension(page, 2);
    await field(page, 'Calculation').fill('x');
    await field(page, 'Calculation').press('Enter');
    await settled(page);
    assert.equal(await resultRegion(page).textContent(), '1^ + 2i^', 'x kept across a reload');
    await field(page, 'Calculation').fill('2^ +* 1^');
    await field(page, 'Calculation').press('Enter');
    await settled(page);
    assert.equal(await page.locator('#calculation-error').isVisible(), true, 'a refusal beside the field');
    assert.match(await page.locator('#calculation-error').textContent(), /column/);
    await shot(`calculation-${size}`);
    await field(page, 'Calculation').fill('');
  });
  // A variable keeps its terms as written: in R3, 3i^ 8iv times 5i^ is 55i^, where its sum
  // 5iv would give 25i^.
  await chooseDimension(page, 3);
  for (const expression of ['x = 3i^ 8iv', 'x * 5i^']) {
    await field(page, 'Calculation').fill(expression);
    await field(page, 'Calculation').press('Enter');
    await settled(page);
  }
  assert.equal(await resultRegion(page).textContent(), '55i^');
  // Each dimension keeps its own names: R2's x is still there, and R3's never went to R2.
  await chooseDimension(page, 2);
  await field(page, 'Calculation').fill('x');
  await field(page, 'Calculation').press('Enter');
  await settled(page);
  assert.equal(await resultRegion(page).textContent(), '1^ + 2i^');
  await field(page, 'Calculation').fill('');
});

// Until the server has its own evaluate route everywhere, the page's side of it is checked
// against answers of the agreed shape, with what the page sends recorded.
test('the Calculation field sends its expression, ans and variables, and shows the answer', async () => {
  const other = await serverOnlyPage();
  const sent = [];
  await other.route('**/api/v1/evaluate', async (route) => {
    const body = JSON.parse(route.request().postData());
    sent.push(body);
    const answers = {
      'x = 1^ 2i^; x': { results: ['1^ + 2i^'], vectors: [[1, 2]], ans: [1, 2], variables: { x: [1, 2] },
        ans_exact: '1^ 2i^', variables_exact: { x: '1^ 2i^' }, refused: false, refusals: [] },
      'roots(4^, 2)': { results: ['2^, 2v'], vectors: [[[2, 0], [-2, 0]]], ans: [2, 0], variables: { x: [1, 2] },
        ans_exact: '2^', variables_exact: body.variables, refused: false, refusals: [] },
      '2^ +* 1^': { results: [], vectors: [], ans: null, variables: { x: [1, 2] }, ans_exact: null, variables_exact: body.variables, refused: true,
        refusals: [{ code: 'unexpected_token', message: 'Expected a value', line: 1, column: 5 }] },
    };
    await route.fulfill({ json: answers[body.expression] });
  });
  await other.goto(server.base);
  await chooseDimension(other, 2);
  const calculation = field(other, 'Calculation');
  for (const expression of ['x = 1^ 2i^; x', 'roots(4^, 2)']) {
    await calculation.fill(expression);
    await calculation.press('Enter');
    await settled(other);
  }
  assert.deepEqual(sent[0], { expression: 'x = 1^ 2i^; x', dimension: '2', variables: {} });
  // The values go back as written, not summed.
  assert.deepEqual(sent[1], { expression: 'roots(4^, 2)', dimension: '2', variables: { x: '1^ 2i^' }, ans: '1^ 2i^' });
  assert.equal(await resultRegion(other).textContent(), '2^, 2v');
  assert.deepEqual((await arrows(other)).map((a) => [a.role, a.vector]), [['root', [2, 0]], ['root', [-2, 0]]]);
  assert.equal(await other.locator('#tape > li .tape-title').first().textContent(), 'Calculation in R2');
  assert.equal(await other.locator('#tape > li').first().locator('dt:text-is("Result") + dd button').count(), 2, 'each root offered');
  await calculation.fill('2^ +* 1^');
  await calculation.press('Enter');
  await settled(other);
  assert.equal(await other.locator('#calculation-error').textContent(), 'Expected a value (at column 5)');
  assert.equal(await other.evaluate(() => document.activeElement.id), 'calculation');
  await other.reload();
  await resultRegion(other).waitFor();
  await calculation.fill('x');
  await calculation.press('Enter');
  await settled(other);
  assert.deepEqual(sent.at(-1).variables, { x: '1^ 2i^' }, 'variables last across a reload of the tab');
  await other.context().close();
});

test('accessibility audit and screenshots: phone and desktop, light and dark', async () => {
  for (const scheme of ['light', 'dark']) {
    for (const [width, height] of [[360, 740], [1280, 800]]) {
      await page.setViewportSize({ width, height });
      await page.emulateMedia({ colorScheme: scheme });
      await page.evaluate(() => window.scrollTo(0, 0));
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
      assert.ok(overflow <= 0, `no sideways scrolling at ${width} px (${overflow} px too wide)`);
      await page.screenshot({ path: join(shotFolder, `page-${width}x${height}-${scheme}.png`) });
      await audit(page, `${width}x${height} ${scheme}`);
    }
  }
  // Also with a refusal and the help on show.
  await page.setViewportSize({ width: 1280, height: 800 });
  await button(page, '+').click();
  await field(page, 'Operator').fill('1q^');
  await field(page, 'Operand').fill('');
  await button(page, 'Compute').click();
  await settled(page);
  await button(page, 'Help').click();
  await audit(page, 'refusal and help');
});

test('the page loads nothing from any other host and logs no error', () => {
  assert.ok(requested.length > 0);
  assert.deepEqual(requested.filter((url) => !url.startsWith(server.base)), []);
  // A blocked inline script or style would show here as a Content-Security-Policy error.
  assert.deepEqual(problems, []);
});
