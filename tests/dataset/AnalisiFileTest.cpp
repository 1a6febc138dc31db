#include "dataset/AnalisiFile.h"

#include "dataset/ArrayGeometry.h"
#include "dataset/ArrayTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

// A surface line of electrodes 1..count at X = step x (number - 1).
DataSet SurfaceLine(int count, double step = 1.0)
{
    DataSet ds(0);
    ds.FileDati = "/data/line.bin";
    ds.ResizeElectrodes(count, Contents::Clear);
    ds.PrimoElettrodo = 1;
    ds.UltimoElettrodo = static_cast<std::int16_t>(count);
    for (int j = 1; j <= count; ++j)
    {
        ds.Elettrodi(j).X = step * (j - 1);
    }
    return ds;
}

// Two boreholes of ten electrodes each, one metre apart in depth: electrodes 1..10 in hole 1
// at Z = 1..10, electrodes 11..20 in hole 2 at Z = 1..10; the spacing comes out as 1.
DataSet CrossHole()
{
    DataSet ds = SurfaceLine(20);
    ds.DatiSuperficie = false;
    ds.DatiCrossHole = true;
    ds.ElettrodiForo1 = 10;
    ds.ElettrodiForo2 = 10;
    for (int j = 1; j <= 20; ++j)
    {
        DatiElettrodo& e = ds.Elettrodi(j);
        e.InForo = j <= 10 ? 1 : 2;
        e.X = j <= 10 ? 0.0 : 5.0;
        e.Z = static_cast<float>(j <= 10 ? j : j - 10);
    }
    return ds;
}

DatiMisura& AddQuadrupole(DataSet& ds, std::int16_t a, std::int16_t b, std::int16_t m,
                          std::int16_t n, float v = 1.0f, float i = 1.0f, float charge = 0.0f)
{
    const std::int32_t k = ds.NumMisure + 1;
    ds.ResizeMeasurements(k, Contents::Keep);
    ds.NumMisure = k;
    DatiQuadripolo& q = ds.Quadripoli(k);
    q.A = a;
    q.B = b;
    q.M = m;
    q.N = n;
    DatiMisura& r = ds.Misure(k);
    r.V = v;
    r.I = i;
    r.M = charge;
    return r;
}

class AnalisiFileTest : public ::testing::Test
{
protected:
    AnalisiFileTest() { ImpostaValoriArray(tables); }

    bool Analyse(DataSet& ds) { return AnalisiFile(ds, tables); }

    FattoriProfondita tables;
};

TEST_F(AnalisiFileTest, SurfaceLineSpacingDistancesAndExtents)
{
    DataSet ds = SurfaceLine(48, 2.0);
    ASSERT_TRUE(Analyse(ds));
    EXPECT_EQ(ds.PassoMedio, 2.0f);
    for (int j = 1; j <= 48; ++j)
    {
        EXPECT_EQ(ds.Elettrodi(j).Progressiva, 2.0f * (j - 1)) << j;
        EXPECT_EQ(ds.Elettrodi(j).Numero, j);
    }
    const std::vector<std::pair<int, float>> items = {
        {6, 2.0f}, {7, 0.0f}, {8, 94.0f}, {9, 0.0f}, {10, 0.0f}, {15, 9999.0f}, {16, 9999.0f}};
    for (const auto& [item, value] : items)
    {
        EXPECT_EQ(ds.LimitiDati(item), value) << item;
    }
    EXPECT_EQ(ds.EstremiElettrodi.X.Least, 0.0f);
    EXPECT_EQ(ds.EstremiElettrodi.X.Greatest, 94.0f);
    EXPECT_FALSE(ds.FondoPiatto);

    // With no measurement nothing is read from record 1.
    EXPECT_EQ(ds.RhoMedia, 0.0f);
    EXPECT_EQ(ds.TipoAcquisizione, 0);
    EXPECT_EQ(ds.TipiArrayPresenti, "");
    EXPECT_EQ(ds.EstremiMisure.I.Least, 0.0f);
    EXPECT_EQ(ds.EstremiMisure.K.Greatest, 0.0f);
    EXPECT_EQ(ds.EstremiMisure.Rho.Least, 1000000.0f);
    EXPECT_EQ(ds.EstremiMisure.Rho.Greatest, -1000000.0f);
    EXPECT_EQ(ds.ElettrodoInizialeCTL, 1);
    EXPECT_EQ(ds.ElettrodoFinaleCTL, 48);
    EXPECT_EQ(ds.PicBlockTag, "1 48 1 48");
    EXPECT_EQ(ds.TipoArrayCorrente, 0);
}

