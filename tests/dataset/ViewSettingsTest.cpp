/*
 * Drives the view-setting commands with a data set and scripted prompt answers, then checks the
 * state left behind, the texts the user was asked and the redraws requested. Commands that fit a
 * common shape run from one table: each row's answers are queued first, the command runs on a new
 * fixture, and its result, data and prompt history are compared in that order. Commands whose
 * meaning lies in repeated calls, in a returned size or in a whole grid have tests of their own
 * further down. No state passes from one row to the next.
 */
#include "dataset/ViewSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

/// A data set as the commands find it: spacing 3, the section shown, no results, no
/// interactive pseudosection, offsets 0 and label starts 9999.
DataSet Fixture()
{
    DataSet ds(0);
    ds.PassoMedio = 3;
    ds.SezioneVisibile = true;
    ds.LimitiDati(13) = 0;
    ds.LimitiDati(14) = 0;
    ds.LimitiDati(15) = 9999;
    ds.LimitiDati(16) = 9999;
    // Scales start at 1, so the image scale prompts offer " 1" and a refused answer shows as an
    // entry still equal to 1.
    ds.FinestraXZ(0) = 1;
    ds.FinestraXZ(1) = 1;
    ds.FinestraXZ(2) = 1;
    ds.FinestraXZ(3) = 1;
    return ds;
}

TabellaMessaggi Messages()
{
    TabellaMessaggi messaggi = NuovaTabellaMessaggi();
    ImpostaMessaggi(messaggi);
    return messaggi;
}

/// The redraws as letters: T strip, S section, P interactive pseudosection, L layout.
std::string Letters(const ViewRedraws& r)
{
    // The first piece is wrapped in std::string because two string literals cannot be joined with
    // +. The letters come in a fixed order, so strip plus section is "TS" and not "ST", and an
    // empty string means no redraw. ShowSectionAfter has no letter and needs its own check.
    return std::string(r.Strip ? "T" : "") + (r.Section ? "S" : "") + (r.Interactive ? "P" : "") +
           (r.Layout ? "L" : "");
}

using Command = std::function<ViewRedraws(DataSet&, Prompts&)>;

struct Asked
{
    std::string Prompt;
    std::string Title;
    std::string Default;
};

// One row of the table. An empty Prompts list leaves the questions unchecked; it does not claim
// that the command asks nothing.
struct Case
{
    const char* Name;
    Command Run;
    /// Answers typed, one per prompt ("" is Cancel).
    std::vector<std::string> Answers;
    /// The prompts expected, in order (only their first entries are checked when shorter).
    std::vector<Asked> Prompts;
    std::function<void(const DataSet&)> Check;
    std::string Redraws;
};

Command WithMessages(ViewRedraws (*command)(DataSet&, Prompts&, const TabellaMessaggi&))
{
    // The function pointer is captured by value, so the returned command outlives this call. The
    // message table is built anew for each run and lives until the wrapped command has returned.
    return [command](DataSet& ds, Prompts& ask) { return command(ds, ask, Messages()); };
}

// Gives a command that asks nothing the common signature, ignoring the prompts, so that it can
// stand in the same table.
Command Plain(ViewRedraws (*command)(DataSet&))
{
    return [command](DataSet& ds, Prompts&) { return command(ds); };
}

