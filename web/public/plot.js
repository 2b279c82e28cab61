// Draws values as arrows from the origin: flat for R2, and for R3 in an orthographic view
// that turns by dragging or with the arrow keys. Each arrow carries the vector it draws in
// data-vector, so what is drawn can be checked against the numbers.

const SVG = 'http://www.w3.org/2000/svg';
const SIZE = 400;
const CENTRE = SIZE / 2;
const AXIS_NAMES = ['1', 'i', 'j'];
const COMPONENT_SUFFIX = ['', 'i', 'j'];
const DEG = Math.PI / 180;
// Roots take turns through this many colours (style.css: .c-root-0 and on).
const ROOT_COLOURS = 5;

function el(name, attributes = {}, parent = null) {
  const node = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
  if (parent) parent.appendChild(node);
  return node;
}

// A short decimal for labels: no float noise, no trailing zeros.
export function shortNumber(x) {
  if (Object.is(x, -0) || Math.abs(x) < 1e-12) return '0';
  const text = Number(x.toPrecision(6)).toString();
  return text;
}

// A vector of signed components in the calculator's own notation, e.g. [3, -2] -> "3^ + 2iv".
export function zarnText(vector) {
  const terms = [];
  vector.forEach((x, c) => {
    if (x === 0) return;
    terms.push(`${shortNumber(Math.abs(x))}${COMPONENT_SUFFIX[c] ?? ''}${x > 0 ? '^' : 'v'}`);
  });
  return terms.length ? terms.join(' + ') : '0';
}

// Tick spacing of 1, 2 or 5 times a power of ten, giving about four ticks to `extent`.
export function tickStep(extent) {
  if (!(extent > 0) || !Number.isFinite(extent)) return 1;
  const rough = extent / 4;
  const power = 10 ** Math.floor(Math.log10(rough));
  for (const m of [1, 2, 5, 10]) {
    if (m * power >= rough) return m * power;
  }
  return 10 * power;
}

const norm = (v) => Math.hypot(...v);
const dot = (a, b) => a.reduce((s, x, i) => s + x * b[i], 0);
const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];

// `v` turned by `angle` radians about the unit axis `a` (right-hand rule).
function turn3(v, a, angle) {
  const c = Math.cos(angle);
  const s = Math.sin(angle);
  const k = dot(a, v) * (1 - c);
  const ax = cross(a, v);
  return v.map((x, i) => x * c + ax[i] * s + a[i] * k);
}

function turn2(v, pivot, angle) {
  const x = v[0] - pivot[0];
  const y = v[1] - pivot[1];
  const c = Math.cos(angle);
  const s = Math.sin(angle);
  return [pivot[0] + x * c - y * s, pivot[1] + x * s + y * c];
}

// Points of the turn of `value` by `degrees` about the axis (R3) or point (R2); none about an
// axis of no length.
export function arcPoints(dimension, axis, value, degrees) {
  const total = degrees * DEG;
  let turnBy;
  if (dimension === 2) {
    turnBy = (angle) => turn2(value, axis, angle);
  } else {
    const length = norm(axis);
    if (length === 0) return [];
    const unit = axis.map((x) => x / length);
    turnBy = (angle) => turn3(value, unit, angle);
  }
  const steps = Math.max(8, Math.ceil(Math.abs(degrees) / 4));
  const points = [];
  for (let n = 0; n <= steps; n++) points.push(turnBy((total * n) / steps));
  return points;
}

export class Plot {
  constructor(holder, legend, hint) {
    this.holder = holder;
    this.legend = legend;
    this.hint = hint;
    this.scene = null;
    this.resetButton = document.getElementById('reset-view');
    this.svg = null;
    this.setDefaultView();
  }

  setDefaultView() {
    this.yaw = -35 * DEG;
    this.pitch = 25 * DEG;
  }

  resetView() {
    this.setDefaultView();
    if (this.svg) this.paint();
  }

