/*
 * Turns drawing operations into entries of a call list and, for some of them, into pixels of a
 * raster stored row by row. The drawing methods first call Record, which captures the pen, fill
 * and font in force, and then add their own coordinates, points or text to that entry. Lines,
 * boxes and points given in user units are converted to pixels before the raster helpers cut them
 * to the surface. Save passes the raster to EncodeBmp24, so a written bitmap shows what was
 * rasterised, not all that was recorded.
 */
#include "platform/RecordingPicture.h"

#include "common/BinaryStream.h"
#include "common/Encoding.h"
#include "common/Error.h"
#include "common/TextWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace resivo
{

RecordingPicture::RecordingPicture(int width, int height, int charWidth, int lineHeight)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), charWidth_(charWidth),
      lineHeight_(lineHeight),
      raster_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), BackColor())
{
}

// Keeps the pixels both sizes share, anchored at the top left, and gives new area the background
// colour. Negative sizes become 0.
void RecordingPicture::Resize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    std::vector<Colour> resized(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                PaintableColour(BackColor()));
    for (int y = 0; y < std::min(height, height_); ++y)
    {
        for (int x = 0; x < std::min(width, width_); ++x)
        {
            // The two rasters have different row lengths, so width_ must keep the old value until
            // the copy is done.
            resized[static_cast<std::size_t>(y) * width + x] =
                raster_[static_cast<std::size_t>(y) * width_ + x];
        }
    }
    raster_ = std::move(resized);
    width_ = width;
    height_ = height;
}

void RecordingPicture::SetTextMetrics(int charWidth, int lineHeight)
{
    charWidth_ = charWidth;
    lineHeight_ = lineHeight;
}

// Returns copies, which stay valid after more drawing or ClearCalls, unlike references into
// Calls().
std::vector<RecordingPicture::Call> RecordingPicture::CallsOf(CallKind kind) const
{
    std::vector<Call> out;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out),
                 [kind](const Call& c) { return c.Kind == kind; });
    return out;
}

// The returned reference lets the caller fill in the rest of the entry. It holds only until the
// next Record, because growing the vector may move its entries. The call list is mutable so that
// the const Save can record as well.
RecordingPicture::Call& RecordingPicture::Record(CallKind kind, Colour painted) const
{
    Call c;
    c.Kind = kind;
    c.Painted = painted;
    c.ForeColor = ForeColor();
    c.FillColor = FillColor();
    c.Fill = GetFillStyle();
    c.Style = GetDrawStyle();
    c.DrawWidth = DrawWidth();
    c.Font = Font();
    calls_.push_back(std::move(c));
    return calls_.back();
}

void RecordingPicture::Plot(int px, int py, Colour colour)
{
    if (px >= 0 && py >= 0 && px < width_ && py < height_)
    {
        raster_[static_cast<std::size_t>(py) * width_ + px] = colour;
    }
}

// Fills a rectangle that includes both corners, which may come in any order. Clamping to the
// surface leaves an empty range when the rectangle lies wholly outside, so nothing is painted.
void RecordingPicture::RasterFill(int x1, int y1, int x2, int y2, Colour colour)
{
    const int left = std::max(std::min(x1, x2), 0);
    const int right = std::min(std::max(x1, x2), width_ - 1);
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min(std::max(y1, y2), height_ - 1);
    for (int y = top; y <= bottom; ++y)
    {
        for (int x = left; x <= right; ++x)
        {
            raster_[static_cast<std::size_t>(y) * width_ + x] = colour;
        }
    }
}

