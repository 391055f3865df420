#include <cstdio>

#include "engine/core/runtime.h"

int main() {
  engine::Runtime runtime({.headless = true});
  runtime.RunFrames(10);
  std::printf("ok\n");
  return 0;
}
