/*
 * Runs the KML export from a small model to the finished file, with scripted dialogs and prompts.
 * The electrodes get UTM positions from two typed line ends or from the survey's own coordinates,
 * the converter turns them into longitude and latitude, and the writer puts out polygons for the
 * model cells. Prompt answers must be queued in the order they are asked: the two ends, unless the
 * survey has coordinates, then the zone, then the vertical offset. The tests check the file, the
 * returned text and what the export leaves in the data set and the converter.
 */
#include "export/KmlExport.h"

#include "common/NumberText.h"
#include "common/TextInput.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::TempFolder;

/// Electrodes 1..3 at 100 m with the mesh floor at 80 m, a model grid of 4 x 2 cells at
/// 100 ohm m, the scale's mapping over 1..1000.
class KmlExportTest : public ::testing::Test
{
protected:
    KmlExportTest()
    {
        ds.CartellaDati = folder.Path().string() + "/";
        ds.RadiceFile = "L1";
        ds.ResizeElectrodes(3, Contents::Clear);
        for (int e = 1; e <= 3; ++e)
        {
            DatiElettrodo& electrode = ds.Elettrodi[e];
            electrode.Numero = static_cast<std::int16_t>(e);
            electrode.Z = electrode.ZTerreno = 100.0f;
            electrode.ZB = 80.0f;
        }
        ds.ElettrodoInizialeCTL = 1;
        ds.ElettrodoFinaleCTL = 3;
        // Two columns for each of the two gaps between the electrodes; the two rows share the 20 m
        // of depth, so their limits lie at 100, 90 and 80 m.
        ds.NumColonne = 4;
        ds.NumRighe = 2;
        ds.GrigliaSezione.Redim(-3, 2, 0, 4, 0, 2);
        for (int c = 1; c <= 4; ++c)
        {
            for (int r = 1; r <= 2; ++r)
            {
                // Layer 0 holds natural logarithms, so the exported resistivity is 100 again;
                // layer -3 holds the value that the chargeability test expects.
                ds.GrigliaSezione(0, c, r) = static_cast<float>(std::log(100.0));
                ds.GrigliaSezione(-3, c, r) = 2.5f;
            }
        }
        scale.Setcolmin(1.0);
        scale.Setcolmax(1000.0);
    }

    // Works on the fixture's own data set and converter, so a second call in a test meets the
    // zone, hemisphere and offset that the first one left.
    std::string Export() { return EsportaKML(ds, context, converter, writer, scale); }

    // The texts between the name tags, in file order. The opening tag has 6 characters, which are
    // skipped at the start and taken off the length.
    std::vector<std::string> Names(const std::string& text)
    {
        std::vector<std::string> names;
        for (std::size_t at = text.find("<name>"); at != std::string::npos;
             at = text.find("<name>", at + 1))
        {
            names.push_back(text.substr(at + 6, text.find("</name>", at) - at - 6));
        }
        return names;
    }

    TempFolder folder;
    // Must come before context and converter, which are constructed from it.
    ScriptedPlatform platform;
    ProgramContext context{platform.Services()};
    GeoGeo converter{platform.Ask};
    KmlGoogle writer;
    ScalaColori scale;
    DataSet ds{0};
};

