// The longest single HttpClient::Poll() (and Get()) while requests that are hard on a client
// run against a local server: a 4096 x 4096 PNG of some 70 KB, TLS handshakes from eight
// clients at once (as many web views would make) trusting the system's CA bundle, a gzip
// bomb, and a body that trickles in. Goal: no call longer than 1 ms, in every case.
//
// The server runs in this process on 127.0.0.1; its certificate is made at start-up and
// added to a copy of the system bundle, so that each handshake loads as many CA
// certificates as a real one does.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/http_client.h"
#include "tests/engine/net/local_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::HttpClient;
using engine::HttpOptions;
using engine::HttpOutcome;
using engine::HttpRequest;
using engine::test_support::LocalServer;

void PutBE32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBE32(out, static_cast<std::uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  PutBE32(out, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// One colour, every row filtered against the one above: tiny on the wire, 64 MB decoded.
std::string BigPng(int w, int h) {
  std::string rows;
  rows.reserve(static_cast<std::size_t>(h) * (1 + 4 * w));
  for (int y = 0; y < h; ++y) {
    rows.push_back(y == 0 ? 0 : 2);  // none, then "up"
    for (int x = 0; x < w; ++x)
      rows += y == 0 ? std::string("\xc8\x1e\x28\xff", 4) : std::string(4, '\0');
  }
  uLongf size = compressBound(rows.size());
  std::string idat(size, '\0');
  compress2(reinterpret_cast<Bytef*>(idat.data()), &size,
            reinterpret_cast<const Bytef*>(rows.data()), rows.size(), 9);
  idat.resize(size);
  std::string ihdr;
  PutBE32(ihdr, w);
  PutBE32(ihdr, h);
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
  std::string png = "\x89PNG\r\n\x1a\n";
  PutChunk(png, "IHDR", ihdr);
  PutChunk(png, "IDAT", idat);
  PutChunk(png, "IEND", "");
  return png;
}

struct Servers {
  LocalServer plain;
  LocalServer tls{true};
  std::string png, bomb, caBundle;

  Servers() {
    png = BigPng(4096, 4096);
    bomb = engine::test_support::Gzip(std::string(64u << 20, '\0'));
    plain.Add("/big.png", [this] { return LocalServer::Response(200, png, "image/png"); });
    plain.Add("/bomb", [this] {
      return LocalServer::Response(200, bomb, "text/plain", "Content-Encoding: gzip\r\n");
    });
    plain.Add("/slow", LocalServer::StreamRoute([this](const LocalServer::Send& send) {
                if (!send("HTTP/1.0 200 OK\r\nContent-Length: 8000\r\n\r\n")) return;
                for (int i = 0; i < 100; ++i)
                  if (plain.SleepUnlessStopping(std::chrono::milliseconds(4)) ||
                      !send(std::string(80, 's')))
                    return;
              }));
    tls.Add("/ad", [] { return LocalServer::Response(200, "<img src=banner.png>", "text/html"); });
    std::ifstream system("/etc/ssl/certs/ca-certificates.crt");
    std::stringstream all;
    all << system.rdbuf() << tls.CertificatePem();
    caBundle = (std::filesystem::temp_directory_path() /
                ("stoker-http-bench-ca-" + std::to_string(::getpid()) + ".pem"))
                   .string();
    std::ofstream(caBundle) << all.str();
  }
  ~Servers() { std::filesystem::remove(caBundle); }
};

Servers& Local() {
  static Servers servers;
  return servers;
}

struct Longest {
  double pollMs = 0, getMs = 0;
  int polls = 0;
};

double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Frames a millisecond apart, each polling every client, until every request is done.
bool RunFrames(const std::vector<std::unique_ptr<HttpClient>>& clients,
               const std::vector<std::shared_ptr<HttpRequest>>& requests, Longest& longest) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  auto allDone = [&] {
    return std::all_of(requests.begin(), requests.end(), [](auto& r) { return r->IsDone(); });
  };
  while (!allDone()) {
    if (Clock::now() > deadline) return false;
    for (auto& c : clients) {
      auto t0 = Clock::now();
      c->Poll();
      longest.pollMs = std::max(longest.pollMs, MsSince(t0));
      ++longest.polls;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Runs `clientCount` clients with one request each and checks how each ended.
void RunCase(benchmark::State& state, int clientCount, const std::string& url, bool image,
             HttpOutcome expected, const HttpOptions& options = {}) {
  Local();
  Longest longest;
  for (auto _ : state) {
    std::vector<std::unique_ptr<HttpClient>> clients;
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (int i = 0; i < clientCount; ++i) clients.push_back(std::make_unique<HttpClient>(options));
    for (auto& c : clients) {
      auto t0 = Clock::now();
      requests.push_back(image ? c->GetImage(url) : c->Get(url));
      longest.getMs = std::max(longest.getMs, MsSince(t0));
    }
    if (!RunFrames(clients, requests, longest)) {
      state.SkipWithError("the requests did not finish in time");
      return;
    }
    for (auto& r : requests)
      if (r->Outcome() != expected) {
        state.SkipWithError(("unexpected outcome: " + r->Error()).c_str());
        return;
      }
  }
  state.counters["max_poll_us"] = longest.pollMs * 1000;
  state.counters["max_get_us"] = longest.getMs * 1000;
  state.counters["polls"] = longest.polls;
}

void BM_BigImage(benchmark::State& state) {
  RunCase(state, 1, Local().plain.Url("/big.png"), true, HttpOutcome::Success);
  state.counters["wire_kb"] = Local().png.size() / 1024.0;
}
BENCHMARK(BM_BigImage)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TlsHandshakes(benchmark::State& state) {
  HttpOptions o;
  o.caFile = Local().caBundle;
  RunCase(state, static_cast<int>(state.range(0)), Local().tls.Url("/ad"), false,
          HttpOutcome::Success, o);
}
BENCHMARK(BM_TlsHandshakes)
    ->Arg(1)
    ->Arg(8)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_GzipBomb(benchmark::State& state) {
  RunCase(state, 1, Local().plain.Url("/bomb"), false, HttpOutcome::TooLarge);
}
BENCHMARK(BM_GzipBomb)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SlowBody(benchmark::State& state) {
  RunCase(state, 1, Local().plain.Url("/slow"), false, HttpOutcome::Success);
}
BENCHMARK(BM_SlowBody)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
