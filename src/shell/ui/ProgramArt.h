#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace resivo
{

/// The program's pictures, drawn here so that no image files need to ship.

/// The program icon: a small resistivity section under a line of electrodes.
QIcon ProgramIcon();
/// A resistivity section of the given size, for the splash and about windows.
QPixmap SectionPicture(int width, int height);
/// A toolbar button face: a short label on a framed tile, 24 pixels square.
QIcon GlyphIcon(const QString& label);

} // namespace resivo
