// Real answers of tolmark-web checked against its own OpenAPI document: each answer's status
// must be described for its path and method (404 and 405 by the named responses), its body must
// match the described schema (JSON Schema 2020-12, as OpenAPI 3.1 uses), and the headers the
// document requires must be there.
//
// Usage: node tests/web/openapi/check_answers.mjs PATH/TO/tolmark-web
// The Node packages are those that web/package-lock.json pins, installed in web/node_modules.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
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

async function send(method, path, body) {
  const init = { method, headers: {} };
  if (body !== undefined) {
    init.body = typeof body === 'string' ? body : JSON.stringify(body);
    init.headers['Content-Type'] = 'application/json';
  }
  const response = await fetch(new URL(path.slice(1), server.base), init);
  return { status: response.status, headers: response.headers, text: await response.text() };
}

// Sends a request and checks its answer against the document; gives the parsed body.
async function checked(method, path, body, status) {
  const answer = await send(method, path, body);
  assert.equal(answer.status, status, `${method} ${path}: ${answer.text}`);
  const described = describedResponse(method, path, answer.status);
  assert.ok(described, `${method} ${path} ${answer.status} is described`);
  for (const [name, header] of Object.entries(described.headers || {})) {
    const value = answer.headers.get(name);
    if (header.required) assert.ok(value !== null, `${name} header of ${answer.status}`);
    if (value !== null && header.schema.type === 'integer') assert.match(value, /^\d+$/, name);
  }
  const contentType = answer.headers.get('content-type');
  const content = described.content?.[contentType];
  assert.ok(content, `${contentType} is described for ${method} ${path} ${answer.status}`);
  const json = JSON.parse(answer.text);
  const validate = ajv.compile(content.schema);
  assert.ok(validate(json), `${method} ${path} ${answer.status}: ${ajv.errorsText(validate.errors)}\n${answer.text}`);
  return json;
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
