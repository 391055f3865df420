#pragma once
// What the game sends with every ad request: test devices, keywords, network extras as
// string key/values (in the order they were added; adding a key again replaces its value in
// place), and the child-directed tag, which stays unset unless the game sets it.
// Built with AdRequest::Builder; a built request is a plain value.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class AdRequest {
 public:
  using Extra = std::pair<std::string, std::string>;

  class Builder;

  const std::vector<std::string>& TestDevices() const { return testDevices_; }
  const std::vector<std::string>& Keywords() const { return keywords_; }
  const std::vector<Extra>& Extras() const { return extras_; }
  // The value of an extra, or null when the request has none of that key.
  const std::string* FindExtra(std::string_view key) const;
  // Unset unless the game tagged the request either way.
  std::optional<bool> ChildDirectedTreatment() const { return childDirected_; }

  bool operator==(const AdRequest&) const = default;

 private:
  std::vector<std::string> testDevices_;
  std::vector<std::string> keywords_;
  std::vector<Extra> extras_;
  std::optional<bool> childDirected_;
};

class AdRequest::Builder {
 public:
  Builder& AddTestDevice(std::string_view deviceId);
  Builder& AddKeyword(std::string_view keyword);
  Builder& AddExtra(std::string_view key, std::string_view value);
  Builder& TagForChildDirectedTreatment(bool childDirected);
  AdRequest Build() const { return request_; }

 private:
  AdRequest request_;
};

}  // namespace engine