TEST_F(KmlExportTest, CellsStandOnTheLineBetweenTypedEnds)
{
    const std::string path = folder.File("L1.KML");
    platform.FileDialogs.Choose({path});
    // The answers in the order of the questions: first end, last end, zone, and a cancelled
    // offset, which leaves the heights at ground level.
    platform.Ask.AnswerInput("512300;4987000");
    platform.Ask.AnswerInput("512400;4987000");
    platform.Ask.AnswerInput("32");
    platform.Ask.CancelInput();
    EXPECT_EQ(Export(), "File .KML saved: " + path);

    ASSERT_EQ(platform.FileDialogs.Requests().size(), 1u);
    EXPECT_EQ(platform.FileDialogs.Requests()[0].DialogKind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(platform.FileDialogs.Requests()[0].PresetName, path);
    // The dialog says what it saves and offers KML files first.
    EXPECT_EQ(platform.FileDialogs.Requests()[0].Title, "Export Image Results in Google Earth");
    EXPECT_EQ(platform.FileDialogs.Requests()[0].FilterIndex, 1);
    EXPECT_EQ(platform.FileDialogs.Requests()[0].Filters.at(0).Pattern, "*.KML");
    // Three electrodes make two equal steps between the ends: 512300 + 100 / 2 = 512350. The
    // fixture sets no X for them.
    EXPECT_DOUBLE_EQ(ds.Elettrodi[2].XGeo, 512350.0);
    EXPECT_DOUBLE_EQ(ds.Elettrodi[3].YGeo, 4987000.0);
    const auto& shown = platform.Ask.History();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, "First Electrode Coordinate");
    EXPECT_EQ(shown[0].title, "(X1; Y1)");
    EXPECT_EQ(shown[0].defaultText, "000000.00 ; 000000.00");
    // The converter has no zone yet, so 0 is proposed, with the blank that number texts carry in
    // place of a sign.
    EXPECT_EQ(shown[2].defaultText, " 0");
    EXPECT_EQ(shown[3].title, "OffSet Z");

    const std::string text = ReadFileBytes(path);
    // Two gaps between electrodes and two rows give four cells, and each name appears twice
    // because a cell is written as two polygons. The order runs down a column before going on to
    // the next.
    EXPECT_EQ(Names(text), (std::vector<std::string>{"R1C1", "R1C1", "R2C1", "R2C1", "R1C2", "R1C2",
                                                     "R2C2", "R2C2"}));
    EXPECT_NE(text.find("<description>Rho:100.0 [Ohm*m]</description>"), std::string::npos);
    // Vertex 1 of R1C1: the first electrode at the ground, row 1 down to 90 m, row 2 to 80 m.
    const std::size_t first = text.find("<coordinates>") + 15;
    const std::string vertex = text.substr(first, text.find("\r\n", first) - first);
    // 512300 lies 12300 m east of the false easting, about 0.156 degree east of the zone's
    // meridian at 9.
    EXPECT_NEAR(LeadingNumber(vertex), 9.15616, 1e-5);
    EXPECT_NEAR(LeadingNumber(vertex.substr(vertex.find(',') + 1)), 45.03635, 1e-5);
    EXPECT_EQ(vertex.substr(vertex.rfind(',') + 1), "100.00000");
    EXPECT_NE(text.find(",90.00000\r\n"), std::string::npos);
    EXPECT_NE(text.find(",80.00000\r\n"), std::string::npos);
    // The second ring of each cell is the first reversed.
    const std::size_t ring1 = text.find("<coordinates>");
    const std::size_t ring2 = text.find("<coordinates>", ring1 + 1);
    const auto lines = [&text](std::size_t at)
    { return SplitText(text.substr(at, text.find("</coordinates>", at) - at), "\r\n"); };
    std::vector<std::string> forward = lines(ring1);
    std::vector<std::string> backward = lines(ring2);
    // Seven pieces: the line of the opening tag, five vertices and what stands before the closing
    // tag. A KML ring is closed, so four corners need a fifth vertex that repeats the first.
    ASSERT_EQ(forward.size(), 7u);
    ASSERT_EQ(backward.size(), 7u);
    for (int k = 1; k <= 5; ++k)
    {
        // Vertex 1 is matched with 5, 2 with 4, and so on; pieces 0 and 6 are no vertices and are
        // left out.
        EXPECT_EQ(forward[k], backward[6 - k]);
    }
}

TEST_F(KmlExportTest, OwnCoordinatesChargeabilityAndOffset)
{
    // With this flag the positions are taken from ElettrodiRilievo and the two questions about the
    // line ends fall away, so only zone and offset are answered.
    ds.CoordinateGeo = true;
    for (int e = 1; e <= 3; ++e)
    {
        ds.ElettrodiRilievo[e].XGeo = 512300.0 + 50.0 * (e - 1);
        ds.ElettrodiRilievo[e].YGeo = 4987000.0;
    }
    ds.GrandezzaVisualizzata = 4;
    const std::string path = folder.File("ip.kml");
    platform.FileDialogs.Choose({path});
    platform.Ask.AnswerInput("32");
    platform.Ask.AnswerInput("5");
    EXPECT_EQ(Export(), "File .KML saved: " + path);
    EXPECT_EQ(platform.Ask.History().size(), 2u);
    EXPECT_EQ(ds.OffsetVerticaleKML, 5.0);
    const std::string text = ReadFileBytes(path);
    // The quantity chosen above switches the description to IP and its value to the 2.5 of layer
    // -3, which is not raised from a logarithm.
    EXPECT_NE(text.find("<description>IP:2.5 [%]</description>"), std::string::npos);
    // Ground at 100 m plus the offset of 5.
    EXPECT_NE(text.find(",105.00000\r\n"), std::string::npos);

    // An empty offset answer gives 0, not the previous offset.
    platform.FileDialogs.Choose({path});
    platform.Ask.AnswerInput("32");
    platform.Ask.CancelInput();
    EXPECT_EQ(Export(), "File .KML saved: " + path);
    // The history goes on across exports: entries 2 and 3 belong to the second one and propose the
    // zone and offset answered in the first.
    EXPECT_EQ(platform.Ask.History()[2].defaultText, " 32");
    EXPECT_EQ(platform.Ask.History()[3].defaultText, " 5");
    EXPECT_EQ(ds.OffsetVerticaleKML, 0.0);
}

