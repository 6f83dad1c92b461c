#pragma once
// brindlewocket-cli import README.txt NAME [--home DIR]: a new project from an existing ReadMe.

#include "cli/cli_support.h"

/// What the import command says about itself.
extern const bw::cli::CommandHelp kImportHelp;

/// Runs the import subcommand on the whole command line (argv[1] is "import"); returns the
/// exit code: 0 created, 1 a failure with its message, 2 a usage error.
int RunImportCommand(int argc, char** argv);
