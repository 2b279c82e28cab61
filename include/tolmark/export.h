// What libtolmark.so exports. The library is compiled with hidden visibility, so that only the
// declarations of these headers marked TOLMARK_API are in its dynamic symbol table; everything
// else (the solvers, the operations, tolmark::detail, Eigen) stays inside it. The static
// library links the same objects: the mark changes nothing there.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define TOLMARK_API __attribute__((visibility("default")))
#else
#define TOLMARK_API
#endif
