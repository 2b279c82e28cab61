// Starts tolmark-web on a free loopback port and Chromium with a fresh profile, and takes
// both down again however the run ends.

import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createRequire } from 'node:module';

// The packages of the page's lockfile, installed beside it in web/.
const webPackages = createRequire(new URL('../../../web/package.json', import.meta.url));
const { chromium } = webPackages('playwright-core');

export const CHROMIUM = process.env.TOLMARK_CHROMIUM || '/usr/bin/chromium';
const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];
// Sanitizer builds start and answer slowly: every wait is generous.
const START_TIMEOUT_MS = 60_000;

// Steps that release what the run started, newest first; each may return a promise.
const cleanups = [];
let cleaned = false;

function cleanUpNow() {
  if (cleaned) return;
  cleaned = true;
  for (const step of cleanups.reverse()) {
    try {
      step();
    } catch {
      // Keep going: every other resource must still be released.
    }
  }
}

// On a signal there is time to let the browser close before its profile folder goes.
async function cleanUpAndWait() {
  if (cleaned) return;
  cleaned = true;
  for (const step of cleanups.reverse()) {
    try {
      await Promise.race([step(), new Promise((resolve) => setTimeout(resolve, 5_000))]);
    } catch {
      // As above.
    }
  }
}

process.on('exit', cleanUpNow);
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, async () => {
    await cleanUpAndWait();
    process.exit(128 + (signal === 'SIGINT' ? 2 : 15));
  });
}

export function startServer(executable) {
  return new Promise((resolve, reject) => {
    const child = spawn(executable, ['--host', '127.0.0.1', '--port', '0'], {
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    cleanups.push(() => {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
    });
    const log = [];
    child.stderr.on('data', (chunk) => {
      log.push(chunk.toString());
      if (log.length > 200) log.shift();
    });
    let firstLine = '';
    const timer = setTimeout(() => {
      reject(new Error(`tolmark-web printed no port within ${START_TIMEOUT_MS} ms:\n${log.join('')}`));
    }, START_TIMEOUT_MS);
    child.stdout.on('data', (chunk) => {
      if (firstLine.includes('\n')) return;
      firstLine += chunk.toString();
      const line = firstLine.split('\n')[0];
      if (!firstLine.includes('\n')) return;
      clearTimeout(timer);
      // The port is the last run of digits on the line, whether it shows a URL or a number.
      const digits = line.match(/(\d+)\D*$/);
      if (!digits) {
        reject(new Error(`no port on the first line of tolmark-web: ${JSON.stringify(line)}`));
        return;
      }
      resolve({
        base: `http://127.0.0.1:${digits[1]}/`,
        log,
        stop: () => stopChild(child),
      });
    });
    child.on('error', (error) => {
      clearTimeout(timer);
      reject(error);
    });
    child.on('exit', (code, signal) => {
      clearTimeout(timer);
      if (!firstLine.includes('\n')) reject(new Error(`tolmark-web ended early (${code ?? signal}):\n${log.join('')}`));
    });
  });
}

function stopChild(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve(child.exitCode);
  return new Promise((resolve) => {
    const force = setTimeout(() => child.kill('SIGKILL'), 10_000);
    child.once('exit', (code) => {
      clearTimeout(force);
      resolve(code);
    });
    child.kill('SIGTERM');
  });
}

export async function startBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'tolmark-chromium-'));
  cleanups.push(() => rmSync(profile, { recursive: true, force: true }));
  // Playwright's own switches are left out so that Chromium runs with exactly these, the
  // profile folder and the pipe Playwright talks over.
  const browser = await chromium.launch({
    executablePath: CHROMIUM,
    ignoreDefaultArgs: true,
    args: [...CHROMIUM_ARGS, `--user-data-dir=${profile}`, '--remote-debugging-pipe'],
    timeout: START_TIMEOUT_MS,
  });
  cleanups.push(() => browser.close().catch(() => {}));
  return {
    browser,
    close: async () => {
      await browser.close().catch(() => {});
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

export function ensureFolder(path) {
  mkdirSync(path, { recursive: true });
  return path;
}

export { cleanUpNow };
