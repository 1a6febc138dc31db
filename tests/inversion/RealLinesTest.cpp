// Every real line of the shared instrument files, opened as a user opens it (with its
// pseudosection drawn first, and without), its control file made with the panel's defaults
// and inverted. The final model keeps within the data: no cell beyond a hundred times the
// line's apparent resistivities, a few per cent at most beyond ten times, no chargeability
// beyond 1000 mV/V either way. The run ends where the data say: its fit is no more than a
// tenth above the best that the control file's loop alone reaches in its ten iterations while
// its model stays within ten times the data. And the words that end the run say "not fitted"
// exactly when a fit computed here, from the errors the control file states and a forward
// calculation of the final models, is above its target.
#include "RealLines.h"
#include "InversionFixtures.h"
#include "RunWatch.h"

#include "engine/EngineFiles.h"
#include "engine/Inversione2D.h"
#include "engine/RunState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace resivo::test
{
namespace
{

/// The share of cells [%] that may lie beyond ten times the apparent range: the data's
/// apparent resistivities come from the data set's geometric factors, the engine's limits from
/// its own (remote electrodes at their nodes, the mesh's topography).
constexpr double kFewPercent = 3;

/// A real line, opened with or without its pseudosection drawn first: without it, the control
/// file's foreground depth comes from the data set's largest spread.
struct LineCase
{
    RealLine line;
    bool pseudosection;
};

void PrintTo(const LineCase& c, std::ostream* out)
{
    *out << c.line.file << (c.pseudosection ? "" : " (no pseudosection)");
}

std::vector<LineCase> LineCases()
{
    std::vector<LineCase> cases;
    for (const RealLine& line : RealLines())
    {
        cases.push_back({line, true});
        cases.push_back({line, false});
    }
    return cases;
}

/// Inverts the control file `ctl` into `root`.IMA and .ECH with `options`, watched.
void Invert(Inversione2D& engine, RunWatch& watch, const std::string& ctl, const std::string& root,
            const EngineOptions& options = {})
{
    engine.SetEngineOptions(options);
    engine.SetEvents(&watch);
    engine.CTLfile(ctl);
    engine.IMAfile(root + ".IMA");
    engine.ECHfile(root + ".ECH");
    engine.Modeling2D();
    engine.SetEvents(nullptr);
}

void CheckLine(const LineCase& c)
{
    WriterHarness h;
    ASSERT_EQ(OpenRealLine(h, c.line, c.pseudosection), "");
    const auto [lowest, highest] = ApparentRange(h.ds);
    ASSERT_GT(lowest, 0);

    TempFolder folder;
    h.ds.CartellaDati = folder.Path().string() + "/";
    h.ds.RadiceFile = "line";
    h.ConfirmWith();
    h.writer.CreaCtlArray();
    ASSERT_TRUE(h.writer.Written());
    const std::string ctl = (folder.Path() / "line.CTL").string();

    Inversione2D engine;
    RunWatch watch(engine, lowest, highest);
    Invert(engine, watch, ctl, (folder.Path() / "line").string());
    ASSERT_EQ(watch.Failure, "");
    const std::vector<StageFit>& fits = engine.Fits();
    ASSERT_EQ(fits.size(), h.ds.DatiIP == 1 ? 2u : 1u);

    // The control file's loop alone, for the fit it reaches within ten times the data.
    Inversione2D plainEngine;
    RunWatch plain(plainEngine, lowest, highest);
    EngineOptions options;
    options.plainLoop = true;
    Invert(plainEngine, plain, ctl, (folder.Path() / "plain").string(), options);
    const auto [best, at] = plain.BestWithinTenTimes();

    const RunState s = FinalModelResponses(engine.State());
    const ModelRange range = FinalRange(s, lowest, highest);
    std::cout << ::testing::PrintToString(c) << ": apparent " << lowest << " .. " << highest
              << ", model " << range.least << " .. " << range.greatest << ", " << range.beyond
              << " % of cells beyond 10x; " << FitNote(fits) << "; the loop alone's best within "
              << "10x " << best << " (iteration " << at << ")\n";
    EXPECT_GE(range.least, lowest / 100);
    EXPECT_LE(range.greatest, highest * 100);
    EXPECT_LE(range.beyond, kFewPercent);
    if (at > 0)
    {
        EXPECT_LE(fits[0].PerDatum(), 1.1 * best);
    }
    if (s.IterazioniIP > 0)
    {
        for (std::int32_t cell = 1; cell <= s.NumCelle; ++cell)
        {
            ASSERT_LE(std::abs(100 * s.Caricabilita(cell)), 1000) << "cell " << cell;
        }
        // Each chargeability iteration saved lowered the stage's misfit.
        for (std::size_t k = 1; k < watch.IPMisfits.size(); ++k)
        {
            EXPECT_LT(watch.IPMisfits[k], watch.IPMisfits[k - 1]) << "IP iteration " << k + 1;
        }
    }

    // The fits from the errors the window states: sqrt(0.00001^2 + (Err. Rho x R)^2) and,
    // for a datum with a chargeability reading, sqrt((floor x R / 100)^2 + (Err. IP x
    // R M / 100)^2) in the data line's unit R x M / 100.
    double chiRho = 0;
    double chiIP = 0;
    std::int32_t withIP = 0;
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        const double r = s.Dati(i);
        chiRho += std::pow(
            (r - s.RispostaCalcolata(i)) / std::hypot(0.00001, h.ds.CoefficienteErrore * r), 2);
        if (s.IterazioniIP > 0 && s.MisureIP(i) != 0)
        {
            const double sigma =
                std::hypot(h.settings.DefaultInversione.ErrIPFloor * std::abs(r) / 100,
                           h.ds.CoefficienteErroreIP * s.MisureIP(i));
            chiIP += std::pow((s.MisureIP(i) - s.RispostaIP(i)) / sigma, 2);
            ++withIP;
        }
    }
    EXPECT_NEAR(fits[0].ChiSquare, chiRho, 1e-6 * chiRho);
    // Fitted: at most the number of data, give or take the tolerances of the searches of the
    // inversion and IP records the writer puts in the file.
    bool fitted = chiRho <= s.NumDati * (1 + 0.001);
    if (fits.size() == 2)
    {
        EXPECT_EQ(fits[1].Data, withIP);
        EXPECT_EQ(fits[1].WithoutReading, s.NumDati - withIP);
        // The stage's responses are its sensitivities times the chargeabilities, which leave
        // out the boundary term of a forward calculation: a few parts in a million.
        EXPECT_NEAR(fits[1].ChiSquare, chiIP, 1e-5 * chiIP);
        fitted = fitted && chiIP <= withIP * (1 + 0.01);
    }
    const std::string note = FitNote(fits);
    EXPECT_EQ(note.find("not fitted") == std::string::npos, fitted) << note;
}

class RealLinesTest : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(RealLinesTest, DefaultInversionsEndWhereTheDataSayAndSayHowTheyFit)
{
    RESIVO_REQUIRE_SAMPLES();
    CheckLine(GetParam());
}

INSTANTIATE_TEST_SUITE_P(SharedFiles, RealLinesTest, ::testing::ValuesIn(LineCases()),
                         [](const ::testing::TestParamInfo<LineCase>& info)
                         {
                             std::string name = info.param.line.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name +
                                    (info.param.pseudosection ? "" : "_without_pseudosection");
                         });

} // namespace
} // namespace resivo::test
