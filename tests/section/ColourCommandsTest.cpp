// The window's colour commands over a fake window: colour limits, scales, the palette file,
// the legend format, recolouring and the contour switches.
#include "section/ColourCommands.h"

#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/TextInput.h"
#include "section/FakeSectionWindow.h"
#include "shell/ColourStrips.h"
#include "support/FullDisk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

namespace resivo
{
namespace
{

using Kind = RecordingPicture::CallKind;
namespace fs = std::filesystem;

/// A palette whose entry i has red i - 1, green 255 - (i - 1) and blue (7 i) mod 256.
std::vector<std::int32_t> Ramp()
{
    // Colours count from 1 to 256, so there are 257 elements and element 0 stays unused.
    std::vector<std::int32_t> c(257, 0);
    for (int i = 1; i <= 256; ++i)
    {
        // Red sits in the lowest byte, then green, then blue. Entry 1 is 0 + 256 * 255 + 65536 * 7
        // = 524032. Since red differs in each entry, no two colours are equal and a shifted or
        // reversed palette is noticed.
        c[static_cast<std::size_t>(i)] = (i - 1) + 256 * (256 - i) + 65536 * ((7 * i) % 256);
    }
    return c;
}

std::vector<std::int32_t> Palette(const ScalaColori& s)
{
    // Same layout as Ramp, with element 0 left at 0, so whole palettes can be compared with ==.
    std::vector<std::int32_t> c(257, 0);
    for (int i = 1; i <= 256; ++i)
    {
        c[static_cast<std::size_t>(i)] = s.Colour(i);
    }
    return c;
}

bool Redrawn(const test::FakeSectionWindow& w)
{
    // A drawing leaves a status text, so an empty list means that nothing was drawn. This works
    // only while no other command has reported to the same list; SalvaColori, for one, puts its
    // error there.
    return !w.infoSB.empty();
}

// One answer to the limits question and what must follow. Lower and Upper are the values as
// stored, thus logarithms here, and an empty Panel marks an answer that leaves the limits alone.
struct LimitCase
{
    std::string Answer;
    bool Cancel;
    float Lower;
    float Upper;
    std::string Panel;
};

// Two numbers are stored as logarithms in the order typed: 10;1000 gives 1 and 3, and 1000;10
// gives 3 and 1. A third number is ignored. A part without a logarithm, such as -1 or text,
// becomes 0. A single number, an empty or cancelled answer, and 1e40, which a float cannot hold,
// change no limit.
TEST(ColourLimitsTest, ResistivityAsksWithTheMeasuredRangeAndStoresLogarithms)
{
    // Scale 1, base-10 logarithms, limits 10..1000 before the answer.
    const std::vector<LimitCase> cases{
        {"10;1000", false, 1.0f, 3.0f, "R(1): 1. ; 3."},
        {" 10;1000;5 ", false, 1.0f, 3.0f, "R(1): 1. ; 3."},
        {"-1;10", false, 0.0f, 1.0f, "R(1): 0. ; 1."},
        {"1000;10", false, 3.0f, 1.0f, "R(1): 3. ; 1."},
        {"abc;def", false, 0.0f, 0.0f, "R(1): 0. ; 0."},
        {"5", false, 1.0f, 3.0f, ""},
        {"", false, 1.0f, 3.0f, ""},
        {"", true, 1.0f, 3.0f, ""},
        {"1e40;1", false, 1.0f, 3.0f, ""},
    };
    for (const LimitCase& c : cases)
    {
        // Each answer is tried with the section shown and hidden, since the limits must be stored
        // either way but drawn only when shown.
        for (const bool shown : {true, false})
        {
            test::FakeSectionWindow w;
            test::ModelSection(w);
            // Without results the question quotes the measured extremes set below, 5 and 2000.
            w.ds.RisultatiPresenti = false;
            w.ds.SezioneVisibile = shown;
            w.ds.ScalaAttiva = 1;
            w.ds.EstremiMisure.Rho = {5.0f, 2000.0f};
            // The pair is written upper first: Lower 1 and Upper 3, the logarithms of 10 and 1000
            // that the default text shows.
            w.ds.LimitiScala(0) = {3.0f, 1.0f};
            c.Cancel ? w.prompts.CancelInput() : w.prompts.AnswerInput(c.Answer);
            ImpostaLimitiScalaColori(w);

            ASSERT_EQ(w.prompts.History().size(), 1u);
            const auto& asked = w.prompts.History()[0];
            EXPECT_EQ(asked.text, "Resistivity Range: 5. ; 2000.");
            EXPECT_EQ(asked.title, "Set Colour Range Limit");
            EXPECT_EQ(asked.defaultText, "10. ; 1000.");
            // The trimmed answer is remembered even when it is refused: after "5" the limits are
            // still 1 and 3, but the text is "5".
            EXPECT_EQ(w.ds.TestoLimitiColori, std::string(TrimSpaces(c.Answer))) << c.Answer;
            EXPECT_FLOAT_EQ(w.ds.LimitiScala(0).Lower, c.Lower) << c.Answer;
            EXPECT_FLOAT_EQ(w.ds.LimitiScala(0).Upper, c.Upper) << c.Answer;
            const bool stored = !c.Panel.empty();
            // Limits of 0 and 0 are drawn from -1 to 1 (logarithms, for a resistivity): panel
            // 8 says what the bar spans.
            const bool single = stored && c.Lower == c.Upper;
            EXPECT_EQ(w.astBar.count(8) ? w.astBar[8] : "",
                      stored ? (single ? std::string("R(1): -1. ; 1.") : c.Panel) : "")
                << c.Answer;
            EXPECT_EQ(Redrawn(w), stored && shown) << c.Answer << " shown " << shown;
        }
    }
}

TEST(ColourLimitsTest, EachQuantityHasItsOwnQuestion)
{
    test::FakeSectionWindow w;
    w.ds.RisultatiPresenti = true;
    // With results present the range comes from here, again upper first and as logarithms: 1 and 2
    // read 10 and 100. The scale limits below differ on purpose, so the text shows which pair was
    // used.
    w.ds.IntervalloValori(0) = {2.0f, 1.0f};
    w.ds.LimitiScala(0) = {3.0f, 0.0f};
    EXPECT_EQ(DomandaLimitiColori(w.ds, true)->Prompt, "Resistivity Range: 10. ; 100.");
    // Conductivity has its limits in element 4; 0 and 1 read back as 1 and 10.
    w.ds.LimitiScala(4) = {1.0f, 0.0f};
    w.ds.GrandezzaVisualizzata = kQuantityConductivity;
    EXPECT_EQ(DomandaLimitiColori(w.ds, true)->Prompt, "Conductivity Range: 1. ; 10.");
    EXPECT_EQ(DomandaLimitiColori(w.ds, true)->Default, "1. ; 10.");
    w.ds.GrandezzaVisualizzata = kQuantityNormalisedIP;
    // Finding the prefix at position 0 is a starts-with test. The numbers after it are left open,
    // as this test sets none for the quantity.
    EXPECT_EQ(DomandaLimitiColori(w.ds, true)->Prompt.rfind("IP Range: ", 0), 0u);
    w.ds.GrandezzaVisualizzata = kQuantityParameter;
    EXPECT_EQ(DomandaLimitiColori(w.ds, true)->Prompt.rfind("Current Parameter Range: ", 0), 0u);

    // Chargeability keeps its values as typed.
    w.ds.GrandezzaVisualizzata = kQuantityChargeability;
    // No powers of ten here: 2.5 and 40 appear in the question as they are, and the answer is
    // stored without taking logarithms.
    w.ds.IntervalloValori(1) = {40.0f, 2.5f};
    w.prompts.AnswerInput("2;30");
    ImpostaLimitiScalaColori(w);
    EXPECT_EQ(w.prompts.History().back().text, "Chargeability Range: 2.5 ; 40.");
    EXPECT_FLOAT_EQ(w.ds.LimitiScala(1).Lower, 2.0f);
    EXPECT_FLOAT_EQ(w.ds.LimitiScala(1).Upper, 30.0f);

    // Quantity 7 asks nothing.
    w.ds.GrandezzaVisualizzata = 7;
    // The earlier questions are removed, so an empty history proves that this call asked nothing.
    w.prompts.ClearHistory();
    ImpostaLimitiScalaColori(w);
    EXPECT_TRUE(w.prompts.History().empty());
}

TEST(ColourScaleCommandsTest, ScalesCycleAverageAndReverse)
{
    test::FakeSectionWindow w;
    test::ModelSection(w);
    // Every scale gets the same ramp, so the averages checked below do not depend on which scale
    // the command reads.
    for (auto& s : w.scales)
    {
        s.SetColours(256, Ramp());
    }
    w.ds.ScalaAttiva = 5;
    w.ds.NumBandeColori = 8;
    // After scale 5 the cycle returns to 1, not to 0, and the number of bands goes from 8 to 15.
    // The same call leaves the averaged eight-band palette in scale 0.
    CambiaScala(w);
    EXPECT_EQ(w.ds.ScalaAttiva, 1);
    EXPECT_EQ(w.ds.NumBandeColori, 15);
    EXPECT_EQ(w.lsce, 1);
    EXPECT_TRUE(Redrawn(w));
    // Band 1: reds 0..31 average 15 (remainder dropped), greens 255..224 average 239.
    const std::vector<std::int32_t> eight = Palette(w.scales[0]);
    // Eight bands of 32 entries fill the 256 colours: the first covers 1 to 32 and the last 225 to
    // 256. Each entry is compared with the first of its band.
    for (int b = 0; b < 8; ++b)
    {
        for (int i = 32 * b + 1; i <= 32 * b + 32; ++i)
        {
            EXPECT_EQ(eight[static_cast<std::size_t>(i)],
                      eight[static_cast<std::size_t>(32 * b + 1)]);
        }
    }
    std::int16_t r = 0, g = 0, bl = 0;
    ScomponiRGB(eight[1], r, g, bl);
    // The reds 0 to 31 add up to 496, and 496 / 32 = 15.5 is cut to 15; the greens give 239.5 and
    // so 239.
    EXPECT_EQ(r, 15);
    EXPECT_EQ(g, 239);

    // Selects the averaged scale 0 directly, together with its eight bands.
    View8(w);
    EXPECT_EQ(w.ds.ScalaAttiva, 0);
    EXPECT_EQ(w.ds.NumBandeColori, 8);
    EXPECT_EQ(w.lsce, 0);

    w.ds.ScalaAttiva = 2;
    const std::vector<std::int32_t> before = Palette(w.scales[2]);
    // Reversal swaps entry 1 with entry 256 and so on, so doing it twice must restore the whole
    // palette.
    InvertiScalaColori(w);
    EXPECT_EQ(Palette(w.scales[2])[1], before[256]);
    InvertiScalaColori(w);
    EXPECT_EQ(Palette(w.scales[2]), before);
}

// Gives each test an empty folder of its own for the palette file and removes it afterwards.
class RainbowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::path(::testing::TempDir()) / "rainbow_test";
        // A run that was broken off may have left files here, and an old palette file would spoil
        // the checks.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        // Owner rights come back first, because a folder that may not be written cannot be
        // emptied.
        fs::permissions(folder, fs::perms::owner_all);
        fs::remove_all(folder);
    }
    fs::path folder;
};

