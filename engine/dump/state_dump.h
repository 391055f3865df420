#pragma once
// The state dump: named reporters that each give a JSON value, collected into one object
// (the app's --dump-state FILE writes it at exit). Components register in Awake / Start and
// keep the returned registration as a member, so the reporter goes when they do.
// Collect() always adds "frame", "time", "timeScale" from the current runtime; the app adds
// "fps". A later registration of a key replaces the earlier one until it is released.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class StateDump {
 public:
  using Reporter = std::function<nlohmann::json()>;

  // Releases its reporter when destroyed or reset.
  class Registration {
   public:
    Registration() = default;
    explicit Registration(int id) : id_(id) {}
    Registration(Registration&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    Registration& operator=(Registration&& o) noexcept;
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration() { Reset(); }
    void Reset();
    bool Active() const { return id_ != 0; }

   private:
    int id_ = 0;
  };

  [[nodiscard]] static Registration Register(std::string key, Reporter reporter);
  static bool Has(const std::string& key);
  // A reporter that throws is reported as {"error": what} under its key.
  static nlohmann::json Collect();
  static bool WriteFile(const std::filesystem::path& path);

  // A line for the app's run summary (e.g. "score 1234"), from whoever knows it at exit.
  using SummaryLine = std::function<std::string()>;
  [[nodiscard]] static Registration RegisterSummary(std::string label, SummaryLine line);
  // "label: text" for every registered line, in registration order.
  static std::vector<std::string> SummaryLines();

 private:
  friend class Registration;
  static void Unregister(int id);
};

}  // namespace engine
