// Appended to each engine's loader when it is linked (--extern-post-js), so that the loader is
// the engine's worker itself, which the page starts with one request: loading and computing
// never hold up the page. The page fetches and compiles the engine's code, the larger part by
// far, as it arrives (web/public/engine.js), and hands the compiled module over as the first
// message, {module}; after that each message is {id, name, body}; each reply
// {id, status, text}, or {ready} once.

/* global createTolmarkEngine */
const fail = (error) => self.postMessage({ ready: false, failed: String(error) });
const given = new Promise((resolve) => {
  self.onmessage = ({ data }) => resolve(data.module);
});

createTolmarkEngine({
  instantiateWasm(imports, receive) {
    given.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
      .catch(fail);
    return {};  // the exports come through receive
  },
}).then((engine) => {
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
