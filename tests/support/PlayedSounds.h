// A sound backend that records what the sound thread was asked to play, in place of a speaker.
#pragma once

#include "platform/core/Sound.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

class PlayedSounds final : public detail::SoundBackend {
public:
    explicit PlayedSounds(std::shared_ptr<std::vector<std::string>> played) : m_played(std::move(played)) {}
    bool play(const std::string& file) override
    {
        m_played->push_back(file);
        return true;
    }
    void cancel() override {}

private:
    std::shared_ptr<std::vector<std::string>> m_played;
};

} // namespace testing_support
