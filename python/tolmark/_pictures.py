"""Pictures of values: plot() with matplotlib, and the small SVG a notebook shows for a Value.

matplotlib is imported only when plot() is called, so the rest of the package does without it.
"""

from xml.sax.saxutils import escape as _escape

# One colour per value, in order, as the page gives each root its own. Ten cover the most
# roots a power has (roots(v, 10) in R2).
COLOURS = ("#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd",
           "#8c564b", "#e377c2", "#000080", "#bcbd22", "#17becf")

_AXIS_NAMES = ("^", "i^", "j^", "k^")


def _values_of(values):
    """The values to draw: each argument a Value, or a list or tuple of them (v.roots(5))."""
    from ._tolmark import Value
    flat = []
    for item in values:
        items = item if isinstance(item, (list, tuple)) else (item,)
        for value in items:
            if not isinstance(value, Value):
                raise TypeError(f"plot draws tolmark.Value objects, not {type(value).__name__}")
            flat.append(value)
    if not flat:
        raise ValueError("plot needs at least one value")
    dims = {value.dim for value in flat}
    if len(dims) > 1:
        raise ValueError("plot draws values of one dimension at a time, not R"
                         + " and R".join(str(d) for d in sorted(dims)))
    dim = dims.pop()
    if dim == 4:
        raise ValueError("plot draws R1, R2 and R3 values; an R4 value has four axes, which "
                         "no picture shows (draw its components with numpy.asarray instead)")
    return flat, dim


def _labels_of(values, labels):
    if labels is None:
        return [str(value) for value in values]
    labels = [str(label) for label in labels]
    if len(labels) != len(values):
        raise ValueError(f"labels has {len(labels)} entries for {len(values)} values")
    return labels


def _reach(values):
    """How far the axes go: a little beyond the longest value, 1 when every value is 0."""
    longest = max(abs(value) for value in values)
    return 1.15 * longest if longest > 0 else 1.0


def _axes_for(ax, dim):
    import matplotlib.pyplot as plt
    three_d = dim == 3
    if ax is None:
        figure = plt.figure(figsize=(8, 4.8), layout="constrained")  # the legend goes beside
        return figure.add_subplot(projection="3d") if three_d else figure.add_subplot()
    if (ax.name == "3d") != three_d:
        raise ValueError("R3 values are drawn on 3D axes (projection='3d'), R1 and R2 values "
                         "on plain ones")
    return ax


def _dot(ax, x, y, radius, colour, label):
    """A point as a round patch (axes of equal scale), drawn as crisply as the arrows."""
    from matplotlib.patches import Circle
    ax.add_patch(Circle((x, y), radius, color=colour, label=label, zorder=2))


def _draw_line(ax, values, labels, reach):
    ax.axhline(0, color="0.6", linewidth=1, zorder=1)
    for index, (value, label) in enumerate(zip(values, labels)):
        _dot(ax, value.components[0], 0, 0.04 * reach, COLOURS[index % len(COLOURS)], label)
    ax.set_xlim(-reach, reach)
    ax.set_ylim(-0.25 * reach, 0.25 * reach)
    ax.set_aspect("equal")
    ax.set_yticks([])
    ax.set_xlabel("^ (left: v)")


def _draw_plane(ax, values, labels, reach):
    ax.axhline(0, color="0.6", linewidth=1, zorder=1)
    ax.axvline(0, color="0.6", linewidth=1, zorder=1)
    head = 0.06 * reach
    for index, (value, label) in enumerate(zip(values, labels)):
        x, y = value.components
        colour = COLOURS[index % len(COLOURS)]
        if value.components == (0.0, 0.0):
            _dot(ax, 0, 0, 0.03 * reach, colour, label)
        else:
            ax.arrow(0, 0, x, y, width=head / 4, head_width=head, head_length=head,
                     length_includes_head=True, color=colour, label=label, zorder=2)
    ax.set_xlim(-reach, reach)
    ax.set_ylim(-reach, reach)
    ax.set_aspect("equal")
    ax.set_xlabel("^ (left: v)")
    ax.set_ylabel("i^ (down: iv)")


def _draw_space(ax, values, labels, reach):
    for index, (value, label) in enumerate(zip(values, labels)):
        x, y, z = value.components
        ax.quiver(0, 0, 0, x, y, z, color=COLOURS[index % len(COLOURS)], label=label,
                  arrow_length_ratio=0.12, linewidth=2)
    for set_limits in (ax.set_xlim, ax.set_ylim, ax.set_zlim):
        set_limits(-reach, reach)
    ax.set_xlabel("^")
    ax.set_ylabel("i^")
    ax.set_zlabel("j^")


