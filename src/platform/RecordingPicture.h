#pragma once

#include "platform/Picture.h"

#include <string>
#include <vector>

namespace resivo
{

/// A Picture for tests that keeps every drawing call with the pen, fill and font in force,
/// and measures text with fixed metrics (each character CharWidth pixels wide, every text
/// LineHeight pixels high).
///
/// It also keeps a pixel raster that Cls, lines of any width (drawn one pixel wide, in user
/// units or pixels), boxes and points paint, so Point and a saved BMP show them; circles, polygons
/// and text are only recorded. Save writes the raster as a 24-bit BMP; a JPEG save and LoadImage
/// are recorded, and LoadImage raises the cannot-open error when the file does not exist.
class RecordingPicture : public Picture
{
public:
    enum class CallKind
    {
        Cls,
        Line,
        Box,
        PSet,
        Circle,
        Polyline,
        Polygon,
        Print,
        LinePixels,
        PolygonPixels,
        TextOutPixels,
        RotatedTextPixels,
        Save,
        LoadImage,
        Refresh,
    };

    /// One drawing call as it was made.
    struct Call
    {
        CallKind Kind = CallKind::Cls;
        /// User coordinates as passed: x1 y1 x2 y2 (Line, Box), x y (PSet, Print), x y radius
        /// (Circle); pixels for LinePixels (x1 y1 x2 y2), TextOutPixels and RotatedTextPixels
        /// (x y).
        std::vector<double> Coordinates;
        std::vector<UserPoint> Points;
        std::vector<PixelPoint> Pixels;
        /// Text printed or written, or the path saved or loaded (the face name of rotated text
        /// is Font.Name).
        std::string Text;
        /// The colour painted: the explicit colour of Line, Box, PSet and Circle, the fore
        /// colour otherwise, the background for Cls.
        Colour Painted = 0;
        bool Filled = false;
        /// Rotated text: signed height and escapement in tenths of a degree.
        int Height = 0;
        int Escapement = 0;
        Colour ForeColor = 0;
        Colour FillColor = 0;
        FillStyle Fill = FillStyle::Transparent;
        DrawStyle Style = DrawStyle::Solid;
        int DrawWidth = 1;
        PictureFont Font;
    };

    RecordingPicture(int width, int height, int charWidth = 7, int lineHeight = 13);

    PixelSize Size() const override { return {width_, height_}; }
    void Resize(int width, int height) override;
    void Save(const std::string& path, ImageFormat format) const override;
    void LoadImage(const std::string& path, ImageFit fit = ImageFit::Stretch) override;

    /// Text metrics used from now on.
    void SetTextMetrics(int charWidth, int lineHeight);

    const std::vector<Call>& Calls() const { return calls_; }
    /// The calls of one kind, oldest first.
    std::vector<Call> CallsOf(CallKind kind) const;
    void ClearCalls() { calls_.clear(); }

protected:
    void DoCls(Colour background) override;
    void DoLine(double x1, double y1, double x2, double y2, Colour colour) override;
    void DoBox(double x1, double y1, double x2, double y2, Colour colour, bool filled) override;
    void DoPSet(double x, double y, Colour colour) override;
    void DoCircle(double x, double y, double radius, Colour colour) override;
    void DoPolyline(const std::vector<UserPoint>& points) override;
    void DoPolygon(const std::vector<UserPoint>& points) override;
    void DoPrint(double x, double y, std::string_view text) override;
    PixelSize DoTextExtent(std::string_view text, const PictureFont& font) const override;
    Colour DoPoint(int px, int py) const override;
    void DoLinePixels(int x1, int y1, int x2, int y2) override;
    void DoPolygonPixels(const std::vector<PixelPoint>& points) override;
    void DoTextOutPixels(int x, int y, std::string_view text) override;
    void DoRotatedTextPixels(int x, int y, std::string_view text, int height, int escapement,
                             const std::string& faceName) override;
    void DoRefresh() override;

private:
    Call& Record(CallKind kind, Colour painted) const;
    void Plot(int px, int py, Colour colour);
    void RasterFill(int x1, int y1, int x2, int y2, Colour colour);
    void RasterLine(int x1, int y1, int x2, int y2, Colour colour);

    int width_;
    int height_;
    int charWidth_;
    int lineHeight_;
    std::vector<Colour> raster_;
    mutable std::vector<Call> calls_;
};

/// The bytes of a 24-bit bottom-up BMP file of `width` x `height` pixels, row by row from
/// the top, each pixel a packed colour.
std::string EncodeBmp24(int width, int height, const std::vector<Colour>& pixels);

} // namespace resivo
