/*
 * Tests the read command from the list of files to the redrawn scene, and separately the layout of
 * the window. ConvertAsciiCmd_Click reads the files in the chosen coordinate format, then resets
 * selection and view, converts the positions and calls the scene. A read that is refused or finds
 * no data leaves the earlier data in place, and the reason reaches the user both in the result and
 * through the prompts. The recording scene shows which drawing calls were made and in what order.
 */
#include "marine/ReadPipeline.h"

#include "import/ImportTestSupport.h"
#include "marine/MarineLayout.h"
#include "marine/MarineTestSupport.h"
#include "marine/Selection.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::MarineFixture;
using test::RecordingMarineScene;

// The drawing calls of one successful read. The list is compared whole, so an extra, missing or
// reordered call fails the test; GpsNonVisibile is absent because a good read must not call it.
const std::vector<std::string> kReadCalls = {
    "CaselleVistaIniziali", "ImpostaFinestra", "GeneraContorno", "GeneraEchoSounder",
    "GeneraNordG",          "AggiornaZoom",    "GeneraGPS",      "GeneraGPSD",
    "UnloadDataLabels",     "UnloadGpsLabels", "CreaFourArray",  "DisegnaImmagineQ",
};

TEST(ReadPipelineTest, ReadFileTakesEveryFileAndStartsAfresh)
{
    ScriptedPrompts prompts;
    MarineState state(prompts);
    // Each of these fields starts away from the value a read restores, so that the checks below
    // can tell a reset from a field never touched.
    state.Theta = 0.3;
    state.Zoom = 4.0;
    state.MostraElettrodi = false;
    state.StatoSelezione = 2;
    RecordingMarineScene scene;
    // The number after the files is the coordinate format: 0 is DDMMSS, 1 is DDMM:MMM, 2 is
    // decimal degrees and 3 is UTM.
    const ReadFileResult r = ConvertAsciiCmd_Click(state,
                                                   {MarineFixture("marine-bin/three_data_a.bin"),
                                                    MarineFixture("marine-bin/three_data_b.bin")},
                                                   2, BadGpsOption::Skip, prompts, scene);
    EXPECT_TRUE(r.Read);
    EXPECT_EQ(r.Donelbl, "Read  6 meas.");
    EXPECT_EQ(r.Message, "");
    EXPECT_TRUE(prompts.History().empty());
    EXPECT_EQ(state.NumDati, 6);
    EXPECT_EQ(state.Dati[4].NumeroFile, 2);
    EXPECT_EQ(state.E1Txt, "1");
    // The space before the 6 is part of the text, as in the summary, whereas the first extreme is
    // a bare 1.
    EXPECT_EQ(state.E2txt, " 6");
    EXPECT_EQ(state.PrimoLbl.Caption, "Extreme 1");
    EXPECT_EQ(state.SecondoLbl.Caption, "Extreme 2");
    EXPECT_EQ(state.StatoSelezione, 0);
    EXPECT_EQ(state.InfoLbl.Caption, "WGS 84 - UTM 32");
    EXPECT_FALSE(state.InfoLbl.Visible);
    // The comparison is exact, so the code must use this same 14-decimal value; half of a
    // full-precision pi differs in the last bits and would fail.
    EXPECT_EQ(state.Theta, 3.14159265358979 / 2.0);
    EXPECT_EQ(state.Zoom, 1.0);
    EXPECT_TRUE(state.MostraElettrodi);
    EXPECT_TRUE(state.SaltaGPSErrati);
    EXPECT_FALSE(state.NessunFiltroGPS);
    EXPECT_EQ(state.ConvertitoreGeo->LatLonFormat(), "D.DDDD");
    EXPECT_EQ(scene.Calls, kReadCalls);
    // The longitude 9.101 E is 0.101 degrees east of the meridian of zone 32 at 9 E, about 7960 m,
    // which is added to the 500000 m every UTM zone gives its meridian.
    EXPECT_NEAR(state.Dati[1].UTMx, 507960.3, 0.5);

    // The zone of the data read is known before the analysis converts: 15.101 E lies as far
    // from zone 33's meridian as 9.101 E from zone 32's.
    const ReadFileResult again =
        ConvertAsciiCmd_Click(state, {MarineFixture("marine-bin/three_data_zone33.bin")}, 2,
                              BadGpsOption::NoFilter, prompts, scene);
    EXPECT_TRUE(again.Read);
    EXPECT_EQ(state.InfoLbl.Caption, "WGS 84 - UTM 33");
    // The state held zone 32 from the first read, so the zone must be renewed with each read and
    // not kept once set.
    EXPECT_EQ(state.ZonaUTM, 33);
    EXPECT_NEAR(state.Dati[1].UTMx, 507960.3, 0.5);
}

