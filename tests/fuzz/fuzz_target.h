// The two entry points every fuzz target defines, as libFuzzer calls them. The same
// sources build into a libFuzzer program (configure with -DTARLIX_FUZZ=ON and clang)
// and into a replay program of the normal build that CTest runs over the committed
// seed corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// A broken property: says which and aborts, so that libFuzzer keeps the input and the
// replay test fails.
#define FUZZ_CHECK(condition, what)                                                                  \
    do {                                                                                             \
        if (!(condition)) {                                                                          \
            std::fprintf(stderr, "fuzz property broken: %s (%s:%d)\n", what, __FILE__, __LINE__);    \
            std::abort();                                                                            \
        }                                                                                            \
    } while (false)
