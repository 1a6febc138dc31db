/*
 * Runs AnalisiFile on small hand-made surveys and checks what it leaves in the MarineState and
 * which calls it makes on the scene. A test builds a state with UTM or degree input, appends data,
 * runs the analysis and reads back positions, resistivities, extremes and track points. Positions
 * are converted first, gaps in them are then treated by the chosen GPS option, and the extremes,
 * centre and track follow from the result. A run on degree input leaves the state marked as UTM,
 * so a second run on the same state takes the other conversion route; several tests rely on that.
 * Data, channels and electrodes count from 1.
 */
#include "marine/MarineAnalysis.h"

#include "marine/MarineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::AppendDatum;
using test::RecordingMarineScene;

// The scene calls of one complete analysis, in order. The tests compare the whole list after a
// single run on a fresh scene, so a call that is added, dropped, repeated or moved fails them.
const std::vector<std::string> kSceneCalls = {
    "ImpostaFinestra", "GeneraContorno", "GeneraEchoSounder", "GeneraNordG",     "AggiornaZoom",
    "GeneraGPS",       "GeneraGPSD",     "UnloadDataLabels",  "UnloadGpsLabels",
};

// C1 0, C2 5, E1..E11 at 10, 15 ... 60.
void UseFiveMetreCable(MarineState& state)
{
    state.PosizioniCavo[kCableC1] = 0.0f;
    state.PosizioniCavo[kCableC2] = 5.0f;
    for (int e = 1; e <= 11; ++e)
    {
        state.PosizioniCavo[e] = 5.0f + 5.0f * static_cast<float>(e);
    }
}

// A state whose input is UTM, in zone 32.
MarineState UtmInput()
{
    MarineState state = test::NewMarineState();
    state.PosizioniUTM = true;
    // The zone is needed for UTM input too: the analysis works latitude and longitude back from
    // easting and northing.
    state.ConvertitoreGeo->SetUTMzone(32);
    return state;
}

// A state whose input is latitude and longitude in decimal degrees, in zone 32.
MarineState DegreesInput()
{
    MarineState state = test::NewMarineState();
    state.ConvertitoreGeo->SetLatLonFormat("D.DDDD");
    state.ConvertitoreGeo->SetUTMzone(32);
    return state;
}

// Every number the analysis writes is finite.
void ExpectAllFinite(const MarineState& s)
{
    // Takes a double so that one check serves both field types; widening a float keeps NaN and
    // infinity as they are.
    auto finite = [](double x) { return std::isfinite(x); };
    for (const double x :
         {s.MinUTMx, s.MaxUTMx, s.MinUTMy, s.MaxUTMy, s.EstensioneX, s.EstensioneY})
    {
        EXPECT_TRUE(finite(x)) << "extreme " << x;
    }
    for (const float x : {s.CentroX, s.CentroY, s.MinProfondita, s.MaxProfondita, s.MetaProfondita,
                          s.PassoMedioDati, s.MinDati, s.MaxDati})
    {
        EXPECT_TRUE(finite(x)) << "value " << x;
    }
    for (int c = 1; c <= kMarineChannels; ++c)
    {
        EXPECT_TRUE(finite(s.FattoreK[c]));
    }
    // Skipped data are checked like the others, so a datum without a usable position must still
    // hold finite numbers and a finite track point.
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        const DatoMisura& d = s.Dati[i];
        // The braces widen the float fields, because the elements of the list must share one type.
        for (const double x :
             {d.DistanzaProgressiva, d.Latitudine, d.Longitudine, d.UTMx, d.UTMy, d.UTMxEstratto,
              d.UTMyEstratto, double{d.Profondita}, double{d.XA}, double{d.XB}})
        {
            EXPECT_TRUE(finite(x)) << "datum " << i << ": " << x;
        }
        for (int c = 1; c <= kMarineChannels; ++c)
        {
            EXPECT_TRUE(finite(d.RhoCanale[c])) << "datum " << i << " channel " << c;
        }
        const ScenePoint& p = s.Traiettoria[i];
        for (const float x : {p.x, p.y, p.z, p.w})
        {
            EXPECT_TRUE(finite(x)) << "track point " << i;
        }
    }
}

