// The replay script's steps: any JSON either loads or is refused with a reason that can go
// to a terminal, and a loaded script has run nothing yet.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/script_runner.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/printable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const nlohmann::json script = nlohmann::json::parse(data, data + size, nullptr, false);
  if (script.is_discarded()) return 0;
  std::string error;
  auto runner = app::ScriptRunner::FromJson(script, &error);
  if (!runner) {
    fuzz::Check(!error.empty(), "a refusal without a reason");
    fuzz::Check(fuzz::Printable(error), "a reason that cannot go to a terminal");
    return 0;
  }
  fuzz::Check(!runner->Failed() && runner->StepsRun() == 0, "a loaded script already ran");
  return 0;
}
