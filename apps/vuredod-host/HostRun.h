// One run of the host: options in, alerts (or screenshots) and a summary out, an exit status back.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace detail {

// 0 after a run or --help; 1 after a run whose alerts could not all be saved (one line on err
// names the file and the reason); 2 for a command line, symbol file, feed file, data folder,
// alert list or display that cannot be used, a data folder that another host holds, a feed file
// that went bad while it played, or a stream or recording that could not be read or written, with
// one error line on err. Today's history that does not load is set aside with a line on err, and
// the run goes on; so is each line of a live stream that does not read, which is skipped.
int RunHost(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

} // namespace detail
