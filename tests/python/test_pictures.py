"""Pictures: plot() as PNG images whose colours are counted, and the SVG a notebook shows."""
import xml.etree.ElementTree as ElementTree

import pytest

import tolmark
from tolmark import Value

try:
    import matplotlib
except ImportError as missing:  # a failure, not a skip: the bootstrap installs it
    raise ImportError("the pictures need Debian's python3-matplotlib "
                      "(scripts/bootstrap python installs it)") from missing
matplotlib.use("Agg")
import matplotlib.image  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

SVG = "{http://www.w3.org/2000/svg}"


@pytest.fixture
def crisp():
    """Drawing without smoothing, so that every pixel is a colour that was drawn, or a blend
    of black and white (text, frames)."""
    with matplotlib.rc_context({"lines.antialiased": False, "patch.antialiased": False,
                                "text.antialiased": False}):
        yield
    plt.close("all")


def colours_in(ax, path):
    """The distinct colours in the saved image that are no grey (axes, text and background
    are grey, black or white)."""
    ax.figure.savefig(path, dpi=60)
    pixels = (matplotlib.image.imread(path)[:, :, :3] * 255).round().astype(int)
    pixels = pixels.reshape(-1, 3)
    coloured = pixels[(pixels.max(axis=1) - pixels.min(axis=1)) > 8]
    return {tuple(p) for p in np.unique(coloured, axis=0)}


@pytest.mark.parametrize("values, count", [
    ([Value("2.5^", 1)], 1),
    ([Value("2.5^", 1), Value("1v", 1)], 2),
    ([Value("1^ 2i^", 2)], 1),
    ([Value("1^ 2i^", 2), Value("3iv", 2), Value("0^", 2)], 3),
    ([Value("1^ 2i^ 3jv", 3)], 1),
    ([Value("1^ 2i^ 3jv", 3), Value("2iv", 3)], 2),
    (Value("1^ 1i^", 2).roots(5), 5),
    (Value("8v", 1).roots(3), 1),
    (Value("16^", 1).roots(4), 2),
    (Value("1^", 2).roots(10), 10),
    (Value("8^ 2i^ 1j^", 3).roots(3), 1),
], ids=["R1", "R1 two", "R2", "R2 three", "R3", "R3 two", "R2 roots 5", "R1 roots 3",
        "R1 roots 4", "R2 roots 10", "R3 roots 3"])
def test_plot_draws_each_value_in_a_colour_of_its_own(crisp, tmp_path, values, count):
    ax = tolmark.plot(*values)
    assert len(colours_in(ax, tmp_path / "plot.png")) == count
    assert ax.name == ("3d" if values[0].dim == 3 else "rectilinear")
    assert [t.get_text() for t in ax.get_legend().get_texts()] == [str(v) for v in values]


def test_plot_takes_a_list_labels_and_axes(crisp, tmp_path):
    figure, ax = plt.subplots()
    roots = Value("1^", 2).roots(3)
    assert tolmark.plot(roots, ax=ax, labels=["a", "b", "c"]) is ax
    assert [t.get_text() for t in ax.get_legend().get_texts()] == ["a", "b", "c"]
    assert len(colours_in(ax, tmp_path / "plot.png")) == 3


@pytest.mark.parametrize("call, error, words", [
    (lambda: tolmark.plot(Value("1^", 4)), ValueError, "R4"),
    (lambda: tolmark.plot(Value("1^", 1), Value("1^", 2)), ValueError, "one dimension"),
    (lambda: tolmark.plot(), ValueError, "at least one"),
    (lambda: tolmark.plot("1^"), TypeError, "str"),
    (lambda: tolmark.plot(Value("1^", 2), labels=["a", "b"]), ValueError, "labels"),
    (lambda: tolmark.plot(Value("1^", 3), ax=plt.subplots()[1]), ValueError, "3D"),
])
def test_plot_refuses_what_it_cannot_draw_in_words(crisp, call, error, words):
    with pytest.raises(error, match=words):
        call()


@pytest.mark.parametrize("dim, text", [
    (1, "2.5v"), (1, "0^"), (2, "3^ 4iv"), (2, "0^"), (3, "1^ 2iv 2j^"), (4, "1^ 2iv 3j^ 4kv"),
    (4, "1e300k^"), (3, "1e-300i^"),
])
def test_the_svg_holds_one_arrow_and_the_text_as_title(dim, text):
    value = Value(text, dim)
    svg = value._repr_svg_()
    root = ElementTree.fromstring(svg)
    assert root.tag == SVG + "svg"
    assert root.find(SVG + "title").text == str(value)
    arrows = [g for g in root.iter(SVG + "g") if g.get("class") == "arrow"]
    assert len(arrows) == 1
    assert "href" not in svg and "nan" not in svg and "inf" not in svg


@pytest.mark.parametrize("dim, text, direction", [
    (1, "2^", (1, 0)), (1, "2v", (-1, 0)), (2, "3i^", (0, -1)), (2, "3iv", (0, 1)),
    (2, "1^ 1i^", (1, -1)),
])
def test_the_svg_arrow_points_where_the_value_does(dim, text, direction):
    root = ElementTree.fromstring(Value(text, dim)._repr_svg_())
    arrow = next(g for g in root.iter(SVG + "g") if g.get("class") == "arrow")
    line = arrow.find(SVG + "line")
    dx = float(line.get("x2")) - float(line.get("x1"))
    dy = float(line.get("y2")) - float(line.get("y1"))
    assert np.sign([round(dx, 6), round(dy, 6)]).tolist() == list(direction)