TEST_F(RainbowTest, SavesTheShownPaletteAndKeepsTheOldFileOnFailure)
{
    test::FakeSectionWindow w;
    test::ModelSection(w);
    w.scales[1].SetColours(256, Ramp());
    w.ds.ScalaAttiva = 1;
    w.lsce = 1;
    // The file must hold the palette as shown, not as first set, so it is reversed before saving.
    InvertiScalaColori(w);
    const std::string path = (folder / "RAINBOW.DAT").string();
    SalvaColori(w, path);
    const std::string text = ReadFileBytes(path);
    const std::vector<std::int32_t> ramp = Ramp();
    // Each line is a space, the number, a space and a carriage return with line feed. After the
    // reversal the first number is ramp entry 256, that is 255 + 0 + 0 = 255.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), " " + std::to_string(ramp[256]) + " \r\n");
    std::vector<Colour> back = ParseColourList(text);
    ASSERT_EQ(back.size(), 257u); // the final line end gives a last, empty piece
    for (int i = 1; i <= 256; ++i)
    {
        // The parsed list counts from 0 and the ramp from 1, in opposite directions: element 0
        // must equal ramp entry 256 and element 255 ramp entry 1.
        EXPECT_EQ(back[static_cast<std::size_t>(i - 1)], ramp[static_cast<std::size_t>(257 - i)]);
    }

    // A disk that cannot take the new file keeps the old one and says so.
    InvertiScalaColori(w);
    // The palette in memory now differs from the one on disk, so unchanged file bytes mean that
    // the old file survived. Clearing the status list makes sure that the message read below comes
    // from this save.
    w.infoSB.clear();
    {
        // The disk counts as full only inside this block; the file is read back after it ends.
        const test::ScopedFullDisk full;
        SalvaColori(w, path);
    }
    EXPECT_EQ(ReadFileBytes(path), text);
    ASSERT_FALSE(w.infoSB.empty());
    EXPECT_EQ(w.infoSB.back(), "Error Saving RAINBOW.DAT");
}

