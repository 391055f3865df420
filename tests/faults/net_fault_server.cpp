// The feed server as the fault script needs it: one local server per way of misbehaving, all
// at once, so that the game's runs against them can go side by side.
//   net_fault_server DIR
// Once every server listens it writes DIR/ports ("name port" lines; the file appears whole).
// On SIGTERM or SIGINT (or after ten minutes, so a broken script cannot leave it behind) it
// writes DIR/NAME.log for each server: "connections N", "requests N", then the first line of
// every request, and exits.
//
// Every server but "absent" knows the three paths the game asks for: the banner probe
// (/ad?d=...), the cross-promotion list (/crosspromotion?pid=...) and the icons it names
// (/icon/N.png). "good" answers all three properly; the fault servers misbehave on every
// path; the icon servers answer the probe and the list properly and misbehave on the icons
// only. "bad-tls" answers properly, behind a certificate nobody trusts.
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/net/local_server.h"

namespace {

using engine::test_support::Gzip;
using engine::test_support::LocalServer;

std::string Chunk(const char* type, const std::string& data) {
  std::string out(4, '\0');
  const std::uint32_t n = static_cast<std::uint32_t>(data.size());
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(n >> (24 - 8 * i));
  std::string body = std::string(type, 4) + data;
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  out += body;
  for (int i = 0; i < 4; ++i) out += static_cast<char>(crc >> (24 - 8 * i));
  return out;
}

// An RGBA PNG of one colour. With `rows` below `height` the pixel data stops early: a header
// that promises far more than the file holds.
std::string Png(std::uint32_t width, std::uint32_t height, std::uint32_t rows) {
  std::string header;
  for (std::uint32_t v : {width, height})
    for (int i = 0; i < 4; ++i) header += static_cast<char>(v >> (24 - 8 * i));
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, plain
  std::string raw;
  const std::string row = std::string(1, '\0') + [&] {
    std::string px;
    for (std::uint32_t x = 0; x < width; ++x) px += "\xc8\x9b\x3c\xff";
    return px;
  }();
  for (std::uint32_t y = 0; y < rows; ++y) raw += row;
  std::string packed(compressBound(raw.size()), '\0');
  uLongf size = packed.size();
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
            reinterpret_cast<const Bytef*>(raw.data()), raw.size(), Z_BEST_COMPRESSION);
  packed.resize(size);
  return "\x89PNG\r\n\x1a\n" + Chunk("IHDR", header) + Chunk("IDAT", packed) + Chunk("IEND", "");
}

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(random());
  return out;
}

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// The paths the game asks for, told apart by the full request target.
enum class Path { Probe, List, Icon, Other };

Path Classify(const std::string& target) {
  if (StartsWith(target, "/ad?")) return Path::Probe;
  if (StartsWith(target, "/crosspromotion?")) return Path::List;
  if (StartsWith(target, "/icon/")) return Path::Icon;
  return Path::Other;
}

struct Bodies {
  std::string icon = Png(64, 64, 64);
  std::string pixelBomb = Png(50'000, 50'000, 4);  // ten gigabytes of pixels, if believed
  std::string gzipBomb = Gzip(std::string(256u << 20, '\0'));  // 256 MB from about 250 KB
  std::string garbage = RandomBytes(8192, 7);
};

class FaultServer {
 public:
  FaultServer(std::string name, bool tls, const Bodies& bodies)
      : name_(std::move(name)), server_(tls), bodies_(bodies) {
    server_.SetResetOnClose(name_ == "reset");
    server_.SetFallback(
        [this](const std::string& target, const LocalServer::Send& send) { Answer(target, send); });
  }

  LocalServer& Server() { return server_; }
  const std::string& Name() const { return name_; }

