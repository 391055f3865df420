#pragma once
// A random source for tests: hands out the rolls and indices it is given, in order, and
// counts what was drawn. Installed for the lifetime of the object.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "engine/core/random.h"

namespace testing_util {

class ScriptedRandom : public engine::Random::Source {
 public:
  explicit ScriptedRandom(std::vector<float> rolls = {}, std::vector<int> indices = {})
      : rolls_(rolls.begin(), rolls.end()), indices_(indices.begin(), indices.end()) {
    engine::Random::SetSource(this);
  }
  ~ScriptedRandom() override { engine::Random::SetSource(nullptr); }

  float Value() override {
    ++rollsDrawn;
    if (rolls_.empty()) {
      ADD_FAILURE() << "more rolls drawn than scripted";
      return 0.f;
    }
    float v = rolls_.front();
    rolls_.pop_front();
    return v;
  }
  int Index(int count) override {
    ++indicesDrawn;
    lastCount = count;
    if (indices_.empty()) {
      ADD_FAILURE() << "more indices drawn than scripted";
      return 0;
    }
    int v = indices_.front();
    indices_.pop_front();
    return v;
  }

  int rollsDrawn = 0;
  int indicesDrawn = 0;
  int lastCount = 0;

 private:
  std::deque<float> rolls_;
  std::deque<int> indices_;
};

}  // namespace testing_util
