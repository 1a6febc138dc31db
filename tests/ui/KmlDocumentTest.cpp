// The KML files the program writes, read back by an XML reader that knows namespaces: what a
// map viewer needs to accept them.
#include "common/TextInput.h"
#include "export/KmlExport.h"
#include "export/KmlGoogle.h"
#include "support/TempFolder.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::TempFolder;

constexpr const char* kKmlNamespace = "http://www.opengis.net/kml/2.2";

struct KmlSummary
{
    bool rootIsKml = false;
    int documents = 0;
    int placemarks = 0;
    /// Coordinate triples of each ring, in file order.
    std::vector<std::vector<std::string>> rings;
    std::vector<std::string> names;
    /// The text of each <color>, in file order.
    std::vector<std::string> colours;
};

/// Reads a KML file; fails the test on any XML error.
KmlSummary ReadKml(const std::string& path)
{
    const std::string bytes = ReadFileBytes(path);
    QXmlStreamReader xml(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    KmlSummary summary;
    std::vector<QString> open;
    while (!xml.atEnd())
    {
        xml.readNext();
        if (xml.isStartElement())
        {
            EXPECT_EQ(xml.namespaceUri().toString(), QString(kKmlNamespace));
            const QString name = xml.name().toString();
            if (open.empty())
            {
                summary.rootIsKml = name == "kml";
            }
            summary.documents += name == "Document";
            summary.placemarks += name == "Placemark";
            if (name == "name")
            {
                summary.names.push_back(xml.readElementText().toStdString());
                continue;
            }
            if (name == "color")
            {
                summary.colours.push_back(xml.readElementText().toStdString());
                continue;
            }
            if (name == "coordinates" && open.size() >= 3 &&
                open[open.size() - 1] == "LinearRing" &&
                open[open.size() - 2] == "outerBoundaryIs" && open[open.size() - 3] == "Polygon")
            {
                std::vector<std::string> triples;
                for (const QString& triple :
                     xml.readElementText().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                {
                    EXPECT_EQ(triple.count(','), 2) << triple.toStdString();
                    triples.push_back(triple.toStdString());
                }
                summary.rings.push_back(triples);
                continue;
            }
            open.push_back(name);
        }
        else if (xml.isEndElement())
        {
            if (!open.empty())
            {
                open.pop_back();
            }
        }
    }
    EXPECT_FALSE(xml.hasError()) << path << ": " << xml.errorString().toStdString();
    return summary;
}

void ExpectClosedRings(const KmlSummary& kml)
{
    EXPECT_TRUE(kml.rootIsKml);
    EXPECT_EQ(kml.documents, 1);
    for (const auto& ring : kml.rings)
    {
        ASSERT_EQ(ring.size(), 5u);
        EXPECT_EQ(ring.front(), ring.back());
    }
}

std::vector<KmlGoogle::Vertex> Square()
{
    return {{},
            {0, 9.1, 45.0, 10},
            {0, 9.2, 45.0, 10},
            {0, 9.2, 45.0, 0},
            {0, 9.1, 45.0, 0},
            {0, 9.1, 45.0, 10}};
}

TEST(KmlDocumentTest, WrittenFilesAreWellFormedKml)
{
    TempFolder folder;
    // A polygon whose name needs escaping.
    {
        KmlGoogle kml;
        const auto ring = Square();
        kml.SetPolygon(5, ring, ring, "a&b <c>", "Rho:1.0 [Ohm*m]");
        kml.SetFileName(folder.File("polygon.kml"));
        kml.OpenKml();
        std::int16_t direction = 1;
        kml.PolygonToKml(direction);
        kml.CloseKml();
        const KmlSummary summary = ReadKml(folder.File("polygon.kml"));
        ExpectClosedRings(summary);
        EXPECT_EQ(summary.placemarks, 1);
        ASSERT_EQ(summary.names.size(), 1u);
        EXPECT_EQ(summary.names[0], "a&b <c>");
    }
    // A line string and points, in a folder whose name needs escaping and a file with "Ü".
    {
        std::filesystem::create_directories(folder.Path() / "a&b");
        const std::string path = (folder.Path() / "a&b" / "Überlingen.kml").string();
        KmlGoogle kml;
        kml.SetLines(9.1, 45.0, 0.0, 1);
        kml.SetLines(9.2, 45.1, 0.0, 2);
        kml.SetPoints(9.1, 45.0, 3.0, 1);
        kml.SetFileName(path);
        kml.OpenKml();
        kml.PointsToKml();
        kml.LinesToKml();
        kml.CloseKml();
        const KmlSummary summary = ReadKml(path);
        EXPECT_TRUE(summary.rootIsKml);
        EXPECT_EQ(summary.placemarks, 2);
        ASSERT_EQ(summary.names.size(), 1u);
        EXPECT_EQ(summary.names[0], path);
    }
}

/// A model of three electrodes 100 m apart, `columns` x 2 cells of resistivity 10 c r (kept
/// as natural logarithms), to be written into `folder`.
DataSet ModelSection(const std::string& folder, int columns)
{
    DataSet ds(0);
    ds.CartellaDati = folder + "/";
    ds.RadiceFile = "Linea é";
    ds.ResizeElectrodes(3, Contents::Clear);
    for (int e = 1; e <= 3; ++e)
    {
        ds.Elettrodi[e].Z = ds.Elettrodi[e].ZTerreno = 100.0f;
        ds.Elettrodi[e].ZB = 80.0f;
    }
    ds.ElettrodoInizialeCTL = 1;
    ds.ElettrodoFinaleCTL = 3;
    ds.NumColonne = static_cast<std::int16_t>(columns);
    ds.NumRighe = 2;
    ds.GrigliaSezione.Redim(-3, 2, 0, columns, 0, 2);
    for (int c = 1; c <= columns; ++c)
    {
        for (int r = 1; r <= 2; ++r)
        {
            ds.GrigliaSezione(0, c, r) = static_cast<float>(std::log(10.0 * c * r));
        }
    }
    return ds;
}

/// The KML colour text (opacity 150, then blue, green, red) of a scale's colour.
std::string KmlColour(const ColourResult& colour)
{
    char text[9];
    std::snprintf(text, sizeof text, "96%02X%02X%02X", colour[4], colour[3], colour[2]);
    return text;
}

/// The answers of a KML export of a section 100 m east along northing 4987000 in zone 32,
/// with no further question answered.
void AnswerLineInZone32(ScriptedPlatform& platform)
{
    platform.Ask.AnswerInput("512300;4987000");
    platform.Ask.AnswerInput("512400;4987000");
    platform.Ask.AnswerInput("32");
    platform.Ask.AnswerInput("");
}

TEST(KmlDocumentTest, ModelSectionExportIsWellFormedKmlInAnyFolder)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "rilievo é");
    ScriptedPlatform platform;
    ProgramContext context(platform.Services());
    GeoGeo converter(platform.Ask);
    KmlGoogle writer;
    ScalaColori scale;
    DataSet ds = ModelSection((folder.Path() / "rilievo é").string(), 4);
    const std::string path = ds.CartellaDati + "Linea é.KML";
    platform.FileDialogs.Choose({path});
    AnswerLineInZone32(platform);
    ASSERT_EQ(EsportaKML(ds, context, converter, writer, scale), "File .KML saved: " + path);
    const KmlSummary summary = ReadKml(path);
    ExpectClosedRings(summary);
    EXPECT_EQ(summary.placemarks, 8);
    EXPECT_EQ(summary.rings.size(), 8u);
}

