#include "app/cli.h"

#include <CLI/CLI.hpp>

namespace app {
int RunCli(int argc, char** argv) {
    CLI::App cli{"Isleworks"};
    cli.require_subcommand(1);
    cli.add_subcommand("play", "Play the game");
    CLI11_PARSE(cli, argc, argv);
    return 0;
}
}  // namespace app