TEST_F(AnalisiFileTest, SpacingIsThreeDimensionalWhileDistanceIsHorizontal)
{
    DataSet ds = SurfaceLine(3, 3.0);
    ds.Elettrodi(2).Z = 4.0f;
    ds.Elettrodi(3).Z = 4.0f;
    ASSERT_TRUE(Analyse(ds));
    EXPECT_EQ(ds.Elettrodi(1).Progressiva, 0.0f);
    EXPECT_EQ(ds.Elettrodi(2).Progressiva, 3.0f);
    EXPECT_EQ(ds.Elettrodi(3).Progressiva, 6.0f);
    EXPECT_EQ(ds.PassoMedio, 4.0f);
    EXPECT_EQ(ds.LimitiDati(6), 4.0f);
}

TEST_F(AnalisiFileTest, SpacingKeepsTwoDecimalsHalvesToEven)
{
    // 2.135 as a single lies below 2.135.
    for (const auto& [step, expected] :
         std::vector<std::pair<double, float>>{{2.125, 2.12f}, {2.135, 2.13f}, {2.375, 2.38f}})
    {
        DataSet ds = SurfaceLine(2, step);
        ASSERT_TRUE(Analyse(ds));
        EXPECT_EQ(ds.PassoMedio, expected) << step;
    }
}

