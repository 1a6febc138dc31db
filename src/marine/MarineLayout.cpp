/*
 * Places the pieces of the window from the outside in: the Extrema band, Frame1 below it, the
 * picture inside Frame1, the pieces laid over the picture, then the drawing area in pixels. Each
 * step reads places set by the steps before it, so their order matters.
 */
#include "marine/MarineLayout.h"

namespace resivo
{

MarineLayout Form_Resize(const MarineLayout& previous, std::int32_t clientWidth,
                         std::int32_t clientHeight, bool minimised)
{
    MarineLayout l = previous;
    if (minimised)
    {
        return l;
    }
    // The left of FrameExtrema is the margin used throughout; no step rewrites it, so it carries
    // over from one layout to the next.
    const std::int32_t m = l.FrameExtrema.Left;
    // A control refuses a negative size: the layout stops there.
    const auto fits = [](std::int32_t size) { return size >= 0; };

    if (!fits(clientWidth - 2 * m))
    {
        return l;
    }
    l.FrameExtrema.Top = m;
    l.FrameExtrema.Width = clientWidth - 2 * m;

    // What remains below the band: with margin 0, a client height of 9885 and a band of 735 give
    // 9150.
    const std::int32_t frameHeight =
        clientHeight - (l.FrameExtrema.Height + l.FrameExtrema.Top) - m;
    if (!fits(frameHeight))
    {
        return l;
    }
    l.Frame1 = {m, l.FrameExtrema.Top + l.FrameExtrema.Height + m, clientWidth - 2 * m,
                frameHeight};

    // File Out stands under Extrema, over the top of the picture while shown, so that the
    // extremes to be saved stay in sight.
    l.FrameFileOut.Top = l.FrameExtrema.Top + l.FrameExtrema.Height;
    l.FrameFileOut.Left = l.FrameExtrema.Left;
    l.FrameFileOut.Width = l.FrameExtrema.Width;
    l.FrameFileIn.Top = l.FrameExtrema.Top;
    l.FrameFileIn.Left = l.FrameExtrema.Left;

    const std::int32_t picWidth = l.Frame1.Width - 2 * m;
    const std::int32_t picHeight = l.Frame1.Height - 2 * l.FrameExtrema.Top;
    if (!fits(picWidth) || !fits(picHeight))
    {
        return l;
    }
    l.CoordPic = {m, l.FrameExtrema.Top, picWidth, picHeight};

    const std::int32_t iw = l.CoordPic.Width;
    const std::int32_t ih = l.CoordPic.Height;
    l.InfoLbl.Left = 0;
    l.InfoLbl.Top = ih - l.InfoLbl.Height;
    l.Shape1.Left = iw - l.Shape1.Width;
    l.Shape1.Top = 0;
    l.FrameView.Top = m;
    // The top of FrameView doubles as its gap from the right edge, so it must be set before Left.
    l.FrameView.Left = iw - l.FrameView.Width - l.FrameView.Top;
    l.FrameDataMove.Left = l.FrameView.Left - l.FrameDataMove.Width;
    l.FrameDataMove.Top = l.FrameView.Top;
    l.FrameDepthMove.Left = l.FrameDataMove.Left;
    l.FrameDepthMove.Top = l.FrameDataMove.Top + l.FrameDataMove.Height;

    l.PixelXMin = 0;
    l.PixelXMax = TwipsToPixels(iw);
    l.PixelYMin = 0;
    l.PixelYMax = TwipsToPixels(ih);
    return l;
}

} // namespace resivo
