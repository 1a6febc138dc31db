// The marine program's KML curtain, read back by an XML reader that knows namespaces: what a
// map viewer needs to accept it.
#include "common/TextInput.h"
#include "marine/MarineKml.h"
#include "marine/MarineTestSupport.h"
#include "marine/ScalaColori3D.h"
#include "support/TempFolder.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace resivo
{
namespace
{

// Builds a small marine state, saves it as KML through SalvaKML, then streams the written bytes
// back through QXmlStreamReader. One pass tracks nesting depth, notes the root element and counts
// elements; the totals are checked after the loop, once the reader has stopped at the end or on an
// error.
TEST(MarineKmlDocumentTest, TheCurtainIsWellFormedKml)
{
    // Four data in two files, one of them excluded, in a folder whose name needs escaping.
    test::TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "a&b é");
    const std::string root = (folder.Path() / "a&b é" / "root").string();
    ScriptedPrompts prompts;
    MarineState state(prompts);
    state.ConvertitoreGeo->SetUTMzone(32);
    CreaScalaColore(state.ColoriScala);
    ImpostaScalaColori(state, 10.0f, 100.0f);
    for (int i = 0; i < 5; ++i)
    {
        DatoMisura& d = test::AppendDatum(state, 0.0, 0.0);
        d.UTMxEstratto = 507881.53 + 5.0 * i;
        d.UTMyEstratto = 4982955.34 + 1.0 * i;
        d.NumeroFile = static_cast<std::int16_t>(i < 3 ? 1 : 2);
        // Datum i = 1 is left out, so two data remain in file 1 (i = 0 and 2) and two in file 2 (i
        // = 3 and 4).
        d.Scartato = i == 1;
        d.RhoCanale.fill(10.0f * static_cast<float>(i));
    }
    // The scripted answer has to be queued before SalvaKML runs, since the call is handed these
    // prompts.
    prompts.AnswerInput("1.5");
    ASSERT_EQ(SalvaKML(state, root, 1, 5, prompts), KmlOutcome::Written);

    const std::string bytes = ReadFileBytes(root + ".kml");
    QXmlStreamReader xml(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    int depth = 0;
    int documents = 0;
    int placemarks = 0;
    int polygons = 0;
    QString rootName;
    QString rootNamespace;
    while (!xml.atEnd())
    {
        xml.readNext();
        if (xml.isEndElement())
        {
            --depth;
            continue;
        }
        if (!xml.isStartElement())
        {
            continue;
        }
        // The post-increment lets only the outermost start element see depth 0, so later elements
        // cannot overwrite the root's name and namespace.
        if (depth++ == 0)
        {
            rootName = xml.name().toString();
            rootNamespace = xml.namespaceUri().toString();
        }
        documents += xml.name() == QStringLiteral("Document");
        placemarks += xml.name() == QStringLiteral("Placemark");
        if (xml.name() == QStringLiteral("coordinates"))
        {
            // readElementText consumes the matching end tag, so the end-element branch never sees
            // it; the depth is taken back here instead.
            --depth;
            const QStringList triples =
                xml.readElementText().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
            ++polygons;
            // Four corners plus the first one repeated, because a KML ring must close on itself.
            ASSERT_EQ(triples.size(), 5);
            EXPECT_EQ(triples.front(), triples.back());
            for (const QString& triple : triples)
            {
                EXPECT_EQ(triple.count(','), 2) << triple.toStdString();
            }
        }
    }
    // atEnd() is also true after a parse error, so leaving the loop alone does not prove the
    // document well formed.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(rootName, QStringLiteral("kml"));
    EXPECT_EQ(rootNamespace, QStringLiteral("http://www.opengis.net/kml/2.2"));
    EXPECT_EQ(documents, 1);
    // Four kept data times ten channels gives 40.
    EXPECT_EQ(placemarks, 40);
    EXPECT_EQ(polygons, 40);
}

} // namespace
} // namespace resivo