TEST(ColourScaleCommandsTest, LegendFormatAndVisibility)
{
    test::FakeSectionWindow w;
    test::ModelSection(w);
    // A closing slash is cut off and switches the logarithmic legend on. The order of the answers
    // matters: the second must switch that off again, and the cancelled one must clear the format
    // the second left.
    for (const auto& [answer, format, log] :
         std::vector<std::tuple<std::string, std::string, bool>>{
             {"###0.0#/", "###0.0#", true}, {"###0.0#", "###0.0#", false}, {"", "", false}})
    {
        answer.empty() ? w.prompts.CancelInput() : w.prompts.AnswerInput(answer);
        ImpostaFormatSC(w);
        EXPECT_EQ(w.prompts.History().back().text, "Colour Scale Legend");
        EXPECT_EQ(w.prompts.History().back().title, "Set the Format");
        EXPECT_EQ(w.ds.FormatoScala, format) << answer;
        EXPECT_EQ(w.ds.LegendaLog, log) << answer;
    }
    EXPECT_EQ(FormatPattern(2.5, ""), "2.5");

    // Counts the filled polygons recorded since the last ClearCalls; the legend is what makes this
    // number change below.
    const auto polygons = [&w] { return w.block.CallsOf(Kind::PolygonPixels).size(); };
    w.block.ClearCalls();
    DisegnaSezione(w);
    const std::size_t shown = polygons();
    // With no polygons at the start, the later comparison of equal counts would prove nothing.
    ASSERT_GT(shown, 0u);
    w.block.ClearCalls();
    ScalaColoriSiNo(w);
    EXPECT_FALSE(w.ds.ScalaColoriVisibile);
    EXPECT_EQ(polygons(), 0u);
    w.block.ClearCalls();
    ScalaColoriSiNo(w);
    EXPECT_EQ(polygons(), shown);
}

