// The Qt application of a host run, on the display or on Qt's offscreen platform.
#pragma once

#include <memory>

class QApplication;

namespace detail {

class HostApplication {
public:
    // offscreen puts the application on Qt's offscreen platform. There, chosen here or by
    // QT_QPA_PLATFORM, Qt's notes about the platform (no window raising, no runtime folder) stay
    // quiet; only its errors reach standard error.
    explicit HostApplication(bool offscreen);
    ~HostApplication();
    HostApplication(const HostApplication&) = delete;
    HostApplication& operator=(const HostApplication&) = delete;

private:
    // Qt keeps references to the argument count and vector for the application's life.
    int m_argc = 1;
    char m_name[13] = "vuredod-host";
    char* m_argv[2] = { m_name, nullptr };
    std::unique_ptr<QApplication> m_application;
};

// Whether a windowed run has a display to open its windows on: a platform chosen by
// QT_QPA_PLATFORM, or an X or Wayland display.
bool HasDisplay();

} // namespace detail
