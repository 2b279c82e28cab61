// An engine in WebAssembly, off the page's thread: loading and computing never hold up the
// page. The worker's name is the engine's ('tolmark-quick' or 'tolmark-engine'), whose loader it
// imports. The page fetches and compiles the engine's code, the larger part by far, as it
// arrives (engine.js), and hands the compiled module over as the first message, {module}; after
// that each message is {id, name, body}; each reply {id, status, text}, or {ready} once.

const fail = (error) => self.postMessage({ ready: false, failed: String(error) });
const given = new Promise((resolve) => {
  self.onmessage = ({ data }) => resolve(data.module);
});

const LOADERS = {
  'tolmark-quick': () => import('./tolmark-quick.js'),
  'tolmark-engine': () => import('./tolmark-engine.js'),
};

(LOADERS[self.name] || LOADERS['tolmark-engine'])().then(({ default: create }) => create({
  instantiateWasm(imports, receive) {
    given.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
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