// The repository's cable file holds its fixes in decimal degrees (45.00x N 9.10x E): read in
// degrees and minutes (the list's default) or in degrees, minutes and seconds every fix would
// lie within one degree of 0 N 0 E and the whole stretch at one place. The read is refused
// with the reason and the data held stay; in decimal degrees it reads.
TEST(ReadPipelineTest, ACoordinateFormatThatDoesNotFitThePositionsIsRefusedWithTheReason)
{
    ScriptedPrompts prompts;
    MarineState state(prompts);
    RecordingMarineScene scene;
    const std::string file = MarineFixture("marine-bin/even_cable_6_data.bin");
    // Three data are loaded first, so that the count of 3 after each refusal shows they were kept.
    ASSERT_TRUE(ConvertAsciiCmd_Click(state, {MarineFixture("marine-bin/three_data_a.bin")}, 2,
                                      BadGpsOption::NoFilter, prompts, scene)
                    .Read);
    for (const int format : {0, 1})
    {
        SCOPED_TRACE(format);
        const ReadFileResult r =
            ConvertAsciiCmd_Click(state, {file}, format, BadGpsOption::NoFilter, prompts, scene);
        EXPECT_FALSE(r.Read);
        // The limits are one whole degree as each format writes it: 1 00 00 is 10000 in DDMMSS and
        // 1 00 is 100 in DDMM:MMM. A latitude of 45.00 would thus mean 45 seconds or 45 minutes,
        // both below one degree.
        EXPECT_EQ(r.Message, std::string("Not read: in the coordinate format ") +
                                 (format == 0 ? "DDMMSS" : "DDMM:MMM") +
                                 " no position read holds a whole degree (every latitude and "
                                 "longitude is below " +
                                 (format == 0 ? "10000" : "100") +
                                 ", within one degree of 0 N 0 E): they are decimal degrees; "
                                 "choose DD.DDDDD");
        // The history grows with every refusal, so the last entry belongs to this turn of the
        // loop.
        EXPECT_EQ(prompts.History().back().text, r.Message);
        EXPECT_EQ(state.NumDati, 3);
    }
    EXPECT_TRUE(
        ConvertAsciiCmd_Click(state, {file}, 2, BadGpsOption::NoFilter, prompts, scene).Read);
    EXPECT_EQ(state.NumDati, 6);
}

TEST(ReadPipelineTest, UtmInputPutsTheColumnsIntoEastingAndNorthing)
{
    ScriptedPrompts prompts;
    MarineState state(prompts);
    RecordingMarineScene scene;
    ConvertAsciiCmd_Click(state, {MarineFixture("marine-bin/three_data_a.bin")}, 3,
                          BadGpsOption::NoFilter, prompts, scene);
    EXPECT_TRUE(state.PosizioniUTM);
    // The latitude column becomes the northing and the longitude column the easting, with the
    // numbers unchanged: UTM input is not converted.
    EXPECT_FLOAT_EQ(static_cast<float>(state.Dati[1].UTMy), 45.001f);
    EXPECT_FLOAT_EQ(static_cast<float>(state.Dati[1].UTMx), 9.101f);
}

TEST(ReadPipelineTest, FilesNotReadAreSaidAndNoDataKeepsTheOldOnes)
{
    test::TempFolder folder;
    const std::string foreign = folder.Write("notes.bin", "hello");
    ScriptedPrompts prompts;
    MarineState state(prompts);
    RecordingMarineScene scene;
    ConvertAsciiCmd_Click(state, {MarineFixture("marine-bin/three_data_a.bin"), foreign}, 2,
                          BadGpsOption::NoFilter, prompts, scene);
    // One good file is enough for the read to succeed, yet the file that failed must still be
    // shown, in a single prompt.
    ASSERT_EQ(prompts.History().size(), 1u);
    EXPECT_NE(prompts.History()[0].text.find("Not read: " + foreign + ": "), std::string::npos);
    EXPECT_EQ(state.NumDati, 3);

    // This moves the selection to state 1. A successful read would put it back to 0, so the 1
    // found below shows that a failed read leaves the selection alone.
    PassoSelezione(state, MarkerKind::Data, 2);
    // The first read left its own calls in the list; they must go before the check that the failed
    // read draws nothing.
    scene.Calls.clear();
    const ReadFileResult none = ConvertAsciiCmd_Click(state, {foreign, folder.File("missing.bin")},
                                                      2, BadGpsOption::NoFilter, prompts, scene);
    EXPECT_FALSE(none.Read);
    // The files not read come first and the verdict is on the last line. With no line break in the
    // message, rfind gives npos, and adding 1 wraps to 0, so the whole text is compared.
    EXPECT_EQ(none.Message.substr(none.Message.rfind('\n') + 1), "No data read");
    EXPECT_EQ(state.NumDati, 3);
    EXPECT_EQ(state.StatoSelezione, 1);
    EXPECT_TRUE(scene.Calls.empty());
    EXPECT_EQ(ConvertAsciiCmd_Click(state, {}, 2, BadGpsOption::NoFilter, prompts, scene).Message,
              "No data read");
}

