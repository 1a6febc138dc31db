#pragma once

#include <Qt>

#include <cstdint>

namespace resivo
{

/// The Qt alignment of a table column's alignment code: 0-2 left, 3-5 centre, 6-8 right; top,
/// centre, bottom within each.
inline Qt::Alignment GridAlignment(std::int16_t code)
{
    const int horizontal = code / 3;
    const int vertical = code % 3;
    Qt::Alignment a = horizontal == 0   ? Qt::AlignLeft
                      : horizontal == 1 ? Qt::AlignHCenter
                                        : Qt::AlignRight;
    a |= vertical == 0 ? Qt::AlignTop : vertical == 1 ? Qt::AlignVCenter : Qt::AlignBottom;
    return a;
}

} // namespace resivo
