// stoker: parse the command line, run the game, exit with its code.
#include <cstdio>
#include <string>

#include "app/options.h"
#include "app/run.h"
#include "app/sprite_sheet.h"
#include "engine/backend/display_probe.h"
#include "engine/net/http_client.h"
#include "engine/platform/app.h"
#include "game/scenes/game_systems.h"

int main(int argc, char** argv) {
  // Must come before ParseCommandLine, which builds the --version text from ProductName(), as does
  // the user agent below.
  engine::SetAppIdentity(game::GameIdentity());
  game::NameGameDataFiles();
  engine::HttpClient::SetDefaultUserAgent(engine::ProductName() + "/" + STOKER_VERSION);
  app::ParseResult parsed = app::ParseCommandLine(argc, argv);
  // Checked ahead of the other fields: after a parse error the options may be half filled. The
  // display probe returns before either run path starts.
  if (parsed.exit) return parsed.exitCode;
  if (parsed.probeDisplay) {
    std::string why;
    if (engine::DisplayAvailable(&why)) return 0;
    std::fprintf(stderr, "stoker: %s\n", why.c_str());
    return 1;
  }
  if (parsed.options.spriteSheet) return app::RunSpriteSheet(parsed.options);
  return app::Run(parsed.options);
}
