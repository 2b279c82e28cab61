"""Builds the tolmark package with the project's CMake build (see pyproject.toml).

The extension is the CMake target _tolmark, configured for the interpreter that runs this
build; the package's Python files, stubs and py.typed come from python/tolmark/.
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(tolmark VERSION ([0-9.]+)", text).group(1)


class CMakeExtension(Extension):
    def __init__(self, name, target):
        super().__init__(name, sources=[])
        self.target = target


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build),
            "-DCMAKE_BUILD_TYPE=Release",
            f"-DPython_EXECUTABLE={sys.executable}",
            "-DTOLMARK_PYTHON=ON", "-DTOLMARK_WEB=ON",
            "-DTOLMARK_TESTS=OFF", "-DTOLMARK_BENCH=OFF",
            "-DTOLMARK_SANITIZE=OFF", "-DTOLMARK_FUZZ=OFF",
        ]
        configured = subprocess.run(configure, check=True, capture_output=True, text=True)
        print(configured.stdout, end="")
        missing = [line for line in configured.stdout.splitlines()
                   if "Not building the Python module" in line]
        if missing:
            sys.exit(missing[0].lstrip("- "))
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 1))
        subprocess.run(["cmake", "--build", str(build), "--target", ext.target, "-j", jobs],
                       check=True)
        built = next((build / "python" / "tolmark").glob(ext.target + ".*.so"))
        destination = pathlib.Path(self.get_ext_fullpath(ext.name))
        destination.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, destination)


setup(
    version=project_version(),
    packages=["tolmark"],
    package_dir={"tolmark": "python/tolmark"},
    package_data={"tolmark": ["py.typed", "*.pyi"]},
    ext_modules=[CMakeExtension("tolmark._tolmark", "_tolmark")],
    cmdclass={"build_ext": CMakeBuild},
    # Apart from the CMake build in build/, which the Makefile's targets share.
    options={"build": {"build_base": "build-pip"}},
    zip_safe=False,
)
