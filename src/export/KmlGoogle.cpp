/*
 * Turns stored points, line points and one polygon ring into KML text, one line at a time. The
 * setters only fill members; OpenKml creates the writer held in file_ and puts out the header,
 * PointsToKml, LinesToKml and PolygonToKml add placemarks, and CloseKml adds the footer and
 * commits. They reach the writer through Out, which raises when none is open, so a call before
 * OpenKml or after CloseKml fails instead of being lost. Names and descriptions pass through
 * EscapeXmlText, colours through ColourText. Points and vertices are numbered from 1.
 */
#include "export/KmlGoogle.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/NumberText.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace resivo
{

namespace
{

constexpr char kCr = '\r';

/// Upper-case hexadecimal of a 32-bit value as two's complement, without leading zeros.
std::string HexText(std::uint32_t value)
{
    // A 32-bit value needs at most eight digits and the terminating zero, so the buffer cannot
    // overflow. 255 gives FF, and 0 gives a single 0.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%X", value);
    return buffer;
}

/// The last `count` characters of `padding` followed by `text`.
std::string RightDigits(std::string text, std::size_t count)
{
    // Padding by the full count first keeps the start of the substring in range even for an empty
    // text. With count 6, FFFF becomes 000000FFFF and then 00FFFF; a longer text loses its leading
    // digits, so FFFFFFFF with count 2 gives FF.
    text.insert(0, count, '0');
    return text.substr(text.size() - count);
}

/// Stores (x, y, z) at 1-based index n when n lies beyond the current count.
void StorePoint(std::vector<std::array<double, 3>>& points, std::int32_t& count, bool& flag,
                double x, double y, double z, std::int32_t n)
{
    // With the count still at 0 this also turns away zero and negative n, which keeps the index n
    // - 1 below valid.
    if (n <= count)
    {
        return;
    }
    count = n;
    // With count 2 and n = 5 the vector grows to five entries, 3 and 4 stay zero and the fifth is
    // filled. The size of the vector and the count stay equal as long as callers leave the public
    // count alone.
    points.resize(static_cast<std::size_t>(n), {0.0, 0.0, 0.0});
    points[static_cast<std::size_t>(n) - 1] = {x, y, z};
    flag = true;
}

} // namespace

std::string EscapeXmlText(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text)
    {
        // A single pass over the input means an ampersand that was just inserted is not escaped
        // again. Bytes of multi-byte UTF-8 characters take the default branch unchanged. Quotes do
        // too, so the result suits element text but not attribute values.
        switch (c)
        {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

KmlGoogle::KmlGoogle(Form form)
{
    // The main form needs no branch, because the member initializer already gives 150.
    if (form == Form::Marine)
    {
        Opacity = 200;
    }
    // The carriage returns inside header and footer stand alone, as Google Earth has
    // always been given them.
    header_ = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?> ") + kCr +
              "<kml xmlns=\"http://www.opengis.net/kml/2.2\" "
              "xmlns:gx=\"http://www.google.com/kml/ext/2.2\">" +
              kCr + "<Document>";
    footer_ = std::string("</Document> ") + kCr + " </kml>";
    // The overload with an error code makes a failed lookup count as "not found" instead of
    // throwing from the constructor.
    std::error_code ec;
    if (std::filesystem::is_regular_file("googleearth.exe", ec))
    {
        googleEarthPath_ = "googleearth.exe";
    }
}

KmlGoogle::~KmlGoogle() = default;

std::string KmlGoogle::FileName()
{
    // The copy is taken before the suffix is added, so for "line1" the first call returns "line1"
    // and the next one "line1.Kml". OpenKml uses the stored path, so a read before it changes the
    // file that is opened.
    std::string current = fileName_;
    // A path shorter than four characters is compared whole, since size() - 4 would wrap around to
    // a huge offset.
    const std::string tail =
        AsciiUpper(fileName_.size() >= 4 ? std::string_view(fileName_).substr(fileName_.size() - 4)
                                         : std::string_view(fileName_));
    if (tail != ".KML")
    {
        fileName_ += ".Kml";
    }
    return current;
}

void KmlGoogle::SetFileName(std::string path)
{
    fileName_ = std::move(path);
}

TextFileWriter& KmlGoogle::Out()
{
    if (!file_)
    {
        Raise(ErrorKind::CannotOpen, "the KML file is not open", fileName_);
    }
    return *file_;
}

void KmlGoogle::OpenKml()
{
    // An export still open is dropped before the new writer is created. Should the constructor
    // throw, file_ stays null and later writes raise through Out.
    file_.reset();
    file_ = std::make_unique<TextFileWriter>(fileName_, TextFileWriter::Mode::Replace,
                                             TextFileWriter::Encoding::Utf8);
    file_->WriteLine(header_);
    file_->WriteLine();
}

void KmlGoogle::CloseKml()
{
    TextFileWriter& out = Out();
    out.WriteLine();
    out.WriteLine(footer_);
    // Ownership moves to a local before the commit, so the writer is destroyed and the object is
    // back to "not open" even if Commit throws. Closed is set only once the commit has succeeded.
    std::unique_ptr<TextFileWriter> file = std::move(file_);
    file->Commit();
    Closed = true;
}

void KmlGoogle::AbandonKml()
{
    file_.reset();
}

void KmlGoogle::GroundOverlayImage(std::string_view path)
{
    overlayImage_ = std::string(TrimSpaces(path));
    overlay_ = !overlayImage_.empty();
}

std::string KmlGoogle::ColourText(std::int32_t colour) const
{
    // KML wants alpha, blue, green, red, and the packed colour already holds blue in its high
    // byte, so no bytes need swapping. Opacity 150 is 96 and colour 65535 is 00FFFF, giving
    // 9600FFFF, a translucent yellow.
    return RightDigits(HexText(static_cast<std::uint32_t>(static_cast<std::int32_t>(Opacity))), 2) +
           RightDigits(HexText(static_cast<std::uint32_t>(colour)), 6);
}

void KmlGoogle::PointsToKml()
{
    TextFileWriter& out = Out();
    for (const auto& point : points_)
    {
        out.WriteLine("<Placemark>");
        out.WriteLine("  <Point>");
        out.WriteLine("    <coordinates>" + FormatPattern(point[0], "##0.0######") + "," +
                      FormatPattern(point[1], "##0.0######") + "," +
                      FormatPattern(point[2], "##0.0##"));
        out.WriteLine("    </coordinates> ");
        out.WriteLine("  </Point>");
        out.WriteLine("</Placemark>");
    }
}

void KmlGoogle::LinesToKml()
{
    TextFileWriter& out = Out();
    // This name stands outside the placemark and so names the Document. It is the stored path as
    // it is at this moment, including a suffix that FileName may have added.
    out.WriteLine("<name>" + EscapeXmlText(fileName_) + "</name>");
    out.WriteLine("<Placemark>");
    out.WriteLine("  <visibility>1</visibility>");
    out.WriteLine("  <Style>");
    out.WriteLine("    <LineStyle id=\"khLineStyle989\">");
    out.WriteLine("      <color>" + ColourText(lineColour_) + "</color>");
    out.WriteLine("      <width>" + SignedText(lineWidth_) + "</width>");
    out.WriteLine("    </LineStyle>");
    out.WriteLine("  </Style>");
    out.WriteLine("  <LineString>");
    out.WriteLine("    <extrude>" + SignedText(ExtrudeValue) + "</extrude>");
    out.WriteLine("    <tessellate>" + SignedText(tessellate_) + " </tessellate>");
    // The line always follows the terrain; AltitudeMode applies to polygons only.
    out.WriteLine("    <altitudeMode>clampToGround</altitudeMode>");
    out.WriteLine("    <coordinates>");
    for (const auto& point : linePoints_)
    {
        out.WriteLine(FormatPattern(point[0], "##0.0#########") + "," +
                      FormatPattern(point[1], "##0.0#########") + "," +
                      FormatPattern(point[2], "#####0.0##"));
    }
    out.WriteLine("    </coordinates>");
    out.WriteLine("  </LineString>");
    out.WriteLine("</Placemark>");
}

void KmlGoogle::SetPoints(double x, double y, double z, std::int32_t n)
{
    StorePoint(points_, PointCount, HasPoints, x, y, z, n);
}

void KmlGoogle::SetLines(double x, double y, double z, std::int32_t n)
{
    StorePoint(linePoints_, LinePointCount, HasLines, x, y, z, n);
}

void KmlGoogle::PolygonToKml(std::int16_t& direction)
{
    // The caller's variable is corrected before Out can raise, so it holds 1 or -1 even when no
    // file is open.
    if (direction != 1 && direction != -1)
    {
        direction = 1;
    }
    TextFileWriter& out = Out();
    out.WriteLine("<Placemark>");
    out.WriteLine("<name>" + EscapeXmlText(polygonName_) + "</name>");
    out.WriteLine("<description>" + EscapeXmlText(polygonDescription_) + "</description>");
    out.WriteLine("<Style>");
    out.WriteLine("  <PolyStyle>");
    out.WriteLine("    <outline>0</outline>");
    out.WriteLine("    <color>" + ColourText(polygonColour_) + "</color>");
    out.WriteLine("    <fill>1</fill>");
    out.WriteLine("  </PolyStyle>");
    out.WriteLine("</Style>");
    out.WriteLine("  <Polygon>");
    out.WriteLine("    <altitudeMode>" + AltitudeMode + "</altitudeMode>");
    out.WriteLine("    <outerBoundaryIs>");
    out.WriteLine("       <LinearRing>");
    out.WriteLine("          <coordinates>");
    const int n = polygonCount_;
    for (int k = 1; k <= n; ++k)
    {
        // Slot 0 is unused, hence n + 1 - k: for n = 4 and direction -1 the order is 4, 3, 2, 1.
        // The ring is written as stored, with no closing vertex added, so a caller who needs it
        // closed repeats the first vertex as the last. Before SetPolygon the count is 0 and the
        // loop writes nothing.
        const Vertex& v = polygon_[static_cast<std::size_t>(direction == 1 ? k : n + 1 - k)];
        out.WriteLine(FormatPattern(v[1], "##0.00000000000000") + "," +
                      FormatPattern(v[2], "##0.00000000000000") + "," +
                      FormatPattern(v[3], "##0.00000"));
    }
    out.WriteLine("          </coordinates>");
    out.WriteLine("       </LinearRing>");
    out.WriteLine("    </outerBoundaryIs>");
    out.WriteLine("  </Polygon>");
    out.WriteLine("</Placemark>");
}

void KmlGoogle::PolygonToKml()
{
    std::int16_t forward = 1;
    PolygonToKml(forward);
}

void KmlGoogle::SetPolygon(std::int16_t n, std::span<const Vertex> ring,
                           std::span<const Vertex> second, std::string_view name,
                           std::string_view description)
{
    polygonName_ = std::string(TrimSpaces(name));
    polygonDescription_ = std::string(TrimSpaces(description));
    polygonCount_ = std::max<std::int16_t>(n, 0);
    // The sum is made in size_t, so the largest 16-bit count does not overflow. A negative n has
    // become 0 and leaves just the unused slot.
    const auto size = static_cast<std::size_t>(polygonCount_) + 1;
    polygon_.assign(size, Vertex{});
    secondPolygon_.assign(size, Vertex{});
    for (std::size_t i = 1; i < size; ++i)
    {
        // Vertices beyond the end of the span keep the zeros from assign. With n = 4 and a span of
        // four entries, which holds indices 0 to 3, vertex 4 is zero.
        if (i < ring.size())
        {
            polygon_[i] = {0.0, ring[i][1], ring[i][2], ring[i][3]};
        }
        if (i < second.size())
        {
            secondPolygon_[i] = {0.0, second[i][1], second[i][2], second[i][3]};
        }
    }
    HasPolygon = true;
}

void KmlGoogle::ScriviOverlay()
{
    constexpr std::string_view pattern = "##0.00000000000000";
    TextFileWriter& out = Out();
    out.WriteLine("<Folder>");
    out.WriteLine("  <name> ground Overlays </name>");
    out.WriteLine("  <description> ground overlays </description>");
    out.WriteLine("  <GroundOverlay>");
    out.WriteLine("     <name> overlay on terrain </name>");
    out.WriteLine("     <description> Overlay </description>");
    out.WriteLine("     <Icon>");
    out.WriteLine("        <href>" + EscapeXmlText(overlayImage_) + "</href>");
    out.WriteLine("     </Icon>");
    out.WriteLine("     <LatLonBox>");
    out.WriteLine("        <north>" + FormatPattern(north_, pattern) + "</north>");
    out.WriteLine("        <south>" + FormatPattern(south_, pattern) + " </south>");
    out.WriteLine("        <east>" + FormatPattern(east_, pattern) + "</east>");
    out.WriteLine("        <west>" + FormatPattern(west_, pattern) + "</west>");
    out.WriteLine("        <rotation>" + FormatPattern(rotation_, pattern) + "</rotation>");
    out.WriteLine("     </LatLonBox>");
    out.WriteLine("  </GroundOverlay>");
    out.WriteLine("</Folder>");
}

} // namespace resivo