/// The program's converter and KML writer, a colour scale and a scripted platform.
struct KmlExportRig
{
    TempFolder folder;
    ScriptedPlatform platform;
    ProgramContext context{platform.Services()};
    GeoGeo converter{platform.Ask};
    KmlGoogle writer;
    ScalaColori scale;
};

TEST(KmlDocumentTest, EachCellTakesTheScaleColourOfItsValue)
{
    KmlExportRig rig;
    auto& [folder, platform, context, converter, writer, scale] = rig;
    scale.Setcolmin(10.0);
    scale.Setcolmax(80.0);
    DataSet ds = ModelSection(folder.Path().string(), 4);
    const std::string path = folder.File("colours.kml");
    platform.FileDialogs.Choose({path});
    AnswerLineInZone32(platform);
    ASSERT_EQ(EsportaKML(ds, context, converter, writer, scale), "File .KML saved: " + path);

    const KmlSummary kml = ReadKml(path);
    ASSERT_EQ(kml.colours.size(), 8u);
    ASSERT_EQ(kml.names.size(), 8u);
    std::set<std::string> distinct;
    for (std::size_t k = 0; k < kml.names.size(); ++k)
    {
        int r = 0;
        int c = 0;
        ASSERT_EQ(std::sscanf(kml.names[k].c_str(), "R%dC%d", &r, &c), 2) << kml.names[k];
        const std::optional<ColourResult> expected = scale.GetColour(10.0 * c * r);
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(kml.colours[k], KmlColour(*expected)) << kml.names[k];
        distinct.insert(kml.colours[k]);
    }
    // Cells of 10, 20 (twice) and 40 ohm m: three values, three colours.
    EXPECT_GE(distinct.size(), 3u);
}

TEST(KmlDocumentTest, AGridWithoutACellPerIntervalWritesNothingAndSaysSo)
{
    KmlExportRig rig;
    auto& [folder, platform, context, converter, writer, scale] = rig;
    // One column for three electrodes: half a cell per interval.
    DataSet ds = ModelSection(folder.Path().string(), 1);
    const std::string path = folder.File("none.kml");
    const std::string status = EsportaKML(ds, context, converter, writer, scale);
    EXPECT_EQ(status.rfind("Error saving File .KML", 0), 0u) << status;
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(platform.Ask.History().empty());
}

} // namespace
} // namespace resivo
