// Real answers of tolmark-web checked against its own OpenAPI document: each answer's status
// must be described for its path and method (404 and 405 by the named responses), its body must
// match the described schema (JSON Schema 2020-12, as OpenAPI 3.1 uses), and the headers the
// document requires must be there. Chosen cases first; then 500 seeded random requests to every
// route, and a second server with one worker kept busy, for the 503 answers.
//
// Usage: node tests/web/openapi/check_answers.mjs PATH/TO/tolmark-web
// The Node packages are those that web/package-lock.json pins, installed in web/node_modules.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { spawn } from 'node:child_process';
import { startServer } from '../browser/harness.mjs';

const webPackages = createRequire(new URL('../../../web/package.json', import.meta.url));
const Ajv2020 = webPackages('ajv/dist/2020').default;

const executable = process.argv[2];
if (!executable) {
  console.error('usage: node tests/web/openapi/check_answers.mjs PATH/TO/tolmark-web');
  process.exit(2);
}

const SCHEMAS_ID = 'tolmark-openapi';
let server;
let document;
let ajv;

before(async () => {
  server = await startServer(executable);
  const response = await fetch(new URL('api/v1/openapi.json', server.base));
  assert.equal(response.status, 200);
  // The schemas refer to each other as "#/components/schemas/X"; held under one $id they are
  // "tolmark-openapi#/$defs/X", so that Ajv resolves them without the rest of the document.
  const text = (await response.text()).replaceAll('"#/components/schemas/', `"${SCHEMAS_ID}#/$defs/`);
  document = JSON.parse(text);
  ajv = new Ajv2020({ strict: true, allErrors: true });
  ajv.addSchema({ $id: SCHEMAS_ID, $defs: document.components.schemas });
});

after(async () => {
  if (server) assert.equal(await server.stop(), 0, 'tolmark-web stops cleanly');
});

function resolveResponse(described) {
  const prefix = '#/components/responses/';
  return described && described.$ref ? document.components.responses[described.$ref.slice(prefix.length)] : described;
}

// The response the document gives for this path, method and status.
function describedResponse(method, path, status) {
  const operation = document.paths[path]?.[method.toLowerCase()];
  if (operation) return resolveResponse(operation.responses[String(status)]);
  if (status === 405 && document.paths[path]) return document.components.responses.MethodNotAllowed;
  if (status === 404 && !document.paths[path]) return document.components.responses.NotFound;
  return undefined;
}

async function send(method, path, body, base = server.base) {
  const init = { method, headers: {} };
  if (body !== undefined) {
    init.body = typeof body === 'string' ? body : JSON.stringify(body);
    init.headers['Content-Type'] = 'application/json';
  }
  const response = await fetch(new URL(path.slice(1), base), init);
  return { status: response.status, headers: response.headers, text: await response.text() };
}

// One validator per schema, compiled once: the random requests meet the same few many times.
const validators = new Map();
function validatorOf(schema) {
  if (!validators.has(schema)) validators.set(schema, ajv.compile(schema));
  return validators.get(schema);
}

// Checks an answer against the document; gives the parsed body (nothing for HEAD).
function validated(method, path, answer, sent = '') {
  const where = `${method} ${path} ${answer.status}`;
  const described = describedResponse(method, path, answer.status);
  assert.ok(described, `${where} is described (sent ${sent.slice(0, 200)}): ${answer.text.slice(0, 300)}`);
  for (const [name, header] of Object.entries(described.headers || {})) {
    const value = answer.headers.get(name);
    if (header.required) assert.ok(value !== null, `${name} header of ${answer.status}`);
    if (value !== null && header.schema.type === 'integer') assert.match(value, /^\d+$/, name);
  }
  // HEAD has the headers of GET and no body to describe.
  if (method === 'HEAD') return undefined;
  const contentType = answer.headers.get('content-type');
  const content = described.content?.[contentType];
  assert.ok(content, `${contentType} is described for ${where}`);
  const json = JSON.parse(answer.text);
  const validate = validatorOf(content.schema);
  assert.ok(validate(json), `${where}: ${ajv.errorsText(validate.errors)}\nsent ${sent.slice(0, 300)}\n${answer.text.slice(0, 500)}`);
  return json;
}

// Sends a request and checks its answer against the document; gives the parsed body.
async function checked(method, path, body, status) {
  const answer = await send(method, path, body);
  assert.equal(answer.status, status, `${method} ${path}: ${answer.text}`);
  return validated(method, path, answer);
}

