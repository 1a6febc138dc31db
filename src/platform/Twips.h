#pragma once

namespace resivo
{

/// Twips per inch: the unit of the window layouts (a twip is 1/20 of a point).
constexpr int kTwipsPerInch = 1440;
/// Logical pixels per inch of the screen: Qt lays out in logical pixels at 96 per inch,
/// whatever the device, so a pixel is always 15 twips.
constexpr int kPixelsPerInch = 96;
constexpr int kTwipsPerPixel = kTwipsPerInch / kPixelsPerInch;

/// Twips to whole logical pixels, rounded to the nearest (halves to even).
int TwipsToPixels(double twips);

/// Pixels to twips.
constexpr double PixelsToTwips(double pixels)
{
    return pixels * kTwipsPerPixel;
}

} // namespace resivo
