#pragma once

#include "platform/Picture.h"

#include <QColor>
#include <QString>

#include <string>
#include <string_view>

namespace resivo
{

/// UTF-8 text to a QString.
inline QString ToQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

/// A QString to UTF-8 text.
inline std::string ToUtf8(const QString& text)
{
    return text.toStdString();
}

/// A packed colour (red + 256 green + 65536 blue) as a QColor; out-of-range values are black.
inline QColor ToQColor(Colour colour)
{
    const Colour c = PaintableColour(colour);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

/// A QColor as a packed colour.
inline Colour FromQColor(const QColor& colour)
{
    return Rgb(colour.red(), colour.green(), colour.blue());
}

} // namespace resivo