const calculate = (fields, status = 200) => checked('POST', '/api/v1/calculate', fields, status);

test('computed answers match the Answer schema', async () => {
  const sum = await calculate({ dimension: '2', operation: '+', operator: '1^', operand: '2^', memory: '5^' });
  assert.equal(sum.refused, false);
  assert.deepEqual(sum.vectors.result, [3, 0]);
  const memory = await calculate({ dimension: '2', operation: 'M+', result: '3^', memory: '5^' });
  assert.equal(memory.refused, false);
  const rotation = await calculate({ dimension: '2', operation: 'Rotation', axis: '0', value: '1^', degrees: '90^' });
  assert.equal(typeof rotation.answer, 'string');
});

test('a refused answer carries its codes and fields', async () => {
  const refused = await calculate({ dimension: '2', operation: 'plus', operator: '1^', operand: '2^' });
  assert.equal(refused.refused, true);
  assert.equal(refused.refusals[0].code, 'invalid_operation');
  const badValue = await calculate({ dimension: '2', operation: '+', operator: '3ij^', operand: '2^' });
  assert.equal(badValue.refusals[0].field, 'operator');
});

test('out of range, a Counter and roots', async () => {
  const huge = await calculate({ dimension: '2', operation: '*', operator: '1e308^', operand: '10^' });
  assert.equal(huge.out_of_range, true);
  const counter = await calculate({ dimension: '2', operation: '*', operator: '6', operand: '2^' });
  assert.equal(counter.counter, 6);
  const roots = await calculate({ dimension: '2', operation: 'Root', expression: '4^', power: '2' });
  assert.ok(roots.vectors.roots.length > 0, JSON.stringify(roots));
});

test('error bodies and their statuses', async () => {
  await calculate('{"dimension":', 400);
  await calculate({ shape: 'round' }, 400);
  await calculate({ operand: ['1^'] }, 400);
  await calculate(' '.repeat(64 * 1024 + 1), 413);
  await checked('GET', '/api/v2/calculate', undefined, 404);
  const notAllowed = await send('PUT', '/api/v1/calculate', '{}');
  assert.equal(notAllowed.headers.get('allow'), 'POST');
  await checked('PUT', '/api/v1/calculate', '{}', 405);
  await checked('POST', '/api/v1/health', '{}', 405);
  await checked('DELETE', '/api/v1/openapi.json', undefined, 405);
});

test('health, operations and the document itself', async () => {
  await checked('GET', '/api/v1/health', undefined, 200);
  const listed = await checked('GET', '/api/v1/operations', undefined, 200);
  assert.ok(listed.operations.length > 0);
  await checked('GET', '/api/v1/openapi.json', undefined, 200);
});

const evaluate = (body, status = 200) => checked('POST', '/api/v1/evaluate', body, status);

test('evaluate answers match the EvaluateAnswer schema, refusals without a place included', async () => {
  const computed = await evaluate({ expression: 'x * 5i^; roots(8^, 3); 1^ / 0', dimension: 3, digits: 8,
                                    variables: { x: '3i^ 8iv' }, ans: null });
  assert.deepEqual(computed.results, ['55i^', '2^']);
  assert.deepEqual(computed.vectors[1], [[2, 0, 0]]);
  assert.equal(computed.refusals[0].code, 'divide_by_zero');
  const unserved = await evaluate({ expression: '1^', dimension: '7' });
  assert.equal(unserved.refusals[0].line, null);
  await evaluate({ expression: '1^', dimension: 1, digits: 0 }, 400);
  await checked('GET', '/api/v1/evaluate', undefined, 405);
});

// ---- Random requests -----------------------------------------------------------------------

