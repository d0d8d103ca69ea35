// DrawText's format flags read for Qt, and the conversion of its texts from the process code page.
#include "platform/ui/DrawTextFormat.h"

#include "platform/core/CodePage.h"
#include "platform/ui/DC.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace detail {

namespace {

// The text as it is shown: each prefix '&' is dropped and the character after it shown, so a
// doubled '&' shows as one; a '&' at the very end stays.
QString WithoutPrefixes(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown.append(text[i]);
    }
    return shown;
}

} // namespace

QString FromCodePage(LPCTSTR text, int count)
{
    if (text == nullptr)
        return {};
    const std::size_t length = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
    return QString::fromStdString(ToUtf8(std::string_view(text, length)));
}

// Qt's text flags for a DrawText format.
int TextFlags(UINT format)
{
    int flags = 0;
    if ((format & DT_CENTER) != 0)
        flags |= Qt::AlignHCenter;
    else if ((format & DT_RIGHT) != 0)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    // The framework places a text vertically only when it is one line.
    const bool single = (format & DT_SINGLELINE) != 0;
    if (single && (format & DT_VCENTER) != 0)
        flags |= Qt::AlignVCenter;
    else if (single && (format & DT_BOTTOM) != 0)
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    if (single)
        flags |= Qt::TextSingleLine;
    else if ((format & DT_WORDBREAK) != 0)
        flags |= Qt::TextWordWrap;
    if ((format & DT_EXPANDTABS) != 0)
        flags |= Qt::TextExpandTabs;
    if ((format & DT_NOCLIP) != 0)
        flags |= Qt::TextDontClip;
    if ((format & DT_NOPREFIX) == 0)
        flags |= (format & DT_HIDEPREFIX) != 0 ? Qt::TextHideMnemonic : Qt::TextShowMnemonic;
    return flags;
}

// Word-wrapped text is left to wrap. Word ellipsis on a single line cuts at the end as end
// ellipsis does.
QString ElideLines(const QString& text, UINT format, int width, const QFontMetrics& metrics)
{
    if ((format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) == 0)
        return text;
    if ((format & DT_SINGLELINE) == 0 && (format & DT_WORDBREAK) != 0)
        return text;
    const Qt::TextElideMode mode = (format & DT_PATH_ELLIPSIS) != 0 ? Qt::ElideMiddle : Qt::ElideRight;
    const int flags = (format & DT_NOPREFIX) == 0 ? Qt::TextShowMnemonic : 0;
    if ((format & DT_SINGLELINE) != 0)
        return metrics.elidedText(text, mode, width, flags);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = metrics.elidedText(line, mode, width, flags);
    return lines.join(QLatin1Char('\n'));
}

// The advance of the widest line; a single line shows its line breaks as spaces.
int LinesWidth(const QString& text, UINT format, const QFontMetricsF& metrics)
{
    QString shown = (format & DT_NOPREFIX) == 0 ? WithoutPrefixes(text) : text;
    if ((format & DT_SINGLELINE) != 0)
        shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    int width = 0;
    for (const QString& line : shown.split(QLatin1Char('\n')))
        width = std::max(width, TextWidth(line, metrics));
    return width;
}

int TextWidth(const QString& text, const QFontMetricsF& metrics)
{
    return static_cast<int>(std::ceil(metrics.horizontalAdvance(text)));
}

} // namespace detail
