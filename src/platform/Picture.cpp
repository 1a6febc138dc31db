/*
 * Implements the device-independent half of a drawing surface: scale conversion, current point,
 * pen width and colour checks. Public calls prepare their arguments and pass them to the virtual
 * Do steps, which draw; most user-scale calls then move the current point, while the pixel calls
 * leave it alone. The scale getters choose between the stored user scale and the live pixel size,
 * and every conversion goes through them.
 */
#include "platform/Picture.h"

#include "common/Error.h"

#include <algorithm>
#include <cmath>

namespace resivo
{

namespace
{

// Far beyond any surface, and small enough that pixel arithmetic cannot overflow an int.
constexpr double kPixelLimit = 1 << 28;

// Rounds halves upwards, so 2.5 gives 3 and -2.5 gives -2. NaN and huge values become far-off
// pixels, because converting them to int directly would be undefined.
int NearestPixel(double v)
{
    if (std::isnan(v))
    {
        return static_cast<int>(-kPixelLimit);
    }
    return static_cast<int>(std::clamp(std::floor(v + 0.5), -kPixelLimit, kPixelLimit));
}

} // namespace

Colour Rgb(int red, int green, int blue)
{
    // Clamping first keeps a component from spilling into the next: (300, -5, 2) packs as 255 + 0
    // + 131072 = 131327.
    return std::clamp(red, 0, 255) + 256 * std::clamp(green, 0, 255) +
           65536 * std::clamp(blue, 0, 255);
}

bool PictureSizeAllowed(double width, double height)
{
    const auto inSide = [](double side)
    { return std::isfinite(side) && side >= 0.0 && side <= kLargestPictureSide; };
    // The area limit matters as well as the sides: 32767 x 4096 passes, but 32767 x 32767 is far
    // above 2^27 pixels.
    return inSide(width) && inSide(height) &&
           width * height <= static_cast<double>(kLargestPicturePixels);
}

Colour PaintableColour(Colour colour)
{
    return colour < 0 || colour > 0xFFFFFF ? 0 : colour;
}

void Picture::SetScale(double left, double top, double width, double height)
{
    // Checked before any member changes, so a refused scale leaves the old one in force. The size
    // is a divisor in ToPixelX and ToPixelY and must not be zero.
    if (width == 0 || height == 0 || !std::isfinite(left) || !std::isfinite(top) ||
        !std::isfinite(width) || !std::isfinite(height))
    {
        Raise(ErrorKind::InvalidArgument, "picture scale with a zero or non-finite size");
    }
    userScale_ = true;
    scaleLeft_ = left;
    scaleTop_ = top;
    scaleWidth_ = width;
    scaleHeight_ = height;
}

void Picture::SetPixelScale()
{
    // The stored width and height may go stale here, since the getters ignore them while the flag
    // is false.
    userScale_ = false;
    scaleLeft_ = 0;
    scaleTop_ = 0;
}

double Picture::ScaleLeft() const
{
    return userScale_ ? scaleLeft_ : 0.0;
}

double Picture::ScaleTop() const
{
    return userScale_ ? scaleTop_ : 0.0;
}

double Picture::ScaleWidth() const
{
    return userScale_ ? scaleWidth_ : static_cast<double>(PixelWidth());
}

double Picture::ScaleHeight() const
{
    return userScale_ ? scaleHeight_ : static_cast<double>(PixelHeight());
}

int Picture::ToPixelX(double x) const
{
    const double w = ScaleWidth();
    // The guard covers a picture of zero width under the pixel scale. Example: left 10, width 20
    // and 200 pixels put x = 15 at pixel 50.
    return NearestPixel(w == 0 ? 0 : (x - ScaleLeft()) * PixelWidth() / w);
}

int Picture::ToPixelY(double y) const
{
    const double h = ScaleHeight();
    // A negative height flips the axis: top 10, height -10 and 200 pixels put y = 7.5 at pixel 50.
    return NearestPixel(h == 0 ? 0 : (y - ScaleTop()) * PixelHeight() / h);
}

double Picture::FromPixelX(double px) const
{
    return ScaleLeft() + PixelsToUserX(px);
}

double Picture::FromPixelY(double py) const
{
    return ScaleTop() + PixelsToUserY(py);
}

double Picture::PixelsToUserX(double pixels) const
{
    const int w = PixelWidth();
    return w == 0 ? 0.0 : pixels * ScaleWidth() / w;
}

double Picture::PixelsToUserY(double pixels) const
{
    const int h = PixelHeight();
    // Keeps the sign of the scale: 20 pixels of 200 with height -10 give -1.
    return h == 0 ? 0.0 : pixels * ScaleHeight() / h;
}

void Picture::SetDrawWidth(int pixels)
{
    drawWidth_ = std::max(pixels, 1);
}

void Picture::Cls()
{
    DoCls(PaintableColour(backColor_));
    // This is the user origin, which under a user scale need not be the top-left corner.
    currentX_ = 0;
    currentY_ = 0;
}

void Picture::Line(double x1, double y1, double x2, double y2)
{
    Line(x1, y1, x2, y2, foreColor_);
}

// The other line calls end here, so the colour check and the move of the current point happen in
// one place.
void Picture::Line(double x1, double y1, double x2, double y2, Colour colour)
{
    DoLine(x1, y1, x2, y2, PaintableColour(colour));
    currentX_ = x2;
    currentY_ = y2;
}

void Picture::LineTo(double x, double y)
{
    Line(currentX_, currentY_, x, y, foreColor_);
}

void Picture::LineTo(double x, double y, Colour colour)
{
    Line(currentX_, currentY_, x, y, colour);
}

void Picture::Box(double x1, double y1, double x2, double y2, Colour colour, bool filled)
{
    DoBox(x1, y1, x2, y2, PaintableColour(colour), filled);
    currentX_ = x2;
    currentY_ = y2;
}

void Picture::PSet(double x, double y)
{
    PSet(x, y, foreColor_);
}

void Picture::PSet(double x, double y, Colour colour)
{
    DoPSet(x, y, PaintableColour(colour));
    currentX_ = x;
    currentY_ = y;
}

void Picture::Circle(double x, double y, double radius)
{
    Circle(x, y, radius, foreColor_);
}

void Picture::Circle(double x, double y, double radius, Colour colour)
{
    DoCircle(x, y, radius, PaintableColour(colour));
    currentX_ = x;
    currentY_ = y;
}

void Picture::Polyline(const std::vector<UserPoint>& points)
{
    // Fewer than two points draw nothing. The current point stays where it is in either case.
    if (points.size() >= 2)
    {
        DoPolyline(points);
    }
}

void Picture::Polygon(const std::vector<UserPoint>& points)
{
    if (points.size() >= 2)
    {
        DoPolygon(points);
    }
}

void Picture::Print(std::string_view text, bool stayOnLine)
{
    DoPrint(currentX_, currentY_, text);
    const PixelSize extent = DoTextExtent(text, font_);
    if (stayOnLine)
    {
        currentX_ += PixelsToUserX(extent.Width);
    }
    else
    {
        currentX_ = ScaleLeft();
        // Under a negative ScaleHeight the step is negative too, so the next line still lies lower
        // on the surface.
        currentY_ += PixelsToUserY(extent.Height);
    }
}

double Picture::TextWidth(std::string_view text) const
{
    return PixelsToUserX(DoTextExtent(text, font_).Width);
}

double Picture::TextHeight(std::string_view text) const
{
    return PixelsToUserY(DoTextExtent(text, font_).Height);
}

Colour Picture::Point(double x, double y) const
{
    const int px = ToPixelX(x);
    const int py = ToPixelY(y);
    // DoPoint receives only pixels inside the surface. The far edge, x = ScaleLeft + ScaleWidth,
    // maps to PixelWidth and so gives -1.
    if (px < 0 || py < 0 || px >= PixelWidth() || py >= PixelHeight())
    {
        return -1;
    }
    return DoPoint(px, py);
}

void Picture::LinePixels(int x1, int y1, int x2, int y2)
{
    DoLinePixels(x1, y1, x2, y2);
}

void Picture::PolygonPixels(const std::vector<PixelPoint>& points)
{
    if (points.size() >= 2)
    {
        DoPolygonPixels(points);
    }
}

void Picture::TextOutPixels(int x, int y, std::string_view text)
{
    DoTextOutPixels(x, y, text);
}

PixelSize Picture::TextExtentPixels(std::string_view text) const
{
    return DoTextExtent(text, font_);
}

void Picture::RotatedTextPixels(int x, int y, std::string_view text, int height, int escapement,
                                const std::string& faceName)
{
    DoRotatedTextPixels(x, y, text, height, escapement, faceName);
}

} // namespace resivo
