#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

/// A packed colour: red + 256 green + 65536 blue, each component 0..255.
using Colour = std::int32_t;

/// The largest picture made: at most this many pixels a side...
inline constexpr int kLargestPictureSide = 32767;
/// ...and at most this many pixels in all.
inline constexpr std::int64_t kLargestPicturePixels = std::int64_t{1} << 27;

/// True when a picture of width x height pixels may be made: both finite, 0 or more, within
/// the largest side and, together, within the largest number of pixels.
bool PictureSizeAllowed(double width, double height);

/// Packs three components (each clamped to 0..255) into a colour.
Colour Rgb(int red, int green, int blue);

/// The colour a surface paints for a packed value: values outside 0..16777215 paint black.
Colour PaintableColour(Colour colour);

/// Line pattern of the pen.
enum class DrawStyle
{
    Solid = 0,
    Dash = 1,
    Dot = 2,
    DashDot = 3,
    DashDotDot = 4,
    Transparent = 5,
    InsideSolid = 6,
};

/// How closed shapes (boxes drawn as outlines, circles, polygons) are filled.
enum class FillStyle
{
    Solid = 0,
    Transparent = 1,
    HorizontalLine = 2,
    VerticalLine = 3,
    UpwardDiagonal = 4,
    DownwardDiagonal = 5,
    Cross = 6,
    DiagonalCross = 7,
};

/// A point in user-scale coordinates.
struct UserPoint
{
    double X = 0;
    double Y = 0;
};

/// A point in device pixels, (0, 0) the top-left pixel.
struct PixelPoint
{
    int X = 0;
    int Y = 0;
};

/// Width and height in device pixels.
struct PixelSize
{
    int Width = 0;
    int Height = 0;
};

/// The font used by Print, TextWidth, TextHeight and the pixel text calls.
struct PictureFont
{
    std::string Name = "Arial";
    /// Size in points (1/72 inch at 96 pixels per inch).
    double Size = 8.25;
    bool Bold = false;
    bool Italic = false;
};

/// Image formats a picture can be saved in.
enum class ImageFormat
{
    Bmp,
    Jpeg,
};

/// How a loaded image meets the picture's size.
enum class ImageFit
{
    /// The image is scaled to the picture's current pixel size.
    Stretch,
    /// The picture takes the image's pixel size.
    Resize,
};

/// A drawing surface with a user scale, a current point, a pen (width, style, fore colour),
/// a fill (style, colour), a font and a background colour.
///
/// Coordinates of the drawing calls are user units: the scale maps the user rectangle
/// (ScaleLeft, ScaleTop, ScaleWidth, ScaleHeight) onto the device pixels, so a negative
/// ScaleHeight puts y upwards. Until SetScale is called the scale is the pixel size itself and
/// follows Resize. The calls ending in "Pixels" take device pixels and ignore the scale.
/// Colours outside 0..16777215 paint black. Drawing outside the surface is clipped.
class Picture
{
public:
    virtual ~Picture() = default;

    /// Device size in pixels.
    virtual PixelSize Size() const = 0;
    int PixelWidth() const { return Size().Width; }
    int PixelHeight() const { return Size().Height; }
    /// New device size; what lies inside both sizes is kept, the rest is the background.
    virtual void Resize(int width, int height) = 0;

    /// Sets the user scale: (left, top) is the top-left corner, width and height may be
    /// negative. A zero width or height is refused with the invalid-argument error.
    void SetScale(double left, double top, double width, double height);
    /// Back to the pixel scale (0, 0, PixelWidth, PixelHeight), which then follows Resize.
    void SetPixelScale();
    /// True once SetScale has given the picture a user scale (until SetPixelScale).
    bool HasUserScale() const { return userScale_; }
    double ScaleLeft() const;
    double ScaleTop() const;
    double ScaleWidth() const;
    double ScaleHeight() const;

    /// User x or y to the device pixel it falls in (nearest pixel edge, halves upwards).
    int ToPixelX(double x) const;
    int ToPixelY(double y) const;
    /// Device pixel to user coordinates.
    double FromPixelX(double px) const;
    double FromPixelY(double py) const;
    /// A length in pixels as user units along x or y, signed as the scale.
    double PixelsToUserX(double pixels) const;
    double PixelsToUserY(double pixels) const;

    double CurrentX() const { return currentX_; }
    double CurrentY() const { return currentY_; }
    void SetCurrentX(double x) { currentX_ = x; }
    void SetCurrentY(double y) { currentY_ = y; }

    /// Pen width in pixels, at least 1.
    int DrawWidth() const { return drawWidth_; }
    void SetDrawWidth(int pixels);
    DrawStyle GetDrawStyle() const { return drawStyle_; }
    void SetDrawStyle(DrawStyle style) { drawStyle_ = style; }
    /// Colour of lines, outlines, points and text.
    Colour ForeColor() const { return foreColor_; }
    void SetForeColor(Colour colour) { foreColor_ = colour; }
    /// Colour of the fill of outlined shapes.
    Colour FillColor() const { return fillColor_; }
    void SetFillColor(Colour colour) { fillColor_ = colour; }
    FillStyle GetFillStyle() const { return fillStyle_; }
    void SetFillStyle(FillStyle style) { fillStyle_ = style; }
    /// Colour that Cls paints.
    Colour BackColor() const { return backColor_; }
    void SetBackColor(Colour colour) { backColor_ = colour; }
    const PictureFont& Font() const { return font_; }
    void SetFont(const PictureFont& font) { font_ = font; }

