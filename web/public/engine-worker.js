// The engine in WebAssembly, off the page's thread: loading and computing never hold up the
// page. Each message is {id, name, body}; each reply {id, status, text}, or {ready} once.

// The engine's code, the larger part by far, is fetched and compiled as it arrives while its
// loader is still on its way, rather than after it.
async function compile(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url.pathname}: status ${response.status}`);
  try {
    return await WebAssembly.compileStreaming(response.clone());
  } catch {
    // A host that does not call it application/wasm: compiled once it has all come.
    return WebAssembly.compile(await response.arrayBuffer());
  }
}

const compiled = compile(new URL('tolmark-engine.wasm', import.meta.url));
const fail = (error) => self.postMessage({ ready: false, failed: String(error) });
compiled.catch(fail);

import('./tolmark-engine.js').then(({ default: create }) => create({
  instantiateWasm(imports, receive) {
    compiled.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
      .catch(fail);
    return {};  // the exports come through receive
  },
})).then((engine) => {
  self.onmessage = ({ data: { id, name, body } }) => {
    const bytes = engine.lengthBytesUTF8(body) + 1;
    const at = engine._malloc(bytes);
    try {
      engine.stringToUTF8(body, at, bytes);
      const text = engine.UTF8ToString(engine[`_${name}`](at));
      self.postMessage({ id, status: engine._tolmark_status(), text });
    } catch (error) {
      self.postMessage({ id, failed: String(error) });
    } finally {
      engine._free(at);
    }
  };
  self.postMessage({ ready: true });
}, fail);
