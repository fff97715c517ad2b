#pragma once
// What a fuzz target checks beyond "no crash": a broken promise ends the run at once, so the
// fuzzer keeps the input that broke it.

#include <cstdlib>

namespace fuzz {

inline void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace fuzz
