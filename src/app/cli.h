// The `isleworks` command line: subcommands play, console, sim, save, data, screenshot.
#pragma once

namespace app {
int RunCli(int argc, char** argv);
}
