#include "engine/analytics/analytics_sink.h"

#include <nlohmann/json.hpp>

#include <string>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/date_time.h"
#include "engine/platform/files.h"

namespace engine {
namespace fs = std::filesystem;

AnalyticsSink::AnalyticsSink(fs::path file) : file_(std::move(file)) {}

const fs::path& AnalyticsSink::File() {
  if (file_.empty()) file_ = DataFolder() / "Analytics.log";
  return file_;
}

void AnalyticsSink::CustomEvent(std::string_view name) {
  const fs::path& file = File();

  std::error_code ec;
  auto size = fs::file_size(file, ec);
  if (!ec && size >= maxFileBytes_) {
    fs::path old = file;
    old.replace_filename(file.stem().string() + ".old" + file.extension().string());
    fs::rename(file, old, ec);
  }

  nlohmann::ordered_json line;
  line["time"] = FormatIsoDateTime(LocalNow());
  line["name"] = std::string(name);
  std::string text =
      line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

  std::string error;
  if (!AppendTextFile(file, text, &error) && !failureLogged_) {
    failureLogged_ = true;
    LogWarning("AnalyticsSink - cannot record events: " + error);
  }
}

}  // namespace engine