TEST_F(KmlExportTest, AnswersThatEndTheExport)
{
    ds.CoordinateGeo = true;
    // One answer to the zone question. An empty status means that the export returns an empty
    // text, and message tells whether the warning about the zone is expected.
    struct Case
    {
        const char* zone;
        const char* status;
        std::int16_t utmZone;
        bool north;
        bool message;
    };
    const std::vector<Case> cases = {
        {"", "", 0, true, true},
        {"0", "", 0, true, true},
        {"61", "", 0, true, true},
        {"x", "", 0, true, true},
        {"32.5", "File .KML saved", 32, true, false},
        {"-33", "File .KML saved", 33, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.zone);
        // Fresh prompts, converter and data set for each case, because an accepted zone or
        // hemisphere stays in them and would show up in the next case. The writer and the scale
        // are shared.
        ScriptedPlatform local;
        ProgramContext localContext(local.Services());
        GeoGeo localConverter(local.Ask);
        DataSet copy = ds;
        local.FileDialogs.Choose({folder.File("zone.kml")});
        // The fraction of 32.5 is dropped, and the minus of -33 selects the south while the zone
        // itself stays positive.
        local.Ask.AnswerInput(c.zone);
        local.Ask.AnswerInput("");
        EXPECT_EQ(EsportaKML(copy, localContext, localConverter, writer, scale),
                  *c.status == '\0' ? std::string() : c.status + (": " + folder.File("zone.kml")));
        EXPECT_EQ(localConverter.UTMzone(), c.utmZone);
        EXPECT_EQ(localConverter.Nord(), c.north);
        EXPECT_EQ(copy.EmisferoNord, c.north);
        const auto& shown = local.Ask.History();
        // The warning would come straight after the zone question; for an accepted zone the second
        // entry is the question about the offset.
        const bool message = shown.size() > 1 && shown[1].text == "Not a valid UTM zone";
        EXPECT_EQ(message, c.message);
    }

    // The southern hemisphere is proposed again with its minus.
    ds.EmisferoNord = false;
    converter.SetUTMzone(33);
    platform.FileDialogs.Choose({folder.File("south.kml")});
    platform.Ask.AnswerInput("33");
    platform.Ask.AnswerInput("");
    EXPECT_EQ(Export(), "File .KML saved: " + folder.File("south.kml"));
    // The minus is put in front of the number text, whose own leading blank remains between them.
    // The answer 33 without a minus does not turn the hemisphere back to north.
    EXPECT_EQ(platform.Ask.History()[0].defaultText, "- 33");
    EXPECT_FALSE(ds.EmisferoNord);

    // Coordinates without a separator, or a cancelled dialog, write nothing and say nothing.
    ds.CoordinateGeo = false;
    platform.FileDialogs.Choose({folder.File("blank.kml")});
    // Neither answer has the semicolon that parts X and Y in the proposed text.
    platform.Ask.AnswerInput("512300 4987000");
    platform.Ask.AnswerInput("512400,4987000");
    EXPECT_EQ(Export(), "");
    platform.FileDialogs.Cancel();
    EXPECT_EQ(Export(), "");
    EXPECT_FALSE(std::filesystem::exists(folder.File("blank.kml")));

    // One model electrode: no cell between two electrodes, so nothing is asked or written and
    // the error says why.
    ds.ElettrodoFinaleCTL = 1;
    const std::size_t dialogs = platform.FileDialogs.Requests().size();
    // Searching backwards from position 0 can match only at the start, so this tests how the text
    // begins and leaves the rest of the reason open.
    EXPECT_EQ(Export().rfind("Error saving File .KML: no cell to write", 0), 0u);
    EXPECT_EQ(platform.FileDialogs.Requests().size(), dialogs);
    EXPECT_FALSE(std::filesystem::exists(folder.File("one.kml")));
}

TEST_F(KmlExportTest, AFailureAfterOpeningKeepsTheOldFile)
{
    ds.CoordinateGeo = true;
    const std::string path = folder.Write("old.kml", "old");
    // A resistivity whose antilogarithm overflows stops the export half-way.
    ds.GrigliaSezione(0, 2, 1) = 1e30f;
    ds.GrigliaSezione(0, 1, 2) = std::numeric_limits<float>::quiet_NaN();
    platform.FileDialogs.Choose({path});
    platform.Ask.AnswerInput("32");
    EXPECT_EQ(Export().rfind("Error saving File .KML: " + path + " (", 0), 0u);
    EXPECT_EQ(ReadFileBytes(path), "old");

    // The folder does not exist, so the file cannot be created; the error text still names the
    // chosen path, followed by a reason in brackets.
    const std::string missing = folder.File("missing/x.kml");
    platform.FileDialogs.Choose({missing});
    platform.Ask.AnswerInput("32");
    EXPECT_EQ(Export().rfind("Error saving File .KML: " + missing + " (", 0), 0u);
}

} // namespace
} // namespace resivo
