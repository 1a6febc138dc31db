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
#include <filesystem>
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

TEST(KmlDocumentTest, ModelSectionExportIsWellFormedKmlInAnyFolder)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "rilievo é");
    ScriptedPlatform platform;
    ProgramContext context(platform.Services());
    GeoGeo converter(platform.Ask);
    KmlGoogle writer;
    ScalaColori scale;
    DataSet ds(0);
    ds.CartellaDati = (folder.Path() / "rilievo é").string() + "/";
    ds.RadiceFile = "Linea é";
    ds.ResizeElectrodes(3, Contents::Clear);
    for (int e = 1; e <= 3; ++e)
    {
        ds.Elettrodi[e].Z = ds.Elettrodi[e].ZTerreno = 100.0f;
        ds.Elettrodi[e].ZB = 80.0f;
    }
    ds.ElettrodoInizialeCTL = 1;
    ds.ElettrodoFinaleCTL = 3;
    ds.NumColonne = 4;
    ds.NumRighe = 2;
    ds.GrigliaSezione.Redim(-3, 2, 0, 4, 0, 2);
    for (int c = 1; c <= 4; ++c)
    {
        for (int r = 1; r <= 2; ++r)
        {
            ds.GrigliaSezione(0, c, r) = static_cast<float>(std::log(10.0 * c * r));
        }
    }
    const std::string path = ds.CartellaDati + "Linea é.KML";
    platform.FileDialogs.Choose({path});
    platform.Ask.AnswerInput("512300;4987000");
    platform.Ask.AnswerInput("512400;4987000");
    platform.Ask.AnswerInput("32");
    platform.Ask.AnswerInput("");
    ASSERT_EQ(EsportaKML(ds, context, converter, writer, scale), "File .KML saved");
    const KmlSummary summary = ReadKml(path);
    ExpectClosedRings(summary);
    EXPECT_EQ(summary.placemarks, 8);
    EXPECT_EQ(summary.rings.size(), 8u);
}

} // namespace
} // namespace resivo
