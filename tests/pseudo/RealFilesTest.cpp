/*
 * Runs the pseudosection code on measured Syscal samples and pins the points, levels, depths and
 * grid cells that come out. Each test loads and analyses a file with LoadSample, then lets Build
 * set an array type and make the points; grid checks come last, because RiempiGrigliaPseudo works
 * on those points. All state travels in the DataSet, so a check sees the result of the latest
 * Build or fill on that object. The expected counts belong to these particular files.
 */
#include "pseudo/DisegnaPseudoSezione.h"
#include "pseudo/PuntiPseudo.h"

#include "import/AppendFile.h"
#include "platform/FileDialog.h"
#include "shell/SaveOpen.h"

#include "PseudoTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::FakePseudoWindow;
using test::LoadSample;

// Builds the points of a requested type with the measured values.
void Build(DataSet& ds, std::int16_t type)
{
    ImpostaArray(ds, type);
    // A failed assertion returns from this helper only; the calling test goes on, so its own
    // checks may then fail as a consequence.
    ASSERT_TRUE(CreaDatiPseudoSezione(ds, true));
}

TEST(PseudoRealFilesTest, WennerFamilyOfTheSixteenElectrodeLine)
{
    RESIVO_REQUIRE_SAMPLES();
    DataSet ds(0);
    LoadSample(ds, "resipy-parser/syscal-bin.bin", "1");
    EXPECT_EQ(ds.TipiArrayPresenti, "67");
    FakePseudoWindow window(ds);
    // Cleared so that the 6 checked below can only come from the Build that follows, not from the
    // analysis inside LoadSample.
    ds.TipoArrayDati = 0;
    Build(ds, 7);
    // Regrouped, type 6 first (6 and 7 then sort as one family).
    EXPECT_EQ(ds.Quadripoli(1).TipoArray, 6);
    EXPECT_EQ(ds.TipoArrayDati, 6);
    EXPECT_EQ(ds.PrimoPuntoPseudo, 1);
    EXPECT_EQ(ds.UltimoPuntoPseudo, 68);
    EXPECT_EQ(ds.NumLivelli, 8);
    // The file holds types 6 and 7 only, yet a request for type 3 still gives the same 68 points.
    Build(ds, 3);
    EXPECT_EQ(ds.PrimoPuntoPseudo, 1);
    EXPECT_EQ(ds.UltimoPuntoPseudo, 68);

    // As after results loaded with their echo file.
    ds.EcoCaricato = true;
    window.prompts.AnswerInput("7");
    DisegnaPseudoMod(window);
    ASSERT_EQ(window.prompts.History().size(), 1u);
    EXPECT_EQ(window.prompts.History()[0].text, "2 pp, 3 dd, 5 pd, 6 w, 7 ws, 8 wm. (67)");
    EXPECT_EQ(window.prompts.History()[0].defaultText, "6");
}

TEST(PseudoRealFilesTest, RollAlongPairJoinedDrawsOverTheWholeLine)
{
    RESIVO_REQUIRE_SAMPLES();
    DataSet single(0);
    LoadSample(single, "reda-data_syscal_rollalong/profile_1.bin", "1");
    Build(single, 3);
    // Kept as the reference for the joined line, which must not gain or lose levels.
    const std::int16_t levels = single.NumLivelli;

    DataSet ds(0);
    LoadSample(ds, "reda-data_syscal_rollalong/profile_1.bin", "1");
    Build(ds, 3);
    ScriptedFileDialog dialog;
    SaveOpen dialogoFile{dialog};
    dialog.Choose(
        {(test::SamplesFolder() / "syscal-bin/reda-data_syscal_rollalong/profile_2.bin").string()});
    ScriptedPrompts prompts;
    prompts.AnswerInput("24");
    prompts.AnswerInput("24");
    ASSERT_EQ(AppendiNuovoFileDati(ds, dialogoFile, prompts).Status, LoadStatus::Loaded)
        << ds.InfoSBPanel1;
    // Joining changes the measurements, so the analysis and the points are made again; the earlier
    // Build covered the first profile only.
    FattoriProfondita factors;
    ImpostaValoriArray(factors);
    ASSERT_TRUE(AnalisiFile(ds, factors)) << ds.InfoSBPanel1;
    EXPECT_EQ(ds.NumElettrodi, 72);
    // Twice 1460, the number of points that profile_1 gives by itself in the dipole-dipole test
    // below.
    EXPECT_EQ(ds.NumMisure, 2920);
    Build(ds, 3);
    // Both files measured the same levels: the joined line has them, over its whole length.
    EXPECT_EQ(ds.NumLivelli, levels);
    // Both extremes start from a real point, so neither can be a starting constant that no point
    // has.
    float least = ds.PuntiPseudo(ds.PrimoPuntoPseudo).X;
    float greatest = least;
    for (std::int32_t i = ds.PrimoPuntoPseudo; i <= ds.UltimoPuntoPseudo; ++i)
    {
        least = std::min(least, ds.PuntiPseudo(i).X);
        greatest = std::max(greatest, ds.PuntiPseudo(i).X);
        ASSERT_LE(ds.PuntiPseudo(i).IndiceLivello, levels) << i;
    }
    // 72 electrodes 1 m apart span 71 m, so the limits 5 and 66 ask for points within about 5 m of
    // either end of a line starting at 0.
    EXPECT_LT(least, 5.0f);
    EXPECT_GT(greatest, 66.0f);
}

