#pragma once
// brindlewocket-cli compose PROJECT.bwk ...: the ReadMe (or README.md) of a project.

#include "cli/cli_support.h"

/// What the compose command says about itself.
extern const bw::cli::CommandHelp kComposeHelp;

/// Runs "brindlewocket-cli compose ..." (argv[1] is "compose"); returns the exit code: 0
/// composed, 1 a failure with its message, 2 a usage error.
int RunComposeCommand(int argc, char** argv);
