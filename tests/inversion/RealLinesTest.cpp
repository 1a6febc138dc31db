// Every real line of the shared instrument files, opened as a user opens it, its control file
// made with the panel's defaults and inverted: no cell of the final models goes beyond the
// line's apparent resistivities by more than the line's factor, no chargeability beyond
// 1000 mV/V either way, and the words that end the run say "not fitted" exactly when a fit
// computed here, from the errors the control file states and a forward calculation of the
// final models, is above its target.
#include "InversionFixtures.h"

#include "engine/EngineFiles.h"
#include "engine/Inversione2D.h"
#include "engine/RunState.h"
#include "import/AppendFile.h"
#include "import/FormatRecognition.h"
#include "platform/FileDialog.h"
#include "pseudo/PuntiPseudo.h"
#include "support/Samples.h"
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

/// A line as the user opens it: the file and the answers to its questions, the file joined
/// to it (roll-along) and the answers of the join, the electrode step set afterwards in the
/// status bar, and how far beyond its apparent resistivities its model may go.
struct RealLine
{
    const char* name;
    const char* file;
    std::vector<std::string> answers;
    const char* joined = nullptr;
    std::vector<std::string> joinAnswers = {};
    float step = 0;
    double factor = 100;
};

void PrintTo(const RealLine& line, std::ostream* out)
{
    *out << line.file;
}

const std::vector<RealLine>& RealLines()
{
    static const std::vector<RealLine> lines = {
        {"syscal-bin", "syscal-bin/resipy-parser/syscal-bin.bin", {"1"}},
        {"RB2", "syscal-bin/reda_testing-RB2_example/RB2_W3m_ab_raw.bin", {"3"}},
        {"thinned", "syscal-bin/reda-02_data_normal_thinned/data.bin", {"1"}},
        {"data_normal", "syscal-bin/reda-07_tdip-data_syscal_ip/data_normal.bin", {"1"}},
        // The roll-along pair's true step is 0.2 m (its Readme), set as the guide sets it.
        {"profile_1",
         "syscal-bin/reda-data_syscal_rollalong/profile_1.bin",
         {"1"},
         nullptr,
         {},
         0.2f},
        {"profile_2",
         "syscal-bin/reda-data_syscal_rollalong/profile_2.bin",
         {"1"},
         nullptr,
         {},
         0.2f},
        {"roll-along",
         "syscal-bin/reda-data_syscal_rollalong/profile_1.bin",
         {"1"},
         "syscal-bin/reda-data_syscal_rollalong/profile_2.bin",
         {"24", "24"},
         0.2f,
         10},
        {"sting", "supersting-stg/resipy-parser/sting_2D_noIP.stg", {}},
        {"dd", "res2dinv-dat/resipy-parser/res2dinv-dd.dat", {}, nullptr, {}, 0, 10},
        {"ga", "res2dinv-dat/resipy-parser/res2dinv-ga.dat", {}},
        {"ipgeneral", "res2dinv-dat/resipy-parser/res2dinv-ipgeneral.dat", {}, nullptr, {}, 0, 10},
        {"pole-pole", "res2dinv-dat/resipy-parser/res2dinv_PolePole.DAT", {}},
    };
    return lines;
}

