#pragma once
// brindlewocket-cli check: the ReadMe check of a project, for build scripts.

#include "cli/cli_support.h"

/// What the check command says about itself.
extern const bw::cli::CommandHelp kCheckHelp;

/// Runs "brindlewocket-cli check ..." (argv[1] is "check"); returns the exit code.
int RunCheckCommand(int argc, char** argv);