TEST_F(AnalisiFileTest, EachFactorTakesItsOwnElectrodesOnly)
{
    // A dipole-dipole datum a = 1, n = 1 has K = -6 pi a on flat ground, whatever the rest
    // of the line does and however the step shown is rounded.
    struct Case
    {
        const char* what;
        double step;
        int raised; // electrodes 20..25 raised 3 m when not 0
    };
    const std::vector<Case> cases = {{"a one-foot step", 0.3048, 0},
                                     {"six electrodes raised away from the datum", 1.0, 3},
                                     {"both", 0.3048, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DataSet ds = SurfaceLine(30, c.step);
        for (int e = 20; e <= 25; ++e)
        {
            ds.Elettrodi(e).Z = static_cast<float>(c.raised);
        }
        AddQuadrupole(ds, 1, 2, 3, 4, 2.0f, 1.0f);
        AddQuadrupole(ds, 18, 19, 20, 21, 2.0f, 1.0f);
        ASSERT_TRUE(Analyse(ds));
        const double k = -6.0 * 3.14159265358979 * c.step;
        EXPECT_NEAR(ds.Quadripoli(1).K, k, std::abs(k) * 1e-6);
        EXPECT_NEAR(ds.Misure(1).Rho, 2.0 * k, std::abs(k) * 2e-6);
        // Across the rise the electrodes lie farther apart along the ground.
        const double rise = std::hypot(c.step, static_cast<double>(c.raised));
        const double r = c.step;
        const double far = 1.0 / (r + rise) - 1.0 / (r + rise + r) - 1.0 / rise + 1.0 / (rise + r);
        const double across = 2.0 * 3.14159265358979 / far;
        EXPECT_NEAR(ds.Quadripoli(2).K, across, 1e-6 * std::abs(across));
    }
}

TEST_F(AnalisiFileTest, ApparentResistivityAndIPValue)
{
    // Neither surface nor cross-hole: K keeps the value it holds.
    DataSet ds = SurfaceLine(4);
    ds.DatiSuperficie = false;
    AddQuadrupole(ds, 1, 4, 2, 3, 1.0f, 2.0f, 8.0f);
    AddQuadrupole(ds, 1, 4, 2, 3, 3.0f, 0.0f, 5.0f).Rho = 77.0f;
    AddQuadrupole(ds, 1, 4, 2, 3, -1.0f, 1.0f);
    ds.Quadripoli(1).K = 10.0f;
    ds.Quadripoli(2).K = 10.0f;
    ds.Quadripoli(3).K = 10.0f;
    ds.PassoMedio = 7.5f;
    ASSERT_TRUE(Analyse(ds));
    EXPECT_EQ(ds.PassoMedio, 7.5f);
    EXPECT_EQ(ds.Misure(1).Rho, 5.0f);
    EXPECT_FLOAT_EQ(ds.Misure(1).IPUsato, 0.04f);
    EXPECT_EQ(ds.DatiIP, 1);
    // No current: 0, counted in the ranges.
    EXPECT_EQ(ds.Misure(2).Rho, 0.0f);
    EXPECT_EQ(ds.Misure(2).IPUsato, 0.0f);
    EXPECT_EQ(ds.EstremiMisure.I.Least, 0.0f);
    EXPECT_EQ(ds.Misure(3).Rho, -10.0f);
    EXPECT_EQ(ds.EstremiMisure.Rho.Least, -10.0f);
    EXPECT_EQ(ds.EstremiMisure.Rho.Greatest, 5.0f);
    EXPECT_EQ(ds.RhoMedia, 5.0f);

    // DatiIP is never cleared.
    ds.Misure(1).M = 0.0f;
    ASSERT_TRUE(Analyse(ds));
    EXPECT_EQ(ds.DatiIP, 1);
}

TEST_F(AnalisiFileTest, NegativeVoltageKeepsItsSignOnlyOnTheSurface)
{
    DataSet surface = SurfaceLine(4);
    AddQuadrupole(surface, 1, 4, 2, 3, -1.0f, 1.0f);
    ASSERT_TRUE(Analyse(surface));
    EXPECT_GT(surface.Quadripoli(1).K, 0.0f);
    EXPECT_LT(surface.Misure(1).Rho, 0.0f);
    EXPECT_EQ(surface.RhoMedia, -surface.Misure(1).Rho);

    DataSet hole = CrossHole();
    AddQuadrupole(hole, 2, 3, 12, 13, -1.0f, 1.0f);
    ASSERT_TRUE(Analyse(hole));
    EXPECT_GT(hole.Misure(1).Rho, 0.0f);
}

TEST_F(AnalisiFileTest, ArrayTypesSpreadAndRemoteFlags)
{
    DataSet ds = SurfaceLine(24);
    AddQuadrupole(ds, 1, 2, 4, 5);
    AddQuadrupole(ds, 1, 4, 2, 3);
    AddQuadrupole(ds, 2, 8, 4, 6);
    AddQuadrupole(ds, 0, 20, 3, 4);
    ASSERT_TRUE(Analyse(ds));
    EXPECT_EQ(ds.TipiArrayPresenti, "365");
    EXPECT_EQ(ds.Quadripoli(1).TipoArray, kArrayDipoleDipole);
    EXPECT_EQ(ds.Quadripoli(2).TipoArray, kArrayWenner);
    EXPECT_EQ(ds.Quadripoli(4).TipoArray, kArrayPoleDipole);
    // Dipole-dipole M - B = 2, Wenner B - A = 3 and 6, pole-dipole |N - B| = 16.
    EXPECT_EQ(ds.TipoAcquisizione, 16);
    EXPECT_EQ(ds.TipoArrayCorrente, kArrayDipoleDipole);
    EXPECT_EQ(ds.Quadripoli(0).TipoArray, kArrayDipoleDipole);
    EXPECT_EQ(ds.RcmdTag, "3");
    EXPECT_EQ(ds.CorrenteRemota, 1);
    EXPECT_EQ(ds.PotenzialeRemoto, 0);

    // The remote flags stay set once the quadrupoles have all their electrodes.
    ds.Quadripoli(4).A = 19;
    ds.Quadripoli(3).N = 0;
    ASSERT_TRUE(Analyse(ds));
    EXPECT_EQ(ds.CorrenteRemota, 1);
    EXPECT_EQ(ds.PotenzialeRemoto, 1);
}

TEST_F(AnalisiFileTest, FlatBottomOnlyWhenZVaries)
{
    DataSet level = SurfaceLine(5);
    ASSERT_TRUE(Analyse(level));
    EXPECT_FALSE(level.FondoPiatto);

    DataSet hill = SurfaceLine(5);
    for (int j = 1; j <= 5; ++j)
    {
        hill.Elettrodi(j).Z = 100.0f + 2.5f * static_cast<float>(j - 1);
        hill.Elettrodi(j).Y = j == 3 ? -2.0 : 0.0;
    }
    ASSERT_TRUE(Analyse(hill));
    EXPECT_TRUE(hill.FondoPiatto);
    EXPECT_EQ(hill.QuotaMassima, 110.0f);
    EXPECT_EQ(hill.LimitiDati(9), 100.0f);
    EXPECT_EQ(hill.LimitiDati(10), 110.0f);
    EXPECT_EQ(hill.EstremiElettrodi.Z.Least, 100.0f);
    EXPECT_EQ(hill.EstremiElettrodi.Y.Least, -2.0f);
    EXPECT_EQ(hill.EstremiElettrodi.Y.Greatest, 0.0f);
    EXPECT_EQ(hill.EstremiElettrodi.ZB.Greatest, 0.0f);

    // Never cleared.
    for (int j = 1; j <= 5; ++j)
    {
        hill.Elettrodi(j).Z = 100.0f;
    }
    ASSERT_TRUE(Analyse(hill));
    EXPECT_TRUE(hill.FondoPiatto);
}

TEST_F(AnalisiFileTest, SurfacePseudosectionPlaceFromTheFirstElectrode)
{
    DataSet ds = SurfaceLine(8, 2.0);
    for (int j = 1; j <= 8; ++j)
    {
        ds.Elettrodi(j).X += 10.0;
    }
    const DatiMisura& r = AddQuadrupole(ds, 1, 2, 3, 4);
    ASSERT_TRUE(Analyse(ds));
    const DatiQuadripolo& q = ds.Quadripoli(1);
    EXPECT_EQ(r.Livello, 1.0f);
    EXPECT_EQ(r.DipoloA, 1);
    EXPECT_EQ(r.XPseudo, PosizioneXPseudo(q, 2.0f, kArrayDipoleDipole) + 10.0f);
    EXPECT_EQ(r.ZPseudo, ProfonditaPseudo(kArrayDipoleDipole, 1, 1.0f, 2.0f, tables));
    EXPECT_EQ(q.K, Kappa(1, 2, 3, 4, 2.0f));
}

TEST_F(AnalisiFileTest, CrossHolePseudosectionPlaces)
{
    DataSet ds = CrossHole();
    ds.Elettrodi(4).Z = -4.0f;
    AddQuadrupole(ds, 2, 3, 12, 13);
    AddQuadrupole(ds, 0, 4, 15, 16);
    AddQuadrupole(ds, 2, 3, 5, 13).ZPseudo = 42.0f;
    AddQuadrupole(ds, 4, 0, 15, 0);
    DatiMisura& wenner = AddQuadrupole(ds, 11, 14, 12, 13);
    wenner.Livello = 7.0f;
    wenner.DipoloA = 7;
    wenner.XPseudo = 7.0f;
    wenner.ZPseudo = 7.0f;
    const DatiMisura& dd = ds.Misure(1);
    const DatiMisura& pd = ds.Misure(2);
    const DatiMisura& mixed = ds.Misure(3);
    const DatiMisura& pp = ds.Misure(4);
    ASSERT_TRUE(Analyse(ds));
    ASSERT_EQ(ds.PassoMedio, 1.0f);

    EXPECT_EQ(dd.Livello, 0.0f);
    EXPECT_EQ(dd.DipoloA, 1);
    EXPECT_EQ(dd.XPseudo, 2.5f);
    EXPECT_EQ(dd.ZPseudo, 11.5f);

    // Electrode 4 stands at Z = -4: depths are absolute.
    EXPECT_EQ(pd.Livello, -1.0f);
    EXPECT_EQ(pd.DipoloA, 1);
    EXPECT_EQ(pd.XPseudo, 4.0f);
    EXPECT_EQ(pd.ZPseudo, 14.5f);

    EXPECT_EQ(mixed.ZPseudo, 42.0f);
    EXPECT_EQ(mixed.XPseudo, 2.5f);

    // Pole-pole keeps the sign of the elevation.
    EXPECT_EQ(ds.Quadripoli(4).TipoArray, kArrayPolePole);
    EXPECT_EQ(pp.XPseudo, -4.0f);
    EXPECT_EQ(pp.ZPseudo, 14.0f);
    EXPECT_EQ(pp.DipoloA, 1);
    EXPECT_EQ(pp.Livello, 10.0f - 15.0f + 4.0f);

    ASSERT_EQ(ds.Quadripoli(5).TipoArray, kArrayWenner);
    EXPECT_EQ(wenner.Livello, 7.0f);
    EXPECT_EQ(wenner.DipoloA, 7);
    EXPECT_EQ(wenner.XPseudo, 7.0f);
    EXPECT_EQ(wenner.ZPseudo, 7.0f);
}

TEST_F(AnalisiFileTest, CrossHolePoleDipoleWithAMissingPotentialElectrode)
{
    DataSet ds = CrossHole();
    ds.PassoMedio = 1.0f;
    DatiMisura& r = AddQuadrupole(ds, 2, 3, 0, 15);
    ds.Quadripoli(1).TipoArray = kArrayPoleDipole;
    CalcolaPosizioniForo(ds, 1);
    EXPECT_EQ(r.Livello, 2.0f - 15.0f + 10.0f);
    EXPECT_EQ(r.DipoloA, 1);
    EXPECT_EQ(r.XPseudo, 2.5f);
    EXPECT_EQ(r.ZPseudo, 14.0f);

    // With all four electrodes nothing is placed.
    r = DatiMisura{};
    ds.Quadripoli(1).M = 14;
    CalcolaPosizioniForo(ds, 1);
    EXPECT_EQ(r.ZPseudo, 0.0f);
    EXPECT_EQ(r.DipoloA, 0);
}

TEST_F(AnalisiFileTest, MapPositionsFromTheReferenceElectrodes)
{
    for (const bool numbered : {true, false})
    {
        SCOPED_TRACE(numbered ? "both references numbered" : "first reference unnumbered");
        DataSet ds = SurfaceLine(21);
        ds.CoordinateEstremi = {
            numbered ? std::int16_t{1} : std::int16_t{0}, 1000.0, 2000.0, 11, 1100.0, 2000.0};
        ASSERT_TRUE(Analyse(ds));
        const double step = numbered ? 10.0 : 5.0;
        for (int j = 1; j <= 21; ++j)
        {
            EXPECT_DOUBLE_EQ(ds.Elettrodi(j).XGeo, 1000.0 + step * (j - 1)) << j;
            EXPECT_EQ(ds.Elettrodi(j).YGeo, 2000.0) << j;
        }
        EXPECT_TRUE(ds.CoordinateGeo);
        EXPECT_EQ(ds.InfoSBPanel2,
                  "Ref. Electrodes: " + std::string(numbered ? "1" : "0") + " - 11");
    }

    DataSet unset = SurfaceLine(5);
    unset.Elettrodi(3).XGeo = 7.0;
    unset.CoordinateEstremi.E1 = 1;
    unset.CoordinateEstremi.E2 = 5;
    ASSERT_TRUE(Analyse(unset));
    EXPECT_EQ(unset.Elettrodi(3).XGeo, 7.0);
    EXPECT_EQ(unset.Elettrodi(2).XGeo, 0.0);
    EXPECT_FALSE(unset.CoordinateGeo);
}

TEST_F(AnalisiFileTest, MapCoordinateTopographyContinuesAlongTheLine)
{
    DataSet ds = SurfaceLine(6, 5.0);
    ds.Topografia.Redim(0, 4, 0, 6);
    ds.Topografia(0, 0) = 5.0f;
    ds.PassoMedio = 5.0f;
    ds.CoordinateEstremi = {0, 0.0, 0.0, 0, 30.0, 40.0};
    DatiElettrodo& surveyed = ds.Elettrodi(4);
    surveyed.Mark = 5;
    surveyed.XGeo = 100.0;
    surveyed.YGeo = 200.0;
    surveyed.X = 200.0;
    surveyed.Y = 100.0;
    ASSERT_TRUE(Analyse(ds));
    const std::vector<std::pair<double, double>> expected = {
        {0.0, 0.0}, {3.0, 4.0}, {6.0, 8.0}, {100.0, 200.0}, {103.0, 204.0}, {106.0, 208.0}};
    for (int j = 1; j <= 6; ++j)
    {
        const DatiElettrodo& e = ds.Elettrodi(j);
        EXPECT_DOUBLE_EQ(e.XGeo, expected[j - 1].first) << j;
        EXPECT_DOUBLE_EQ(e.YGeo, expected[j - 1].second) << j;
        if (j > 1)
        {
            EXPECT_EQ(e.X, e.YGeo) << j;
            EXPECT_EQ(e.Y, e.XGeo) << j;
            EXPECT_EQ(e.Mark, 5) << j;
        }
    }
    EXPECT_TRUE(ds.CoordinateGeo);
}

TEST_F(AnalisiFileTest, RecordedPositionsSurveyTheMiddleOfTheCurrentElectrodes)
{
    DataSet ds = SurfaceLine(8);
    for (int j = 1; j <= 8; ++j)
    {
        ds.Elettrodi(j).Z = static_cast<float>(j);
    }
    // Middles 2, 4 (from A = 3, B = 6) and 7 (pole at 7); the last quadrupole's middle lies
    // outside the line and is passed over.
    AddQuadrupole(ds, 1, 4, 2, 3).XGeo = 500.0;
    ds.Misure(1).YGeo = 600.0;
    AddQuadrupole(ds, 3, 6, 4, 5).XGeo = 520.0;
    ds.Misure(2).YGeo = 620.0;
    AddQuadrupole(ds, 7, 0, 5, 6).XGeo = 550.0;
    ds.Misure(3).YGeo = 650.0;
    AddQuadrupole(ds, 9, 11, 4, 5).XGeo = 1.0;
    ds.Misure(4).YGeo = 1.0;
    ASSERT_TRUE(Analyse(ds));
    EXPECT_TRUE(ds.RilievoPresente);
    for (const int j : {2, 4, 7})
    {
        EXPECT_EQ(ds.ElettrodiRilievo(j).Mark, 1) << j;
        EXPECT_EQ(ds.ElettrodiRilievo(j).Z, static_cast<float>(j)) << j;
    }
    EXPECT_EQ(ds.ElettrodiRilievo(2).XGeo, 500.0);
    EXPECT_EQ(ds.ElettrodiRilievo(4).YGeo, 620.0);
    EXPECT_EQ(ds.ElettrodiRilievo(5).Mark, 0);
    EXPECT_DOUBLE_EQ(ds.ElettrodiRilievo(3).XGeo, 510.0);
    EXPECT_DOUBLE_EQ(ds.ElettrodiRilievo(1).XGeo, 490.0);

    // A later analysis takes nothing more from the measurements.
    ds.Misure(1).XGeo = 900.0;
    ASSERT_TRUE(Analyse(ds));
    EXPECT_DOUBLE_EQ(ds.ElettrodiRilievo(2).XGeo, 500.0);
}

TEST_F(AnalisiFileTest, SurveyedElectrodesSpanTheLine)
{
    DataSet ds = SurfaceLine(12);
    ds.RilievoPresente = true;
    DatiElettrodo& five = ds.ElettrodiRilievo(5);
    five = {5, 0.0, 0.0, 10.0f, 0.0f, 0.0f, 0, 0, 1000.0, 2000.0, 1};
    DatiElettrodo& nine = ds.ElettrodiRilievo(9);
    nine = {9, 0.0, 0.0, 18.0f, 0.0f, 0.0f, 0, 0, 1040.0, 2020.0, 1};
    ASSERT_TRUE(Analyse(ds));
    for (int j = 1; j <= 12; ++j)
    {
        const DatiElettrodo& g = ds.ElettrodiRilievo(j);
        EXPECT_NEAR(g.XGeo, 1000.0 + 10.0 * (j - 5), 1e-9) << j;
        EXPECT_NEAR(g.YGeo, 2000.0 + 5.0 * (j - 5), 1e-9) << j;
    }
    for (int j = 6; j <= 8; ++j)
    {
        EXPECT_FLOAT_EQ(ds.ElettrodiRilievo(j).Z, 10.0f + 2.0f * static_cast<float>(j - 5)) << j;
    }
    EXPECT_EQ(ds.ElettrodiRilievo(1).Mark, 0);
    EXPECT_EQ(ds.ElettrodiRilievo(12).Mark, 0);
}

TEST_F(AnalisiFileTest, InformationTextOfTheRanges)
{
    MeasurementExtents e;
    e.I = {100.0f, 250.5f};
    e.V = {-12.25f, 40.0f};
    e.Rho = {10.0f, 1234.567f};
    e.Q = {0.0f, 2.0f};
    e.M = {1.5f, 12.0f};
    e.K = {-75.398f, 31.416f};
    EXPECT_EQ(TestoInfoDati(e), " I:(100.;250.5) V:(-12.25;40.) rho:(10.;1234.57) q:(0.;2.) "
                                "m:(1.5;12.) K:(-75.4;31.42)");

    DataSet ds = SurfaceLine(4);
    AddQuadrupole(ds, 1, 4, 2, 3, 2.0f, 4.0f);
    ASSERT_TRUE(Analyse(ds));
    EXPECT_EQ(ds.PicBlockToolTipText, TestoInfoDati(ds.EstremiMisure));
    EXPECT_EQ(ds.Grid1ToolTipText, ds.PicBlockToolTipText);
    EXPECT_EQ(ds.PicBlockToolTipText.substr(0, 12), " I:(4.;4.) V");
}

TEST_F(AnalisiFileTest, ElectrodeMarkersFollowTheElectrodes)
{
    DataSet ds = SurfaceLine(24);
    ASSERT_TRUE(Analyse(ds));
    EXPECT_EQ(ds.EL.Tag, "24");
    ASSERT_EQ(ds.EL.Loaded.size(), 24u);
    EXPECT_EQ(*ds.EL.Loaded.begin(), 1);
    EXPECT_EQ(*ds.EL.Loaded.rbegin(), 24);
    EXPECT_EQ(ds.InfoSBPanel2, "Ref. Electrodes: 0 - 0");

    ASSERT_TRUE(Analyse(ds));
    EXPECT_EQ(ds.EL.Tag, "24");
    EXPECT_EQ(ds.EL.Loaded.size(), 24u);

    // First electrode 5, then back to 1: every run completes with one marker per electrode.
    ds.PrimoElettrodo = 5;
    ds.UltimoElettrodo = 20;
    ASSERT_TRUE(Analyse(ds));
    EXPECT_EQ(ds.EL.Loaded.size(), 16u);
    EXPECT_EQ(*ds.EL.Loaded.begin(), 5);
    EXPECT_EQ(ds.EL.Tag, "20");
    EXPECT_EQ(ds.PicBlockTag, "5 20 1 24");
    ds.PrimoElettrodo = 1;
    ds.UltimoElettrodo = 24;
    ds.EL.Tag.clear();
    ASSERT_TRUE(Analyse(ds));
    EXPECT_EQ(ds.EL.Loaded.size(), 24u);
    EXPECT_EQ(ds.EL.Tag, "24");
}

// A data set analysed once, then broken: the failed run names the set's own file and keeps
// the ranges, texts and markers of the first run.
class AnalisiFileFailureTest : public AnalisiFileTest
{
protected:
    // A fault inside the measurement pass leaves its ranges partly rewritten, so they are
    // only compared when `rangesKept`.
    void ExpectFailureKeepsEarlierResults(DataSet& ds, bool rangesKept = true)
    {
        ds.EL.Loaded.insert(99);
        const MeasurementExtents ranges = ds.EstremiMisure;
        const std::string tip = ds.PicBlockToolTipText;
        const std::string panel2 = ds.InfoSBPanel2;
        const auto markers = ds.EL.Loaded;
        const std::int16_t spread = ds.TipoAcquisizione;
        EXPECT_FALSE(Analyse(ds));
        EXPECT_EQ(ds.InfoSBPanel1.rfind("Error in /data/line.bin Data File: ", 0), 0u)
            << ds.InfoSBPanel1;
        if (rangesKept)
        {
            EXPECT_EQ(ds.EstremiMisure.Rho.Greatest, ranges.Rho.Greatest);
            EXPECT_EQ(ds.EstremiMisure.I.Least, ranges.I.Least);
            EXPECT_EQ(ds.EstremiMisure.K.Least, ranges.K.Least);
        }
        for (const LeastGreatest* range :
             {&ds.EstremiMisure.I, &ds.EstremiMisure.V, &ds.EstremiMisure.Rho, &ds.EstremiMisure.Q,
              &ds.EstremiMisure.M, &ds.EstremiMisure.K})
        {
            EXPECT_TRUE(std::isfinite(range->Least) && std::isfinite(range->Greatest));
        }
        EXPECT_EQ(ds.PicBlockToolTipText, tip);
        EXPECT_EQ(ds.InfoSBPanel2, panel2);
        EXPECT_EQ(ds.EL.Loaded, markers);
        EXPECT_EQ(ds.TipoAcquisizione, spread);
    }

    DataSet Analysed()
    {
        DataSet ds = SurfaceLine(6);
        AddQuadrupole(ds, 1, 4, 2, 3, 5.0f, 2.0f);
        AddQuadrupole(ds, 5, 6, 2, 3, 1.0f, 2.0f);
        ds.CoordinateEstremi = {1, 10.0, 20.0, 6, 60.0, 20.0};
        EXPECT_TRUE(Analyse(ds));
        EXPECT_EQ(ds.InfoSBPanel1, "");
        return ds;
    }
};

TEST_F(AnalisiFileFailureTest, SingleElectrode)
{
    DataSet ds = Analysed();
    ds.UltimoElettrodo = 1;
    ds.ResizeElectrodes(1, Contents::Keep);
    ExpectFailureKeepsEarlierResults(ds);
}

TEST_F(AnalisiFileFailureTest, EqualReferenceNumbersWithDifferentCoordinates)
{
    DataSet ds = Analysed();
    ds.CoordinateEstremi.E2 = 1;
    ExpectFailureKeepsEarlierResults(ds);
    // Equal coordinates are no fault: nothing is placed.
    ds.CoordinateEstremi.X2 = 10.0;
    EXPECT_TRUE(Analyse(ds));
}

TEST_F(AnalisiFileFailureTest, ExactlyOneSurveyedElectrode)
{
    DataSet ds = Analysed();
    ASSERT_TRUE(ds.RilievoPresente);
    for (DatiElettrodo& g : ds.ElettrodiRilievo)
    {
        g.Mark = 0;
    }
    ds.ElettrodiRilievo(3).Mark = 1;
    ExpectFailureKeepsEarlierResults(ds);
}

TEST_F(AnalisiFileFailureTest, CurrentElectrodesWithoutAMiddle)
{
    DataSet ds = Analysed();
    // Positions are taken from the measurements only while none are surveyed.
    ds.RilievoPresente = false;
    ds.Quadripoli(2).A = -6;
    ExpectFailureKeepsEarlierResults(ds);
}

TEST_F(AnalisiFileFailureTest, BoreholeOfFewerThanTwoElectrodes)
{
    for (const auto& [hole1, hole2] : std::vector<std::pair<std::int16_t, std::int16_t>>{
             {1, 10}, {0, 10}, {10, 1}, {10, 0}, {25, 10}})
    {
        SCOPED_TRACE(std::to_string(hole1) + " and " + std::to_string(hole2));
        DataSet ds = CrossHole();
        AddQuadrupole(ds, 2, 3, 12, 13);
        ASSERT_TRUE(Analyse(ds));
        ds.ElettrodiForo1 = hole1;
        ds.ElettrodiForo2 = hole2;
        ExpectFailureKeepsEarlierResults(ds);
    }
}

TEST_F(AnalisiFileFailureTest, ValuesThatAreNotFiniteOrOverflow)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float big = std::numeric_limits<float>::max();
    struct Case
    {
        const char* what;
        float v;
        float i;
        float q;
    };
    for (const Case& c : std::vector<Case>{{"NaN voltage", nan, 1.0f, 0.0f},
                                           {"NaN current", 1.0f, nan, 0.0f},
                                           {"NaN quality", 1.0f, 2.0f, nan},
                                           {"V/I x K beyond a single", big, 1e-30f, 0.0f}})
    {
        SCOPED_TRACE(c.what);
        DataSet ds = Analysed();
        DatiMisura& r = ds.Misure(2);
        r.V = c.v;
        r.I = c.i;
        r.Q = c.q;
        const float rho = r.Rho;
        ExpectFailureKeepsEarlierResults(ds, false);
        EXPECT_EQ(r.Rho, rho);
    }

    DataSet ds = Analysed();
    ds.Elettrodi(4).Z = nan;
    ExpectFailureKeepsEarlierResults(ds);
    EXPECT_FALSE(std::isnan(ds.EstremiElettrodi.Z.Greatest));
}

TEST_F(AnalisiFileFailureTest, ZeroDivisorOfTheLevel)
{
    DataSet ds = Analysed();
    // Dipole-dipole with A = B: the level divides by B - A.
    ds.Quadripoli(2) = {2, 5, 6, 2, 2, 0.0f, 0};
    ExpectFailureKeepsEarlierResults(ds, false);
}

TEST_F(AnalisiFileFailureTest, EmptyDataSetsEndWithoutHanging)
{
    DataSet fresh(0);
    fresh.FileDati = "/data/line.bin";
    EXPECT_FALSE(AnalisiFile(fresh, tables));
    EXPECT_EQ(fresh.InfoSBPanel1.rfind("Error in /data/line.bin Data File: ", 0), 0u)
        << fresh.InfoSBPanel1;

    DataSet negative = SurfaceLine(3);
    negative.UltimoElettrodo = -2;
    negative.PrimoElettrodo = -4;
    EXPECT_FALSE(Analyse(negative));
}

} // namespace
} // namespace resivo