// mulberry32: a small seeded generator, so that every run sends the same requests.
function seeded(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const REQUESTS_PER_ROUTE = 500;
const BODY_LIMIT = 64 * 1024;

function makeChooser(random) {
  const pick = (items) => items[Math.floor(random() * items.length)];
  const chance = (p) => random() < p;
  const magnitudes = ['', '0', '1', '2', '2.5', '.5', '7.', '1e3', '2.5E-3', '1e400', '0.00001', '123456789012345678', '-1'];
  const letters = ['', '', 'i', 'j', 'k', 'ij', 'e', 'x', 'I'];
  const signs = ['^', 'v', '^', 'v', '', '^^', '|'];
  const junk = ['字', '\r', '(', ')', '#', '\u0000', '\ud800', ';', '"', '\\'];
  // Clean: terms of R1 and R2 that every field reads, so that many requests are answered.
  const chooser = { pick, chance, random, clean: false };
  const cleanTerm = () => pick(['1', '2', '3', '0.5', '4', '10']) + pick(['', 'i']) + pick(['^', 'v']);
  const term = () => {
    if (chooser.clean) return cleanTerm();
    if (chance(0.05)) return pick(junk);
    if (chance(0.1)) return pick(['3', '-2', '0.5']);
    return pick(magnitudes) + pick(letters) + pick(signs);
  };
  chooser.valueLine = () => {
    const count = Math.floor(random() * 4) + (chooser.clean ? 1 : 0);
    return Array.from({ length: count }, term).join(pick([' ', ' + ', ',', '\t', '  ']));
  };
  // A value of another JSON type, or a string.
  chooser.anyJson = (text) => (chooser.clean || chance(0.93) ? text() : pick([42, null, true, [], {}, ['1^'], 1e300, -0.5]));
  return chooser;
}

const operations = ['+', '*', '/', 'Root', 'Dot', 'Cross', 'Rotation', 'Rotication', 'M+', 'Mc', 'Mr', 'FlipM', 'rt', 'plus', '', 'ROOT', 'x'];

// A body of /api/v1/calculate: mostly well formed with values of every kind, sometimes not JSON,
// not an object, with an unknown field, or over the size limit.
function calculateBody(c) {
  c.clean = c.chance(0.4);
  if (c.clean) {
    const inputs = { operator: ['operator', 'operand'], rotation: ['axis', 'value', 'degrees'], memory: ['result'] };
    const [operation, needs] = c.pick([['+', inputs.operator], ['*', inputs.operator], ['/', inputs.operator],
      ['Dot', inputs.operator], ['Cross', inputs.operator], ['Rotation', inputs.rotation], ['M+', inputs.memory]]);
    const fields = { dimension: operation === 'Cross' ? '3' : c.pick(['2', '3']), operation, memory: c.valueLine() };
    for (const name of needs) fields[name] = name === 'degrees' ? c.pick(['90^', '45v', '30^']) : c.valueLine();
    if (operation === 'Rotation' && fields.dimension === '2') fields.axis = '0';
    return JSON.stringify(fields);
  }
  const kind = c.random();
  if (kind < 0.03) return JSON.stringify({ operator: '1^' }).slice(0, 1 + Math.floor(c.random() * 14));
  if (kind < 0.05) return c.pick(['[]', '"1^"', '42', 'null', '', '{"dimension": 1e400}']);
  if (kind < 0.06) return JSON.stringify({ dimension: '1', operation: '+', operator: '1^ '.repeat(BODY_LIMIT / 3), operand: '1^' });
  const fields = {};
  if (c.chance(0.95)) fields.dimension = c.anyJson(() => c.pick(['1', '2', '3', '4', '0', 'x', '', ' 2']));
  if (c.chance(0.95)) fields.operation = c.anyJson(() => c.pick(operations));
  for (const name of ['operator', 'operand', 'expression', 'axis', 'value', 'result', 'memory'])
    if (c.chance(0.5)) fields[name] = c.anyJson(c.valueLine);
  if (c.chance(0.3)) fields.power = c.anyJson(() => c.pick(['2', '3', '4', '10', '11', '0', 'x', '', '1e2']));
  if (c.chance(0.3)) fields.degrees = c.anyJson(() => c.pick(['90^', '45v', '^90', '90', '1e3^', 'x', '', '90i^']));
  if (c.chance(0.03)) fields[c.pick(['shape', 'dimensions', 'id', '字'.repeat(30)])] = '1';
  return JSON.stringify(fields);
}

// An expression of the language, with now and then what it does not read.
function expression(c, depth = 0) {
  const atom = () => {
    const kind = c.random();
    if (kind < 0.4 || depth > 2) return c.valueLine() || '1^';
    if (kind < 0.55) return c.pick(['2', '-3', '0.5', '1e400', '0']);
    if (kind < 0.7) return c.pick(['x', 'y', 'ans', 'nope', 'iv', 'root']);
    const name = c.pick(['root', 'roots', 'dot', 'cross', 'rotate', 'roticate', 'sin']);
    const count = c.pick([1, 2, 2, 3, 3]);
    const args = Array.from({ length: count }, () => expression(c, depth + 1));
    if (count === 2 && c.chance(0.6)) args[1] = c.pick(['2', '3', '4', 'x']);
    return `${name}(${args.join(', ')})`;
  };
  let text = c.chance(0.1) ? `-${atom()}` : atom();
  while (c.chance(0.4)) text += ` ${c.pick(['+', '-', '*', '/', '*', ''])} ${c.chance(0.2) ? `(${expression(c, depth + 1)})` : atom()}`;
  if (c.chance(0.03)) text += c.pick([')', '(', '字', '\r', '@']);
  return text;
}

// A body of /api/v1/evaluate.
function evaluateBody(c) {
  c.clean = c.chance(0.4);
  if (c.clean) {
    const statements = Array.from({ length: 1 + Math.floor(c.random() * 3) }, () =>
      `${c.valueLine()} ${c.pick(['+', '-', '*', '/'])} ${c.pick([c.valueLine(), '2', 'x'])}`);
    return JSON.stringify({ expression: statements.join('; '), dimension: c.pick([2, 3]), variables: { x: c.valueLine() } });
  }
  const kind = c.random();
  if (kind < 0.03) return JSON.stringify({ expression: '1^' }).slice(0, 1 + Math.floor(c.random() * 16));
  if (kind < 0.05) return c.pick(['[]', '"1^"', '42', 'null', '', '{"expression": 1e400}']);
  if (kind < 0.06) return JSON.stringify({ expression: '1^ + '.repeat(BODY_LIMIT / 4) + '1^' });
  const statements = Array.from({ length: 1 + Math.floor(c.random() * 3) }, () =>
    c.chance(0.2) ? `${c.pick(['x', 'y', 'z1', 'ans', 'iv'])} = ${expression(c)}` : expression(c));
  const body = {};
  if (c.chance(0.97)) body.expression = c.anyJson(() => statements.join(c.pick(['; ', '\n', ' # note\n'])));
  if (c.chance(0.9)) body.dimension = c.pick([1, 2, 3, 4, 3, '2', '7', 0, 'x', null, 2.5]);
  if (c.chance(0.3)) body.digits = c.pick([1, 5, 8, 15, 0, 16, '5', null]);
  if (c.chance(0.3)) body.variables = c.pick([{ x: c.valueLine() || '1^' }, { x: '2^ 3i^', y: '1v' }, { x: 5 }, { '1bad': '1^' }, [], 'x']);
  if (c.chance(0.2)) body.ans = c.pick([null, '1^', c.valueLine(), 7, {}]);
  if (c.chance(0.03)) body[c.pick(['expr', 'id'])] = '1';
  return JSON.stringify(body);
}

const wrongMethods = { POST: ['GET', 'PUT', 'DELETE', 'PATCH', 'OPTIONS'], GET: ['POST', 'PUT', 'DELETE', 'PATCH', 'OPTIONS'] };

// The routes: each with its method and what a request's body is; unknown paths give 404.
const routes = [
  { path: '/api/v1/calculate', method: 'POST', body: calculateBody },
  { path: '/api/v1/evaluate', method: 'POST', body: evaluateBody },
  { path: '/api/v1/health', method: 'GET' },
  { path: '/api/v1/operations', method: 'GET' },
  { path: '/api/v1/openapi.json', method: 'GET' },
];

// Sends `count` random requests to the route; gives how many answers had each status, and the
// 200 answers.
async function randomRequests(route, c, count) {
  const statuses = {};
  const answers = [];
  for (let i = 0; i < count; i++) {
    let method = route.method;
    if (c.chance(0.1)) method = c.pick(wrongMethods[route.method]);
    else if (method === 'GET' && c.chance(0.2)) method = 'HEAD';
    const body = route.body && !['GET', 'HEAD'].includes(method) ? route.body(c) : undefined;
    const answer = await send(method, route.path, body);
    const json = validated(method, route.path, answer, body);
    statuses[answer.status] = (statuses[answer.status] || 0) + 1;
    if (answer.status === 200 && json) answers.push(json);
  }
  return { statuses, answers };
}

const expectStatuses = (route, statuses, expected) => {
  for (const status of expected) assert.ok(statuses[status] > 0, `${route}: no ${status} among ${JSON.stringify(statuses)}`);
};

test('500 random requests to every route answer as the document says', async () => {
  const c = makeChooser(seeded(20261218));
  for (const route of routes) {
    const { statuses, answers } = await randomRequests(route, c, REQUESTS_PER_ROUTE);
    console.log(`${route.path}: ${JSON.stringify(statuses)}, ${answers.filter((a) => a.refused).length} refused`);
    expectStatuses(route.path, statuses, route.method === 'POST' ? [200, 400, 405, 413] : [200, 405]);
    if (route.method === 'POST') {
      assert.ok(answers.some((a) => a.refused), `${route.path}: no refusal among the answers`);
      assert.ok(answers.some((a) => !a.refused), `${route.path}: every answer a refusal`);
    }
  }
  // Paths that are no route: the API's 404, whatever the method.
  const statuses = {};
  for (let i = 0; i < REQUESTS_PER_ROUTE; i++) {
    const path = c.pick(['/api', '/api/', '/api/v1', '/api/v1/', '/api/v2/calculate', '/api/v1/calculate/', '/api/v1/Calculate', '/api/v1/nope']) +
      (c.chance(0.3) ? `/${Math.floor(c.random() * 1e6)}` : '');
    const method = c.pick(['GET', 'GET', 'POST', 'PUT', 'HEAD']);
    const answer = await send(method, path, method === 'GET' || method === 'HEAD' ? undefined : '{}');
    assert.equal(answer.status, 404, `${method} ${path}`);
    validated(method, path, answer);
    statuses[answer.status] = (statuses[answer.status] || 0) + 1;
  }
});

// Starts tolmark-web with `args` on a free loopback port; gives its base URL and a stop.
function startWithArguments(args) {
  return new Promise((resolve, reject) => {
    const child = spawn(executable, ['--host', '127.0.0.1', '--port', '0', ...args], { stdio: ['ignore', 'pipe', 'ignore'] });
    let firstLine = '';
    const timer = setTimeout(() => { child.kill('SIGKILL'); reject(new Error('tolmark-web printed no port')); }, 60_000);
    child.on('error', reject);
    child.stdout.on('data', (chunk) => {
      if (firstLine.includes('\n')) return;
      firstLine += chunk.toString();
      const digits = firstLine.split('\n')[0].match(/(\d+)\D*$/);
      if (!firstLine.includes('\n') || !digits) return;
      clearTimeout(timer);
      resolve({
        base: `http://127.0.0.1:${digits[1]}/`,
        stop: () => new Promise((done) => {
          const force = setTimeout(() => child.kill('SIGKILL'), 10_000);
          child.once('exit', (code) => { clearTimeout(force); done(code); });
          child.kill('SIGTERM');
        }),
      });
    });
  });
}

// One worker: an evaluation longer than the time limit holds it (and is answered 503 when the
// limit passes), while a burst larger than the queue finds it full (503 at once, Retry-After).
test('busy and timed-out computations answer 503 as the document says', async () => {
  const busy = await startWithArguments(['--threads', '1']);
  try {
    const slow = JSON.stringify({ expression: `x = 7^ 1iv 5jv; ${'root(x,3)+'.repeat(6000)}1^`, dimension: 3 });
    assert.ok(slow.length < BODY_LIMIT);
    const held = send('POST', '/api/v1/evaluate', slow, busy.base);
    await new Promise((resolve) => setTimeout(resolve, 200));
    const quick = JSON.stringify({ dimension: '2', operation: '+', operator: '1^', operand: '2^' });
    const burst = await Promise.all(Array.from({ length: 300 }, (_, i) =>
      i % 10 === 0 ? send('POST', '/api/v1/evaluate', { expression: '1^', dimension: 1 }, busy.base).then((a) => ['/api/v1/evaluate', a])
                   : send('POST', '/api/v1/calculate', quick, busy.base).then((a) => ['/api/v1/calculate', a])));
    const statuses = {};
    for (const [path, answer] of burst) {
      validated('POST', path, answer);
      statuses[`${path} ${answer.status}`] = (statuses[`${path} ${answer.status}`] || 0) + 1;
      if (answer.status === 503) assert.equal(answer.headers.get('retry-after'), '1');
    }
    console.log(`a burst at one busy worker: ${JSON.stringify(statuses)}`);
    assert.ok(statuses['/api/v1/calculate 503'] > 0, JSON.stringify(statuses));
    const late = await held;
    assert.equal(late.status, 503, late.text.slice(0, 200));
    validated('POST', '/api/v1/evaluate', late);
  } finally {
    assert.equal(await busy.stop(), 0, 'tolmark-web stops cleanly');
  }
});
