/*
 * Keeps one list of callbacks in registration order and turns it into a JSON object or a list of
 * summary lines. Both kinds share the list and the id counter; an entry with its summary callback
 * set is a summary line, otherwise a reporter. A Registration holds just the id, and releasing it
 * erases the entry. Callbacks run while the list is being walked, so they must not register or
 * release anything.
 */
#include "engine/dump/state_dump.h"

#include <fstream>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/time/time.h"

namespace engine {

namespace {
struct Entry {
  int id;
  std::string key;
  StateDump::Reporter reporter;
  StateDump::SummaryLine summary;  // set for summary lines instead of the reporter
};
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}
// Starts at 1 because id 0 marks a Registration that holds nothing.
int g_nextId = 1;
}  // namespace

StateDump::Registration& StateDump::Registration::operator=(Registration&& o) noexcept {
  if (this != &o) {
    // The entry held so far is erased first; overwriting id_ alone would leave it registered with
    // no owner.
    Reset();
    id_ = o.id_;
    o.id_ = 0;
  }
  return *this;
}

void StateDump::Registration::Reset() {
  if (id_ != 0) StateDump::Unregister(id_);
  id_ = 0;
}

StateDump::Registration StateDump::Register(std::string key, Reporter reporter) {
  int id = g_nextId++;
  Entries().push_back({id, std::move(key), std::move(reporter), {}});
  return Registration(id);
}

StateDump::Registration StateDump::RegisterSummary(std::string label, SummaryLine line) {
  int id = g_nextId++;
  Entries().push_back({id, std::move(label), {}, std::move(line)});
  return Registration(id);
}

std::vector<std::string> StateDump::SummaryLines() {
  std::vector<std::string> out;
  for (const Entry& e : Entries()) {
    if (!e.summary) continue;
    try {
      out.push_back(e.key + ": " + e.summary());
    } catch (const std::exception& ex) {
      out.push_back(e.key + ": (error: " + ex.what() + ")");
    }
  }
  return out;
}

void StateDump::Unregister(int id) {
  std::erase_if(Entries(), [id](const Entry& e) { return e.id == id; });
}

bool StateDump::Has(const std::string& key) {
  for (const Entry& e : Entries())
    if (!e.summary && e.key == key) return true;
  return false;
}

nlohmann::json StateDump::Collect() {
  nlohmann::json out = nlohmann::json::object();
  // Written before the reporters run, so one registered as "time" replaces the built-in value.
  if (Runtime::Current()) {
    out["frame"] = Time::FrameCount();
    out["time"] = Time::Now();
    out["timeScale"] = Time::TimeScale();
  }
  // Later registrations of a key win, so walk in registration order.
  for (const Entry& e : Entries()) {
    if (e.summary) continue;
    try {
      // An empty reporter gives null under its key instead of throwing.
      out[e.key] = e.reporter ? e.reporter() : nlohmann::json();
    } catch (const std::exception& ex) {
      out[e.key] = {{"error", ex.what()}};
    } catch (...) {
      out[e.key] = {{"error", "unknown exception"}};
    }
  }
  return out;
}

bool StateDump::WriteFile(const std::filesystem::path& path) {
  std::ofstream f(path);
  if (!f) {
    LogError("State dump " + path.string() + " could not be opened for writing.");
    return false;
  }
  f << Collect().dump(2) << "\n";
  return static_cast<bool>(f);
}

}  // namespace engine