TEST(ColourScaleCommandsTest, PseudosectionRecolouringPaintsItsRecordsOnly)
{
    test::FakeSectionWindow w;
    w.ds.ScalaAttiva = 0;
    w.ds.CelleDisegnate.resize(7);
    for (std::size_t i = 0; i < 7; ++i)
    {
        // Record i spans i to i + 1 and carries the value 10 + i, so a box on the picture tells
        // which record it came from.
        w.ds.CelleDisegnate[i] = {static_cast<float>(i),         0, static_cast<float>(i) + 1, 1,
                                  10.0f + static_cast<float>(i), 0};
    }
    w.ds.PrimoPuntoPseudo = 2;
    w.ds.UltimoPuntoPseudo = 4;
    AggiornaColoriPseudoIA(w);
    auto boxes = w.block.CallsOf(Kind::Box);
    // First and last point are both included: records 2, 3 and 4 are painted, out of seven.
    ASSERT_EQ(boxes.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ(boxes[k].Coordinates[0], 2.0 + k);
        // The records have the values 12, 13 and 14, and the paint must be the colour the active
        // scale gives for each.
        EXPECT_EQ(boxes[k].Painted, (*w.scales[0].GetColour(12.0 + k))[1]);
        EXPECT_TRUE(boxes[k].Filled);
    }
    // The picture is refreshed once after all the boxes, not once for each.
    EXPECT_EQ(w.block.CallsOf(Kind::Refresh).size(), 1u);

    // A value without colour stops the repainting there.
    w.block.ClearCalls();
    // A logarithmic mapping over 0..1 divides by log 1 inside the range.
    w.scales[0].SetLogScaleR(true);
    w.scales[0].Setcolmin(0);
    w.scales[0].Setcolmax(1);
    w.ds.CelleDisegnate[3].Valore = 0.5f;
    ASSERT_FALSE(w.scales[0].GetColour(w.ds.CelleDisegnate[3].Valore).has_value());
    AggiornaColoriPseudoIA(w);
    // Record 2 is painted, record 3 has no colour and ends the loop, so record 4 is not reached.
    // The refresh still happens.
    EXPECT_EQ(w.block.CallsOf(Kind::Box).size(), 1u);
    EXPECT_EQ(w.block.CallsOf(Kind::Refresh).size(), 1u);
}