void RecordingPicture::RasterLine(int x1, int y1, int x2, int y2, Colour colour)
{
    // Cut the line to the surface first (Liang-Barsky), so that far-away end points cost
    // nothing, then step through it with Bresenham.
    double t0 = 0;
    double t1 = 1;
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    // Each pair stands for one edge in the order left, right, top, bottom: a point at fraction t
    // of the line is inside that edge while p * t <= q. With a width of 11, a line from x -10 to
    // 10 has p = -20 and q = -10 at the left edge, so t0 becomes 0.5 and drawing starts at x 0.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {static_cast<double>(x1), static_cast<double>(width_ - 1 - x1),
                         static_cast<double>(y1), static_cast<double>(height_ - 1 - y1)};
    for (int i = 0; i < 4; ++i)
    {
        // The line runs parallel to this edge, so it is either wholly outside or not limited by
        // it. Skipping it also avoids a division by zero.
        if (p[i] == 0)
        {
            if (q[i] < 0)
            {
                return;
            }
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the line enters across this edge and raises the start; a positive one
        // means it leaves and lowers the end.
        if (p[i] < 0)
        {
            t0 = std::max(t0, t);
        }
        else
        {
            t1 = std::min(t1, t);
        }
    }
    // The line would leave before it enters, so it misses the surface.
    if (t0 > t1)
    {
        return;
    }
    int ax = static_cast<int>(std::lround(x1 + t0 * dx));
    int ay = static_cast<int>(std::lround(y1 + t0 * dy));
    const int bx = static_cast<int>(std::lround(x1 + t1 * dx));
    const int by = static_cast<int>(std::lround(y1 + t1 * dy));
    const int ex = std::abs(bx - ax);
    // Kept negative so that one error term can serve both axes, whichever is the steeper.
    const int ey = -std::abs(by - ay);
    const int sx = ax < bx ? 1 : -1;
    const int sy = ay < by ? 1 : -1;
    int err = ex + ey;
    while (true)
    {
        // Plotting before the end test paints both end points and makes a line of zero length one
        // pixel.
        Plot(ax, ay, colour);
        if (ax == bx && ay == by)
        {
            return;
        }
        // Both tests use the error from before this step, so one pass can move in x and y
        // together, which gives a diagonal step.
        const int e2 = 2 * err;
        if (e2 >= ey)
        {
            err += ey;
            ax += sx;
        }
        if (e2 <= ex)
        {
            err += ex;
            ay += sy;
        }
    }
}

void RecordingPicture::DoCls(Colour background)
{
    Record(CallKind::Cls, background);
    std::fill(raster_.begin(), raster_.end(), background);
}

void RecordingPicture::DoLine(double x1, double y1, double x2, double y2, Colour colour)
{
    Record(CallKind::Line, colour).Coordinates = {x1, y1, x2, y2};
    // A transparent pen leaves the raster alone, but the call is still recorded.
    if (GetDrawStyle() != DrawStyle::Transparent)
    {
        RasterLine(ToPixelX(x1), ToPixelY(y1), ToPixelX(x2), ToPixelY(y2), colour);
    }
}

void RecordingPicture::DoBox(double x1, double y1, double x2, double y2, Colour colour, bool filled)
{
    Call& c = Record(CallKind::Box, colour);
    c.Coordinates = {x1, y1, x2, y2};
    c.Filled = filled;
    const int px1 = ToPixelX(x1);
    const int py1 = ToPixelY(y1);
    const int px2 = ToPixelX(x2);
    const int py2 = ToPixelY(y2);
    // A filled box is painted in the line colour, corners included, and needs neither the fill
    // style nor an outline.
    if (filled)
    {
        RasterFill(px1, py1, px2, py2, colour);
        return;
    }
    if (GetFillStyle() == FillStyle::Solid)
    {
        // The interior goes first because it covers the border pixels too; the outline is then
        // drawn over them.
        RasterFill(px1, py1, px2, py2, PaintableColour(FillColor()));
    }
    RasterLine(px1, py1, px2, py1, colour);
    RasterLine(px2, py1, px2, py2, colour);
    RasterLine(px2, py2, px1, py2, colour);
    RasterLine(px1, py2, px1, py1, colour);
}

void RecordingPicture::DoPSet(double x, double y, Colour colour)
{
    Record(CallKind::PSet, colour).Coordinates = {x, y};
    const int px = ToPixelX(x);
    const int py = ToPixelY(y);
    const int w = DrawWidth();
    // Paints a square of DrawWidth pixels a side. An even width reaches one pixel further right
    // and down: 3 covers px - 1 to px + 1, while 4 covers px - 1 to px + 2.
    RasterFill(px - (w - 1) / 2, py - (w - 1) / 2, px + w / 2, py + w / 2, colour);
}

void RecordingPicture::DoCircle(double x, double y, double radius, Colour colour)
{
    Record(CallKind::Circle, colour).Coordinates = {x, y, radius};
}

void RecordingPicture::DoPolyline(const std::vector<UserPoint>& points)
{
    Record(CallKind::Polyline, PaintableColour(ForeColor())).Points = points;
}

void RecordingPicture::DoPolygon(const std::vector<UserPoint>& points)
{
    Record(CallKind::Polygon, PaintableColour(ForeColor())).Points = points;
}

void RecordingPicture::DoPrint(double x, double y, std::string_view text)
{
    Call& c = Record(CallKind::Print, PaintableColour(ForeColor()));
    c.Coordinates = {x, y};
    c.Text = std::string(text);
}

