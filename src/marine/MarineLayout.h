#pragma once

#include "platform/Twips.h"

#include <cstdint>

namespace resivo
{

/// A rectangle in twips: left, top, width, height.
struct TwipRect
{
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;

    bool operator==(const TwipRect&) const = default;
};

/// Where the layout puts every piece of the marine window, in twips (the pieces inside the
/// picture relative to it), and the picture's drawing area in pixels. The design sizes are the
/// starting values.
struct MarineLayout
{
    TwipRect FrameExtrema{0, 0, 12960, 735};
    TwipRect FrameFileOut{0, 780, 12960, 735};
    TwipRect FrameFileIn{0, 0, 10140, 3150};
    TwipRect Frame1{0, 735, 14580, 9150};
    TwipRect CoordPic{0, 0, 14580, 9150};
    TwipRect InfoLbl{0, 8955, 2655, 195};
    TwipRect Shape1{11925, 0, 2655, 2235};
    TwipRect FrameView{11910, 0, 2670, 2265};
    TwipRect FrameDataMove{8295, 0, 3615, 780};
    TwipRect FrameDepthMove{8295, 780, 3615, 780};
    /// The drawing area of the picture [pixels]; valid once a layout ran.
    std::int32_t PixelXMin = 0;
    std::int32_t PixelXMax = 0;
    std::int32_t PixelYMin = 0;
    std::int32_t PixelYMax = 0;
};

/// Lays the window out for a client area of `clientWidth` x `clientHeight` twips, starting
/// from the previous layout. A minimised window changes nothing. A client lower than the
/// band stops the layout where a size would turn negative: the later pieces and the drawing
/// area keep their previous places.
MarineLayout Form_Resize(const MarineLayout& previous, std::int32_t clientWidth,
                         std::int32_t clientHeight, bool minimised);

} // namespace resivo