  // scene: {dimension, items: [{role, label, vector} or {role, label, note}], arc: [[..]..] |
  // null, degrees}. An item with a note (a Counter, a value out of range) has no arrow.
  draw(scene) {
    this.scene = scene;
    this.render();
    this.renderLegend();
  }

  render() {
    const scene = this.scene;
    this.holder.textContent = '';
    if (this.resetButton) this.resetButton.hidden = true;
    if (!scene || scene.dimension < 2 || !scene.items.some((item) => item.vector)) {
      this.svg = null;
      const note = document.createElement('p');
      note.className = 'plot-empty';
      note.textContent = scene && scene.dimension < 2
          ? 'R1 values lie on one line; pictures are drawn for R2 to R4.'
          : 'Compute something in R2, R3 or R4 to see it drawn here.';
      this.holder.appendChild(note);
      return;
    }
    const three = scene.dimension === 3;
    const four = scene.dimension === 4;
    const svg = el('svg', {
      viewBox: `0 0 ${four ? 2 * SIZE : SIZE} ${SIZE}`,
      role: 'img',
      'aria-labelledby': 'plot-title',
      'data-dimension': scene.dimension,
    });
    const title = el('title', { id: 'plot-title' }, svg);
    title.textContent = three
        ? 'Picture of the values in R3 as arrows from the origin; drag or use the arrow keys to turn it'
        : four
          ? 'Picture of the values in R4 as two linked planes: the 1 and i components on the left, the j and k components on the right'
          : 'Picture of the values in R2 as arrows from the origin';
    if (three) {
      svg.setAttribute('tabindex', '0');
      svg.classList.add('turnable');
      this.attachTurning(svg);
      if (this.resetButton) this.resetButton.hidden = false;
    }
    this.svg = svg;
    this.holder.appendChild(svg);
    this.paint();
  }

  // Draws the content for the current view into the existing svg.
  paint() {
    const svg = this.svg;
    const scene = this.scene;
    while (svg.lastChild && svg.lastChild.nodeName !== 'title') svg.removeChild(svg.lastChild);
    const dimension = scene.dimension;
    if (dimension === 4) return this.paint4(svg, scene);
    const pad = (v) => [v[0] ?? 0, v[1] ?? 0, dimension === 3 ? v[2] ?? 0 : 0];
    const arrows = scene.items.filter((item) => item.vector);
    const lengths = arrows.map((item) => norm(pad(item.vector)));
    const others = arrows.filter((item) => item.role !== 'expression').map((item) => norm(pad(item.vector)));
    // A Root's Expression far longer than its roots is drawn cut at the edge, so the roots
    // keep a readable size.
    const rootsReach = Math.max(0, ...others);
    const cap = arrows.some((item) => item.role === 'root') && rootsReach > 0 ? rootsReach * 1.5 : Infinity;
    let largest = 0;
    arrows.forEach((item, n) => { largest = Math.max(largest, Math.min(lengths[n], cap)); });
    for (const p of scene.arc || []) largest = Math.max(largest, norm(pad(p)));
    if (!(largest > 0) || !Number.isFinite(largest)) largest = 1;
    const step = tickStep(largest);
    const extent = Math.ceil(largest / step - 1e-9) * step || step;
    const scale = (CENTRE - 45) / extent;
    const project = dimension === 3 ? this.projector(scale) : (v) => [CENTRE + v[0] * scale, CENTRE - v[1] * scale];

    const back = el('g', { class: 'plot-back' }, svg);
    if (dimension === 2) this.paintGrid2(back, step, extent, project);
    else this.paintAxes3(back, step, extent, project);

    const front = el('g', { class: 'plot-front' }, svg);
    if (scene.axisLine && dimension === 3) {
      const a = pad(scene.axisLine);
      const length = norm(a);
      if (length > 0) {
        const far = a.map((x) => (x / length) * extent * 1.1);
        const [x1, y1] = project(far.map((x) => -x));
        const [x2, y2] = project(far);
        el('line', { x1, y1, x2, y2, class: 'axis-line c-axis', 'data-role': 'axis-line' }, front);
      }
    }
    if (scene.arc && scene.arc.length > 1) {
      const points = scene.arc.map((p) => project(pad(p)).map((x) => x.toFixed(2)).join(',')).join(' ');
      el('polyline', { points, class: 'arc c-arc', 'data-role': 'arc', 'data-degrees': scene.degrees }, front);
    }
    if (scene.pivot && dimension === 2) {
      const [cx, cy] = project(pad(scene.pivot));
      el('circle', { cx, cy, r: 5, class: 'pivot c-axis', fill: 'none', 'data-role': 'pivot' }, front);
    }
    const drawn = [];
    let rootIndex = 0;
    for (const item of arrows) {
      const vector = pad(item.vector);
      const length = norm(vector);
      const cut = length > extent * 1.05;
      const shown = cut ? vector.map((x) => (x / length) * extent * 1.05) : vector;
      // An arrow on top of an earlier one is drawn dashed and wider, so both stay visible.
      const overlaps = drawn.some((other) => norm(other.map((x, i) => x - shown[i])) < extent * 1e-6);
      drawn.push(shown);
      const colour = item.role === 'root' ? `root-${rootIndex++ % ROOT_COLOURS}` : '';
      this.paintArrow(front, item, project(shown), { cut, overlaps, colour });
    }
  }

