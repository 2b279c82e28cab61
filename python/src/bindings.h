/*
 * Declares the bind functions, each of which takes the extension module by reference.
 */
#pragma once

#include <pybind11/pybind11.h>

namespace tolmark::python {

void bind_value(pybind11::module_& module);
void bind_arrays(pybind11::module_& module);
void bind_requests(pybind11::module_& module);
void bind_expressions(pybind11::module_& module);

}  // namespace tolmark::python
