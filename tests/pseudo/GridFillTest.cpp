/*
 * Checks how measured points become the section grid that a pseudosection is drawn from, and how
 * the drawing commands choose what goes in. CreaDatiPseudoSezione builds the levels first;
 * RiempiGrigliaPseudo then writes a point into two columns by two rows on several planes: log10 of
 * the resistivity (0), chargeability (-1), X (1) and level (2). DisegnaPseudoSezione takes an
 * index that selects measured, modelled or misfit values, fills the grid and draws. The modelled
 * and misfit commands first check the echo data and ask for an array type. FakePseudoWindow
 * records the prompts and drawings.
 */
#include "pseudo/DisegnaPseudoSezione.h"
#include "pseudo/PuntiPseudo.h"

#include "PseudoTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace resivo
{
namespace
{

using test::FakePseudoWindow;
using test::MakeDataSet;

// Six electrodes 2 m apart (X 0..10) and dipole-dipole points on two levels: point 1 at
// X 3 and point 2 at X 7 (Rho -5) on level 1 (Z 1), point 3 at X 4 on level 2 (Z 2).
DataSet TwoLevels()
{
    DataSet ds = MakeDataSet(6, 2.0f,
                             {{.XPseudo = 3, .ZPseudo = 1, .Rho = 100, .Chargeability = 5},
                              {.XPseudo = 7, .ZPseudo = 1, .Rho = -5, .Chargeability = 6},
                              {.XPseudo = 4, .ZPseudo = 2, .Rho = 10, .Chargeability = 7}});
    for (int e = 1; e <= 6; ++e)
    {
        ds.Elettrodi(e).Z = 50.0f;
    }
    ImpostaArray(ds, 3);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used
    // in a function that returns a DataSet.
    EXPECT_TRUE(CreaDatiPseudoSezione(ds, true));
    return ds;
}

// The four cells (column, row) of columns c - 1..c and rows r - 1..r of one plane.
std::vector<float> Cells(const DataSet& ds, int plane, int c, int r)
{
    return {ds.GrigliaSezione(plane, c - 1, r - 1), ds.GrigliaSezione(plane, c, r - 1),
            ds.GrigliaSezione(plane, c - 1, r), ds.GrigliaSezione(plane, c, r)};
}

std::vector<float> Four(float v)
{
    return {v, v, v, v};
}

TEST(RiempiGrigliaPseudoTest, OddLevelsFillTheirColumnAndEvenLevelsShiftLeft)
{
    DataSet ds = TwoLevels();
    // Leftovers of an earlier drawing; after the fill the list has four entries and the last one
    // holds 0, so it was renewed and not just shortened.
    ds.CelleDisegnate.assign(9, CellaDisegnata{1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(RiempiGrigliaPseudo(ds, 0, true));
    EXPECT_EQ(ds.GrigliaSezione.Upper(1), 13);
    EXPECT_EQ(ds.GrigliaSezione.Upper(2), 6);
    EXPECT_EQ(ds.GrigliaSezioneCopia.Upper(1), 13);
    EXPECT_EQ(ds.CelleDisegnate.size(), 4u);
    EXPECT_EQ(ds.CelleDisegnate[3].Valore, 0.0f);
    // Point 1: c = 2 x Int(3 / 2 + 1.01) = 4, level 1, rows 1..2.
    EXPECT_EQ(Cells(ds, 0, 4, 2), Four(2.0f));
    EXPECT_EQ(Cells(ds, -1, 4, 2), Four(5.0f));
    EXPECT_EQ(Cells(ds, 1, 4, 2), Four(3.0f));
    EXPECT_EQ(Cells(ds, 2, 4, 2), Four(1.0f));
    // Point 3: c = 2 x Int(4 / 2 + 1.01) = 6, level 2 shifts it to 5, rows 3..4.
    EXPECT_EQ(Cells(ds, 0, 5, 4), Four(1.0f));
    EXPECT_EQ(Cells(ds, 2, 5, 4), Four(2.0f));
    // The point covers columns 4 and 5, so the cells on either side must stay empty.
    EXPECT_EQ(ds.GrigliaSezione(0, 6, 4), 0.0f);
    EXPECT_EQ(ds.GrigliaSezione(0, 3, 4), 0.0f);
}

TEST(RiempiGrigliaPseudoTest, NonPositiveRhoLeavesPlaneZeroEmpty)
{
    DataSet ds = TwoLevels();
    ASSERT_TRUE(RiempiGrigliaPseudo(ds, 0, true));
    // Point 2: c = 2 x Int(7 / 2 + 1.01) = 8.
    EXPECT_EQ(Cells(ds, 0, 8, 2), Four(0.0f));
    EXPECT_EQ(Cells(ds, -1, 8, 2), Four(6.0f));
    EXPECT_EQ(Cells(ds, 1, 8, 2), Four(7.0f));
    EXPECT_EQ(Cells(ds, 2, 8, 2), Four(1.0f));
}

TEST(RiempiGrigliaPseudoTest, RowsAndTrapezoidByRequestedType)
{
    struct Case
    {
        std::int16_t type;
        std::int16_t numRighe;
        float trapezio;
    };
    // Type 0 must leave the row count and trapezium preset below, 77 and 0.25, as they are; the
    // other types replace both.
    for (const Case c : {Case{2, 6, 0.5f}, Case{3, 4, 0.5f}, Case{5, 4, 0.5f}, Case{8, 4, 0.5f},
                         Case{0, 77, 0.25f}})
    {
        SCOPED_TRACE(c.type);
        DataSet ds = TwoLevels();
        ds.NumRighe = 77;
        ds.PseudoTrapezium = 0.25f;
        ds.FattoreTrapezio = 1.5f;
        ImpostaArray(ds, c.type);
        ASSERT_TRUE(RiempiGrigliaPseudo(ds, 0, true));
        EXPECT_EQ(ds.NumRighe, c.numRighe);
        EXPECT_EQ(ds.PseudoTrapezium, c.trapezio);
        EXPECT_EQ(SectionTrapezium(ds), c.trapezio);
        // A model's shape stays for the model.
        EXPECT_EQ(ds.FattoreTrapezio, 1.5f);
        EXPECT_EQ(ds.NumColonne, 12);
        // Types 0 and 2 find the level by depth, with the same cells.
        EXPECT_EQ(Cells(ds, 2, 5, 4), Four(2.0f));
    }
}

TEST(RiempiGrigliaPseudoTest, PointsOutsideTheGridAreSkipped)
{
    // Left of the first electrode (column -2, and column 0 of an odd level), and on a level
    // whose rows lie below the grid; the level just below the deepest still fits.
    struct Case
    {
        float x;
        std::int16_t level;
        bool written;
    };
    // With 2 m spacing, X -3 gives 2 * Int(-0.49) = -2, since Int rounds down; X -0.8 gives 0,
    // which level 2 shifts to -1. X 0 gives 2, the first column pair that fits. Level 3 takes rows
    // 5 and 6, the last ones, and level 4 would need 7 and 8.
    for (const Case c : {Case{-3.0f, 1, false}, Case{-1.0f, 1, false}, Case{-0.8f, 2, false},
                         Case{7.0f, 4, false}, Case{7.0f, 3, true}, Case{0.0f, 1, true}})
    {
        SCOPED_TRACE(testing::Message() << c.x << " on level " << c.level);
        DataSet ds = TwoLevels();
        ds.PuntiPseudo(2).X = c.x;
        ds.PuntiPseudo(2).IndiceLivello = c.level;
        // A value no other point has, so counting it over the whole grid finds the point wherever
        // it was written: four cells or none.
        ds.PuntiPseudo(2).Caricabilita = 66.0f;
        ASSERT_TRUE(RiempiGrigliaPseudo(ds, 0, true));
        EXPECT_EQ(std::count(ds.GrigliaSezione.begin(), ds.GrigliaSezione.end(), 66.0f),
                  c.written ? 4 : 0);
        EXPECT_EQ(Cells(ds, 2, 5, 4), Four(2.0f));
    }
}

TEST(RiempiGrigliaPseudoTest, ExtentsBottomsAndFlags)
{
    DataSet ds = TwoLevels();
    ds.LimitiDati(7) = 0.0f;
    ds.LimitiDati(8) = 1000.0f;
    ds.RisultatiPresenti = true;
    // The bottoms of a model's mesh.
    for (int e = 1; e <= 6; ++e)
    {
        ds.Elettrodi(e).ZB = 45.0f;
    }
    ASSERT_TRUE(RiempiGrigliaPseudo(ds, 0, true));
    const std::vector<float> items = {4, 50, 10, 4, 4, 50, 2};
    for (int i = 0; i <= 6; ++i)
    {
        EXPECT_EQ(ds.LimitiDati(i), items[static_cast<std::size_t>(i)]) << "item " << i;
    }
    EXPECT_EQ(ds.LimitiDati(11), 2.0f);
    EXPECT_EQ(ds.PseudoDepth, 2.0f);
    for (int e = 1; e <= 6; ++e)
    {
        // The rows reach the deepest level; the electrodes keep the model's bottoms.
        EXPECT_EQ(SectionBottom(ds, ds.Elettrodi(e)), 48.0f);
        EXPECT_EQ(ds.Elettrodi(e).ZB, 45.0f);
    }
    EXPECT_TRUE(ds.ContourAttivo);
    EXPECT_FALSE(ds.ContourAutomatico);
    EXPECT_TRUE(ds.DatiPseudoPronti);
    EXPECT_TRUE(ds.SezioneVisibile);
    EXPECT_TRUE(ds.PseudoVisibile);
    EXPECT_FALSE(ds.RisultatiPresenti);
    // A label step that rounds (half to even) to 0 becomes two spacings.
    ds.LimitiDati(8) = 100.0f;
    ASSERT_TRUE(RiempiGrigliaPseudo(ds, 0, true));
    EXPECT_EQ(ds.LimitiDati(5), 4.0f);
}

TEST(DisegnaPseudoSezioneTest, IterationIndexChoosesTheWord)
{
    DataSet ds = TwoLevels();
    PuntoPseudo& p = ds.PuntiPseudo(1);
    p.RhoCalcolata[3] = 1000.0f;
    p.IPCalcolato[3] = 9.0f;
    p.ScartoRho = 10.0f;
    p.ScartoIP = -4.0f;
    FakePseudoWindow window(ds);
    // Index 3 reads the values modelled at that iteration: log10 1000 = 3, and 9 for the
    // chargeability.
    DisegnaPseudoSezione(window, 3);
    EXPECT_EQ(window.drawings, 1);
    EXPECT_EQ(Cells(ds, 0, 4, 2), Four(3.0f));
    EXPECT_EQ(Cells(ds, -1, 4, 2), Four(9.0f));
    // Index 11 selects the misfits: log10 10 = 1, and -4 kept with its sign, as this plane takes
    // no logarithm.
    DisegnaPseudoSezione(window, 11);
    EXPECT_EQ(Cells(ds, 0, 4, 2), Four(1.0f));
    EXPECT_EQ(Cells(ds, -1, 4, 2), Four(-4.0f));
    DisegnaPseudoSezione(window, -1);
    EXPECT_EQ(Cells(ds, 0, 4, 2), Four(2.0f));
    EXPECT_EQ(window.drawings, 3);
    // Outside -1..11 the fill ends before any point and nothing is drawn.
    for (const std::int16_t k : {12, -2})
    {
        DisegnaPseudoSezione(window, k);
        EXPECT_EQ(window.drawings, 3);
        // The fill for -1 left 2 here, so the 0 shows that the grid is emptied before the index is
        // refused.
        EXPECT_EQ(Cells(ds, 0, 4, 2), Four(0.0f));
    }
}

// Data whose apparent resistivities are all 0 or below (a resistance file of the other sign):
// the resistivity pseudosection would hold no cell under "Plot OK". It is not drawn, and the
// status bar says why; the chargeability of the same data is drawn.
TEST(DisegnaPseudoSezioneTest, NoResistivityAboveZeroIsSaidAndNotDrawn)
{
    DataSet ds = MakeDataSet(6, 2.0f,
                             {{.XPseudo = 3, .ZPseudo = 1, .Rho = -300.55f, .Chargeability = 5},
                              {.XPseudo = 7, .ZPseudo = 1, .Rho = -135.25f, .Chargeability = 6}});
    ImpostaArray(ds, 3);
    ASSERT_TRUE(CreaDatiPseudoSezione(ds, true));
    ds.PseudoVisibile = false;
    FakePseudoWindow window(ds);
    // Conductivity is refused as well, with the same text about resistivity.
    for (const std::int16_t quantity : {kQuantityResistivity, kQuantityConductivity})
    {
        ds.GrandezzaVisualizzata = quantity;
        DisegnaPseudoSezione(window, 0);
        EXPECT_EQ(window.drawings, 0);
        EXPECT_FALSE(ds.PseudoVisibile);
        EXPECT_EQ(window.infoSB,
                  "None of the 2 data of this array has an apparent resistivity above 0 (they "
                  "run from -300.55 to -135.25 ohm*m): there is no resistivity pseudosection "
                  "to draw, and the data filters leave them out of a control file.");
    }
    ds.GrandezzaVisualizzata = kQuantityChargeability;
    DisegnaPseudoSezione(window, 0);
    EXPECT_EQ(window.drawings, 1);
}

TEST(DisegnaPseudoSezioneTest, ZeroSpacingEndsTheFillWithoutDrawing)
{
    DataSet ds = TwoLevels();
    // Columns come from X divided by the spacing, so with 0 there is no column to compute.
    ds.PassoMedio = 0.0f;
    FakePseudoWindow window(ds);
    DisegnaPseudoSezione(window, 0);
    EXPECT_EQ(window.drawings, 0);
}

// The modelled and misfit pseudosections need the echo file's modelled resistivities: without
// them, or with another quantity shown, the commands say why and draw nothing.
TEST(DisegnaPseudoErrorTest, WithoutModelledValuesOfTheQuantityShownSaysWhy)
{
    struct Case
    {
        const char* name;
        bool echo;
        std::int16_t quantity;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no echo file", false, kQuantityResistivity, kMessaggioSenzaEco},
        {"chargeability shown", true, kQuantityChargeability, kMessaggioEcoSoloRho},
        {"normalised IP shown", true, kQuantityNormalisedIP, kMessaggioEcoSoloRho},
    };
    for (const Case& c : cases)
    {
        for (const bool misfit : {true, false})
        {
            SCOPED_TRACE(std::string(c.name) + (misfit ? ", misfit" : ", modelled"));
            DataSet ds = TwoLevels();
            ds.EcoCaricato = c.echo;
            ds.GrandezzaVisualizzata = c.quantity;
            FakePseudoWindow window(ds);
            // An answer is ready in case the command asks for the array type; the single history
            // entry checked below shows that it does not get that far.
            window.prompts.AnswerInput("3");
            misfit ? DisegnaPseudoError(window) : DisegnaPseudoMod(window);
            ASSERT_EQ(window.prompts.History().size(), 1u);
            EXPECT_EQ(window.prompts.History()[0].text, c.message);
            EXPECT_EQ(window.drawings, 0);
        }
    }
}

TEST(DisegnaPseudoErrorTest, DrawsTheMisfitWordsOfTheEcho)
{
    DataSet ds = TwoLevels();
    // The types present fill the bracket of the prompt and its default answer.
    ds.TipiArrayPresenti = "3";
    ds.EcoCaricato = true;
    FakePseudoWindow window(ds);
    window.prompts.AnswerInput("3");
    DisegnaPseudoError(window);
    ASSERT_EQ(window.prompts.History().size(), 1u);
    const auto& shown = window.prompts.History()[0];
    EXPECT_EQ(shown.text, "2 pp, 3 dd, 5 pd, 6 w, 7 ws, 8 wm. (3)");
    EXPECT_EQ(shown.title, "Select Array Type");
    EXPECT_EQ(shown.defaultText, "3");
    EXPECT_EQ(window.drawings, 1);
    EXPECT_EQ(window.hiddenLabels, 3);
    // No misfits were set, so plane 0 has no logarithm to take and stays 0. On plane -1 the
    // measured chargeability 6 of point 2 gives way to its misfit 0, while plane 2 proves that the
    // point was written.
    EXPECT_EQ(Cells(ds, 0, 4, 2), Four(0.0f));
    EXPECT_EQ(Cells(ds, -1, 4, 2), Four(0.0f));
    EXPECT_EQ(Cells(ds, -1, 8, 2), Four(0.0f));
    EXPECT_EQ(Cells(ds, 2, 8, 2), Four(1.0f));
}

TEST(DisegnaPseudoModTest, DrawsTheIterationShownAndBuildsWhenNotReady)
{
    DataSet ds = TwoLevels();
    ds.EcoCaricato = true;
    // log10 100 = 2 against log10 10 = 1 for the measured value, so the cells checked at the end
    // tell which was drawn.
    ds.PuntiPseudo(3).RhoCalcolata[2] = 100.0f;
    ds.IterazioneRho = 2;
    // Makes the command build the data itself; the modelled value set above must survive that.
    ds.DatiPseudoPronti = false;
    ds.PseudoInterattivaVisibile = true;
    FakePseudoWindow window(ds);
    window.prompts.AnswerInput("3");
    DisegnaPseudoMod(window);
    EXPECT_EQ(window.drawings, 1);
    EXPECT_TRUE(window.busyWhileDrawing);
    EXPECT_FALSE(BusyPointer());
    EXPECT_FALSE(ds.PseudoInterattivaVisibile);
    EXPECT_EQ(Cells(ds, 0, 5, 4), Four(2.0f));
}

struct AnswerCase
{
    const char* answer;
    std::int16_t type;
    const char* code;
};

// The text before the slash is the type and the text after it the code, trimmed and put in
// capitals. Without a slash the code becomes empty, and text that is no number gives type 0.
TEST(DisegnaPseudoModTest, AnswersSetTypeAndQuantityCode)
{
    const std::vector<AnswerCase> cases = {
        {"3/VI", 3, "VI"}, {"5/ip1", 5, "IP1"}, {"6 / m1 ", 6, "M1"}, {"3/", 3, ""},
        {"/VI", 0, "VI"},  {"abc", 0, ""},      {"7", 7, ""},
    };
    for (const AnswerCase& c : cases)
    {
        SCOPED_TRACE(c.answer);
        DataSet ds = TwoLevels();
        ds.EcoCaricato = true;
        ds.CodiceGrandezzaPseudo = "OLD";
        FakePseudoWindow window(ds);
        window.prompts.AnswerInput(c.answer);
        DisegnaPseudoMod(window);
        EXPECT_EQ(ds.TipoArrayRichiesto(), c.type);
        EXPECT_EQ(ds.CodiceGrandezzaPseudo, c.code);
        EXPECT_EQ(window.drawings, 1);
    }
}

TEST(DisegnaPseudoModTest, CancelChangesNothing)
{
    DataSet ds = TwoLevels();
    ds.EcoCaricato = true;
    ds.CodiceGrandezzaPseudo = "OLD";
    ds.PseudoInterattivaVisibile = true;
    FakePseudoWindow window(ds);
    window.prompts.CancelInput();
    DisegnaPseudoMod(window);
    EXPECT_EQ(ds.TipoArrayRichiesto(), 3);
    EXPECT_EQ(ds.CodiceGrandezzaPseudo, "OLD");
    EXPECT_TRUE(ds.PseudoInterattivaVisibile);
    EXPECT_EQ(window.drawings, 0);
    EXPECT_EQ(window.hiddenLabels, -1);
}

TEST(DisegnaPseudoModTest, OverflowingAnswerPutsThePointerBack)
{
    DataSet ds = TwoLevels();
    ds.EcoCaricato = true;
    FakePseudoWindow window(ds);
    window.prompts.AnswerInput("99999");
    // EXPECT_THROW would not give access to the kind of error.
    try
    {
        DisegnaPseudoMod(window);
        ADD_FAILURE() << "no overflow";
    }
    catch (const RuntimeError& e)
    {
        EXPECT_EQ(e.Kind(), ErrorKind::Overflow);
    }
    // 99999 does not fit the 16-bit type, so the error leaves the command midway; the pointer must
    // be restored on that path too.
    EXPECT_FALSE(BusyPointer());
    EXPECT_EQ(window.drawings, 0);
}

TEST(GridCoordinatesTest, XdiJAndYdiI)
{
    // The first node is number 1: 10 + (3 - 1) * 2.5 = 15, and number 0 lies one step before the
    // start.
    EXPECT_EQ(XdiJ(3, 10.0f, 2.5f), 15.0f);
    EXPECT_EQ(XdiJ(1, 10.0f, 2.5f), 10.0f);
    EXPECT_EQ(XdiJ(0, 10.0f, 2.5f), 7.5f);
    EXPECT_EQ(YdiI(4, -4.0f, 0.5f), -2.5f);
}

} // namespace
} // namespace resivo