TEST(ContourCommandsTest, SwitchesFollowTheirTable)
{
    // The command to run, whether contours were on before it, and the state expected after it.
    // Count is the number of levels left, and LevelsKept tells whether the stored level values
    // survive.
    struct Case
    {
        void (*Command)(SectionWindow&);
        bool AttivoBefore;
        bool Attivo, Automatico;
        std::int16_t Count;
        bool LevelsKept;
    };
    // Switching off, like removing, clears both the count and the levels. Switching on resets the
    // count to 0 but leaves the level values in place. The automatic and the manual command touch
    // neither; they differ in which of the two flags ends up set.
    const std::vector<Case> cases{
        {AutoContourPlot, false, false, true, 3, true},
        {ManualContourPlot, false, true, false, 3, true},
        {SwitchContourPlot, true, false, false, 0, false},
        {SwitchContourPlot, false, true, false, 0, true},
        {RimuoviContourPlot, true, false, false, 0, false},
    };
    for (std::size_t k = 0; k < cases.size(); ++k)
    {
        const Case& c = cases[k];
        test::FakeSectionWindow w;
        test::ModelSection(w);
        w.ds.ContourAutomatico = false;
        w.ds.ContourAttivo = c.AttivoBefore;
        w.ds.NumLivelliContour = 3;
        // A marker among the stored levels: it reads 7 if they were kept and 0 if they were
        // cleared.
        w.ds.LivelliContour(2) = 7.0f;
        c.Command(w);
        EXPECT_EQ(w.ds.ContourAttivo, c.Attivo) << k;
        EXPECT_EQ(w.ds.ContourAutomatico, c.Automatico) << k;
        EXPECT_EQ(w.ds.NumLivelliContour, c.Count) << k;
        EXPECT_EQ(w.ds.LivelliContour(2), c.LevelsKept ? 7.0f : 0.0f) << k;
        // Clearing sets the values to 0 but must not shrink the array, whose upper index stays
        // 100.
        EXPECT_EQ(w.ds.LivelliContour.Upper(), 100) << k;
        EXPECT_TRUE(Redrawn(w)) << k;
        // After a removal the redraw must not draw contours of either kind.
        if (c.Command == RimuoviContourPlot)
        {
            EXPECT_TRUE(w.Events("ContourP").empty());
            EXPECT_TRUE(w.Events("SingleContour").empty());
        }
    }
}

