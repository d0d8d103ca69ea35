// Making the host's Qt application.
#include "apps/vuredod-host/HostApplication.h"

#include <QApplication>
#include <QByteArray>

#include <cstdio>
#include <cstdlib>

namespace detail {
namespace {

void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "vuredod-host: Qt: %s\n", message.toLocal8Bit().constData());
}

bool Set(const char* name)
{
    // A variable that is set but empty counts as not set.
    const char* const value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

} // namespace

HostApplication::HostApplication(bool offscreen)
{
    // Qt reads the variable while QApplication is being constructed, so it must be set before
    // that.
    if (offscreen)
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    // Installed before the application exists, so that notes made during its construction are
    // filtered too.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qInstallMessageHandler(QuietQtMessages);
    m_application = std::make_unique<QApplication>(m_argc, m_argv);
}

// Defined here because unique_ptr's deleter needs QApplication complete, and the header only
// declares it.
HostApplication::~HostApplication() = default;

bool HasDisplay()
{
    return Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

} // namespace detail