  // R4: each value is drawn twice at one scale, its ^ and i components in the left plane and
  // its j and k components in the right, and a faint line links its two tips, so that all four
  // components are shown as they are, none folded into another.
  paint4(svg, scene) {
    const arrows = scene.items.filter((item) => item.vector);
    const halves = (v) => [[v[0] ?? 0, v[1] ?? 0], [v[2] ?? 0, v[3] ?? 0]];
    let largest = 0;
    for (const item of arrows) for (const half of halves(item.vector)) largest = Math.max(largest, norm(half));
    if (!(largest > 0) || !Number.isFinite(largest)) largest = 1;
    const step = tickStep(largest);
    const extent = Math.ceil(largest / step - 1e-9) * step || step;
    const scale = (CENTRE - 45) / extent;
    const project = (v) => [CENTRE + v[0] * scale, CENTRE - v[1] * scale];
    const planes = [['1', 'i'], ['j', 'k']].map((names, n) => {
      const plane = el('g', { class: 'plot-plane', transform: `translate(${n * SIZE},0)`, 'data-plane': names.join('') }, svg);
      this.paintGrid2(el('g', { class: 'plot-back' }, plane), step, extent, project, names);
      const caption = el('text', { x: CENTRE, y: SIZE - 8, 'text-anchor': 'middle', class: 'plot-axis-name' }, plane);
      caption.textContent = `${names[0]} and ${names[1]}`;
      return el('g', { class: 'plot-front' }, plane);
    });
    const links = el('g', { class: 'plot-links' }, svg);
    let rootIndex = 0;
    for (const item of arrows) {
      const colour = item.role === 'root' ? `root-${rootIndex++ % ROOT_COLOURS}` : '';
      const tips = halves(item.vector).map((half, n) => {
        const length = norm(half);
        const cut = length > extent * 1.05;
        const shown = cut ? half.map((x) => (x / length) * extent * 1.05) : half;
        this.paintArrow(planes[n], item, project(shown), { cut, colour });
        const [x, y] = project(shown);
        return [x + n * SIZE, y];
      });
      el('line', { x1: tips[0][0], y1: tips[0][1], x2: tips[1][0], y2: tips[1][1], class: `plot-link c-${colour || item.role}` }, links);
    }
  }