TEST(ContourCommandsTest, AutoContoursWithoutConfiguredLevels)
{
    // The lines of "Auto Contour Plot" with the contour text `text`, and the last status.
    const auto draw = [](const char* text, bool contours)
    {
        // A new window for each call, so lines and status texts of one contour text cannot count
        // for the next.
        test::FakeSectionWindow w;
        test::ModelSection(w);
        w.realContours = contours;
        // Values rising along the line, across the colour limits 1 to 3.
        for (int col = 1; col <= w.ds.NumColonne; ++col)
        {
            for (int r = 1; r <= w.ds.NumRighe; ++r)
            {
                // Each row has the same values, so they change only along the line: column 2
                // reaches the lower limit 1 and column 6 the upper limit 3.
                w.ds.GrigliaSezione(0, col, r) = 0.5f * static_cast<float>(col);
            }
        }
        w.settings.TestoContour = text;
        AutoContourPlot(w);
        return std::make_pair(w.block.CallsOf(Kind::Line).size(), w.infoSB.back());
    };
    // With real contours off, only the lines of the section itself are counted. More lines than
    // this means that contours were drawn.
    const std::size_t section = draw("AUTO", false).first;
    struct Case
    {
        const char* Text;
        bool Contours;
        const char* Status;
    };
    // AUTO draws the contours of the colour limits; a text that gives no level (none at all,
    // as the shipped configuration has) draws none and says how to set them.
    const char* noLevels = "No contour levels: set the Contour text of the configuration to AUTO";
    // The levels 20 and 40 are about 1.30 and 1.60 as logarithms, which lies between the colour
    // limits.
    for (const Case& c : {Case{"AUTO", true, "Plot OK"}, Case{"20;40;", true, "Plot OK"},
                          Case{"", false, noLevels}, Case{"levels", false, noLevels}})
    {
        const auto [lines, status] = draw(c.Text, true);
        EXPECT_EQ(lines > section, c.Contours) << c.Text;
        EXPECT_EQ(status.rfind(c.Status, 0), 0u) << status;
    }
}

TEST(ContourCommandsTest, TheRedrawDrawsTheSettingAndAtMostTheStoredLevels)
{
    test::FakeSectionWindow w;
    test::ModelSection(w);
    w.realContours = true;
    // A part with two colons means start, step and end: 500:500:2000 gives 500, 1000, 1500 and
    // 2000. With 100 and 200 that makes six levels.
    w.settings.TestoContour = "100;200;500:500:2000;";
    w.ds.ContourAutomatico = true;
    w.ds.ContourAttivo = true;
    // 101 picks: only 100 levels are stored.
    w.ds.NumLivelliContour = 101;
    // Filling stops at 100, the upper index of the array, although the count above says 101.
    for (int k = 1; k <= 100; ++k)
    {
        w.ds.LivelliContour(k) = 1.5f;
    }
    DisegnaSezione(w);
    const std::vector<std::string> single = w.Events("SingleContour");
    // Six levels from the setting plus the 100 stored ones; the count of 101 must not lead to a
    // read past the array.
    ASSERT_EQ(single.size(), 106u);
    // The logarithms of 100, 200, 500, 1000, 1500 and 2000: the levels of the setting are drawn
    // first, the stored ones after them.
    const std::vector<std::string> expected{"2", "2.30103", "2.69897", "3", "3.176091", "3.30103"};
    for (std::size_t k = 0; k < expected.size(); ++k)
    {
        // Only the text before the @ is compared, which is the level; what follows it is not
        // checked here.
        EXPECT_EQ(single[k].substr(0, single[k].find('@')), "SingleContour " + expected[k]);
    }
    EXPECT_EQ(w.infoSB.back(), "Plot OK");
    EXPECT_FALSE(w.block.CallsOf(Kind::Line).empty());
}

} // namespace
} // namespace resivo