TEST(MarineAnalysisTest, GeometricFactorOfFourPositions)
{
    struct Case
    {
        const char* what;
        float a, b, m, n;
        float k;
    };
    // The factor is 2 pi / (1/AM - 1/BM - 1/AN + 1/BN). For 0 1 5 6 the sum is 1/5 - 1/4 - 1/6 +
    // 1/5 = -1/60, giving -376.99. With M on A the term 1/AM is left out: -1/10 - 1/5 + 1/5 =
    // -1/10, giving -62.83. The last case uses the smallest float distances, whose reciprocals lie
    // beyond the range of a float; it must give 0, as must four equal positions.
    const std::vector<Case> cases = {
        {"0 1 5 6", 0.0f, 1.0f, 5.0f, 6.0f, -376.99194f},
        {"M on A drops 1/AM", 0.0f, 10.0f, 0.0f, 5.0f, -62.832f},
        {"all distances 0", 3.0f, 3.0f, 3.0f, 3.0f, 0.0f},
        {"sum not finite", 0.0f, 2e-45f, 1e-45f, 3e-45f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(FattoreGeometricoLinea(c.a, c.b, c.m, c.n), c.k, 1e-3);
    }

    MarineState state = DegreesInput();
    UseFiveMetreCable(state);
    AppendDatum(state, 45.0, 9.1);
    MarineScene scene;
    AnalisiFile(state, scene);
    // Channel 1 lies between E1 and E2, channel 2 between E2 and E3. For channel 1, with currents
    // at 0 and 5 and potentials at 10 and 15, the sum is 1/10 - 1/5 - 1/15 + 1/10 = -1/15, so the
    // factor is -94.248.
    EXPECT_NEAR(state.FattoreK[1], -94.248, 1e-3);
    EXPECT_NEAR(state.FattoreK[2], -376.992, 1e-3);
}

TEST(MarineAnalysisTest, ResistivityFromBothReadingsWhereBothCurrentsAreNonZero)
{
    MarineState state = DegreesInput();
    UseFiveMetreCable(state);
    // A datum with the instrument's value of channel 1 and the two readings of it.
    auto reading = [&state](double lon, float rho, float v1, float v2, float i1,
                            float i2) -> DatoMisura&
    {
        DatoMisura& d = AppendDatum(state, 45.0, lon);
        d.RhoCanale[1] = rho;
        d.Tensione1[1] = v1;
        d.Tensione2[1] = v2;
        d.Corrente1 = i1;
        d.Corrente2 = i2;
        return d;
    };
    // Binary (second readings negated), text, and text with one current only.
    reading(9.1, 5000.0f, 2.0f, -2.0f, 4.0f, -4.0f);
    reading(9.1001, 12.0f, 3.0f, -2.0f, 4.0f, -4.0f);
    // The value for channel 7 is set through the returned reference at once, before another datum
    // is appended. It has no readings behind it, so it must survive as given and become the
    // maximum.
    reading(9.1002, 12.0f, 3.0f, 0.0f, 4.0f, 0.0f).RhoCanale[7] = 700.0f;

    RecordingMarineScene scene;
    AnalisiFile(state, scene);
    // Resistance times the factor of channel 1, -94.248. Datum 1 has 2/4 in both readings, so 0.5
    // gives -47.124; datum 2 has 3/4 and 2/4, mean 0.625, giving -58.905. Datum 3 has a second
    // current of 0 and keeps the instrument's 12.
    EXPECT_NEAR(state.Dati[1].RhoCanale[1], -47.124, 1e-3);
    EXPECT_NEAR(state.Dati[2].RhoCanale[1], -58.905, 1e-3);
    EXPECT_EQ(state.Dati[3].RhoCanale[1], 12.0f);
    EXPECT_NEAR(state.MinDati, -58.905, 1e-3);
    EXPECT_EQ(state.MaxDati, 700.0f) << "channel 7 of datum 3; the 5000 replaced is no extreme";
}

TEST(MarineAnalysisTest, GeographicPositionsBecomeUtmAndComeBack)
{
    MarineState state = DegreesInput();
    AppendDatum(state, 45.0, 9.1);
    RecordingMarineScene scene;
    AnalisiFile(state, scene);
    const DatoMisura& d = state.Dati[1];
    EXPECT_NEAR(d.UTMx, 507881.53, 0.01);
    EXPECT_NEAR(d.UTMy, 4982955.34, 0.01);
    EXPECT_EQ(d.UTMxEstratto, d.UTMx);
    EXPECT_EQ(d.UTMyEstratto, d.UTMy);
    EXPECT_TRUE(state.PosizioniUTM);

    // Copies, because d refers to the datum in the state and the second run works on that same
    // datum.
    const double east = d.UTMx;
    const double north = d.UTMy;
    // The first run set PosizioniUTM, so this one takes easting and northing as input: they must
    // stay bit for bit, while latitude and longitude are recomputed from them.
    AnalisiFile(state, scene);
    EXPECT_EQ(d.UTMx, east);
    EXPECT_EQ(d.UTMy, north);
    // Within the agreement of the conversion's two series (8 cm in northing here).
    EXPECT_NEAR(d.Latitudine, 45.0, 1e-6);
    EXPECT_NEAR(d.Longitudine, 9.1, 1e-6);
}

// Data 2 and 6 have a fix 50 m apart, 3 to 5 have none (UTM input), 1 has one.
MarineState GapInTheMiddle(bool MarineState::*option)
{
    MarineState state = UtmInput();
    // The option is a pointer to member, so the same gap can be run under each GPS treatment.
    state.*option = true;
    // With UTM input the first position argument is the northing and the second the easting.
    AppendDatum(state, 4999990.0, 499990.0);
    for (std::int32_t i = 2; i <= 6; ++i)
    {
        DatoMisura& d = AppendDatum(state, 0.0, 0.0, 10.0f + static_cast<float>(i));
        d.XA = 100.0f;
        d.XB = 105.0f;
        for (int e = 1; e <= 11; ++e)
        {
            d.XPotenziale[e] = 110.0f + static_cast<float>(e);
        }
    }
    state.Dati[2].UTMx = 500000.0;
    state.Dati[2].UTMy = 5000000.0;
    state.Dati[6].UTMx = 500040.0;
    state.Dati[6].UTMy = 5000030.0;
    state.Dati[3].UTMy = 5000010.0; // an easting of 0 alone is no fix
    return state;
}

TEST(MarineAnalysisTest, InterpolateBadGpsPlacesTheGapOnTheLineBetweenItsNeighbours)
{
    MarineState state = GapInTheMiddle(&MarineState::InterpolaGPSErrati);
    RecordingMarineScene scene;
    AnalisiFile(state, scene);
    for (std::int32_t k = 3; k <= 5; ++k)
    {
        SCOPED_TRACE(k);
        const DatoMisura& d = state.Dati[k];
        // Datum k lies (k - 2) / 4 of the way from datum 2 to datum 6. For datum 3 that is 0.25:
        // easting 500010, northing 5000007.5, which replaces the lone northing of 5000010 it came
        // with. Cable positions advance by the same share of the 50 m between the two fixes, so XA
        // of datum 4 is 100 + 25 = 125.
        const double f = (k - 2) / 4.0;
        EXPECT_NEAR(d.UTMx, 500000.0 + 40.0 * f, 1e-9);
        EXPECT_NEAR(d.UTMy, 5000000.0 + 30.0 * f, 1e-9);
        EXPECT_FLOAT_EQ(d.XA, 100.0f + 50.0f * static_cast<float>(f));
        EXPECT_FLOAT_EQ(d.XB, 105.0f + 50.0f * static_cast<float>(f));
        EXPECT_FLOAT_EQ(d.XPotenziale[11], 121.0f + 50.0f * static_cast<float>(f));
        EXPECT_EQ(d.Latitudine, 0.0) << "until the next analysis";
        EXPECT_FALSE(d.Scartato);
        EXPECT_FLOAT_EQ(state.Traiettoria[k].x,
                        static_cast<float>(d.UTMx - static_cast<double>(state.CentroX)));
        EXPECT_EQ(state.Traiettoria[k].w, 10.0f + static_cast<float>(k));
    }
    EXPECT_EQ(state.Dati[4].XA, 125.0f);
    EXPECT_EQ(state.Dati[2].XA, 100.0f) << "the neighbours keep theirs";

    // Conversion comes before interpolation within a run, so a filled-in position gets its
    // latitude and longitude only on the following run.
    AnalisiFile(state, scene);
    EXPECT_NE(state.Dati[4].Latitudine, 0.0) << "the next analysis converts the new position";
}

TEST(MarineAnalysisTest, SkipAndNoFilterTreatTheGapByTheirOption)
{
    MarineState skip = GapInTheMiddle(&MarineState::SaltaGPSErrati);
    RecordingMarineScene scene;
    AnalisiFile(skip, scene);
    for (std::int32_t k = 1; k <= 6; ++k)
    {
        EXPECT_EQ(skip.Dati[k].Scartato, k >= 3 && k <= 5) << k;
    }
    // A skipped datum keeps its place in the track as a zeroed point, so track and data indices
    // stay aligned.
    EXPECT_EQ(skip.Traiettoria[4].x, 0.0f);
    EXPECT_EQ(skip.Traiettoria[4].w, 0.0f);
    EXPECT_FALSE(skip.InfoLbl.Visible);

    MarineState noFilter = GapInTheMiddle(&MarineState::NessunFiltroGPS);
    AnalisiFile(noFilter, scene);
    EXPECT_EQ(noFilter.InfoLbl.Caption, "Some Data have incorrect GPS position");
    EXPECT_TRUE(noFilter.InfoLbl.Visible);
    EXPECT_FALSE(noFilter.Dati[4].Scartato);

    MarineState allGood = test::NewMarineState();
    allGood.NessunFiltroGPS = true;
    allGood.ConvertitoreGeo->SetLatLonFormat("D.DDDD");
    // A caption set beforehand shows that the warning text is written only when a bad position is
    // found.
    allGood.InfoLbl.Caption = "WGS 84 - UTM 32";
    AppendDatum(allGood, 45.0, 9.1);
    AnalisiFile(allGood, scene);
    EXPECT_EQ(allGood.InfoLbl.Caption, "WGS 84 - UTM 32");
    EXPECT_FALSE(allGood.InfoLbl.Visible);
}

TEST(MarineAnalysisTest, InterpolateSkipsARunWithNoGoodNeighbourOnOneSide)
{
    MarineState state = UtmInput();
    state.InterpolaGPSErrati = true;
    AppendDatum(state, 0.0, 0.0);
    AppendDatum(state, 5000000.0, 500000.0);
    AppendDatum(state, 0.0, 0.0);
    AppendDatum(state, 5000010.0, 500000.0);
    AppendDatum(state, 0.0, 0.0);
    AppendDatum(state, 0.0, 0.0);
    RecordingMarineScene scene;
    AnalisiFile(state, scene);
    // Datum 3 has a fix on both sides and is placed midway, at northing 5000005. Datum 1 has none
    // before it, and data 5 and 6 have none after them, so these are skipped rather than
    // extrapolated.
    const std::vector<bool> skipped = {true, false, false, false, true, true};
    for (std::int32_t k = 1; k <= 6; ++k)
    {
        EXPECT_EQ(state.Dati[k].Scartato, skipped[k - 1]) << k;
    }
    EXPECT_EQ(state.Dati[3].UTMy, 5000005.0);
    // Counting the zero positions of the skipped data would pull the minimum down to 0 and move
    // the centre far from the track.
    EXPECT_EQ(state.MinUTMy, 5000000.0) << "extremes over the data with a position";
    EXPECT_EQ(state.MaxUTMy, 5000010.0);
    EXPECT_EQ(state.CentroY, 5000005.0f);
    EXPECT_EQ(scene.Calls, kSceneCalls);
}

TEST(MarineAnalysisTest, TrackDistancesAndSceneSetUp)
{
    MarineState state = UtmInput();
    state.TraslazioneEstDati = 1.5;
    state.TraslazioneNordDati = -2.0;
    AppendDatum(state, 5000000.0, 500000.0, 3.0f);
    AppendDatum(state, 5000000.0, 500005.0, 8.0f);
    AppendDatum(state, 5000000.0, 500010.0, 4.0f);
    RecordingMarineScene scene;
    AnalisiFile(state, scene);

    EXPECT_EQ(state.CentroX, 500005.0f);
    EXPECT_EQ(state.CentroY, 5000000.0f);
    EXPECT_EQ(state.EstensioneX, 10.0);
    EXPECT_EQ(state.MinProfondita, 3.0f);
    EXPECT_EQ(state.MaxProfondita, 8.0f);
    // Half of the greatest depth, 8 / 2; the middle of the range 3 to 8 would be 5.5.
    EXPECT_EQ(state.MetaProfondita, 4.0f);
    // Easting less the centre plus the shift: 500000 - 500005 + 1.5 = -3.5. The shift moves the
    // track points only, not the centre or the extremes.
    const std::vector<float> x = {-3.5f, 1.5f, 6.5f};
    const std::vector<double> along = {0.0, 5.0, 10.0};
    for (std::int32_t i = 1; i <= 3; ++i)
    {
        SCOPED_TRACE(i);
        const ScenePoint& p = state.Traiettoria[i];
        EXPECT_EQ(p.x, x[i - 1]);
        EXPECT_EQ(p.y, -2.0f);
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_EQ(p.w, state.Dati[i].Profondita);
        EXPECT_EQ(state.Dati[i].DistanzaProgressiva, along[i - 1]);
    }
    // The 10 m of track divided by the two steps between three data, not by the number of data.
    EXPECT_EQ(state.PassoMedioDati, 5.0f);
    EXPECT_EQ(scene.Calls, kSceneCalls);
}

TEST(MarineAnalysisTest, OneDatumCompletesAndNoDataChangesNothing)
{
    MarineState one = DegreesInput();
    AppendDatum(one, 45.0, 9.1, 7.0f);
    RecordingMarineScene scene;
    AnalisiFile(one, scene);
    // A single datum has no step to average, so the mean is 0 and not the result of 0 / 0.
    EXPECT_EQ(one.PassoMedioDati, 0.0f);
    EXPECT_EQ(one.Traiettoria[1].x,
              static_cast<float>(one.Dati[1].UTMx - static_cast<double>(one.CentroX)));
    EXPECT_EQ(one.Traiettoria[1].w, 7.0f);
    EXPECT_EQ(scene.Calls, kSceneCalls);

    MarineState none = DegreesInput();
    // Elements past NumDati are not data.
    none.Dati.RedimPreserve(1, 2);
    none.Dati[1].Latitudine = 45.0;
    RecordingMarineScene silent;
    const std::string before = test::MarineSnapshot(none);
    AnalisiFile(none, silent);
    EXPECT_EQ(test::MarineSnapshot(none), before);
    EXPECT_FALSE(none.PosizioniUTM);
    EXPECT_TRUE(silent.Calls.empty());
}

TEST(MarineAnalysisTest, NoNonFiniteValueReachesTheDataOrTheScene)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    MarineState state = DegreesInput();
    state.SaltaGPSErrati = true;
    UseFiveMetreCable(state);
    DatoMisura& tiny = AppendDatum(state, 45.0, 9.1);
    // The currents are tiny but not zero, so the readings are used: 1e10 / 1e-40 is 1e50, beyond a
    // float, and the resistivity must become 0.
    tiny.Corrente1 = 1e-40f;
    tiny.Corrente2 = -1e-40f;
    tiny.Tensione1[1] = 1e10f;
    tiny.Tensione2[1] = -1e10f;
    AppendDatum(state, nan, 9.1, std::numeric_limits<float>::quiet_NaN());
    AppendDatum(state, 45.0, inf).RhoCanale[3] = std::numeric_limits<float>::infinity();
    AppendDatum(state, 45.0, 9.1001);
    RecordingMarineScene scene;
    AnalisiFile(state, scene);

    ExpectAllFinite(state);
    EXPECT_EQ(state.Dati[1].RhoCanale[1], 0.0f);
    // An unusable resistivity does not discard a datum; an unusable position does, as for data 2
    // and 3.
    EXPECT_FALSE(state.Dati[1].Scartato);
    EXPECT_TRUE(state.Dati[2].Scartato);
    EXPECT_TRUE(state.Dati[3].Scartato);
    EXPECT_EQ(state.Dati[2].Profondita, 0.0f);
    EXPECT_EQ(state.Dati[3].RhoCanale[3], 0.0f);

    MarineState utm = UtmInput();
    utm.SaltaGPSErrati = true;
    AppendDatum(utm, 5000000.0, 500000.0);
    AppendDatum(utm, inf, 500000.0);
    AnalisiFile(utm, scene);
    ExpectAllFinite(utm);
    EXPECT_TRUE(utm.Dati[2].Scartato);
    EXPECT_EQ(utm.Dati[2].Latitudine, 0.0);
}

