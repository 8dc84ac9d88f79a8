#pragma once
// The one place that decides the assertion policy. An assertion guards an invariant of the
// code itself (never outside input); its message names the precondition that failed.
#include <cstdio>
#include <cstdlib>

#define AL_ASSERT(cond, msg)                                                              \
  do {                                                                                    \
    if (!(cond)) {                                                                        \
      std::fprintf(stderr, "ASSERT: %s:%d: %s (%s)\n", __FILE__, __LINE__, msg, #cond); \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)
