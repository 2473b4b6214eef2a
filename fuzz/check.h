#pragma once
// What every harness shares: a broken property says which, then crashes so that
// libFuzzer keeps the input.

#include <cstdio>
#include <cstdlib>

#define Check(ok)                                                                                  \
    do {                                                                                           \
        if (!(ok)) {                                                                               \
            std::fprintf(stderr, "property broken at %s:%d: %s\n", __FILE__, __LINE__, #ok);       \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
