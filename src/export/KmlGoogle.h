#pragma once

#include "common/TextWriter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

/// Writes a KML 2.2 document for Google Earth, line by line: the header with the KML
/// namespaces, one Document, polygon, point and line-string placemarks, and the footer.
/// The caller fills the data, then calls SetFileName, OpenKml, any number of PolygonToKml
/// (after SetPolygon), PointsToKml and LinesToKml, and CloseKml.
///
/// The file is written in UTF-8, as its header declares, into a temporary file beside the
/// target that CloseKml renames over it: an export abandoned half-way (AbandonKml, or an
/// error) leaves the old file whole. Element texts are escaped ("&", "<", ">").
///
/// Stored points, line points, settings and the last polygon stay between exports, so a
/// later export on the same instance starts from them (counts only grow). Colours are
/// packed blue * 65536 + green * 256 + red.
class KmlGoogle
{
public:
    /// The two programs' forms of the writer; they differ only in the opacity at creation.
    enum class Form
    {
        Main,   ///< the main program's: opacity 150
        Marine, ///< the marine program's: opacity 200
    };

    /// Looks up "googleearth.exe" in the current folder for GoogleEarth_Path.
    explicit KmlGoogle(Form form = Form::Main);
    ~KmlGoogle();
    KmlGoogle(const KmlGoogle&) = delete;
    KmlGoogle& operator=(const KmlGoogle&) = delete;

    /// Vertex of a polygon ring: [1] longitude, [2] latitude, [3] altitude ([0] unused).
    using Vertex = std::array<double, 4>;

    /// Set true by CloseKml.
    bool Closed = false;
    /// Alpha of line and polygon colours (150, or 200 in the marine form); its two low
    /// hexadecimal digits are written.
    std::int16_t Opacity = 150;
    bool HasPoints = false;
    std::int32_t PointCount = 0;
    bool HasLines = false;
    std::int32_t LinePointCount = 0;
    /// Altitude mode of the polygons.
    std::string AltitudeMode = "relativeToGround";
    /// Extrude value of the line string.
    std::int16_t ExtrudeValue = 1;
    bool HasPolygon = false;
    /// Kept for callers; no operation uses it.
    std::int32_t SpareValue = 0;

    /// Path of the file to write. Reading it returns the stored path, and afterwards, when
    /// the path does not end in ".KML" (any case), the stored path gains ".Kml".
    std::string FileName();
    void SetFileName(std::string path);

    /// Opens the file (replacing it when CloseKml commits) and writes the header line and
    /// an empty line. Raises the cannot-open error.
    void OpenKml();
    /// Writes an empty line and the footer, and commits the file. Raises on failure.
    void CloseKml();
    /// Drops a file opened by OpenKml without touching the target.
    void AbandonKml();

    /// The box of a ground overlay.
    void SetNorth(double value) { north_ = value; }
    void SetSouth(double value) { south_ = value; }
    void SetEast(double value) { east_ = value; }
    void SetWest(double value) { west_ = value; }
    /// Stores the image path trimmed; the overlay is on when it is not empty.
    void GroundOverlayImage(std::string_view path);
    /// Does nothing: the overlay is kept, never written.
    void SetOverlay() {}

    /// One point placemark per stored point 1..PointCount.
    void PointsToKml();
    /// One placemark with the line string of every stored line point.
    void LinesToKml();

    void SetLineColour(std::int32_t colour) { lineColour_ = colour; }
    void SetLineWidth(std::int16_t width) { lineWidth_ = width; }
    void SetExtrude(std::int16_t value) { ExtrudeValue = value; }
    void SetTessellate(std::int16_t value) { tessellate_ = value; }

    /// Stores point n when n is beyond PointCount (which becomes n); indices skipped stay
    /// at (0, 0, 0). An n not beyond PointCount changes nothing.
    void SetPoints(double x, double y, double z, std::int32_t n);
    /// The same for the line points.
    void SetLines(double x, double y, double z, std::int32_t n);

    /// Writes one polygon placemark of the stored ring: direction 1 vertices 1..n, -1
    /// vertices n..1. Any other direction is taken as 1, also in the caller's variable.
    void PolygonToKml(std::int16_t& direction);
    /// Writes one polygon placemark of the stored ring, vertices 1..n (the marine program's
    /// call).
    void PolygonToKml();
    /// Stores the ring: vertices 1..n of `ring` and `second` (entry 0 unused); entries the
    /// spans lack read as zeros. Name and description are trimmed.
    void SetPolygon(std::int16_t n, std::span<const Vertex> ring, std::span<const Vertex> second,
                    std::string_view name, std::string_view description);

    /// "googleearth.exe" when such a file was in the current folder at creation, else "".
    const std::string& GoogleEarth_Path() const { return googleEarthPath_; }

    /// Stored only: no writer uses the point colour.
    void SetPointColour(std::int32_t colour) { pointColour_ = colour; }
    /// Fill colour of the following polygons.
    void SetPolygonColour(std::int32_t colour) { polygonColour_ = colour; }

    /// The colour text aabbggrr of `Opacity` and a packed colour, upper-case hexadecimal.
    std::string ColourText(std::int32_t colour) const;

private:
    TextFileWriter& Out();
    /// Writes a ground-overlay folder; kept for the overlay settings, called by nothing.
    void ScriviOverlay();

    std::string fileName_;
    std::string header_;
    std::string footer_;
    std::string googleEarthPath_;
    std::unique_ptr<TextFileWriter> file_;

    std::int32_t pointColour_ = 255;
    std::vector<std::array<double, 3>> points_;

    bool overlay_ = false;
    std::string overlayImage_;
    double north_ = 1.0;
    double south_ = -1.0;
    double east_ = -1.0;
    double west_ = 1.0;
    double rotation_ = 0.0;

    std::int16_t tessellate_ = 1;
    std::int16_t lineWidth_ = 4;
    std::int32_t lineColour_ = 65535;
    std::vector<std::array<double, 3>> linePoints_;

    std::int32_t polygonColour_ = 16711680;
    std::int16_t polygonCount_ = 0;
    std::string polygonName_;
    std::string polygonDescription_;
    std::vector<Vertex> polygon_;
    std::vector<Vertex> secondPolygon_;
};

/// Escapes "&", "<" and ">" for XML element text; every other byte stays.
std::string EscapeXmlText(std::string_view text);

} // namespace resivo
