// The tray icon, its badge and the count behind it.
#include "apps/vuredod-host/AlertTray.h"

#include "apps/vuredod-host/HostTexts.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <utility>

namespace detail {
namespace {

// Turns a running total of fired alerts into an unseen count and paints that count on the tray
// icon. AlertTray::Update hands the total to m_unseen, and only a changed count goes on to Show,
// which redraws icon and tooltip together. Where the desktop has no tray, m_icon stays null and
// Show returns early, while the counting goes on.
constexpr int kIconSize = 64;
constexpr std::size_t kBadgeLimit = 99;

} // namespace

bool UnseenAlerts::Update(std::size_t fired, bool historyShown)
{
    // Marking the total as seen comes before the subtraction, so a visible window brings the count
    // to 0 at once. With 5 seen and the window hidden, a total of 8 gives 3; a total below m_seen
    // gives 0 instead of wrapping the unsigned difference.
    if (historyShown)
        m_seen = fired;
    const std::size_t count = fired > m_seen ? fired - m_seen : 0;
    // std::exchange stores the new count and returns the old one, so the comparison is old against
    // new.
    return std::exchange(m_count, count) != count;
}

AlertTray::AlertTray(bool traditional, std::function<void()> openHistory, QObject* parent)
    : QObject(parent), m_traditional(traditional), m_openHistory(std::move(openHistory))
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_icon = new QSystemTrayIcon(BadgeIcon(0), this);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) { Activate(reason); });
    Show();
    m_icon->show();
}

void AlertTray::Update(std::size_t fired, bool historyShown)
{
    if (m_unseen.Update(fired, historyShown))
        Show();
}

void AlertTray::Activate(QSystemTrayIcon::ActivationReason reason)
{
    // An empty callback is skipped, as calling an empty std::function throws.
    if ((reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) && m_openHistory)
        m_openHistory();
}

QString AlertTray::ToolTip() const
{
    return UiText(HostText::Title, m_traditional) + QStringLiteral("\n")
        + UiText(HostText::TrayUnseen, m_traditional).arg(static_cast<qulonglong>(m_unseen.Count()));
}

void AlertTray::Show()
{
    if (m_icon == nullptr)
        return;
    m_icon->setIcon(BadgeIcon(m_unseen.Count()));
    m_icon->setToolTip(ToolTip());
}

QIcon AlertTray::BadgeIcon(std::size_t count)
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A small price line on a rounded tile: the host's own mark.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x5f, 0xbf));
    painter.drawRoundedRect(QRectF(4, 4, kIconSize - 8, kIconSize - 8), 10, 10);
    QPainterPath line(QPointF(12, 44));
    line.lineTo(24, 30);
    line.lineTo(34, 38);
    line.lineTo(52, 16);
    painter.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
    if (count > 0) {
        const QString text = count > kBadgeLimit ? QStringLiteral("99+") : QString::number(count);
        const QRectF badge(kIconSize - 38, 0, 38, 28);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xd0, 0x10, 0x10));
        painter.drawRoundedRect(badge, 14, 14);
        QFont font = painter.font();
        font.setBold(true);
        // Three characters occur only as "99+", which takes the smaller size to fit the badge's 38
        // pixels.
        font.setPixelSize(text.size() > 2 ? 16 : 20);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, text);
    }
    painter.end();
    return QIcon(pixmap);
}

} // namespace detail