std::vector<Case> Cases()
{
    // These defaults belong to a fixture with spacing 3 and no cell size set. The leading space is
    // part of the expected text, as the comparison is exact.
    const Asked cellWidth{"Cell Width [m]", "Define Cell Width", " 1.5"};
    const Asked cellHeight{"Cell Height [m]", "Define Cell Height", " 1.5"};
    const Asked psFactor{"Set ZoomX PS", "Set Label Dimension in PS", "1"};
    // Commands that already take a data set and prompts convert to Command by themselves; those
    // that also need messages, or take no prompts, go through the two wrappers. A lambda is used
    // where the fixture has to be changed before the command runs.
    return {
        {"CellSizes",
         WithMessages(PersonalizzaCelle),
         {"2", "1"},
         {cellWidth, cellHeight},
         [](const DataSet& ds)
         {
             EXPECT_EQ(ds.DimCellaX, 2.0f);
             EXPECT_EQ(ds.DimCellaZ, 1.0f);
             EXPECT_EQ(ds.CellePersonalizzate, 1);
         },
         "S"},
        {"CellSizesCancelledStillMarkedSet",
         WithMessages(PersonalizzaCelle),
         {"", ""},
         {},
         [](const DataSet& ds)
         {
             // Cancelling both prompts leaves the sizes at 0, yet the cells count as personalised
             // and the section is redrawn.
             EXPECT_EQ(ds.DimCellaX, 0.0f);
             EXPECT_EQ(ds.DimCellaZ, 0.0f);
             EXPECT_EQ(ds.CellePersonalizzate, 1);
         },
         "S"},
        {"CellSizesNotPositiveAreKept",
         WithMessages(PersonalizzaCelle),
         {"abc", "-5"},
         {},
         [](const DataSet& ds)
         {
             // Text and a negative number are treated alike: the old size stays, and the redraw is
             // still requested.
             EXPECT_EQ(ds.DimCellaX, 0.0f);
             EXPECT_EQ(ds.DimCellaZ, 0.0f);
         },
         "S"},
        {"CellSizesOverflowEndsAfterTheFirst",
         WithMessages(PersonalizzaCelle),
         {"2", "1e40"},
         {},
         [](const DataSet& ds)
         {
             // 1e40 is beyond the largest float, about 3.4e38. By then the width of 2 has been
             // stored and stays, but the command ends before the height, the flag and the redraw.
             EXPECT_EQ(ds.DimCellaX, 2.0f);
             EXPECT_EQ(ds.DimCellaZ, 0.0f);
             EXPECT_EQ(ds.CellePersonalizzate, 0);
         },
         ""},
        {"ImageScale",
         WithMessages(ImpostaXZ),
         {"1000", ""},
         {{"X scale, 1 to", "Set Horizontal Scale", " 1"},
          {"Z scale, 1 to", "Set Vertical Scale", " 1"}},
         [](const DataSet& ds)
         {
             // The first answer goes to entry 0 and the cancelled second leaves entry 1 alone.
             // Entries 2 and 3 must not move with them.
             EXPECT_EQ(ds.FinestraXZ(0), 1000.0f);
             EXPECT_EQ(ds.FinestraXZ(1), 1.0f);
             EXPECT_EQ(ds.FinestraXZ(2), 1.0f);
             EXPECT_EQ(ds.FinestraXZ(3), 1.0f);
         },
         "L"},
        {"ImageScaleNotANumberIsKept",
         WithMessages(ImpostaXZ),
         {"abc", "-2"},
         {},
         [](const DataSet& ds)
         {
             EXPECT_EQ(ds.FinestraXZ(0), 1.0f);
             EXPECT_EQ(ds.FinestraXZ(1), 1.0f);
         },
         "L"},
        {"LowFormat",
         ImpostaFormatLR,
         {"0.00"},
         {{"Image Label (value < 1)", "Set the Format", "0.0"}},
         [](const DataSet& ds) { EXPECT_EQ(ds.FormatoValoriBassi, "0.00"); },
         ""},
        {"HighFormatCancelledIsEmpty",
         ImpostaFormatHR,
         {""},
         {{"Image Label (value > 500)", "Set the Format", "######00"}},
         [](const DataSet& ds) { EXPECT_EQ(ds.FormatoValoriAlti, ""); },
         ""},
        {"PsFactorZeroIsOne",
         ImpostaFattPSx,
         {"0"},
         {psFactor},
         [](const DataSet& ds) { EXPECT_EQ(ds.FattoreEtichettePSX, 1.0f); },
         "S"},
        {"PsFactorTwo",
         ImpostaFattPSz,
         {"2"},
         {psFactor},
         [](const DataSet& ds) { EXPECT_EQ(ds.FattoreEtichettePSZ, 2.0f); },
         "S"},
        {"PsFactorNegativeOrTextIsOne",
         [](DataSet& ds, Prompts& ask)
         {
             // Both factors start at 3 because the expected result, 1, is also what an untouched
             // fixture holds; without this a command that ignored the answer would pass. The
             // redraws of the first call are dropped, so the row compares those of the second.
             ds.FattoreEtichettePSX = 3;
             ImpostaFattPSx(ds, ask);
             ds.FattoreEtichettePSZ = 3;
             return ImpostaFattPSz(ds, ask);
         },
         {"-5", "abc"},
         {},
         [](const DataSet& ds)
         {
             EXPECT_EQ(ds.FattoreEtichettePSX, 1.0f);
             EXPECT_EQ(ds.FattoreEtichettePSZ, 1.0f);
         },
         "S"},
        {"PsFactorCancelledIsKept",
         ImpostaFattPSx,
         {""},
         {},
         [](const DataSet& ds) { EXPECT_EQ(ds.FattoreEtichettePSX, 1.0f); },
         ""},
        {"OffsetX",
         OffSetX,
         {"100"},
         {{"Offset X", "Set X Offset [m]", "0"}},
         [](const DataSet& ds) { EXPECT_EQ(ds.LimitiDati(13), 100.0f); },
         "S"},
        {"OffsetZ",
         Offsety,
         {"-5.5"},
         {{"Offset Z", "Set Z Offset [m]", "0"}},
         [](const DataSet& ds) { EXPECT_EQ(ds.LimitiDati(14), -5.5f); },
         "S"},
        {"OffsetTextIsZero",
         [](DataSet& ds, Prompts& ask)
         {
             // Starting from 7 shows that unreadable text stores 0, since the fixture's offset is
             // already 0.
             ds.LimitiDati(13) = 7;
             return OffSetX(ds, ask);
         },
         {"abc"},
         {},
         [](const DataSet& ds) { EXPECT_EQ(ds.LimitiDati(13), 0.0f); },
         "S"},
        {"FirstXLabel",
         LabelMinx,
         {"10"},
         {{"Axis X Labels", "Set X Label Min. [m]", "9999"}},
         [](const DataSet& ds) { EXPECT_EQ(ds.LimitiDati(15), 10.0f); },
         "S"},
        {"FirstZLabel",
         LabelMinZ,
         {"0"},
         {{"Axis Z Labels", "Set Z Label Min. [m]", "9999"}},
         [](const DataSet& ds) { EXPECT_EQ(ds.LimitiDati(16), 0.0f); },
         "S"},
        {"FirstLabelOverflowKeeps",
         LabelMinx,
         {"1e40"},
         {},
         [](const DataSet& ds) { EXPECT_EQ(ds.LimitiDati(15), 9999.0f); },
         ""},
        {"Depth",
         Plain(DrawDepthXZ),
         {},
         {},
         [](const DataSet& ds) { EXPECT_TRUE(ds.ProfiloProfondita); },
         "S"},
        {"GeoCoordinates",
         Plain(TogCoord),
         {},
         {},
         [](const DataSet& ds) { EXPECT_TRUE(ds.MostraCoordinateGeo); },
         ""},
        {"Electrodes",
         Plain(SwitchElettrodi),
         {},
         {},
         [](const DataSet& ds) { EXPECT_TRUE(ds.ElettrodiVisibili); },
         "S"},
        {"PlotCoarse",
         Plain(SetPlotCoarse),
         {},
         {},
         [](const DataSet& ds) { EXPECT_EQ(ds.ModoPlot, 1); },
         "S"},
        {"PlotFloat",
         Plain(SetPlotFloat),
         {},
         {},
         [](const DataSet& ds) { EXPECT_EQ(ds.ModoPlot, 2); },
         "S"},
        {"PlotFloatFixWater",
         Plain(SetPlotFloatFixWater),
         {},
         {},
         [](const DataSet& ds) { EXPECT_EQ(ds.ModoPlot, 3); },
         "S"},
        {"PlotFine",
         [](DataSet& ds, Prompts&)
         {
             // Leaves the fine mode first, so that the 0 checked below must come from the command.
             ds.ModoPlot = 2;
             return SetPlotFine(ds);
         },
         {},
         {},
         [](const DataSet& ds) { EXPECT_EQ(ds.ModoPlot, 0); },
         "S"},
        {"VertMirror",
         Plain(VertMirror),
         {},
         {},
         [](const DataSet& ds) { EXPECT_EQ(ds.DirezioneVerticale, -1); },
         "TS"},
        {"VertMirrorBackWithTheInteractivePseudosection",
         [](DataSet& ds, Prompts&)
         {
             // The first call turns the direction to -1 and its redraws are ignored. The flags
             // change in between, so the second call must return to 1 and ask for the interactive
             // pseudosection in place of the hidden section: "TP", not "TS".
             VertMirror(ds);
             ds.PseudoInterattivaVisibile = true;
             ds.SezioneVisibile = false;
             return VertMirror(ds);
         },
         {},
         {},
         [](const DataSet& ds) { EXPECT_EQ(ds.DirezioneVerticale, 1); },
         "TP"},
    };
}

class ViewSettingsTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(ViewSettingsTest, AsksStoresAndAsksForTheRedraws)
{
    const Case& c = GetParam();
    DataSet ds = Fixture();
    ScriptedPrompts ask;
    for (const std::string& answer : c.Answers)
    {
        ask.AnswerInput(answer);
    }
    EXPECT_EQ(Letters(c.Run(ds, ask)), c.Redraws);
    c.Check(ds);
    // Stops the test here when too few questions were asked, as the loop below would otherwise
    // index past the end of the history.
    ASSERT_GE(ask.History().size(), c.Prompts.size());
    for (std::size_t i = 0; i < c.Prompts.size(); ++i)
    {
        EXPECT_EQ(ask.History()[i].text, c.Prompts[i].Prompt) << i;
        EXPECT_EQ(ask.History()[i].title, c.Prompts[i].Title) << i;
        EXPECT_EQ(ask.History()[i].defaultText, c.Prompts[i].Default) << i;
    }
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Commands, ViewSettingsTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info)
                         { return std::string(info.param.Name); });

TEST(ViewSettingsCycles, GridModesAndTrapeziaStepRound)
{
    DataSet ds = Fixture();
    std::vector<int> grid;
    for (int i = 0; i < 3; ++i)
    {
        // X and Z step side by side, one call each per round, and must hold the same mode after
        // every round.
        EXPECT_EQ(Letters(ToggleGridX(ds)), "S");
        EXPECT_EQ(Letters(ToggleGridZ(ds)), "S");
        grid.push_back(ds.ModoGrigliaX);
        EXPECT_EQ(ds.ModoGrigliaZ, ds.ModoGrigliaX);
    }
    EXPECT_EQ(grid, (std::vector<int>{1, 2, 0}));

    // Without results the factor steps and nothing is drawn; with them the section is drawn
    // and then shown.
    std::vector<float> factors;
    for (int i = 0; i < 5; ++i)
    {
        // Five steps of 0.5 lead back to 0. These values are exact in a float, so the list can be
        // compared without a tolerance.
        EXPECT_EQ(Letters(RettangoloTrapezio(ds)), "");
        factors.push_back(ds.FattoreTrapezio);
    }
    EXPECT_EQ(factors, (std::vector<float>{0.5f, 1.0f, 1.5f, 2.0f, 0.0f}));
    ds.RisultatiPresenti = true;
    ds.SezioneVisibile = false;
    // The section is hidden here, yet its redraw is requested. The command does not set
    // SezioneVisibile itself; it reports through ShowSectionAfter that the section is to be shown
    // once drawn.
    const ViewRedraws r = RettangoloTrapezio(ds);
    EXPECT_EQ(Letters(r), "S");
    EXPECT_TRUE(r.ShowSectionAfter);
    EXPECT_FALSE(ds.SezioneVisibile);

    // While the grid holds the pseudosection the command shapes its cells, not a model's.
    ds.RisultatiPresenti = false;
    ds.PseudoVisibile = true;
    // The model's factor stands at 0.5 after the step above, so a SectionTrapezium of 1 can come
    // only from the pseudosection's own factor, stepped from 0.5 to 1.
    ds.PseudoTrapezium = 0.5f;
    const float model = ds.FattoreTrapezio;
    RettangoloTrapezio(ds);
    EXPECT_EQ(ds.PseudoTrapezium, 1.0f);
    EXPECT_EQ(SectionTrapezium(ds), 1.0f);
    EXPECT_EQ(ds.FattoreTrapezio, model);
}

