#pragma once
// A small HTTP/1.0 server on 127.0.0.1 for the net tests and the HTTP benchmark, plain or
// over TLS with a self-signed certificate made at start-up (CaFile() is the PEM a client
// trusts to reach it). One thread per connection. A route answers with a whole raw
// response, or writes its answer itself (slow bodies); a fallback answers the paths without a
// route, and a server may end every connection with a reset. "Held" routes wait for the
// caller to open the gate or for shutdown, each wait bounded so that a broken test cannot hang.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine::test_support {

// Gzip of `data` at the strongest setting (a run of zeros shrinks about a thousand times).
inline std::string Gzip(std::string_view data) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

class LocalServer {
 public:
  using Route = std::function<std::string()>;
  // Writes the raw response through `send`, which is false once the client has gone.
  using Send = std::function<bool(std::string_view)>;
  using StreamRoute = std::function<void(const Send& send)>;

  explicit LocalServer(bool tls = false) {
    if (tls && !MakeIdentity()) return;
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 64) != 0)
      return;
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }

  ~LocalServer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    if (acceptor_.joinable()) acceptor_.join();
    for (auto& t : workers_) t.join();
    if (listener_ >= 0) ::close(listener_);
    if (ctx_) SSL_CTX_free(ctx_);
    if (!caFile_.empty()) std::filesystem::remove(caFile_);
  }
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  // Listening (and for TLS, holding a certificate).
  bool Ok() const { return port_ != 0; }
  int Port() const { return port_; }
  std::string Url(const std::string& path) const {
    return std::string(ctx_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  // The server's certificate as a PEM file, empty for a plain server.
  const std::string& CaFile() const { return caFile_; }
  const std::string& CertificatePem() const { return certPem_; }

  void Add(const std::string& path, Route route) {
    Add(path, StreamRoute([route = std::move(route)](const Send& send) { send(route()); }));
  }
  void Add(const std::string& path, StreamRoute route) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
  }

  // Answers every path without a route of its own (paths with a query included), in place
  // of the 404, told the request target.
  using FallbackRoute = std::function<void(const std::string& target, const Send& send)>;
  void SetFallback(FallbackRoute route) {
    std::lock_guard lock(mutex_);
    fallback_ = std::move(route);
  }
  // Ends every connection with a reset (RST) rather than an orderly close.
  void SetResetOnClose(bool on) { resetOnClose_ = on; }

  // Blocks a route's answer until OpenGate(); gives up after a bound.
  void WaitForGate() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [this] { return gateOpen_ || stop_; });
  }
  void WaitForShutdown() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [this] { return stop_; });
  }
  // Sleeps up to `d`; true when the server is shutting down.
  bool SleepUnlessStopping(std::chrono::milliseconds d) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, d, [this] { return stop_; });
  }
  void OpenGate() {
    {
      std::lock_guard lock(mutex_);
      gateOpen_ = true;
    }
    changed_.notify_all();
  }
  int RequestsSeen() const { return requests_.load(); }
  // Connections accepted, also those whose TLS handshake failed.
  int ConnectionsSeen() const { return connections_.load(); }
  // The request lines and headers of every request so far, in arrival order.
  std::vector<std::string> Requests() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

  static std::string Response(int status, const std::string& body,
                              const std::string& type = "text/plain",
                              const std::string& extraHeaders = "", bool withLength = true) {
    std::string r = "HTTP/1.0 " + std::to_string(status) + " X\r\nContent-Type: " + type +
                    "\r\nConnection: close\r\n" + extraHeaders;
    if (withLength) r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return r + "\r\n" + body;
  }

 private:
  bool MakeIdentity() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = key && cert;
    if (ok) {
      X509_set_version(cert, 2);
      ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(::getpid()) + 1);
      X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
      X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
      X509_set_pubkey(cert, key);
      X509_NAME* name = X509_get_subject_name(cert);
      X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                 reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
      X509_set_issuer_name(cert, name);
      X509V3_CTX v3;
      X509V3_set_ctx_nodb(&v3);
      X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
      for (auto [nid, value] :
           {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
            std::pair{NID_basic_constraints, "critical,CA:TRUE"},
            std::pair{NID_key_usage, "critical,keyCertSign,digitalSignature"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
        ok = ok && ext && X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
      }
      ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (ok) {
      BIO* bio = BIO_new(BIO_s_mem());
      PEM_write_bio_X509(bio, cert);
      char* data = nullptr;
      long n = BIO_get_mem_data(bio, &data);
      certPem_.assign(data, static_cast<std::size_t>(n));
      BIO_free(bio);
      ctx_ = SSL_CTX_new(TLS_server_method());
      ok = ctx_ && SSL_CTX_use_certificate(ctx_, cert) == 1 &&
           SSL_CTX_use_PrivateKey(ctx_, key) == 1;
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!ok) return false;
    static std::atomic<int> serial{0};
    caFile_ =
        (std::filesystem::temp_directory_path() / ("stoker-local-ca-" + std::to_string(::getpid()) +
                                                   "-" + std::to_string(serial++) + ".pem"))
            .string();
    std::ofstream(caFile_) << certPem_;
    return true;
  }

  void AcceptLoop() {
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (stop_) return;
      }
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      ++connections_;
      std::lock_guard lock(mutex_);
      workers_.emplace_back([this, fd] { Serve(fd); });
    }
  }

  void Serve(int fd) {
    timeval bound{5, 0};  // a stuck client cannot hold a worker for long
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    SSL* ssl = nullptr;
    if (ctx_) {
      ssl = SSL_new(ctx_);
      SSL_set_fd(ssl, fd);
      if (SSL_accept(ssl) != 1) {
        SSL_free(ssl);
        ::close(fd);
        return;
      }
    }
    auto recvSome = [&](char* buf, int n) -> int {
      return ssl ? SSL_read(ssl, buf, n) : static_cast<int>(::recv(fd, buf, n, 0));
    };
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
      int n = recvSome(buf, sizeof buf);
      if (n <= 0) break;
      request.append(buf, static_cast<std::size_t>(n));
    }
    ++requests_;
    std::istringstream line(request);
    std::string method, path;
    line >> method >> path;
    StreamRoute route;
    FallbackRoute fallback;
    {
      std::lock_guard lock(mutex_);
      seen_.push_back(request.substr(0, request.find("\r\n\r\n")));
      if (auto it = routes_.find(path); it != routes_.end())
        route = it->second;
      else
        fallback = fallback_;
    }
    Send send = [&](std::string_view data) {
      std::size_t sent = 0;
      while (sent < data.size()) {
        long n = ssl ? SSL_write(ssl, data.data() + sent, static_cast<int>(data.size() - sent))
                     : ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;  // the client hung up, e.g. past its size cap
        sent += static_cast<std::size_t>(n);
      }
      return true;
    };
    if (route)
      route(send);
    else if (fallback)
      fallback(path, send);
    else
      send(Response(404, "no route"));
    if (resetOnClose_) {
      linger hard{1, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    } else if (ssl) {
      SSL_shutdown(ssl);
    }
    if (ssl) SSL_free(ssl);
    ::close(fd);
  }

  int listener_ = -1;
  int port_ = 0;
  SSL_CTX* ctx_ = nullptr;
  std::string certPem_, caFile_;
  std::thread acceptor_;
  std::vector<std::thread> workers_;
  std::map<std::string, StreamRoute> routes_;
  FallbackRoute fallback_;
  std::vector<std::string> seen_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool gateOpen_ = false;
  bool stop_ = false;
  std::atomic<int> requests_{0};
  std::atomic<int> connections_{0};
  std::atomic<bool> resetOnClose_{false};
};

}  // namespace engine::test_support