  paintArrow(parent, item, [x, y], { cut = false, overlaps = false, colour = '' } = {}) {
    const classes = ['arrow', `c-${item.role}`, colour && `c-${colour}`, cut && 'cut', overlaps && 'overlaps'];
    const group = el('g', {
      class: classes.filter(Boolean).join(' '),
      'data-role': item.role,
      'data-vector': item.vector.join(','),
    }, parent);
    const tip = el('title', {}, group);
    tip.textContent = `${item.label}: ${item.text || zarnText(item.vector)}${cut ? ' (beyond the edge)' : ''}`;
    el('line', { x1: CENTRE, y1: CENTRE, x2: x.toFixed(2), y2: y.toFixed(2) }, group);
    const dx = x - CENTRE;
    const dy = y - CENTRE;
    const length = Math.hypot(dx, dy);
    if (length < 1) {
      el('circle', { cx: CENTRE, cy: CENTRE, r: 4, fill: 'currentColor' }, group);
      return;
    }
    const ux = dx / length;
    const uy = dy / length;
    const size = Math.min(12, length * 0.6);
    const bx = x - ux * size;
    const by = y - uy * size;
    const head = [[x, y], [bx - uy * size * 0.45, by + ux * size * 0.45], [bx + uy * size * 0.45, by - ux * size * 0.45]];
    el('polygon', { points: head.map((p) => p.map((n) => n.toFixed(2)).join(',')).join(' '), fill: 'currentColor', stroke: 'none' }, group);
  }

  paintGrid2(parent, step, extent, project, names = AXIS_NAMES) {
    const ticks = [];
    for (let t = -extent; t <= extent + step / 2; t += step) ticks.push(Math.round(t / step) * step);
    for (const t of ticks) {
      if (t === 0) continue;
      const [gx] = project([t, 0]);
      const [, gy] = project([0, t]);
      el('line', { x1: gx, y1: project([0, extent])[1], x2: gx, y2: project([0, -extent])[1], class: 'plot-grid' }, parent);
      el('line', { x1: project([-extent, 0])[0], y1: gy, x2: project([extent, 0])[0], y2: gy, class: 'plot-grid' }, parent);
    }
    const [left] = project([-extent, 0]);
    const [right] = project([extent, 0]);
    const [, top] = project([0, extent]);
    const [, bottom] = project([0, -extent]);
    el('line', { x1: left, y1: CENTRE, x2: right, y2: CENTRE, class: 'plot-axis' }, parent);
    el('line', { x1: CENTRE, y1: bottom, x2: CENTRE, y2: top, class: 'plot-axis' }, parent);
    for (const t of ticks) {
      if (t === 0) continue;
      const [tx] = project([t, 0]);
      const [, ty] = project([0, t]);
      el('line', { x1: tx, y1: CENTRE - 4, x2: tx, y2: CENTRE + 4, class: 'plot-tick' }, parent);
      el('line', { x1: CENTRE - 4, y1: ty, x2: CENTRE + 4, y2: ty, class: 'plot-tick' }, parent);
      const xl = el('text', { x: tx, y: CENTRE + 16, 'text-anchor': 'middle', class: 'plot-text' }, parent);
      xl.textContent = shortNumber(t);
      const yl = el('text', { x: CENTRE - 7, y: ty + 4, 'text-anchor': 'end', class: 'plot-text' }, parent);
      yl.textContent = shortNumber(t);
    }
    const one = el('text', { x: right + 8, y: CENTRE + 5, class: 'plot-axis-name' }, parent);
    one.textContent = names[0];
    const i = el('text', { x: CENTRE + 6, y: top - 8, class: 'plot-axis-name' }, parent);
    i.textContent = names[1];
  }

  paintAxes3(parent, step, extent, project) {
    for (let axis = 0; axis < 3; axis++) {
      const end = [0, 0, 0];
      end[axis] = extent * 1.08;
      const start = end.map((x) => -x);
      const [x1, y1] = project(start);
      const [x2, y2] = project(end);
      el('line', { x1, y1, x2, y2, class: 'plot-axis', 'data-axis': AXIS_NAMES[axis] }, parent);
      for (let t = -extent; t <= extent + step / 2; t += step) {
        const value = Math.round(t / step) * step;
        if (value === 0) continue;
        const at = [0, 0, 0];
        at[axis] = value;
        const [tx, ty] = project(at);
        el('circle', { cx: tx, cy: ty, r: 2, class: 'plot-tick', fill: 'none' }, parent);
        if (value > 0) {
          const label = el('text', { x: tx + 4, y: ty - 4, class: 'plot-text' }, parent);
          label.textContent = shortNumber(value);
        }
      }
      const nameAt = [0, 0, 0];
      nameAt[axis] = extent * 1.2;
      const [nx, ny] = project(nameAt);
      const name = el('text', { x: nx, y: ny + 5, 'text-anchor': 'middle', class: 'plot-axis-name' }, parent);
      name.textContent = AXIS_NAMES[axis];
    }
  }