TEST(ReadPipelineTest, AFileCutShortIsReadAndTheBytesLeftAreSaid)
{
    test::TempFolder folder;
    const std::string good = test::Slurp(MarineFixture("marine-bin/three_data_a.bin"));
    // Taking 100 bytes off the end leaves 180 that make no whole record. The three data of this
    // file lie before the cut, so with the second file the count is still six.
    const std::string cut = folder.Write("cut.bin", good.substr(0, good.size() - 100));
    ScriptedPrompts prompts;
    MarineState state(prompts);
    RecordingMarineScene scene;
    const ReadFileResult r =
        ConvertAsciiCmd_Click(state, {cut, MarineFixture("marine-bin/three_data_b.bin")}, 2,
                              BadGpsOption::NoFilter, prompts, scene);
    EXPECT_TRUE(r.Read);
    EXPECT_EQ(state.NumDati, 6);
    EXPECT_EQ(r.Donelbl, "Read  6 meas. (180 bytes left)");
    // A cut file counts as read, so its message begins with Cut short and not with Not read, and
    // the result stays true.
    EXPECT_EQ(r.Message,
              "Cut short: " + cut + ": the last 180 bytes make no whole record and were left");
    ASSERT_EQ(prompts.History().size(), 1u);
    EXPECT_EQ(prompts.History()[0].text, r.Message);
}

TEST(ReadPipelineTest, LayoutOfTheWindow)
{
    // Sizes are in twips, 15 to a pixel. The picture gets the height below the top strip, 9885 -
    // 735 = 9150, which gives 14580 / 15 = 972 by 9150 / 15 = 610 pixels.
    const MarineLayout l = Form_Resize(MarineLayout{}, 14580, 9885, false);
    EXPECT_EQ(l.Frame1.Top, 735);
    EXPECT_EQ(l.CoordPic, (TwipRect{0, 0, 14580, 9150}));
    EXPECT_EQ(l.PixelXMax, 972);
    EXPECT_EQ(l.PixelYMax, 610);
    EXPECT_EQ(l.FrameView.Left, 11910);
    EXPECT_EQ(l.FrameDataMove.Left, 8295);
    EXPECT_EQ(l.FrameDataMove.Top, 0);
    EXPECT_EQ(l.FrameDepthMove.Left, 8295);
    EXPECT_EQ(l.FrameDepthMove.Top, 780);
    EXPECT_EQ(l.InfoLbl.Top, 8955);
    EXPECT_EQ(l.Shape1.Left, 11925);
    EXPECT_EQ(l.FrameFileOut.Top, 735);
    EXPECT_EQ(l.FrameFileOut.Width, 14580);

    // Pixels are rounded to the nearest: 128 twips -> 9, 127 -> 8.
    const MarineLayout odd = Form_Resize(l, 128, 735 + 127, false);
    EXPECT_EQ(odd.PixelXMax, 9);
    EXPECT_EQ(odd.PixelYMax, 8);

    // A height of 700 is less than the 735 of the strip, so the picture and its pixel counts stay
    // as they were, while the frames that follow the width still change.
    const MarineLayout low = Form_Resize(l, 3000, 700, false);
    EXPECT_EQ(low.FrameExtrema.Width, 3000);
    EXPECT_EQ(low.CoordPic, l.CoordPic);
    EXPECT_EQ(low.PixelXMax, 972);
    // With the last argument true nothing follows the new size, not even the width of
    // FrameExtrema.
    EXPECT_EQ(Form_Resize(l, 100, 100, true).FrameExtrema, l.FrameExtrema);
    // The smallest picture: 750 - 735 leaves 15 twips, one pixel each way.
    const MarineLayout tiny = Form_Resize(l, 15, 750, false);
    EXPECT_EQ(tiny.PixelXMax, 1);
    EXPECT_EQ(tiny.PixelYMax, 1);
}

} // namespace
} // namespace resivo