  // The answer to one request target.
  void Answer(const std::string& target, const LocalServer::Send& send) {
    const Path path = Classify(target);
    const bool iconFault = StartsWith(name_, "icon-");
    const bool fault = name_ != "good" && name_ != "bad-tls" && (!iconFault || path == Path::Icon);
    if (!fault) return AnswerProperly(path, send);
    if (name_ == "slow") return Trickle(send);
    if (name_ == "reset") return;  // the connection closes with a reset, nothing said
    if (name_ == "garbage") {
      send(bodies_.garbage);
    } else if (name_ == "huge") {
      Flood(send);
    } else if (name_ == "gzip-bomb" || name_ == "icon-gzip-bomb") {
      send(LocalServer::Response(200, bodies_.gzipBomb,
                                 path == Path::Icon ? "image/png" : "application/json",
                                 "Content-Encoding: gzip\r\n"));
    } else if (name_ == "icon-garbage") {
      send(LocalServer::Response(200, bodies_.garbage, "image/png"));
    } else if (name_ == "icon-pixel-bomb") {
      send(LocalServer::Response(200, bodies_.pixelBomb, "image/png"));
    }
  }

 private:
  void AnswerProperly(Path path, const LocalServer::Send& send) {
    switch (path) {
      case Path::Probe:
        send(LocalServer::Response(200, "<p>Stoker's own banner</p>", "text/html"));
        return;
      case Path::List: {
        std::string list = R"({"CrossPromotionGameDataList": [)";
        for (int pid : {3, 5, 7}) {
          if (pid != 3) list += ", ";
          list += R"({"Pid": )" + std::to_string(pid) + R"(, "ImageURL": ")" +
                  server_.Url("/icon/" + std::to_string(pid) + ".png") +
                  R"(", "RedirectURL": "https://play.google.com/store/apps/details?id=com.)" +
                  "fireboxgames.game" + std::to_string(pid) + "\"}";
        }
        send(LocalServer::Response(200, list + "]}", "application/json"));
        return;
      }
      case Path::Icon:
        send(LocalServer::Response(200, bodies_.icon, "image/png"));
        return;
      case Path::Other:
        send(LocalServer::Response(404, "no such page"));
        return;
    }
  }

  // A good start, then a byte every half second for as long as anyone listens.
  void Trickle(const LocalServer::Send& send) {
    if (!send(
            "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n"))
      return;
    for (int i = 0; i < 100'000; ++i)
      if (server_.SleepUnlessStopping(std::chrono::milliseconds(500)) || !send(i ? " " : "{"))
        return;
  }

  // A body with no length that never ends (up to 4 GB): only the client's cap stops it.
  void Flood(const LocalServer::Send& send) {
    if (!send("HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n[")) return;
    const std::string block(64u << 10, '7');
    for (int i = 0; i < (1 << 16); ++i)
      if (!send(block)) return;
  }

  std::string name_;
  LocalServer server_;
  const Bodies& bodies_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: net_fault_server DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];

  // The serving threads inherit the mask: only this thread takes the stop signals.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGALRM);  // the bound
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  signal(SIGPIPE, SIG_IGN);

  const Bodies bodies;
  std::vector<std::unique_ptr<FaultServer>> servers;
  for (const char* name : {"good", "slow", "reset", "garbage", "huge", "gzip-bomb", "bad-tls",
                           "icon-garbage", "icon-gzip-bomb", "icon-pixel-bomb"}) {
    auto s = std::make_unique<FaultServer>(name, std::strcmp(name, "bad-tls") == 0, bodies);
    if (!s->Server().Ok()) {
      std::fprintf(stderr, "net_fault_server: the %s server did not start\n", name);
      return 1;
    }
    servers.push_back(std::move(s));
  }
  // "absent": a port that is taken and never listens, so a connection is refused.
  const int absent = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (absent < 0 || ::bind(absent, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(absent, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    std::fprintf(stderr, "net_fault_server: no port for the absent server\n");
    return 1;
  }

  {
    std::ofstream ports(dir / "ports.part");
    for (auto& s : servers) ports << s->Name() << ' ' << s->Server().Port() << '\n';
    ports << "absent " << ntohs(addr.sin_port) << '\n';
  }
  std::filesystem::rename(dir / "ports.part", dir / "ports");

  ::alarm(600);
  int stop = 0;
  sigwait(&stops, &stop);

  for (auto& s : servers) {
    std::ofstream log(dir / (s->Name() + ".log"));
    log << "connections " << s->Server().ConnectionsSeen() << "\nrequests "
        << s->Server().RequestsSeen() << '\n';
    for (const std::string& request : s->Server().Requests())
      log << request.substr(0, request.find("\r\n")) << '\n';
  }
  ::close(absent);
  return 0;
}
