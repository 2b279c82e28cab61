// The compiled part of the `tolmark` package; `tolmark/__init__.py` is its public face.
#include "bindings.h"
#include "interruption.h"
#include "refusal.h"

#ifndef TOLMARK_VERSION
#error "TOLMARK_VERSION must be defined by the build"
#endif

PYBIND11_MODULE(_tolmark, module) {
    module.doc() = "Zarn Numbers computed by the Tolmark engine (the compiled part of tolmark).";
    module.attr("__version__") = TOLMARK_VERSION;
    tolmark::python::register_refusal_translator();
    // Until this has run, main_thread_id is 0 and PythonInterruption does not recognise the main
    // thread, so Ctrl-C would not stop a computation. It has to come before the first call that
    // computes.
    tolmark::python::remember_main_thread();
    tolmark::python::bind_value(module);
    tolmark::python::bind_arrays(module);
    tolmark::python::bind_requests(module);
    tolmark::python::bind_expressions(module);
}
