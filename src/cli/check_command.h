#pragma once
// brindlewocket-cli check: the ReadMe check of a project, for build scripts.

/// Runs "brindlewocket-cli check ..." (argv[1] is "check"); returns the exit code.
int RunCheckCommand(int argc, char** argv);