void Open(WriterHarness& h, const RealLine& line)
{
    h.ds.FileDati = (SamplesFolder() / line.file).string();
    ScriptedPrompts prompts;
    for (const std::string& answer : line.answers)
    {
        prompts.AnswerInput(answer);
    }
    const LoadResult result = LeggiFile(h.ds, prompts);
    ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
    FattoriProfondita tables;
    ImpostaValoriArray(tables);
    ASSERT_TRUE(AnalisiFile(h.ds, tables));
    if (line.joined != nullptr)
    {
        ScriptedFileDialog dialog;
        SaveOpen dialogoFile{dialog};
        dialog.Choose({(SamplesFolder() / line.joined).string()});
        ScriptedPrompts join;
        for (const std::string& answer : line.joinAnswers)
        {
            join.AnswerInput(answer);
        }
        ASSERT_EQ(AppendiNuovoFileDati(h.ds, dialogoFile, join).Status, LoadStatus::Loaded)
            << h.ds.InfoSBPanel1;
        ASSERT_TRUE(AnalisiFile(h.ds, tables));
    }
    if (line.step > 0)
    {
        // As "Set Average step" places the electrodes of a flat line.
        DataSet& ds = h.ds;
        ds.PassoMedio = line.step;
        ds.PassoOriginale = line.step;
        for (std::int32_t e = ds.PrimoElettrodo + 1; e <= ds.UltimoElettrodo; ++e)
        {
            ds.Elettrodi.At(static_cast<std::int16_t>(e)).X =
                ds.Elettrodi.At(static_cast<std::int16_t>(e - 1)).X + line.step;
        }
        ds.LimitiDati.At(6) = line.step;
        ASSERT_TRUE(AnalisiFile(ds, tables));
    }
    // The user looks at the pseudosection before making the control file.
    ASSERT_TRUE(CreaDatiPseudoSezione(h.ds, true));
}

void CheckLine(const RealLine& line)
{
    {
        WriterHarness h;
        Open(h, line);
        if (::testing::Test::HasFatalFailure())
        {
            return;
        }
        double lowest = 0;
        double highest = 0;
        for (std::int32_t i = 1; i <= h.ds.NumMisure; ++i)
        {
            const double rho = h.ds.Misure(i).Rho;
            if (rho > 0)
            {
                lowest = lowest > 0 ? std::min(lowest, rho) : rho;
                highest = std::max(highest, rho);
            }
        }
        ASSERT_GT(lowest, 0);

        TempFolder folder;
        h.ds.CartellaDati = folder.Path().string() + "/";
        h.ds.RadiceFile = "line";
        h.ConfirmWith();
        h.writer.CreaCtlArray();
        ASSERT_TRUE(h.writer.Written());
        Inversione2D engine;
        engine.CTLfile((folder.Path() / "line.CTL").string());
        engine.IMAfile((folder.Path() / "line.IMA").string());
        engine.ECHfile((folder.Path() / "line.ECH").string());
        engine.Modeling2D();
        const std::vector<StageFit>& fits = engine.Fits();
        ASSERT_EQ(fits.size(), h.ds.DatiIP == 1 ? 2u : 1u);

        const RunState s = FinalModelResponses(engine.State());
        for (std::int32_t cell = 1; cell <= s.NumCelle; ++cell)
        {
            const double rho = 1 / s.Conducibilita(cell);
            ASSERT_GE(rho, lowest / line.factor) << "cell " << cell;
            ASSERT_LE(rho, highest * line.factor) << "cell " << cell;
            if (s.IterazioniIP > 0)
            {
                ASSERT_LE(std::abs(100 * s.Caricabilita(cell)), 1000) << "cell " << cell;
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
        // Fitted: at most the number of data, give or take the tolerances of the searches of
        // the inversion and IP records the writer puts in the file.
        bool fitted = chiRho <= s.NumDati * (1 + 0.001);
        if (fits.size() == 2)
        {
            EXPECT_EQ(fits[1].Data, withIP);
            EXPECT_EQ(fits[1].WithoutReading, s.NumDati - withIP);
            EXPECT_NEAR(fits[1].ChiSquare, chiIP, 1e-6 * chiIP);
            fitted = fitted && chiIP <= withIP * (1 + 0.01);
        }
        const std::string note = FitNote(fits);
        EXPECT_EQ(note.find("not fitted") == std::string::npos, fitted) << note;
    }
}

class RealLinesTest : public ::testing::TestWithParam<RealLine>
{
};

TEST_P(RealLinesTest, DefaultInversionsStayWithinTheDataAndSayHowTheyFit)
{
    RESIVO_REQUIRE_SAMPLES();
    CheckLine(GetParam());
}

INSTANTIATE_TEST_SUITE_P(SharedFiles, RealLinesTest, ::testing::ValuesIn(RealLines()),
                         [](const ::testing::TestParamInfo<RealLine>& info)
                         {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
} // namespace resivo::test
