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
    { dimension: 2, operation: '+', fill: { Operator: '1^', Operand: '3j^' }, where: 'operand', says: /Opposite Values of R2/ },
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
  assert.equal(copied, await resultRegion(page).textContent(), 'the whole result, every root');
});

test('a reload keeps the memory, the last result and the tape, and they go into the next request', async () => {
  const before = await pageState(page);
  assert.notEqual(before.memory, '');
  await page.reload();
  await resultRegion(page).waitFor();
  const after = await carried(page);
  assert.deepEqual(after, { result: before.result, memory: before.memory });
  assert.equal(await page.locator('#tape').innerHTML(), before.tape);
  await chooseDimension(page, 3);
  await button(page, 'FlipM').click();
  await settled(page);
  await expectPageMatchesApi(page, { dimension: '3', operation: 'FlipM', ...after });
});

test('the help shows the console edition\'s help text', async () => {
  const source = readFileSync(join(here, '..', '..', '..', 'apps', 'console', 'interactive.cpp'), 'utf8');
  const array = source.match(/help_lines\[\]\s*=\s*\{([\s\S]*?)\n\};/)[1];
  // Adjacent literals make one line; the lines are joined by line breaks.
  const text = [...array.matchAll(/((?:"(?:[^"\\]|\\.)*"\s*)+),/g)]
      .map((m) => [...m[1].matchAll(/"((?:[^"\\]|\\.)*)"/g)].map((l) => l[1]).join(''))
      .join('\n');
  const squash = (s) => s.replace(/\s+/g, ' ').trim();
  await button(page, 'Help').click();
  assert.equal(await button(page, 'Help').getAttribute('aria-expanded'), 'true');
  const shown = await page.locator('#help-text').innerText();
  assert.equal(squash(shown), squash(text));
  await button(page, 'Help').click();
  assert.equal(await page.locator('#help').isVisible(), false);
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
  const other = await context.newPage();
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
  await other.close();
});

test('a Counter and an out-of-range result are named in the legend, not drawn at the origin', async () => {
  await chooseDimension(page, 2);
  await button(page, '*').click();
  const cases = [
    { operator: '6', operand: '1^ 2i^', absent: 'operator', legend: 'Operator: Counter 6' },
    { operator: '1e308^', operand: '10^', absent: 'result', legend: 'Result: out of range' },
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