// Ignores the font: with the default metrics, five characters measure 35 by 13 pixels whatever
// font is set.
PixelSize RecordingPicture::DoTextExtent(std::string_view text, const PictureFont&) const
{
    return {static_cast<int>(CharacterCount(text)) * charWidth_, lineHeight_};
}

// Indexes the raster directly, so the caller must pass a pixel inside the picture.
Colour RecordingPicture::DoPoint(int px, int py) const
{
    return raster_[static_cast<std::size_t>(py) * width_ + px];
}

void RecordingPicture::DoLinePixels(int x1, int y1, int x2, int y2)
{
    const Colour colour = PaintableColour(ForeColor());
    Record(CallKind::LinePixels, colour).Coordinates = {
        static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
        static_cast<double>(y2)};
    if (GetDrawStyle() != DrawStyle::Transparent)
    {
        RasterLine(x1, y1, x2, y2, colour);
    }
}

void RecordingPicture::DoPolygonPixels(const std::vector<PixelPoint>& points)
{
    Record(CallKind::PolygonPixels, PaintableColour(ForeColor())).Pixels = points;
}

void RecordingPicture::DoTextOutPixels(int x, int y, std::string_view text)
{
    Call& c = Record(CallKind::TextOutPixels, PaintableColour(ForeColor()));
    c.Coordinates = {static_cast<double>(x), static_cast<double>(y)};
    c.Text = std::string(text);
}

void RecordingPicture::DoRotatedTextPixels(int x, int y, std::string_view text, int height,
                                           int escapement, const std::string& faceName)
{
    Call& c = Record(CallKind::RotatedTextPixels, PaintableColour(ForeColor()));
    c.Coordinates = {static_cast<double>(x), static_cast<double>(y)};
    c.Text = std::string(text);
    c.Height = height;
    c.Escapement = escapement;
    // Record has stored the current font; only its name is replaced, so the other font fields
    // still describe the font in force.
    c.Font.Name = faceName;
}

void RecordingPicture::DoRefresh()
{
    Record(CallKind::Refresh, 0);
}

void RecordingPicture::Save(const std::string& path, ImageFormat format) const
{
    // Recorded before any writing, so the entry exists for formats that produce no file and when
    // writing fails.
    Record(CallKind::Save, 0).Text = path;
    if (format == ImageFormat::Bmp)
    {
        WriteFileReplacing(path, EncodeBmp24(width_, height_, raster_));
    }
}

void RecordingPicture::LoadImage(const std::string& path, ImageFit)
{
    Record(CallKind::LoadImage, 0).Text = path;
    std::error_code ec;
    // With the error code overload, a failed lookup counts as not being a regular file instead of
    // throwing a filesystem exception. A folder is refused as well.
    if (!std::filesystem::is_regular_file(path, ec))
    {
        Raise(ErrorKind::CannotOpen, "the image cannot be read", path);
    }
}

std::string EncodeBmp24(int width, int height, const std::vector<Colour>& pixels)
{
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16, a
    // width of 4 needs exactly 12.
    const int rowBytes = (3 * width + 3) / 4 * 4;
    const int imageBytes = rowBytes * height;
    ByteWriter w;
    w.WriteBytes("BM");
    // The file header takes 14 bytes and the info header 40, so the pixels start at byte 54.
    w.WriteInt32(54 + imageBytes);
    w.WriteInt32(0);
    w.WriteInt32(54);
    w.WriteInt32(40);
    w.WriteInt32(width);
    w.WriteInt32(height);
    w.WriteInt16(1);
    w.WriteInt16(24);
    w.WriteInt32(0);
    w.WriteInt32(imageBytes);
    w.WriteInt32(3780); // 96 pixels per inch
    w.WriteInt32(3780);
    w.WriteInt32(0);
    w.WriteInt32(0);
    // A positive height in the header means the bottom row is stored first, so the rows are
    // written in reverse.
    for (int y = height - 1; y >= 0; --y)
    {
        for (int x = 0; x < width; ++x)
        {
            const Colour c = pixels[static_cast<std::size_t>(y) * width + x];
            // BMP stores blue, green, red, while a packed colour has red in its lowest byte.
            w.WriteByte(static_cast<std::uint8_t>((c >> 16) & 0xFF));
            w.WriteByte(static_cast<std::uint8_t>((c >> 8) & 0xFF));
            w.WriteByte(static_cast<std::uint8_t>(c & 0xFF));
        }
        w.Fill(static_cast<std::size_t>(rowBytes - 3 * width), 0);
    }
    return w.Bytes();
}

} // namespace resivo
