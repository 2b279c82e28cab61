// Takes the README's picture of the page: an R3 rotation with its arc, in the light scheme.
//
// Usage: node tests/web/browser/screenshot.mjs PATH/TO/tolmark-web OUTPUT.png

import { startServer, startBrowser } from './harness.mjs';

const [executable, output] = process.argv.slice(2);
if (!executable || !output) {
  console.error('usage: node tests/web/browser/screenshot.mjs PATH/TO/tolmark-web OUTPUT.png');
  process.exit(2);
}
const server = await startServer(executable);
const { browser, close } = await startBrowser();
try {
  const page = await browser.newPage({ viewport: { width: 1200, height: 760 }, colorScheme: 'light' });
  await page.goto(server.base);
  const button = (name) => page.getByRole('button', { name, exact: true });
  const field = (name) => page.getByRole('textbox', { name, exact: true });
  await page.getByRole('combobox', { name: 'Dimension' }).selectOption('R3');
  await button('*').click();
  await field('Operator').fill('3^ 2i^');
  await field('Operand').fill('1^ 2j^');
  // The page takes one request at a time: each waits for the one before.
  const settled = () => page.waitForFunction(() => !document.body.hasAttribute('aria-busy') && document.getElementById('result').textContent !== '');
  await field('Operand').press('Enter');
  await settled();
  await button('M+').click();
  await page.waitForFunction(() => document.getElementById('memory').textContent !== '');
  await button('Rotation').click();
  await field('Axis').fill('1^ 1i^ 2j^');
  await field('Value').fill('2^ 1iv');
  await field('Degrees').fill('120^');
  await field('Degrees').press('Enter');
  await page.waitForSelector('svg [data-role="arc"]');
  await page.locator('#degrees').blur();
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.screenshot({ path: output });
} finally {
  await close();
  await server.stop();
}
