// The engine in WebAssembly, off the page's thread: loading and computing never hold up the
// page. Each message is {id, name, body}; each reply {id, status, text}, or {ready} once.

import create from './tolmark-engine.js';

create().then((engine) => {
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
}, (error) => self.postMessage({ ready: false, failed: String(error) }));
