// stoker-feedserver: the local ad-feed and cross-promotion server (feed_server.h). Prints the
// five fields of every banner request on this console, for the developer who runs it.
//   stoker-feedserver [--port N] [--data DIR] [--config FILE] [--link URL]
// The cipher pair comes from FILE (the game's settings keys FeedKey and FeedIV) or from
// STOKER_FEED_KEY / STOKER_FEED_IV, which win; it is never printed.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "feed_server.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) {
  stopRequested = 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Local ad-feed and cross-promotion server for Stoker"};
  int port = 8787;
  std::string data = STOKER_FEEDSERVER_SAMPLE;
  std::string config;
  std::string link = "https://example.com/";
  app.add_option("--port", port, "port on 127.0.0.1 (0: any free one)");
  app.add_option("--data", data, "folder with games.json, banner.svg and icons/");
  app.add_option("--config", config, "settings file holding FeedKey and FeedIV");
  app.add_option("--link", link, "where a tap on the banner leads");
  CLI11_PARSE(app, argc, argv);

  std::string key, iv;
  if (!config.empty()) {
    std::ifstream in(config);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
      std::fprintf(stderr, "feedserver: %s is not a JSON object of settings\n", config.c_str());
      return 2;
    }
    if (j.contains("FeedKey") && j["FeedKey"].is_string()) key = j["FeedKey"];
    if (j.contains("FeedIV") && j["FeedIV"].is_string()) iv = j["FeedIV"];
  }
  if (const char* k = std::getenv("STOKER_FEED_KEY")) key = k;
  if (const char* v = std::getenv("STOKER_FEED_IV")) iv = v;
  std::string why;
  auto cipher = feedserver::FeedCipher::FromText(key, iv, &why);
  if (!cipher) {
    std::fprintf(stderr,
                 "feedserver: no usable cipher pair (%s); give --config or set "
                 "STOKER_FEED_KEY and STOKER_FEED_IV\n",
                 why.c_str());
    return 2;
  }

  std::mutex printing;
  feedserver::FeedServerOptions options;
  options.dataFolder = data;
  options.cipher = std::move(*cipher);
  options.port = port;
  options.bannerLink = link;
  options.onRecord = [&printing](const std::optional<feedserver::FeedRecord>& record,
                                 const std::string& reason) {
    std::lock_guard lock(printing);
    if (record)
      std::cout << "banner request:\n" << feedserver::DescribeFeedRecord(*record) << std::flush;
    else
      std::cout << "banner request with a bad record: " << reason << "\n" << std::flush;
  };
  feedserver::FeedServer server(std::move(options));
  if (!server.Start(&why)) {
    std::fprintf(stderr, "feedserver: %s\n", why.c_str());
    return 1;
  }
  std::cout << "feedserver: serving " << data << " on " << server.BaseUrl() << " (Ctrl+C stops)\n"
            << std::flush;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server.Stop();
  return 0;
}