TEST(ViewSettingsCycles, CellsRedrawOnlyWhileTheSectionIsShown)
{
    DataSet ds = Fixture();
    // With the section hidden the letters are empty, but the cells are still marked as
    // personalised: visibility governs the redraw, not the setting.
    ds.SezioneVisibile = false;
    ScriptedPrompts ask;
    EXPECT_EQ(Letters(PersonalizzaCelle(ds, ask, Messages())), "");
    EXPECT_EQ(ds.CellePersonalizzate, 1);
}

TEST(ViewSettingsFonts, WholeSizesHalfToEvenAndNothingBelowOneOrBeyond16Bits)
{
    struct FontCase
    {
        std::string Answer;
        std::optional<std::int16_t> Size;
    };
    // 12.5 lies halfway and goes to the even 12, where rounding up would give 13. 0.4 rounds to 0,
    // which is below one, and 99999 exceeds 32767, the largest 16-bit size.
    const std::vector<FontCase> cases = {
        {"9.6", 10},           {"12", 12},
        {"12.5", 12},          {"", std::nullopt},
        {"abc", std::nullopt}, {"0.4", std::nullopt},
        {"-3", std::nullopt},  {"99999", std::nullopt},
    };
    for (const FontCase& c : cases)
    {
        DataSet ds = Fixture();
        ScriptedPrompts ask;
        ask.AnswerInput(c.Answer);
        ask.AnswerInput(c.Answer);
        EXPECT_EQ(SetFontSize(ds, ask, 8.25), c.Size) << c.Answer;
        // The factor is the rounded size over 8, not over the 8.25 passed in: an answer of 9.6
        // gives 10 / 8 = 1.25. A refused answer leaves the factor at 1 and the label font at 8.25.
        EXPECT_EQ(ds.FattoreFont, c.Size ? *c.Size / 8.0f : 1.0f) << c.Answer;
        EXPECT_EQ(SetLabelFontSize(ds, ask), c.Size) << c.Answer;
        EXPECT_EQ(ds.FontEtichette, c.Size ? static_cast<float>(*c.Size) : 8.25f) << c.Answer;
        ASSERT_EQ(ask.History().size(), 2u);
        EXPECT_EQ(ask.History()[0].text, "Font Size");
        EXPECT_EQ(ask.History()[0].title, "Set the Image Font Size");
        EXPECT_EQ(ask.History()[0].defaultText, " 8.25");
        EXPECT_EQ(ask.History()[1].text, "Label Font Size");
        EXPECT_EQ(ask.History()[1].title, "Set the Label Font Size");
        EXPECT_EQ(ask.History()[1].defaultText, " 8.25");
    }
}

