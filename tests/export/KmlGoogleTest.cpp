/*
 * Checks the KML writer from the outside: values go in through the Set calls, OpenKml starts a
 * document under the name set before, the ToKml calls add to it and CloseKml puts it on disk. The
 * finished bytes are then compared with reference files or searched for single entries. The rest
 * covers how file names, colours and opacity turn into text, and what stays on disk when a
 * document is abandoned or cannot be opened.
 */
#include "export/KmlGoogle.h"

#include "common/Error.h"
#include "common/TextInput.h"
#include "support/Samples.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::FixturePath;
using test::TempFolder;

std::string Fixture(const std::string& name)
{
    return ReadFileBytes(FixturePath("export/" + name).string());
}

// Element 0 is an empty filler because vertices count from 1. The fifth vertex repeats the first
// to close the rectangle, so callers pass 5 for the closed ring although the vector holds 6
// elements.
std::vector<KmlGoogle::Vertex> Ring()
{
    return {{},
            {0, 9.15616, 45.03635, 100},
            {0, 9.1568, 45.03635, 100},
            {0, 9.1568, 45.03635, 90},
            {0, 9.15616, 45.03635, 90},
            {0, 9.15616, 45.03635, 100}};
}

TEST(KmlGoogleTest, PointsGrowOnlyAndColoursTakeTheirLastDigits)
{
    KmlGoogle kml;
    // The repeated 2 and the jump to 5 show that PointCount follows the highest number given: four
    // calls end at 5, not at 4.
    for (const std::int32_t n : {1, 2, 2, 5})
    {
        kml.SetPoints(n, 10.0 * n, 100.0 * n, n);
    }
    EXPECT_EQ(kml.PointCount, 5);
    EXPECT_TRUE(kml.HasPoints);
    EXPECT_FALSE(kml.HasLines);

    // Defaults: yellow lines and blue polygons at alpha 150.
    EXPECT_EQ(kml.ColourText(65535), "9600FFFF");
    EXPECT_EQ(kml.ColourText(16711680), "96FF0000");
    // Only the last two hex digits of the opacity count: 511 is 1FF, which leaves FF. In the same
    // way -1 has all bits set and gives FF for the alpha and FFFFFF for the colour.
    kml.Opacity = 511;
    EXPECT_EQ(kml.ColourText(255), "FF0000FF");
    kml.Opacity = -1;
    EXPECT_EQ(kml.ColourText(-1), "FFFFFFFF");
}

TEST(KmlGoogleTest, FileNameGainsItsExtensionOnlyWhenRead)
{
    TempFolder folder;
    KmlGoogle kml;
    kml.SetFileName(folder.File("plain"));
    kml.OpenKml();
    kml.CloseKml();
    EXPECT_TRUE(std::filesystem::exists(folder.File("plain")));

    kml.SetFileName(folder.File("section"));
    // These two reads must stay in this order. The first returns the name as set and the second
    // already carries the extension, so the OpenKml below writes section.Kml.
    EXPECT_EQ(kml.FileName(), folder.File("section"));
    EXPECT_EQ(kml.FileName(), folder.File("section.Kml"));
    kml.OpenKml();
    kml.CloseKml();
    EXPECT_TRUE(kml.Closed);
    EXPECT_TRUE(std::filesystem::exists(folder.File("section.Kml")));

    kml.SetFileName(folder.File("done.kml"));
    EXPECT_EQ(kml.FileName(), folder.File("done.kml"));
    EXPECT_EQ(kml.FileName(), folder.File("done.kml"));
}

TEST(KmlGoogleTest, DocumentsMatchTheirReferenceFiles)
{
    TempFolder folder;
    {
        KmlGoogle kml;
        kml.SetFileName(folder.File("empty.kml"));
        kml.OpenKml();
        kml.CloseKml();
        EXPECT_EQ(ReadFileBytes(folder.File("empty.kml")), Fixture("empty.kml"));
    }
    {
        KmlGoogle kml;
        const auto ring = Ring();
        kml.SetPolygon(5, ring, ring, "  R1C1 ", " Rho:100.0 [Ohm*m] ");
        kml.SetPolygonColour(255);
        kml.SetFileName(folder.File("polygon.kml"));
        kml.OpenKml();
        // 7 is neither of the directions used here, so finding 1 afterwards proves that the call
        // wrote its argument back.
        std::int16_t direction = 7;
        kml.PolygonToKml(direction);
        EXPECT_EQ(direction, 1);
        kml.CloseKml();
        EXPECT_EQ(ReadFileBytes(folder.File("polygon.kml")), Fixture("polygon.kml"));
    }
    {
        KmlGoogle kml;
        kml.SetPoints(9.1561612, 45.0363501, 100.25, 1);
        kml.SetPoints(1, 1, 1, 1); // not beyond the count: ignored
        kml.SetPoints(0, 0, 0, 2);
        kml.SetFileName(folder.File("points.kml"));
        kml.OpenKml();
        kml.PointsToKml();
        kml.CloseKml();
        EXPECT_EQ(ReadFileBytes(folder.File("points.kml")), Fixture("points.kml"));
    }
    {
        KmlGoogle kml;
        kml.SetLines(-9.1234567891, 45.5, 12.0, 1);
        kml.SetLines(9.0, -45.0, -3.25, 2);
        const std::string path = folder.File("track.kml");
        kml.SetFileName(path);
        kml.OpenKml();
        kml.LinesToKml();
        kml.CloseKml();
        std::string expected = Fixture("line.kml");
        // The document holds its own path, which changes with the temporary folder, so the 9
        // characters of track.kml in the reference give way to it before the comparison.
        expected.replace(expected.find("track.kml"), 9, path);
        EXPECT_EQ(ReadFileBytes(path), expected);
    }
}

