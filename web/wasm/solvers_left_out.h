#pragma once

// What the quick engine's stand-ins for the numeric solvers throw (web/wasm/without_solvers.cpp):
// the request needs the whole engine, which answers it instead.
struct SolverLeftOut {};
