// The host's commands beside a run: export-history, export-alerts and import-alerts, on a data
// folder's files, without a session.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace detail {

// Whether the first argument names a command.
bool IsHostCommand(const std::vector<std::string>& args);

// Runs the command args[0] with the rest as its options. 0 when done (a dry run that found no bad
// line included); 2 for options, files or lines that cannot be used, with the reasons on err (one
// line each, "vuredod-host: ...").
int RunHostCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

} // namespace detail