  // Orthographic view: turn about the j axis by yaw, then tilt by pitch; j points up.
  projector(scale) {
    const cy = Math.cos(this.yaw);
    const sy = Math.sin(this.yaw);
    const cp = Math.cos(this.pitch);
    const sp = Math.sin(this.pitch);
    return ([x, y, z]) => {
      const across = x * cy - y * sy;
      const depth = x * sy + y * cy;
      const up = z * cp + depth * sp;
      return [CENTRE + across * scale, CENTRE - up * scale];
    };
  }

  turn(dYaw, dPitch) {
    this.yaw += dYaw;
    this.pitch = Math.max(-89 * DEG, Math.min(89 * DEG, this.pitch + dPitch));
    if (this.svg) this.paint();
  }

  attachTurning(svg) {
    let last = null;
    svg.addEventListener('pointerdown', (event) => {
      last = [event.clientX, event.clientY];
      svg.setPointerCapture(event.pointerId);
      svg.focus({ preventScroll: true });
    });
    svg.addEventListener('pointermove', (event) => {
      if (!last) return;
      const dx = event.clientX - last[0];
      const dy = event.clientY - last[1];
      last = [event.clientX, event.clientY];
      this.turn(-dx * 0.6 * DEG, dy * 0.6 * DEG);
    });
    const stop = () => { last = null; };
    svg.addEventListener('pointerup', stop);
    svg.addEventListener('pointercancel', stop);
    svg.addEventListener('keydown', (event) => {
      const moves = { ArrowLeft: [5, 0], ArrowRight: [-5, 0], ArrowUp: [0, -5], ArrowDown: [0, 5] };
      const move = moves[event.key];
      if (!move) return;
      event.preventDefault();
      this.turn(move[0] * DEG, move[1] * DEG);
    });
  }

  renderLegend() {
    const scene = this.scene;
    this.legend.textContent = '';
    if (!scene || scene.dimension < 2) {
      this.hint.textContent = 'Values are drawn as arrows from the origin in R2 to R4.';
      return;
    }
    let rootIndex = 0;
    for (const item of scene.items) {
      const li = document.createElement('li');
      const swatch = document.createElement('span');
      const colour = item.role === 'root' && item.vector ? ` c-root-${rootIndex++ % ROOT_COLOURS}` : '';
      swatch.className = `swatch c-${item.role}${colour}${item.vector ? '' : ' no-arrow'}`;
      swatch.setAttribute('aria-hidden', 'true');
      const name = document.createElement('span');
      name.className = 'legend-name';
      name.textContent = `${item.label}: `;
      const value = document.createElement(item.vector ? 'code' : 'span');
      value.textContent = item.vector ? item.text || zarnText(item.vector) : item.note;
      li.append(swatch, name, value);
      this.legend.appendChild(li);
    }
    if (scene.arc && scene.arc.length > 1) {
      const li = document.createElement('li');
      const swatch = document.createElement('span');
      swatch.className = 'swatch dashed c-arc';
      swatch.setAttribute('aria-hidden', 'true');
      const name = document.createElement('span');
      name.className = 'legend-name';
      name.textContent = `Turn of ${scene.degrees}° ${scene.dimension === 3 ? 'about the axis' : 'about the point'}`;
      li.append(swatch, name);
      this.legend.appendChild(li);
    }
    this.hint.textContent = scene.dimension === 3
        ? 'Drag the picture, or focus it and use the arrow keys, to turn it.'
        : scene.dimension === 4
          ? 'Left: 1 across, i up. Right: j across, k up. A dashed line links the two halves of one value.'
          : 'Axes: 1 across, i up.';
  }
}
