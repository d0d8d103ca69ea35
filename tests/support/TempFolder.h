// A temporary folder of a test's or a benchmark's own, so that tests run side by side, in one
// process or in many, never share one.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testing_support {

// A new folder under the system's temporary folder, "vuredod-<tag>-" and a suffix that mkdtemp
// makes unique, removed with all it holds when the object ends.
class TempFolder {
public:
    explicit TempFolder(std::string_view tag = "test")
    {
        std::string name = (std::filesystem::temp_directory_path() / ("vuredod-" + std::string(tag) + "-XXXXXX")).string();
        if (::mkdtemp(name.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder " + name);
        m_path = name;
    }
    ~TempFolder()
    {
        // A test may have taken the owner's rights away from a folder to make a write fail.
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (const auto& entry : fs::recursive_directory_iterator(m_path, ignored))
            if (entry.is_directory(ignored))
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string String() const { return m_path.string(); }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

} // namespace testing_support