TEST(ViewSettingsMirror, ReversesTheRowsOfThePlaneShownOnly)
{
    DataSet ds = Fixture();
    ds.NumColonne = 2;
    ds.NumRighe = 5;
    ds.GrigliaSezione.Redim(-3, 2, 0, 2, 0, 5);
    for (int plane = -3; plane <= 2; ++plane)
    {
        for (int c = 0; c <= 2; ++c)
        {
            for (int r = 0; r <= 5; ++r)
            {
                // Each value tells its plane and row: -295 is row 5 of plane -3. Columns of a
                // plane are alike, so a shift between columns would not show.
                ds.GrigliaSezione(plane, c, r) = static_cast<float>(100 * plane + r);
            }
        }
    }
    const Array3<float> before = ds.GrigliaSezione;
    const auto column = [&ds](int plane, int c)
    {
        std::vector<float> values;
        for (int r = 0; r <= 5; ++r)
        {
            values.push_back(ds.GrigliaSezione(plane, c, r));
        }
        return values;
    };
    EXPECT_EQ(Letters(HorizMirror(ds)), "S");
    for (int c = 1; c <= 2; ++c)
    {
        // Rows 1 to 5 are reversed and row 0 keeps its place; column 0, checked next, is not
        // touched at all.
        EXPECT_EQ(column(0, c), (std::vector<float>{0, 5, 4, 3, 2, 1})) << c;
    }
    EXPECT_EQ(column(0, 0), (std::vector<float>{0, 1, 2, 3, 4, 5}));
    for (int plane : {-3, -2, -1, 1, 2})
    {
        EXPECT_EQ(column(plane, 1)[1], 100.0f * plane + 1) << plane;
    }
    HorizMirror(ds);
    // A second mirroring restores the whole grid, which also covers the cells the checks above did
    // not look at.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), ds.GrigliaSezione.begin()));

    // Conductivity is drawn from plane -3; a quantity without a plane changes nothing.
    ds.GrandezzaVisualizzata = kQuantityConductivity;
    HorizMirror(ds);
    EXPECT_EQ(column(-3, 1), (std::vector<float>{-300, -295, -296, -297, -298, -299}));
    ds.GrandezzaVisualizzata = 5;
    // Taken after the conductivity mirroring, so the comparison is with the grid as it now stands,
    // not with the first copy.
    const Array3<float> mirrored = ds.GrigliaSezione;
    EXPECT_EQ(Letters(HorizMirror(ds)), "");
    EXPECT_TRUE(std::equal(mirrored.begin(), mirrored.end(), ds.GrigliaSezione.begin()));

    // An empty grid, or counts beyond the grid, change nothing.
    DataSet empty = Fixture();
    EXPECT_EQ(Letters(HorizMirror(empty)), "");
    ds.GrandezzaVisualizzata = kQuantityResistivity;
    // The grid has rows up to 5, so a count of 9 would reach outside it; the command must refuse
    // and ask for no redraw. Resistivity is selected again so that the count is the reason, not
    // the quantity.
    ds.NumRighe = 9;
    EXPECT_EQ(Letters(HorizMirror(ds)), "");
}

} // namespace
} // namespace resivo