TEST(PseudoRealFilesTest, WennerLineOfSeventyTwoElectrodes)
{
    RESIVO_REQUIRE_SAMPLES();
    DataSet ds(0);
    LoadSample(ds, "reda_testing-RB2_example/RB2_W3m_ab_raw.bin", "3");
    Build(ds, 6);
    EXPECT_EQ(ds.PrimoPuntoPseudo, 1);
    EXPECT_EQ(ds.UltimoPuntoPseudo, 636);
    ASSERT_EQ(ds.NumLivelli, 15);
    EXPECT_EQ(ds.ListaDipoliA, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15");
    EXPECT_EQ(ds.ListaLivelliN, "1.");
    for (int k = 1; k <= 15; ++k)
    {
        // Each level goes 1.56 deeper, which is the 3 m spacing times 0.52. Level 15 gives 23.4,
        // the section depth checked further down.
        EXPECT_NEAR(ds.ProfonditaLivelli(k, 1), 1.56 * k, 1e-5) << "level " << k;
    }

    ASSERT_TRUE(RiempiGrigliaPseudo(ds, 0, true));
    // Two grid rows per level and two columns per electrode: 2 * 15 = 30 and 2 * 72 = 144.
    EXPECT_EQ(ds.NumRighe, 30);
    EXPECT_EQ(ds.NumColonne, 144);
    const std::vector<float> items = {6, 10, 142, 30, 6, 10, 3};
    for (int i = 0; i <= 6; ++i)
    {
        // These items are whole numbers, which a float holds exactly, so no tolerance is needed.
        EXPECT_EQ(ds.LimitiDati(i), items[static_cast<std::size_t>(i)]) << "item " << i;
    }
    EXPECT_EQ(SectionTrapezium(ds), 0.5f);
    for (int e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
    {
        EXPECT_EQ(SectionBottom(ds, ds.Elettrodi(e)), -23.4f) << "electrode " << e;
    }
    EXPECT_EQ(ds.LimitiDati(11), 23.4f);
    EXPECT_TRUE(ds.ContourAttivo);
    EXPECT_FALSE(ds.ContourAutomatico);
    EXPECT_TRUE(ds.DatiPseudoPronti);
    EXPECT_TRUE(ds.SezioneVisibile);
    EXPECT_TRUE(ds.PseudoVisibile);
    EXPECT_FALSE(ds.RisultatiPresenti);
}

// What one sample must give; the path is relative to the syscal-bin folder, which LoadSample puts
// in front.
struct DipoleDipoleFile
{
    const char* file;
    std::int32_t points;
    std::int16_t levels;
};

TEST(PseudoRealFilesTest, DipoleDipolePointsAndLevelsOfTheOtherFiles)
{
    RESIVO_REQUIRE_SAMPLES();
    const std::vector<DipoleDipoleFile> files = {
        {"reda-02_data_normal_thinned/data.bin", 16, 9},
        {"reda-07_tdip-data_syscal_ip/data_normal.bin", 1249, 44},
        {"reda-data_syscal_rollalong/profile_1.bin", 1460, 30},
    };
    for (const DipoleDipoleFile& f : files)
    {
        SCOPED_TRACE(f.file);
        DataSet ds(0);
        LoadSample(ds, f.file, "1");
        Build(ds, 3);
        // Both ends of the range are inclusive, hence the + 1.
        EXPECT_EQ(ds.UltimoPuntoPseudo - ds.PrimoPuntoPseudo + 1, f.points);
        EXPECT_EQ(ds.NumLivelli, f.levels);
        ASSERT_TRUE(RiempiGrigliaPseudo(ds, 0, true));
        EXPECT_EQ(ds.NumRighe, 2 * f.levels);
    }
}

TEST(PseudoRealFilesTest, ChargeabilityLineWithOneNegativeResistivity)
{
    RESIVO_REQUIRE_SAMPLES();
    DataSet ds(0);
    LoadSample(ds, "reda-07_tdip-data_syscal_ip/data_normal.bin", "1");
    Build(ds, 3);
    EXPECT_EQ(ds.ListaDipoliA, "1");
    // Element 0 holds the number of orders and the orders themselves start at 1, which is why the
    // search below skips one element. An assertion is used because the 44 also bounds that search.
    ASSERT_EQ(ds.OrdiniPseudo(0), 44.0f);
    const auto first = ds.OrdiniPseudo.begin() + 1;
    EXPECT_EQ(*std::min_element(first, first + 44), 2.0f);
    EXPECT_EQ(*std::max_element(first, first + 44), 45.0f);
    EXPECT_NEAR(ds.ProfonditaLivelli(44, 1), 11.5, 1e-5);

    ASSERT_TRUE(RiempiGrigliaPseudo(ds, 0, true));
    EXPECT_EQ(ds.NumRighe, 88);
    for (int e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
    {
        // The bottom follows the ground: the deepest level, 11.5, is taken from the Z of each
        // electrode.
        EXPECT_FLOAT_EQ(SectionBottom(ds, ds.Elettrodi(e)), ds.Elettrodi(e).Z - 11.5f)
            << "electrode " << e;
    }
    std::vector<std::int32_t> negative;
    for (std::int32_t i = ds.PrimoPuntoPseudo; i <= ds.UltimoPuntoPseudo; ++i)
    {
        if (ds.PuntiPseudo(i).Rho < 0.0f)
        {
            negative.push_back(i);
        }
    }
    ASSERT_EQ(negative.size(), 1u);
    const PuntoPseudo& p = ds.PuntiPseudo(negative[0]);
    // Right-hand column of the two that a point fills. A point 10 spacings from electrode 1 gives
    // floor(11.01) = 11, so column 22, or 21 on an even level. The extra 0.01 keeps a position
    // just under a whole spacing through rounding from dropping to the cell before.
    int column = 2 * static_cast<int>(std::floor((p.X - ds.Elettrodi(1).X) / ds.PassoMedio + 1.01));
    if (p.IndiceLivello % 2 == 0)
    {
        --column;
    }
    const int row = 2 * p.IndiceLivello;
    // The negative point repeats the quadrupole of its neighbour on the list, whose positive
    // Rho fills plane 0 of the same cells: the negative one writes every plane but 0.
    const PuntoPseudo& twin = ds.PuntiPseudo(negative[0] - 1);
    // These are the premises of the cell checks: with a neighbour at another place or level, the
    // cells read below would mix unrelated points.
    ASSERT_EQ(twin.X, p.X);
    ASSERT_EQ(twin.IndiceLivello, p.IndiceLivello);
    ASSERT_GT(twin.Rho, 0.0f);
    EXPECT_EQ(ds.GrigliaSezione(0, column, row), static_cast<float>(std::log10(twin.Rho)));
    EXPECT_EQ(ds.GrigliaSezione(-1, column - 1, row - 1), p.Caricabilita);
    EXPECT_EQ(ds.GrigliaSezione(2, column, row), p.Z);
    // Without the twin, plane 0 of its cells stays empty.
    ds.PuntiPseudo(negative[0] - 1).X = -100.0f;
    // The new fill must also drop what the previous one left, or the twin's old logarithm would
    // still stand in these cells. The twin is moved off the line rather than removed, so the point
    // numbers stay as they were.
    ASSERT_TRUE(RiempiGrigliaPseudo(ds, 0, true));
    EXPECT_EQ(ds.GrigliaSezione(0, column, row), 0.0f);
    EXPECT_EQ(ds.GrigliaSezione(0, column - 1, row - 1), 0.0f);
}

} // namespace
} // namespace resivo
