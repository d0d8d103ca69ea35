// vuredod-host --screenshot: the windows, filled by a short session, rendered to PNG files.
#pragma once

#include "host/bundled/RecordSource.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace detail {

struct HostOptions;

// The file a window is rendered to in folder: name + "-zh-TW.png" or "-zh-CN.png".
std::string ScreenshotPath(const std::string& folder, const std::string& name, bool traditional);

// Renders every window in the language the process runs in, after playing the records as fast as
// possible in a data folder of its own (seeded with the sample, removed afterwards). Prints one
// line "screenshot: PATH" per file to out. 0 when every file was written, else 2 with one error
// line on err.
int RunScreenshot(const HostOptions& options, std::unique_ptr<bundled::RecordSource> records, std::FILE* out, std::FILE* err);

// The language is fixed when the library starts, so each language renders in a run of its own:
// this program again, with args and --lang, its output going to out and err. 0 when both
// succeeded, else the first failing run's status.
int RunScreenshotLanguages(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

} // namespace detail
