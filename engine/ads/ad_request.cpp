/*
 * Collects what an ad request carries. Builder's setters edit the one AdRequest it holds and
 * return the builder for chaining, and Build copies that request out, so a builder can be changed
 * and built again without touching earlier results.
 */
#include "engine/ads/ad_request.h"

#include <algorithm>

namespace engine {

AdRequest::Builder& AdRequest::Builder::AddTestDevice(std::string_view deviceId) {
  auto& devices = request_.testDevices_;
  if (std::find(devices.begin(), devices.end(), deviceId) == devices.end())
    devices.emplace_back(deviceId);
  return *this;
}

AdRequest::Builder& AdRequest::Builder::AddKeyword(std::string_view keyword) {
  auto& keywords = request_.keywords_;
  if (std::find(keywords.begin(), keywords.end(), keyword) == keywords.end())
    keywords.emplace_back(keyword);
  return *this;
}

AdRequest::Builder& AdRequest::Builder::AddExtra(std::string_view key, std::string_view value) {
  for (auto& [k, v] : request_.extras_) {
    if (k == key) {
      v = value;
      return *this;
    }
  }
  request_.extras_.emplace_back(std::string(key), std::string(value));
  return *this;
}

AdRequest::Builder& AdRequest::Builder::TagForChildDirectedTreatment(bool childDirected) {
  request_.childDirected_ = childDirected;
  return *this;
}

// The pointer refers into extras_, so it lasts only while the request lives unchanged.
const std::string* AdRequest::FindExtra(std::string_view key) const {
  for (const auto& [k, v] : extras_)
    if (k == key) return &v;
  return nullptr;
}

}  // namespace engine
