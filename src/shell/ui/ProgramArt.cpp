/*
 * Paints the pictures in memory with QPainter, keeping no state between calls. The section painter
 * takes its cell colours from the scale helper, and the program icon is that painter run at
 * several sizes. The button faces are painted separately.
 */
#include "shell/ui/ProgramArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace resivo
{

namespace
{

// Blue to red through cyan, green and yellow, as the default colour scale runs.
QColor ScaleColour(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    // Hue falls from 0.675 (blue) at t = 0 to 0 (red) at t = 1.
    return QColor::fromHsvF((1.0 - t) * 0.75 * 0.9, 0.9, 0.95);
}

} // namespace

QPixmap SectionPicture(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    const int top = height / 6;
    // Cells of a two-layer section with a bump in the interface.
    const int cell = std::max(2, width / 32);
    for (int x = 0; x < width; x += cell)
    {
        for (int y = top; y < height; y += cell)
        {
            const double depth = static_cast<double>(y - top) / (height - top);
            // One full sine wave across the width: the interface lies at depth 0.65 a quarter of
            // the way along and 0.25 at three quarters.
            const double bump = 0.45 + 0.2 * std::sin(3.14159 * x / width * 2.0);
            const double t = depth < bump ? 0.15 + 0.2 * depth : 0.65 + 0.35 * (depth - bump);
            p.fillRect(x, y, cell, cell, ScaleColour(t));
        }
    }
    // The line of electrodes on the surface.
    p.setPen(QPen(Qt::black, std::max(1, height / 48)));
    p.drawLine(0, top - 1, width, top - 1);
    const int electrodes = 12;
    for (int i = 0; i < electrodes; ++i)
    {
        // Centres of twelve equal strips, multiplied before dividing to limit rounding: width 48
        // gives 2, 6, up to 46.
        const int x = (2 * i + 1) * width / (2 * electrodes);
        p.drawLine(x, top - height / 10, x, top + height / 20);
    }
    return pixmap;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64})
    {
        // Redrawn for each size, not scaled; cells stay 2 pixels wide, so 16 gives 8 columns and
        // 64 gives 32.
        icon.addPixmap(SectionPicture(size, size));
    }
    return icon;
}

QIcon GlyphIcon(const QString& label)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, 24);
    shade.setColorAt(0, QColor(235, 242, 250));
    shade.setColorAt(1, QColor(190, 208, 230));
    p.setBrush(shade);
    p.setPen(QColor(90, 110, 140));
    // The half-pixel offset puts the one-pixel outline on whole pixels, keeping it sharp under
    // antialiasing.
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 3, 3);
    QFont font;
    font.setPixelSize(label.size() > 2 ? 8 : 11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(20, 40, 90));
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, label);
    return QIcon(pixmap);
}

} // namespace resivo
