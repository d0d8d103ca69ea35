// The command hook sink: a program of the user's run directly (never through a shell) for each
// alert, with the alert as one JSON object on its standard input and as VUREDOD_* variables.
#pragma once

#include "host/bundled/QueuedSink.h"

#include <chrono>
#include <string>
#include <vector>

namespace bundled {

struct CommandSettings {
    std::vector<std::string> command; // the program (looked up in PATH without a '/') and its arguments
    unsigned jobs = 4;                // programs running at once
    std::chrono::milliseconds timeLimit { std::chrono::seconds(10) }; // then the program is killed
    std::size_t queue = kDefaultSinkQueue;
};

// The variables a program gets besides the host's environment, NAME=value in UTF-8: VUREDOD_DATE,
// _TIME, _SYMBOL, _CODE, _NAME, _FIELD, _FIELD_NAME, _TYPE, _CONDITION, _VALUE1, _VALUE2, _VALUE,
// _NOTE, _SOURCE. An unknown number is an empty value.
std::vector<std::string> AlertEnvironment(const AlertRecord& record);

// Whether the program can be started: a path to an executable file, or a name found in PATH.
bool FindProgram(const std::string& program);

class CommandHook final : public QueuedSink {
public:
    // Throws std::invalid_argument for an empty command or no jobs.
    CommandHook(CommandSettings settings, AlertDescriber describe, SinkLog log);
    ~CommandHook() override;

private:
    bool Handle(const AlertRecord& record) override;

    const CommandSettings m_settings;
};

} // namespace bundled
