"""The Python section of the README: its code blocks run as written, output included."""
import doctest
import os
import re

import pytest

README = os.environ.get("TOLMARK_README",
                        os.path.join(os.path.dirname(__file__), "..", "..", "README.md"))


def python_section():
    with open(README, encoding="utf-8") as readme:
        text = readme.read()
    match = re.search(r"^## Python\n(.*?)^## ", text, re.S | re.M)
    assert match, "the README has a Python section"
    return match.group(1)


def test_the_python_section_runs_as_written():
    blocks = re.findall(r"^```python\n(.*?)^```", python_section(), re.S | re.M)
    assert blocks
    globs = {}
    parser = doctest.DocTestParser()
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    for number, block in enumerate(blocks):
        test = parser.get_doctest(block, globs, f"README Python block {number + 1}", README, 0)
        runner.run(test, clear_globs=False)
        globs = test.globs  # a later block goes on with the names of the earlier ones
    results = runner.summarize(verbose=False)
    assert results.failed == 0 and results.attempted > 0


def test_the_python_sections_pictures_are_there():
    pictures = re.findall(r"!\[[^\]]+\]\(([^)]+)\)", python_section())
    assert pictures
    for picture in pictures:
        with open(os.path.join(os.path.dirname(README), picture), "rb") as image:
            assert image.read(8) == b"\x89PNG\r\n\x1a\n", picture