TEST(MarineAnalysisTest, BadInputFinishes)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<double, double>> positions;
    };
    const std::vector<Case> cases = {
        {"two data", {{45.0, 9.1}, {45.0001, 9.1}}},
        {"no datum with a fix", {{0.0, 0.0}, {0.0, 9.1}, {45.0, 0.0}}},
        {"latitude 91, longitude 540", {{91.0, 540.0}, {45.0, 9.1}}},
        {"negative and huge", {{-45.0, -9.1}, {1e300, -1e300}}},
    };
    // Runs the four position lists under the three GPS options. Only finiteness and the scene
    // calls are checked, since these inputs have no meaningful position to compare with.
    for (bool MarineState::*option : {&MarineState::NessunFiltroGPS, &MarineState::SaltaGPSErrati,
                                      &MarineState::InterpolaGPSErrati})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            MarineState state = DegreesInput();
            state.*option = true;
            UseFiveMetreCable(state);
            for (const auto& [lat, lon] : c.positions)
            {
                DatoMisura& d = AppendDatum(state, lat, lon);
                // One current of 0 keeps the resistivity from being computed from the readings,
                // where it would be a divisor.
                d.Corrente1 = 0.0f;
                d.Corrente2 = 1.0f;
            }
            RecordingMarineScene scene;
            AnalisiFile(state, scene);
            ExpectAllFinite(state);
            EXPECT_EQ(scene.Calls, kSceneCalls);
            // Runs again on its own output, so that what the first run wrote is also acceptable as
            // input.
            AnalisiFile(state, scene);
            ExpectAllFinite(state);
        }
    }
}

} // namespace
} // namespace resivo
