/*
 * Turns each named event into one line of JSON and queues it on the background writer. Results
 * come back through polling, so a failed write shows at a later event, an explicit poll or the
 * destructor's flush.
 */
#include "engine/analytics/analytics_sink.h"

#include <nlohmann/json.hpp>

#include <string>

#include "engine/core/log.h"
#include "engine/platform/date_time.h"
#include "engine/platform/files.h"

namespace engine {
namespace fs = std::filesystem;

AnalyticsSink::AnalyticsSink(fs::path file) : file_(std::move(file)) {}

AnalyticsSink::~AnalyticsSink() {
  Flush();
}

const fs::path& AnalyticsSink::File() {
  // Resolved at first use and then kept, so a later change of data folder does not move the log.
  if (file_.empty()) file_ = DataFolder() / "Analytics.log";
  return file_;
}

void AnalyticsSink::CustomEvent(std::string_view name) {
  Poll();
  nlohmann::ordered_json line;
  line["time"] = FormatIsoDateTime(LocalNow());
  line["name"] = std::string(name);
  line_ = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  line_ += '\n';
  writer_.Append(File().native(), line_, {.rotateAtBytes = maxFileBytes_});
}

void AnalyticsSink::Poll() {
  for (WriteResult result; writer_.Poll(result);) {
    if (result.ok || failureLogged_) continue;
    failureLogged_ = true;
    LogWarning("AnalyticsSink - cannot record events: " + result.error);
  }
}

void AnalyticsSink::Flush() {
  writer_.Flush();
  Poll();
}

}  // namespace engine
