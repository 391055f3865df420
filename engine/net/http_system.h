#pragma once
// Owns the runtime's HTTP client and polls it once per frame, before anything else runs, so
// routines waiting on a request see it complete at the start of a frame. Never blocks.
#include "engine/core/runtime.h"
#include "engine/net/http_client.h"

namespace engine {

class HttpSystem final : public System {
 public:
  explicit HttpSystem(HttpOptions options = {}) : client_(options) {}
  void BeginFrame() override { client_.Poll(); }
  HttpClient& Client() { return client_; }

  static HttpClient* CurrentClient() {
    Runtime* rt = Runtime::Current();
    HttpSystem* s = rt ? rt->GetSystem<HttpSystem>() : nullptr;
    return s ? &s->client_ : nullptr;
  }

 private:
  HttpClient client_;
};

}  // namespace engine