TEST(KmlGoogleTest, ReverseRingAndEscapedTexts)
{
    TempFolder folder;
    KmlGoogle kml;
    const auto ring = Ring();
    // A count of 4 leaves out the closing vertex 5, so in reverse the corners 4 and 3 at 90 m come
    // before vertex 1 at 100 m.
    kml.SetPolygon(4, ring, ring, "a&b <c>", "x > y");
    kml.SetFileName(folder.File("a&b.kml"));
    kml.OpenKml();
    std::int16_t direction = -1;
    kml.PolygonToKml(direction);
    kml.LinesToKml();
    kml.CloseKml();
    const std::string text = ReadFileBytes(folder.File("a&b.kml"));
    EXPECT_NE(text.find("<name>a&amp;b &lt;c&gt;</name>"), std::string::npos);
    EXPECT_NE(text.find("<description>x &gt; y</description>"), std::string::npos);
    EXPECT_NE(text.find("a&amp;b.kml</name>"), std::string::npos);
    // Vertices 4 down to 1.
    const auto first = text.find("9.15616000000000,45.03635000000000,90.00000");
    const auto second = text.find("9.15680000000000,45.03635000000000,90.00000");
    const auto last = text.find("9.15616000000000,45.03635000000000,100.00000");
    EXPECT_LT(first, second);
    EXPECT_LT(second, last);
}

TEST(KmlGoogleTest, MarineFormWritesAlpha200AndTheRingInStoredOrder)
{
    TempFolder folder;
    KmlGoogle marine(KmlGoogle::Form::Marine);
    KmlGoogle main;
    EXPECT_EQ(marine.Opacity, 200);
    EXPECT_EQ(main.Opacity, 150);
    EXPECT_EQ(marine.ColourText(0x7800FE), "C87800FE");
    const auto ring = Ring();
    marine.SetPolygon(5, ring, ring, "n. 1 - 1", "Rho: 10.0");
    marine.SetPolygonColour(16711680);
    marine.SetFileName(folder.File("marine.kml"));
    marine.OpenKml();
    marine.PolygonToKml();
    marine.CloseKml();
    const std::string text = ReadFileBytes(folder.File("marine.kml"));
    EXPECT_NE(text.find("    <color>C8FF0000</color>\r\n"), std::string::npos);
    // Vertices 1 to 5 as stored.
    std::size_t at = 0;
    // Each search starts one character past the previous hit. The fifth vertex has the same text
    // as the first, so it has to be found a second time, after the fourth.
    for (const char* vertex : {"9.15616000000000,45.03635000000000,100.00000",
                               "9.15680000000000,45.03635000000000,100.00000",
                               "9.15680000000000,45.03635000000000,90.00000",
                               "9.15616000000000,45.03635000000000,90.00000",
                               "9.15616000000000,45.03635000000000,100.00000"})
    {
        at = text.find(std::string(vertex) + "\r\n", at);
        ASSERT_NE(at, std::string::npos) << vertex;
        ++at;
    }
}

TEST(KmlGoogleTest, AnAbandonedOrFailedDocumentKeepsTheOldFile)
{
    TempFolder folder;
    const std::string path = folder.Write("old.kml", "old");
    KmlGoogle kml;
    kml.SetFileName(path);
    kml.OpenKml();
    kml.PointsToKml();
    kml.AbandonKml();
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_THROW(kml.CloseKml(), RuntimeError);
    EXPECT_FALSE(kml.Closed);

    kml.SetFileName(folder.File("missing/folder.kml"));
    EXPECT_THROW(kml.OpenKml(), RuntimeError);
    // A single entry, old.kml, means that neither a partial document nor the folder named missing
    // was left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace
} // namespace resivo
