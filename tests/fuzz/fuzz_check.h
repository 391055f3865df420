#pragma once
// What a fuzz driver checks beyond "no crash": a broken property aborts, which libFuzzer
// reports with the input that broke it.
#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}

}  // namespace fuzz