    /// Paints the background colour over everything; the current point goes to (0, 0).
    void Cls();
    /// A line in the fore colour; the current point becomes (x2, y2).
    void Line(double x1, double y1, double x2, double y2);
    void Line(double x1, double y1, double x2, double y2, Colour colour);
    /// A line from the current point to (x, y), which becomes the current point.
    void LineTo(double x, double y);
    void LineTo(double x, double y, Colour colour);
    /// A box with corners (x1, y1) and (x2, y2), both corner pixels included. Outlined: the
    /// outline in `colour`, the inside as the fill style and colour say. Filled: the whole
    /// box in `colour`. The current point becomes (x2, y2).
    void Box(double x1, double y1, double x2, double y2, Colour colour, bool filled);
    /// One point of DrawWidth pixels; the current point becomes (x, y).
    void PSet(double x, double y);
    void PSet(double x, double y, Colour colour);
    /// A circle centred on (x, y); the radius is in user units along x. Outline in the fore
    /// colour (or `colour`), inside as the fill style says. The current point becomes the centre.
    void Circle(double x, double y, double radius);
    void Circle(double x, double y, double radius, Colour colour);
    /// Connected lines through the points in the fore colour.
    void Polyline(const std::vector<UserPoint>& points);
    /// A closed polygon: outline in the fore colour, inside as the fill style says.
    void Polygon(const std::vector<UserPoint>& points);

    /// Writes text with its top-left corner at the current point, in the fore colour and the
    /// font, over a transparent background. Then the current point moves to the end of the
    /// text when `stayOnLine`, else to the start of the next line (x = ScaleLeft).
    void Print(std::string_view text, bool stayOnLine = false);
    /// Width and height of the text in user units, signed as the scale.
    double TextWidth(std::string_view text) const;
    double TextHeight(std::string_view text) const;

    /// Colour of the pixel under (x, y); -1 outside the surface.
    Colour Point(double x, double y) const;

    /// Shows what has been drawn: a surface shown in a window repaints it.
    void Refresh() { DoRefresh(); }

    /// A line between two device pixels in the fore colour and DrawWidth; the current point
    /// does not move.
    void LinePixels(int x1, int y1, int x2, int y2);
    /// A polygon in device pixels: outline in the fore colour and DrawWidth, inside as the
    /// fill style says.
    void PolygonPixels(const std::vector<PixelPoint>& points);
    /// Text in the font and fore colour with its top-left corner at (x, y) pixels.
    void TextOutPixels(int x, int y, std::string_view text);
    /// Width and height of the text in the font, in pixels.
    PixelSize TextExtentPixels(std::string_view text) const;
    /// Text written at (x, y) pixels, turned anticlockwise by `escapement` tenths of a degree,
    /// in the face `faceName` (a sans-serif face when it is missing). A negative `height` is
    /// the character height in pixels, a positive one the cell height.
    void RotatedTextPixels(int x, int y, std::string_view text, int height, int escapement,
                           const std::string& faceName);

    /// Saves the surface; raises the cannot-open error naming the file when that fails.
    virtual void Save(const std::string& path, ImageFormat format) const = 0;
    /// Replaces the surface by an image file (BMP, JPEG, PNG, GIF); raises the cannot-open
    /// error naming the file, keeping the surface, when it cannot be read or, fitted by
    /// Resize, is larger than PictureSizeAllowed permits.
    virtual void LoadImage(const std::string& path, ImageFit fit = ImageFit::Stretch) = 0;

protected:
    /// Implementation steps, called with the state already checked. User coordinates unless
    /// the name says pixels; the colours are those to paint with.
    virtual void DoCls(Colour background) = 0;
    virtual void DoLine(double x1, double y1, double x2, double y2, Colour colour) = 0;
    virtual void DoBox(double x1, double y1, double x2, double y2, Colour colour, bool filled) = 0;
    virtual void DoPSet(double x, double y, Colour colour) = 0;
    virtual void DoCircle(double x, double y, double radius, Colour colour) = 0;
    virtual void DoPolyline(const std::vector<UserPoint>& points) = 0;
    virtual void DoPolygon(const std::vector<UserPoint>& points) = 0;
    virtual void DoPrint(double x, double y, std::string_view text) = 0;
    virtual PixelSize DoTextExtent(std::string_view text, const PictureFont& font) const = 0;
    virtual Colour DoPoint(int px, int py) const = 0;
    virtual void DoLinePixels(int x1, int y1, int x2, int y2) = 0;
    virtual void DoPolygonPixels(const std::vector<PixelPoint>& points) = 0;
    virtual void DoTextOutPixels(int x, int y, std::string_view text) = 0;
    virtual void DoRotatedTextPixels(int x, int y, std::string_view text, int height,
                                     int escapement, const std::string& faceName) = 0;
    virtual void DoRefresh() = 0;

private:
    bool userScale_ = false;
    double scaleLeft_ = 0;
    double scaleTop_ = 0;
    double scaleWidth_ = 0;
    double scaleHeight_ = 0;
    double currentX_ = 0;
    double currentY_ = 0;
    int drawWidth_ = 1;
    DrawStyle drawStyle_ = DrawStyle::Solid;
    Colour foreColor_ = 0;
    Colour fillColor_ = 0;
    FillStyle fillStyle_ = FillStyle::Transparent;
    Colour backColor_ = 0xFFFFFF;
    PictureFont font_;
};

} // namespace resivo