def plot(*values, ax=None, labels=None):
    """Draws values with matplotlib and returns the Axes.

    An R1 value is a point on a line, R2 and R3 values are arrows from the origin (R3 on 3D
    axes, made when `ax` is None). Each value has its own colour, in order, so the results of
    v.roots(n) are told apart; the legend shows each value's text, or `labels`. A list of
    values counts as its values (plot(v.roots(5))). Values are of one dimension; R4 is
    refused (ValueError).
    """
    values, dim = _values_of(values)
    labels = _labels_of(values, labels)
    ax = _axes_for(ax, dim)
    draw = {1: _draw_line, 2: _draw_plane, 3: _draw_space}[dim]
    draw(ax, values, labels, _reach(values))
    # Beside the drawing, so that it hides no arrow.
    ax.legend(loc="upper left", bbox_to_anchor=(1.04, 1), borderaxespad=0, fontsize="small")
    return ax


# The SVG's unit directions, in its own coordinates (y grows downwards): ^ right, i^ up, and
# the further axes slanted as a drawing of depth would slant them.
_DIRECTIONS = ((1.0, 0.0), (0.0, -1.0), (-0.5, 0.5), (0.5, 0.5))
_SIZE = 120
_CENTRE = _SIZE / 2
_RADIUS = 44


def _point(components, scale):
    x = _CENTRE + scale * sum(c * d[0] for c, d in zip(components, _DIRECTIONS))
    y = _CENTRE + scale * sum(c * d[1] for c, d in zip(components, _DIRECTIONS))
    return x, y


def _arrow(components):
    """The arrow's <g class="arrow">: a shaft and a head, or a dot for 0."""
    largest = max(abs(c) for c in components)
    if largest > 0:
        components = [c / largest for c in components]  # only the direction is drawn
    end_x, end_y = _point(components, 1.0)
    length = ((end_x - _CENTRE) ** 2 + (end_y - _CENTRE) ** 2) ** 0.5
    if length == 0:
        return (f'<g class="arrow"><circle cx="{_CENTRE:g}" cy="{_CENTRE:g}" r="3" '
                f'fill="#1f77b4"/></g>')
    scale = _RADIUS / length
    end_x, end_y = _point(components, scale)
    ux, uy = (end_x - _CENTRE) / _RADIUS, (end_y - _CENTRE) / _RADIUS
    base_x, base_y = end_x - 9 * ux, end_y - 9 * uy
    left = (base_x - 4 * uy, base_y + 4 * ux)
    right = (base_x + 4 * uy, base_y - 4 * ux)
    return (f'<g class="arrow"><line x1="{_CENTRE:g}" y1="{_CENTRE:g}" x2="{base_x:.2f}" '
            f'y2="{base_y:.2f}" stroke="#1f77b4" stroke-width="2.5"/>'
            f'<polygon points="{end_x:.2f},{end_y:.2f} {left[0]:.2f},{left[1]:.2f} '
            f'{right[0]:.2f},{right[1]:.2f}" fill="#1f77b4"/></g>')


def value_svg(value):
    """A small self-contained SVG of one value: its axes, its arrow (drawn to a fixed length:
    the direction is what it shows) and its text as the title and caption."""
    text = _escape(str(value))
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{_SIZE}" height="{_SIZE + 16}" '
             f'viewBox="0 0 {_SIZE} {_SIZE + 16}" role="img">', f"<title>{text}</title>"]
    for axis in range(value.dim):
        tip = _point([1.0 if a == axis else 0.0 for a in range(value.dim)], 54)
        back = _point([-1.0 if a == axis else 0.0 for a in range(value.dim)], 54)
        parts.append(f'<line x1="{back[0]:.2f}" y1="{back[1]:.2f}" x2="{tip[0]:.2f}" '
                     f'y2="{tip[1]:.2f}" stroke="#bbb" stroke-width="1"/>')
        parts.append(f'<text x="{tip[0]:.2f}" y="{tip[1]:.2f}" font-size="9" fill="#777" '
                     f'font-family="sans-serif">{_AXIS_NAMES[axis]}</text>')
    parts.append(_arrow(value.components))
    parts.append(f'<text x="{_CENTRE:g}" y="{_SIZE + 11}" font-size="10" text-anchor="middle" '
                 f'font-family="sans-serif">{text}</text>')
    parts.append("</svg>")
    return "".join(parts)
