// stoker: parse the command line, run the game, exit with its code.
#include "app/options.h"
#include "app/run.h"
#include "app/sprite_sheet.h"
#include "game/scenes/game_systems.h"

int main(int argc, char** argv) {
  engine::SetAppIdentity(game::GameIdentity());
  game::NameGameDataFiles();
  app::ParseResult parsed = app::ParseCommandLine(argc, argv);
  if (parsed.exit) return parsed.exitCode;
  if (parsed.options.spriteSheet) return app::RunSpriteSheet(parsed.options);
  return app::Run(parsed.options);
}
