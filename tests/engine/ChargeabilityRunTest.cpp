#include "EngineRun.h"

#include "common/Fields.h"
#include "common/FileSave.h"
#include "common/NumberText.h"
#include "common/TextInput.h"
#include "engine/EarlierResult.h"
#include "engine/Parameters.h"
#include "support/FullDisk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace resivo::test
{
namespace
{

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;

/// One block of a result file as a reader takes it apart.
struct ResultBlock
{
    bool ip = false;
    int iteration = 0;
    std::map<std::string, std::string> header; ///< text before the TAB, trimmed -> text after
    std::vector<double> values;
};

std::vector<ResultBlock> ReadResultFile(const std::string& path)
{
    const std::vector<std::string> lines = SplitText(ReadFileBytes(path), "\r\n");
    std::vector<ResultBlock> blocks;
    std::map<std::string, std::string> header;
    bool ip = false;
    for (std::size_t k = 0; k < lines.size(); ++k)
    {
        const std::string& line = lines[k];
        const std::size_t tab = line.find('\t');
        if (line == " Results-IP response" || line == " Results-Amplitude(resistivity)")
        {
            ip = line == " Results-IP response";
        }
        else if (line.starts_with(" iter # = ") && tab != std::string::npos)
        {
            ResultBlock block;
            block.ip = ip;
            block.iteration = static_cast<int>(LeadingNumber(line.substr(tab + 1)));
            block.header = header;
            header.clear();
            if (k + 1 < lines.size())
            {
                for (const std::string& item : SplitText(lines[k + 1], " "))
                {
                    if (!item.empty())
                    {
                        block.values.push_back(LeadingNumber(item));
                    }
                }
            }
            blocks.push_back(block);
        }
        else if (tab != std::string::npos)
        {
            const std::string_view text = line;
            header[std::string(TrimSpaces(text.substr(0, tab)))] =
                std::string(TrimSpaces(text.substr(tab + 1)));
        }
    }
    return blocks;
}

std::vector<int> Iterations(const std::vector<ResultBlock>& blocks)
{
    std::vector<int> numbers;
    for (const ResultBlock& b : blocks)
    {
        numbers.push_back(b.ip ? -b.iteration : b.iteration);
    }
    return numbers;
}

/// The quadrupole lines of an echo file, each split at its TABs.
std::vector<std::vector<std::string>> EchoQuadrupoles(const std::string& path)
{
    const std::vector<std::string> lines = SplitText(ReadFileBytes(path), "\r\n");
    std::vector<std::vector<std::string>> quadrupoles;
    bool inside = false;
    for (std::size_t k = 0; k < lines.size(); ++k)
    {
        if (inside && !lines[k].empty())
        {
            quadrupoles.push_back(SplitText(lines[k], "\t"));
        }
        if (lines[k] == "< Quadrupoles >")
        {
            inside = true;
            ++k; // the header line
        }
    }
    return quadrupoles;
}

/// The events of one chargeability iteration with its yields, with or without the search.
std::vector<std::string> IPIteration(int ipiter, bool occam = true)
{
    std::vector<std::string> log = {"NuovaIterazioneIP " + std::to_string(ipiter), "Yield",
                                    "Informazione Reweighting", "Yield", "Informazione Smoothness"};
    if (occam)
    {
        log.insert(log.end(), {"Informazione Occam Inversion", "Yield"});
    }
    log.insert(log.end(),
               {"Informazione Save IP Iteration", "Yield", "NuovoChi", "NuovoAlpha", "Yield"});
    return log;
}

/// SmallInversion with one resistivity iteration and chargeability data of 0.05 everywhere
/// (to first order: 0.05 x the transfer resistance).
ControlDescription SmallWithChargeability(int ipIterations)
{
    ControlDescription d = SmallInversion(1);
    d.iterazioniIP = ipIterations;
    for (Datum& datum : d.data)
    {
        datum.ip = 0.05 * datum.value;
    }
    return d;
}

TEST(SavedIterationsTest, ResultAndEchoFilesFollowTheIterations)
{
    // The data of the block-recovery test with smaller errors, so that three iterations run,
    // and two chargeability iterations.
    ControlDescription d = SyntheticInversion(48, 8, 6, ModelRectangle{10, 48, 64, 2, 4});
    d.coefficienteErrore = 0.005f;
    d.iterazioniIP = 2;
    d.inversionRecord = InversionRecord(3);
    for (Datum& datum : d.data)
    {
        datum.ip = 0.05 * datum.value;
    }
    RecordedEngine run;
    const std::string ima = ScratchPath("numbering.ima");
    const std::string ech = ScratchPath("numbering.ech");
    std::filesystem::remove(ech);
    run.engine->IMAfile(ima);
    run.engine->ECHfile(ech);
    run.engine->Echo(true);
    std::vector<std::vector<std::string>> afterFirst;
    run.events.after = [&](const std::string& line)
    {
        if (line == "NuovaIterazione 2")
        {
            afterFirst = EchoQuadrupoles(ech);
        }
    };
    const std::vector<std::string> log = run.Run(ControlFileAt("numbering.ctl", d));
    ASSERT_EQ(log.back(), "TempoFine");
    const RunState& s = run.engine->State();
    ASSERT_EQ(run.events.chis.size(), 5u);
    EXPECT_EQ(s.ContatoreIterazioni, 7);

    // Result file: resistivity blocks 1 to 3, chargeability blocks 5 and 6 (negative here).
    const std::string bytes = ReadFileBytes(ima);
    EXPECT_TRUE(bytes.starts_with("\r\n\r\n coeff. alfa  \t"));
    EXPECT_FALSE(bytes.ends_with("\r\n"));
    const std::vector<ResultBlock> blocks = ReadResultFile(ima);
    EXPECT_THAT(Iterations(blocks), ElementsAre(1, 2, 3, -5, -6));
    for (const ResultBlock& b : blocks)
    {
        EXPECT_EQ(b.values.size(), 1456u) << "block " << b.iteration;
    }
    ASSERT_EQ(blocks.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k)
    {
        const ResultBlock& b = blocks[k];
        const std::string alpha = b.ip ? b.header.at("Alpha") : b.header.at("coeff. alfa");
        EXPECT_EQ(alpha, FormatPattern(run.events.alphas[k], b.ip ? "0.000E+00" : "#####.####"));
        if (b.ip)
        {
            EXPECT_EQ(b.header.at("Squared error"), FormatPattern(run.events.chis[k], "0.000E+00"));
            EXPECT_EQ(b.header.at("marquardt factor"), "0.000E+00");
        }
        else
        {
            EXPECT_EQ(LeadingNumber(b.header.at("errore quad")), std::round(run.events.chis[k]));
        }
    }
    // The last saved models, cell by cell in rows: the resistivity of the final model and the
    // chargeability of the last chargeability iteration.
    for (std::int32_t row = 1; row <= s.NZ - 1; ++row)
    {
        for (std::int32_t column = 1; column <= s.NX - 1; ++column)
        {
            const std::size_t k = static_cast<std::size_t>((row - 1) * (s.NX - 1) + column - 1);
            const std::int32_t cell = CellNumber(s, row, column);
            EXPECT_NEAR(blocks[2].values[k], 1 / s.Conducibilita(cell), 0.0051);
            EXPECT_NEAR(blocks[4].values[k], 100 * s.Caricabilita(cell), 0.000051);
        }
    }

    // Echo file: one model column per saved resistivity iteration, the last one the response
    // of the model that was kept.
    ASSERT_EQ(afterFirst.size(), 255u);
    for (const auto& fields : afterFirst)
    {
        EXPECT_EQ(fields.size(), 12u);
    }
    const auto quadrupoles = EchoQuadrupoles(ech);
    ASSERT_EQ(quadrupoles.size(), 255u);
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        const auto& fields = quadrupoles[static_cast<std::size_t>(i - 1)];
        ASSERT_EQ(fields.size(), 14u);
        const double apparent = FattoreGeometrico(s, i) * s.RispostaModello(i);
        EXPECT_NEAR(LeadingNumber(fields[12]), apparent, 0.0051) << "datum " << i;
    }

    // A new run starts the result file afresh.
    RecordedEngine again;
    again.engine->IMAfile(ima);
    EXPECT_EQ(again.Run(ControlFileAt("numbering_again.ctl", SmallInversion(1))).back(),
              "TempoFine");
    EXPECT_TRUE(ReadFileBytes(ima).starts_with("\r\n\r\n coeff. alfa  \t"));
    const std::vector<ResultBlock> fresh = ReadResultFile(ima);
    EXPECT_THAT(Iterations(fresh), ElementsAre(1));
    EXPECT_EQ(fresh[0].values.size(), static_cast<std::size_t>(again.engine->State().NumCelle));
}

TEST(ChargeabilityRunTest, IterationsRaiseTheirEventsAndStopAtTheStartOfAnIteration)
{
    struct Case
    {
        const char* name;
        int ipIterations;
        const char* ipRecord;
        bool occam;
        bool stopAtSecondReweighting;
        std::vector<int> blocks;
    };
    const Case cases[] = {
        {"two iterations", 2, "1 0.0002 5 0.01 4 0.01", true, false, {1, -3, -4}},
        {"stop at Y9 of the second", 3, "1 0.0002 5 0.01 4 0.01", true, true, {1, -3}},
        {"no Occam trials", 1, "1 0.0002 0 0.01 4 0.01", false, false, {1, -3}},
    };
    for (const Case& c : cases)
    {
        ControlDescription d = SmallWithChargeability(c.ipIterations);
        d.ipRecord = c.ipRecord;
        RecordedEngine run;
        const std::string ima = ScratchPath("ip_events.ima");
        run.engine->IMAfile(ima);
        bool second = false;
        bool reweighting = false;
        run.events.after = [&](const std::string& line)
        {
            second = second || line == "NuovaIterazioneIP 2";
            reweighting = second && (reweighting || line == "Informazione Reweighting");
            if (c.stopAtSecondReweighting && reweighting && line == "Yield")
            {
                run.engine->StopInve(true);
            }
        };
        const std::string path = ControlFileAt("ip_events.ctl", d);
        const std::vector<std::string> log = run.Run(path);

        std::vector<std::string> expected = {"NuovoFile " + path, "Yield",
                                             Allocating(run.engine->State())};
        const std::vector<std::string> first = Iteration(1);
        expected.insert(expected.end(), first.begin(), first.end());
        expected.insert(expected.end(), Saved().begin(), Saved().end());
        for (int ipiter = 1; ipiter <= std::min(c.ipIterations, 2); ++ipiter)
        {
            const std::vector<std::string> ip = IPIteration(ipiter, c.occam);
            // A stop at Y9 ends the run at the first reweighting pass, inside the iteration.
            const bool cut = c.stopAtSecondReweighting && ipiter == 2;
            expected.insert(expected.end(), ip.begin(), cut ? ip.begin() + 4 : ip.end());
        }
        expected.push_back(c.stopAtSecondReweighting ? "StopUtente" : "TempoFine");
        EXPECT_THAT(log, ElementsAreArray(expected)) << c.name;
        EXPECT_THAT(Iterations(ReadResultFile(ima)), ElementsAreArray(c.blocks)) << c.name;
        for (double chi : run.events.chis)
        {
            EXPECT_TRUE(std::isfinite(chi)) << c.name;
        }
    }
}

TEST(ChargeabilityRunTest, FilesThatCannotBeWrittenEndTheRunNamingThem)
{
    // A result file in a folder that does not exist: nothing is written, the echo file neither.
    {
        RecordedEngine run;
        const std::string ima = ScratchPath("missing_folder") + "/result.ima";
        const std::string ech = ScratchPath("missing_folder.ech");
        std::filesystem::remove_all(ScratchPath("missing_folder"));
        std::filesystem::remove(ech);
        run.engine->IMAfile(ima);
        run.engine->ECHfile(ech);
        run.engine->Echo(true);
        const std::vector<std::string> log =
            run.Run(ControlFileAt("unwritable_result.ctl", SmallInversion(2)));
        ASSERT_GE(log.size(), 4u);
        EXPECT_EQ(log[log.size() - 2], "TempoFine");
        EXPECT_THAT(log.back(), StartsWith("Informazione Error 53 in Orvintalib Cannot open file"));
        EXPECT_THAT(log.back(), HasSubstr("(" + ima + ")"));
        // Found before anything is computed.
        EXPECT_EQ(std::count(log.begin(), log.end(), "NuovaIterazione 1"), 0);
        EXPECT_FALSE(std::filesystem::exists(ima));
        EXPECT_FALSE(std::filesystem::exists(ech));
    }
    // A read-only echo file: the run ends before it computes, and the echo file stays.
    {
        RecordedEngine run;
        const std::string ima = ScratchPath("locked_echo.ima");
        const std::string ech = ScratchPath("locked_echo.ech");
        std::filesystem::remove(ima);
        std::filesystem::remove(ech);
        WriteControlLines(ech, {"an older echo"});
        std::filesystem::permissions(ech, std::filesystem::perms::owner_read,
                                     std::filesystem::perm_options::replace);
        run.engine->IMAfile(ima);
        run.engine->ECHfile(ech);
        run.engine->Echo(true);
        const std::vector<std::string> log =
            run.Run(ControlFileAt("locked_echo.ctl", SmallWithChargeability(1)));
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2], "TempoFine");
        EXPECT_THAT(log.back(), StartsWith("Informazione Error 53 in Orvintalib Cannot open file"));
        EXPECT_THAT(log.back(), HasSubstr("(" + ech + ")"));
        EXPECT_EQ(std::count(log.begin(), log.end(), "NuovaIterazione 1"), 0);
        EXPECT_FALSE(std::filesystem::exists(ima));
        EXPECT_EQ(ReadFileBytes(ech), "an older echo\r\n");
        EXPECT_FALSE(std::filesystem::exists(ech + ".tmp~"));
        std::filesystem::permissions(ech, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
}

TEST(ChargeabilityRunTest, WithoutEchoTheEchoFileIsLeftAlone)
{
    for (bool exists : {true, false})
    {
        RecordedEngine run;
        const std::string ech = ScratchPath("no_echo.ech");
        std::filesystem::remove(ech);
        if (exists)
        {
            WriteControlLines(ech, {"keep me"});
        }
        run.engine->ECHfile(ech);
        EXPECT_EQ(run.Run(ControlFileAt("no_echo.ctl", SmallInversion(1))).back(), "TempoFine");
        EXPECT_EQ(std::filesystem::exists(ech), exists);
        if (exists)
        {
            EXPECT_EQ(ReadFileBytes(ech), "keep me\r\n");
        }
    }
}

// An echo file beside the result answers the result it was written with: once a run replaces
// the result, an older echo there goes, whichever program ran the engine, so that no load
// pairs the new result with the old echo. A run that ends before its first save leaves both.
TEST(ChargeabilityRunTest, TheFirstSavedIterationTakesAwayAnOlderEchoBesideTheResult)
{
    namespace fs = std::filesystem;
    const struct
    {
        const char* name;
        const char* ima;
        std::vector<const char*> planted; ///< older echo files beside the result
        const char* echo;                 ///< the run's echo file; nullptr for none
        bool stopBeforeTheFirstSave;
        std::vector<const char*> left; ///< older echo files still there after the run
    } cases[] = {
        {"no echo", "stale_a.IMA", {"stale_a.ECH"}, nullptr, false, {}},
        {"both cases of the extension",
         "stale_b.ima",
         {"stale_b.ech", "stale_b.ECH"},
         nullptr,
         false,
         {}},
        {"its own echo file", "stale_c.IMA", {"stale_c.ECH"}, "stale_c.ECH", false, {}},
        {"its echo file elsewhere", "stale_d.IMA", {"stale_d.ECH"}, "elsewhere_d.ECH", false, {}},
        {"stopped before the first save",
         "stale_e.IMA",
         {"stale_e.ECH"},
         nullptr,
         true,
         {"stale_e.ECH"}},
    };
    const std::string ctl = ControlFileAt("stale_echo.ctl", SmallInversion(2));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string ima = ScratchPath(c.ima);
        WriteControlLines(ima, {"an older result"});
        for (const char* name : c.planted)
        {
            WriteControlLines(ScratchPath(name), {"an older echo"});
        }
        RecordedEngine run;
        run.engine->IMAfile(ima);
        if (c.echo != nullptr)
        {
            fs::remove(ScratchPath(c.echo));
            run.engine->ECHfile(ScratchPath(c.echo));
            run.engine->Echo(true);
        }
        if (c.stopBeforeTheFirstSave)
        {
            run.events.after = [&](const std::string& line)
            {
                if (line == "NuovaIterazione 1")
                {
                    run.engine->StopInve(true);
                }
            };
        }
        const std::vector<std::string> log = run.Run(ctl);
        for (const char* name : c.planted)
        {
            const bool kept = std::find_if(c.left.begin(), c.left.end(),
                                           [&](const char* l)
                                           { return std::string_view(l) == name; }) != c.left.end();
            const bool written = c.echo != nullptr && std::string_view(c.echo) == name;
            EXPECT_EQ(fs::exists(ScratchPath(name)), kept || written) << name;
            if (kept)
            {
                EXPECT_EQ(ReadFileBytes(ScratchPath(name)), "an older echo\r\n") << name;
            }
        }
        if (c.stopBeforeTheFirstSave)
        {
            EXPECT_EQ(log.back(), "StopUtente");
            EXPECT_EQ(ReadFileBytes(ima), "an older result\r\n");
            continue;
        }
        EXPECT_EQ(log.back(), "TempoFine");
        EXPECT_THAT(Iterations(ReadResultFile(ima)), ElementsAre(1, 2));
        if (c.echo != nullptr)
        {
            EXPECT_THAT(ReadFileBytes(ScratchPath(c.echo)), StartsWith("< Electrodes >"));
        }
    }
}

// An older echo that cannot be taken away ends the run before its result is saved: the older
// result and echo stay together, and the report names the echo file.
TEST(ChargeabilityRunTest, AnOlderEchoThatCannotBeRemovedEndsTheRunBeforeTheSave)
{
    namespace fs = std::filesystem;
    const std::string ima = ScratchPath("stuck_echo.IMA");
    const std::string echo = ScratchPath("stuck_echo.ECH");
    fs::remove_all(echo);
    WriteControlLines(ima, {"an older result"});
    // A folder that holds a file cannot be removed as a file is, even by the superuser.
    fs::create_directories(echo);
    WriteControlLines(echo + "/inside", {"x"});
    RecordedEngine run;
    run.engine->IMAfile(ima);
    const std::vector<std::string> log =
        run.Run(ControlFileAt("stuck_echo.ctl", SmallInversion(1)));
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "TempoFine");
    EXPECT_THAT(log.back(), StartsWith("Informazione Error 53 in Orvintalib Cannot open file"));
    EXPECT_THAT(log.back(), HasSubstr("the old echo file cannot be removed"));
    EXPECT_THAT(log.back(), HasSubstr("(" + echo + ")"));
    EXPECT_EQ(ReadFileBytes(ima), "an older result\r\n");
    EXPECT_TRUE(fs::exists(echo + "/inside"));
    fs::remove_all(echo);
}

/// The default 48-electrode mesh without remotes, dipole-dipole a = 1, n = 1 .. 6, at a
/// uniform 100 ohm m with a uniform chargeability of 0.05: exact resistivity data and the
/// chargeability response of that model, inverted from 0.01 in at most five chargeability
/// iterations by the direct solution (true) or the iterative one (false). The stage ends once
/// its model fits: each iteration it saves lowers the misfit, and none is saved twice.
class ChargeabilityRecoveryTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(ChargeabilityRecoveryTest, UniformChargeabilityIsRecovered)
{
    const bool full = GetParam();
    ControlDescription d;
    d.data = DipoleDipole(48, 6);
    d.erroreAssoluto = "0.00001";
    d.coefficienteErrore = 0.02f;
    {
        ControlDescription forward = d;
        forward.flagInversione = 0;
        forward.iterazioniIP = 1;
        forward.chargeability = ModelBlock::Uniform(0.05);
        const auto run = RunDescription(forward, "chargeability_forward.ctl");
        const RunState& s = run->engine->State();
        ASSERT_EQ(s.NumDati, 255);
        for (std::size_t i = 0; i < d.data.size(); ++i)
        {
            const std::int32_t datum = static_cast<std::int32_t>(i) + 1;
            d.data[i].value = s.RispostaModello(datum);
            d.data[i].ip = s.RispostaIP(datum);
        }
    }
    d.iterazioniIP = 5;
    d.chargeability = ModelBlock::Uniform(0.01);

    RecordedEngine run;
    run.engine->Full(full);
    const std::string ima = ScratchPath(full ? "recovery_ip_full.ima" : "recovery_ip_cg.ima");
    run.engine->IMAfile(ima);
    const std::vector<std::string> log =
        run.Run(ControlFileAt(full ? "recovery_ip_full.ctl" : "recovery_ip_cg.ctl", d));
    ASSERT_EQ(log.back(), "TempoFine");
    const RunState& s = run.engine->State();
    const std::vector<ResultBlock> blocks = ReadResultFile(ima);
    ASSERT_GE(blocks.size(), 2u);
    ASSERT_LE(blocks.size(), 6u);
    EXPECT_EQ(Iterations(blocks)[0], 1);
    for (std::size_t k = 1; k < blocks.size(); ++k)
    {
        EXPECT_EQ(Iterations(blocks)[k], -static_cast<int>(k + 2));
    }
    // The chargeability stage's misfits, one per saved iteration, each below the one before;
    // the last one fits.
    const std::vector<double> chis(run.events.chis.begin() + 1, run.events.chis.end());
    ASSERT_EQ(chis.size(), blocks.size() - 1);
    for (std::size_t k = 1; k < chis.size(); ++k)
    {
        EXPECT_LT(chis[k], chis[k - 1]);
    }
    ASSERT_EQ(run.engine->Fits().size(), 2u);
    std::cout << FitNote(run.engine->Fits()) << "; chis";
    for (double c : run.events.chis)
    {
        std::cout << " " << c;
    }
    std::cout << "\n";
    EXPECT_TRUE(run.engine->Fits()[1].Fitted());

    // The top three cell rows under the line (cell columns 10 - 103) of each chargeability
    // block, for comparison with the planning estimates.
    std::cout << (full ? "direct" : "iterative") << ": alpha";
    std::vector<double> means;
    for (std::size_t k = 1; k < blocks.size(); ++k)
    {
        double sum = 0;
        int count = 0;
        for (int row = 1; row <= 3; ++row)
        {
            for (int column = 10; column <= 103; ++column)
            {
                sum +=
                    blocks[k].values[static_cast<std::size_t>((row - 1) * (s.NX - 1) + column - 1)];
                ++count;
            }
        }
        means.push_back(sum / count);
        std::cout << " " << run.events.alphas[k];
    }
    std::cout << "; mean of the top rows";
    for (double mean : means)
    {
        std::cout << " " << mean;
    }
    std::cout << "\n";

    for (std::size_t k = 1; k < blocks.size(); ++k)
    {
        ASSERT_EQ(blocks[k].values.size(), static_cast<std::size_t>(s.NumCelle));
        for (double value : blocks[k].values)
        {
            ASSERT_TRUE(std::isfinite(value)) << "block " << blocks[k].iteration;
        }
    }
    EXPECT_NEAR(means.back(), 5, 0.5);
}

INSTANTIATE_TEST_SUITE_P(BothSolutions, ChargeabilityRecoveryTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "Direct" : "Iterative"; });

/// SmallInversion's data, each datum twice, once 10 % high and once 10 % low, while the file
/// states errors of 1 %: data no model fits within their errors, whose best fit is soon found.
ControlDescription UnderstatedErrors(int iterations)
{
    ControlDescription d = SmallInversion(iterations);
    d.inversionRecord =
        "1 0.00005 5 0.001 11 " + std::to_string(iterations) + " 1 1 2 0 5 0.25 1 1 0 0";
    d.coefficienteErrore = 0.01f;
    std::vector<Datum> twice;
    for (const Datum& datum : d.data)
    {
        for (double factor : {1.1, 0.9})
        {
            twice.push_back(datum);
            twice.back().value *= factor;
        }
    }
    d.data = twice;
    return d;
}

// The resistivity stage ends when an iteration does not lower the misfit: that iteration is
// given up (neither reported nor saved) and the stage ends with the one before, the best of
// the stage, which the result file ends with and the fit names. Every iteration it saved
// lowered the misfit.
TEST(RunEndTest, AnIterationThatDoesNotLowerTheMisfitEndsTheStageOnTheBest)
{
    RecordedEngine run;
    const std::string ima = ScratchPath("stalled.ima");
    run.engine->IMAfile(ima);
    const std::vector<std::string> log =
        run.Run(ControlFileAt("stalled.ctl", UnderstatedErrors(10)));
    ASSERT_EQ(log.back(), "TempoFine");
    ASSERT_EQ(run.engine->Fits().size(), 1u);
    const StageFit fit = run.engine->Fits()[0];
    ASSERT_GT(fit.EndedAt, 1);
    ASSERT_LT(fit.EndedAt, 10);
    const auto begun =
        std::count_if(log.begin(), log.end(),
                      [](const std::string& line) { return line.starts_with("NuovaIterazione "); });
    EXPECT_EQ(begun, fit.EndedAt + 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Informazione Save Iteration"), fit.EndedAt);
    ASSERT_EQ(static_cast<std::int16_t>(run.events.chis.size()), fit.EndedAt);
    for (std::size_t k = 1; k < run.events.chis.size(); ++k)
    {
        EXPECT_LT(run.events.chis[k], run.events.chis[k - 1]);
    }
    EXPECT_EQ(ReadResultFile(ima).back().iteration, fit.EndedAt);
    EXPECT_FALSE(fit.Fitted());
    EXPECT_THAT(FitNote(run.engine->Fits()),
                HasSubstr("ended at iteration " + std::to_string(fit.EndedAt) +
                          ": the next did not lower the misfit"));
    // The final model is the one of that iteration: its response is that of the file's last
    // block, whose misfit the stage reports.
    const RunState s = FinalModelResponses(run.engine->State());
    double chi = 0;
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        chi += std::pow(
            (s.Dati(i) - s.RispostaCalcolata(i)) / std::hypot(0.00001, 0.01 * s.Dati(i)), 2);
    }
    EXPECT_NEAR(fit.ChiSquare, chi, 1e-6 * chi);
}

/// The least and greatest cell resistivity of a run's final model, and the range of the
/// apparent resistivities of its data.
struct ModelAndDataRanges
{
    double least = 1e300;
    double greatest = 0;
    double lowest = 1e300;
    double highest = 0;
};

ModelAndDataRanges RangesOf(const RunState& s)
{
    ModelAndDataRanges r;
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        const double apparent = s.Dati(i) * FattoreGeometrico(s, i);
        r.lowest = std::min(r.lowest, apparent);
        r.highest = std::max(r.highest, apparent);
    }
    for (std::int32_t cell = 1; cell <= s.NumCelle; ++cell)
    {
        r.least = std::min(r.least, 1 / s.Conducibilita(cell));
        r.greatest = std::max(r.greatest, 1 / s.Conducibilita(cell));
    }
    return r;
}

// A datum ten thousand times below the others asks for a block of next to no resistivity; the
// model stays within ten times the range of the data's apparent resistivities, where the
// control file's loop alone takes it beyond.
TEST(RunEndTest, TheModelStaysWithinTenTimesTheDataRange)
{
    ControlDescription d = SmallInversion(6);
    d.inversionRecord = "1 0.00005 5 0.001 11 6 1 1 2 0 5 0.25 1 1 0 0";
    d.data[7].value *= 1e-4;
    const auto run = RunDescription(d, "outlier.ctl");
    ASSERT_GT(run->engine->Fits().size(), 0u);
    const ModelAndDataRanges r = RangesOf(run->engine->State());
    EXPECT_GE(r.least, r.lowest / 10 * (1 - 1e-9));
    EXPECT_LE(r.greatest, r.highest * 10 * (1 + 1e-9));

    EngineOptions plain;
    plain.plainLoop = true;
    const auto loop = RunDescription(d, "outlier_plain.ctl", plain);
    ASSERT_GT(loop->engine->Fits().size(), 0u);
    const ModelAndDataRanges p = RangesOf(loop->engine->State());
    EXPECT_TRUE(p.least < p.lowest / 10 || p.greatest > p.highest * 10)
        << p.least << " .. " << p.greatest << " over " << p.lowest << " .. " << p.highest;
}

// Chargeability data ten per cent above and below a model's response, with errors stated as a
// fiftieth of that: no model fits them. Each chargeability iteration the stage saves lowers
// its misfit and holds a model of its own; the stage runs its five iterations or ends on its
// best with the words that say why; every chargeability stays within +-1000 mV/V.
TEST(ChargeabilityRunTest, EachChargeabilityIterationRefinesTheModelOrTheStageEnds)
{
    ControlDescription d = UnderstatedErrors(2);
    d.iterazioniIP = 5;
    d.coefficienteErroreIP = 0.002f;
    for (std::size_t i = 0; i < d.data.size(); ++i)
    {
        d.data[i].ip = d.data[i].value * (i % 2 == 0 ? 0.065 : 0.035);
    }
    RecordedEngine run;
    const std::string ima = ScratchPath("ip_refines.ima");
    run.engine->IMAfile(ima);
    const std::vector<std::string> log = run.Run(ControlFileAt("ip_refines.ctl", d));
    ASSERT_EQ(log.back(), "TempoFine");
    ASSERT_EQ(run.engine->Fits().size(), 2u);
    const StageFit ip = run.engine->Fits()[1];
    std::vector<ResultBlock> blocks = ReadResultFile(ima);
    std::erase_if(blocks, [](const ResultBlock& b) { return !b.ip; });
    ASSERT_GE(blocks.size(), 2u);
    const auto saved = static_cast<std::size_t>(
        std::count(log.begin(), log.end(), "Informazione Save IP Iteration"));
    ASSERT_EQ(blocks.size(), saved);
    const std::vector<double> chis(run.events.chis.end() - static_cast<std::ptrdiff_t>(saved),
                                   run.events.chis.end());
    for (std::size_t k = 1; k < saved; ++k)
    {
        EXPECT_LT(chis[k], chis[k - 1]);
        EXPECT_NE(blocks[k].values, blocks[k - 1].values);
    }
    EXPECT_FALSE(ip.Fitted());
    if (saved < 5)
    {
        EXPECT_THAT(FitNote(run.engine->Fits()),
                    HasSubstr("IP \u03c7\u00b2/N " + PerDatumText(ip)));
        EXPECT_EQ(ip.EndedAt, blocks.back().iteration);
        EXPECT_THAT(FitNote(run.engine->Fits()),
                    HasSubstr("ended at iteration " + std::to_string(ip.EndedAt) +
                              ": the next did not lower the misfit"));
    }
    for (const ResultBlock& b : blocks)
    {
        for (double value : b.values)
        {
            ASSERT_LE(std::abs(value), 1000) << "block " << b.iteration;
        }
    }
}

// The chargeability stage aims at the data that carry a reading. The same 24-electrode line,
// once as it is and once with every datum written three times, two of them without a
// chargeability (no reading: an error so large that it weighs nothing), gives the same
// chargeability model. No resistivity iteration runs, so both stages start from the same
// resistivity model; had the stage counted the data without a reading in its target, the
// second would have been smoothed until its misfit reached three times the first's.
TEST(ChargeabilityRunTest, DataWithoutAReadingTakeNoPartInTheTarget)
{
    ControlDescription d;
    d.electrodes = 24;
    d.data = DipoleDipole(24, 4);
    d.start = ModelBlock::Uniform(100, {ModelRectangle{30, 20, 30, 3, 8}});
    d.reference = d.start;
    {
        ControlDescription forward = d;
        forward.flagInversione = 0;
        forward.iterazioniIP = 1;
        forward.chargeability = ModelBlock::Uniform(0, {ModelRectangle{0.4, 20, 30, 3, 8}});
        const auto run = RunDescription(forward, "reading_forward.ctl");
        const RunState& s = run->engine->State();
        for (std::size_t i = 0; i < d.data.size(); ++i)
        {
            const std::int32_t datum = static_cast<std::int32_t>(i) + 1;
            d.data[i].value = s.RispostaModello(datum);
            // 2 % and a floor of 0.5 mV/V, in the unit of the data line (R x M / 100).
            d.data[i].ip = s.RispostaIP(datum);
            d.data[i].ipError =
                std::hypot(0.005 * s.RispostaModello(datum), 0.02 * s.RispostaIP(datum));
            d.data[i].error = 0.01 * s.RispostaModello(datum);
        }
    }
    d.flagErrori = 0;
    d.iterazioniIP = 3;
    d.chargeability = ModelBlock::Uniform(0);
    d.inversionRecord = "1 0.00005 5 0.001 11 0 1 1 2 0 5 0.25 1 1 0 0";
    ControlDescription tripled = d;
    tripled.data.clear();
    for (const Datum& datum : d.data)
    {
        tripled.data.push_back(datum);
        Datum without = datum;
        without.ip = 0;
        without.ipError = 1e200;
        tripled.data.push_back(without);
        tripled.data.push_back(without);
    }

    const auto single = RunDescription(d, "reading_single.ctl");
    const auto three = RunDescription(tripled, "reading_tripled.ctl");
    const RunState& a = single->engine->State();
    const RunState& b = three->engine->State();
    ASSERT_EQ(b.NumDati, 3 * a.NumDati);
    double peak = 0;
    double worst = 0;
    for (std::int32_t cell = 1; cell <= a.NumCelle; ++cell)
    {
        peak = std::max(peak, std::abs(a.Caricabilita(cell)));
        worst = std::max(worst, std::abs(a.Caricabilita(cell) - b.Caricabilita(cell)));
    }
    ASSERT_GT(peak, 0.1);
    EXPECT_LE(worst, 0.05 * peak);
    // Both fits count the data with a reading, and the second says how many it left out.
    const StageFit ipSingle = single->engine->Fits().at(1);
    const StageFit ipTripled = three->engine->Fits().at(1);
    EXPECT_EQ(ipTripled.Data, a.NumDati);
    EXPECT_EQ(ipTripled.WithoutReading, 2 * a.NumDati);
    EXPECT_EQ(ipSingle.WithoutReading, 0);
    EXPECT_NEAR(ipTripled.PerDatum(), ipSingle.PerDatum(), 0.01 * ipSingle.PerDatum());
    EXPECT_THAT(StageFitText(ipTripled),
                HasSubstr(std::to_string(2 * a.NumDati) + " data without IP left out"));
}

/// The writer's inversion record with `iterations` resistivity iterations and `passes`
/// reweighting passes per iteration, reweighting from the second iteration.
std::string RecordWithPasses(int iterations, int passes)
{
    return "1 0.00005 5 0.001 11 " + std::to_string(iterations) + " 1 1 2 0 5 0.125 1 1 " +
           std::to_string(passes) + " 0";
}

// The largest pass count a control file can hold ends the run: the passes are not counted in
// the type of the count itself, which would wrap after 32767 and never end.
TEST(RunEndTest, TheLargestReweightingPassCountEnds)
{
    struct Case
    {
        const char* name;
        int ipIterations;
    };
    for (const Case c : {Case{"resistivity", 0}, Case{"with chargeability", 2}})
    {
        ControlDescription d = SmallWithChargeability(c.ipIterations);
        d.inversionRecord = RecordWithPasses(2, 32767);
        RecordedEngine run;
        const std::vector<std::string> log = run.Run(ControlFileAt("most_passes.ctl", d));
        ASSERT_FALSE(log.empty()) << c.name;
        EXPECT_EQ(log.back(), "TempoFine") << c.name;
        EXPECT_EQ(std::count(log.begin(), log.end(), "NuovaIterazioneIP 2"),
                  c.ipIterations == 2 ? 1 : 0)
            << c.name;
    }
}

// A stop request made while the run polls inside an iteration (here in the middle of the
// reweighting passes of iteration 2) ends the run there: StopUtente at once, the poll not
// called again, and the result file holds the iterations completed before.
TEST(RunEndTest, StopAtAPollEndsTheRunInsideTheIteration)
{
    ControlDescription d = SmallWithChargeability(0);
    d.inversionRecord = RecordWithPasses(3, 32767);
    RecordedEngine run;
    const std::string ima = ScratchPath("stopped_inside.ima");
    run.engine->IMAfile(ima);
    bool second = false;
    run.events.after = [&](const std::string& line)
    { second = second || line == "NuovaIterazione 2"; };
    int polls = 0;
    run.engine->SetPoll(
        [&]
        {
            if (second && ++polls == 1000)
            {
                run.engine->StopInve(true);
            }
        });
    const std::vector<std::string> log = run.Run(ControlFileAt("stopped_inside.ctl", d));
    ASSERT_GE(log.size(), 3u);
    EXPECT_THAT(std::vector<std::string>(log.end() - 3, log.end()),
                ElementsAre("Informazione Reweighting", "Yield", "StopUtente"));
    EXPECT_EQ(polls, 1000);
    EXPECT_THAT(Iterations(ReadResultFile(ima)), ElementsAre(1));
}

// Two runs on one result file: a second run started while the first runs (here from the
// first run's own event) is refused at once, naming the first; the first's result file is
// byte for byte that of a run alone.
TEST(RunEndTest, ASecondRunOnTheSameResultIsRefusedAndTheFirstIsUntouched)
{
    const std::string ctl = ControlFileAt("two_runs.ctl", SmallInversion(2));
    RecordedEngine alone;
    alone.engine->IMAfile(ScratchPath("alone.ima"));
    ASSERT_EQ(alone.Run(ctl).back(), "TempoFine");

    RecordedEngine first;
    const std::string ima = ScratchPath("two_runs.ima");
    std::filesystem::remove(ima);
    first.engine->IMAfile(ima);
    RecordedEngine second;
    second.engine->IMAfile(ima);
    std::vector<std::string> secondLog;
    first.events.after = [&](const std::string& line)
    {
        if (line == "NuovaIterazione 2")
        {
            secondLog = second.Run(ctl);
        }
    };
    const std::vector<std::string> log = first.Run(ctl);
    EXPECT_EQ(log.back(), "TempoFine");
    ASSERT_EQ(secondLog.size(), 4u) << secondLog.back();
    EXPECT_EQ(secondLog[2], "TempoFine");
    EXPECT_EQ(secondLog[3], "Informazione Not run: the result file " + ima +
                                " is being written by another run (process " +
                                std::to_string(::getpid()) + ", control file " + ctl + ")");
    EXPECT_EQ(ReadFileBytes(ima), ReadFileBytes(ScratchPath("alone.ima")));
    EXPECT_FALSE(std::filesystem::exists(ima + ".lock"));
}

// On a file system that takes no lock (a network share without a lock manager) the run goes
// on without one, writes the result a run alone writes, and keeps the notice for its caller.
TEST(RunEndTest, WhereNoLockCanBeTakenTheRunGoesOnAndSaysSo)
{
    const std::string ctl = ControlFileAt("no_locks.ctl", SmallInversion(2));
    RecordedEngine alone;
    alone.engine->IMAfile(ScratchPath("no_locks_alone.ima"));
    ASSERT_EQ(alone.Run(ctl).back(), "TempoFine");
    EXPECT_EQ(alone.engine->LockNotice(), "");

    RecordedEngine run;
    const std::string ima = ScratchPath("no_locks.ima");
    std::filesystem::remove(ima);
    run.engine->IMAfile(ima);
    run.engine->SetLockCall(
        [](int, int)
        {
            errno = ENOLCK;
            return -1;
        });
    const std::vector<std::string> log = run.Run(ctl);
    EXPECT_EQ(log, alone.events.log);
    EXPECT_EQ(ReadFileBytes(ima), ReadFileBytes(ScratchPath("no_locks_alone.ima")));
    EXPECT_EQ(run.engine->LockNotice(), "No lock on the result file " + ima + " (" +
                                            std::strerror(ENOLCK) +
                                            "): the run goes on without one, and cannot tell "
                                            "whether another run writes the same result");
    EXPECT_FALSE(std::filesystem::exists(ima + ".lock"));

    // The next run that takes its lock gives no notice.
    run.engine->SetLockCall(nullptr);
    EXPECT_EQ(run.Run(ctl).back(), "TempoFine");
    EXPECT_EQ(run.engine->LockNotice(), "");
}

/// Makes the next runs of `run` stop as their second iteration begins, the first one saved.
void StopAfterTheFirstIteration(RecordedEngine& run)
{
    run.events.after = [&run](const std::string& line)
    {
        if (line == "NuovaIterazione 2")
        {
            run.engine->StopInve(true);
        }
    };
}

// A re-run keeps the earlier complete result and its echo beside them (".ima~", ".ech~") until
// it completes: a stopped re-run leaves them whole and says where they are, a later stopped
// run keeps the same ones (not the unfinished result), and a completed run removes them. What
// a killed save left beside the files goes with the next run.
TEST(RunEndTest, AReRunKeepsTheEarlierResultUntilItCompletes)
{
    const std::string ctl = ControlFileAt("kept.ctl", SmallInversion(3));
    RecordedEngine run;
    const std::string ima = ScratchPath("kept.ima");
    const std::string ech = ScratchPath("kept.ech");
    for (const std::string& stale : {ima, ech, ima + "~", ech + "~"})
    {
        std::filesystem::remove(stale);
    }
    run.engine->IMAfile(ima);
    run.engine->ECHfile(ech);
    run.engine->Echo(true);
    ASSERT_EQ(run.Run(ctl).back(), "TempoFine");
    EXPECT_EQ(run.engine->KeptResult(), "");
    const std::string complete = ReadFileBytes(ima);
    const std::string echo = ReadFileBytes(ech);
    ASSERT_EQ(SplitText(complete, " iter # = ").size(), 4u);

    const std::string part = ScratchPath(".kept.ima.abcdefABCDEF.part");
    const std::string notPart = ScratchPath(".kept.ima.abc.part");
    WriteFileReplacing(part, "left by a killed save");
    WriteFileReplacing(notPart, "not a save's");

    // Stopped after its first iteration is saved.
    StopAfterTheFirstIteration(run);
    EXPECT_EQ(run.Run(ctl).back(), "StopUtente");
    EXPECT_FALSE(std::filesystem::exists(part));
    EXPECT_TRUE(std::filesystem::exists(notPart));
    EXPECT_EQ(run.engine->KeptResult(), ima + "~");
    EXPECT_EQ(ReadFileBytes(ima + "~"), complete);
    EXPECT_EQ(ReadFileBytes(ech + "~"), echo);
    EXPECT_EQ(SplitText(ReadFileBytes(ima), " iter # = ").size(), 2u) << "the new iteration 1";
    EXPECT_EQ(KeptResultText(run.engine->KeptResult()),
              "The earlier result is kept in " + ima + "~");

    // Stopped again: the kept copy is still the complete result, not the unfinished one.
    run.engine->StopInve(false);
    EXPECT_EQ(run.Run(ctl).back(), "StopUtente");
    EXPECT_EQ(ReadFileBytes(ima + "~"), complete);
    EXPECT_EQ(ReadFileBytes(ech + "~"), echo);

    // Completed: the result is the new one and the kept copies are gone.
    run.engine->StopInve(false);
    run.events.after = nullptr;
    EXPECT_EQ(run.Run(ctl).back(), "TempoFine");
    EXPECT_EQ(run.engine->KeptResult(), "");
    EXPECT_EQ(ReadFileBytes(ima), complete);
    EXPECT_FALSE(std::filesystem::exists(ima + "~"));
    EXPECT_FALSE(std::filesystem::exists(ech + "~"));
    std::filesystem::remove(notPart);
}

/// A fresh pair of result and echo paths in the scratch folder, with nothing of earlier runs
/// beside them.
std::pair<std::string, std::string> FreshResult(const std::string& stem)
{
    const std::string ima = ScratchPath(stem + ".ima");
    const std::string ech = ScratchPath(stem + ".ech");
    for (const auto& entry : std::filesystem::directory_iterator(ScratchPath("")))
    {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(stem + ".") || name.starts_with("." + stem + "."))
        {
            std::filesystem::remove(entry.path());
        }
    }
    return {ima, ech};
}

// Files that merely bear the names of kept copies (a user's backups "<result>~", "<echo>~")
// are no copies of a run: the earlier result is kept under the next free name and said so,
// and neither the stopped run nor the run that completes touches the user's files.
TEST(RunEndTest, AFileThatBearsTheKeptCopysNameIsLeftAlone)
{
    const std::string ctl = ControlFileAt("named_run.ctl", SmallInversion(3));
    const auto [ima, ech] = FreshResult("named");
    RecordedEngine run;
    run.engine->IMAfile(ima);
    run.engine->ECHfile(ech);
    run.engine->Echo(true);
    ASSERT_EQ(run.Run(ctl).back(), "TempoFine");
    const std::string complete = ReadFileBytes(ima);
    const std::string echo = ReadFileBytes(ech);
    WriteFileReplacing(ima + "~", "the user's own backup");
    WriteFileReplacing(ech + "~", "the user's own echo backup");

    StopAfterTheFirstIteration(run);
    EXPECT_EQ(run.Run(ctl).back(), "StopUtente");
    EXPECT_EQ(run.engine->KeptResult(), ima + "~1");
    EXPECT_EQ(ReadFileBytes(ima + "~1"), complete);
    EXPECT_EQ(ReadFileBytes(ech + "~1"), echo);
    EXPECT_EQ(ReadFileBytes(ima + "~"), "the user's own backup");
    EXPECT_EQ(ReadFileBytes(ech + "~"), "the user's own echo backup");

    run.engine->StopInve(false);
    run.events.after = nullptr;
    EXPECT_EQ(run.Run(ctl).back(), "TempoFine");
    EXPECT_EQ(run.engine->KeptResult(), "");
    EXPECT_FALSE(std::filesystem::exists(ima + "~1"));
    EXPECT_FALSE(std::filesystem::exists(ech + "~1"));
    EXPECT_EQ(ReadFileBytes(ima + "~"), "the user's own backup");
    EXPECT_EQ(ReadFileBytes(ech + "~"), "the user's own echo backup");
    EXPECT_FALSE(std::filesystem::exists(ScratchPath(".named.ima.kept")));
}

// A run killed after it wrote its last iteration, before it removed the copy it kept: its
// result is the newest complete one, and the next run keeps that one (not the older copy), so
// that a next run killed in its turn drops no complete result.
TEST(RunEndTest, ARunKilledAfterItsLastWriteLeavesTheNewestResultToBeKept)
{
    const std::string three = ControlFileAt("newest3.ctl", SmallInversion(3));
    const std::string two = ControlFileAt("newest2.ctl", SmallInversion(2));
    const auto [ima, ech] = FreshResult("newest");
    {
        RecordedEngine run;
        run.engine->IMAfile(ima);
        ASSERT_EQ(run.Run(three).back(), "TempoFine");
    }
    const std::string older = ReadFileBytes(ima);

    // The two-iteration run, killed in the forward calculation that follows its last write.
    const pid_t child = ::fork();
    if (child == 0)
    {
        RecordedEngine run;
        run.engine->IMAfile(ima);
        bool second = false;
        run.events.after = [&](const std::string& line)
        { second = second || line == "NuovaIterazione 2"; };
        run.engine->SetPoll(
            [&]
            {
                // Both iterations are in the result file: the run wrote its last.
                if (second && SplitText(ReadFileBytes(ima), " iter # = ").size() == 3)
                {
                    ::_exit(7);
                }
            });
        run.Run(two);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
    const std::string newest = ReadFileBytes(ima);
    ASSERT_NE(newest, older);
    ASSERT_EQ(ReadFileBytes(ima + "~"), older) << "the older copy is still there";

    // The next run, stopped after its first iteration, keeps the newest result.
    RecordedEngine run;
    run.engine->IMAfile(ima);
    StopAfterTheFirstIteration(run);
    EXPECT_EQ(run.Run(three).back(), "StopUtente");
    const std::string kept = run.engine->KeptResult();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(ReadFileBytes(kept), newest);
    EXPECT_FALSE(std::filesystem::exists(ima + "~") && ReadFileBytes(ima + "~") == older)
        << "the older copy, the run's own, goes";
}

// A run without an echo file of its own keeps every echo file that goes with the result (the
// ".ECH" and the ".ech" beside it) before it takes them away.
TEST(RunEndTest, EveryEchoBesideTheResultIsKeptBeforeItGoes)
{
    const std::string ctl = ControlFileAt("echoes_run.ctl", SmallInversion(3));
    const auto [ima, ech] = FreshResult("echoes");
    const std::string result = ScratchPath("echoes.IMA");
    const std::string upper = ScratchPath("echoes.ECH");
    const std::string lower = ScratchPath("echoes.ech");
    std::filesystem::remove(result);
    {
        RecordedEngine run;
        run.engine->IMAfile(result);
        ASSERT_EQ(run.Run(ctl).back(), "TempoFine");
    }
    WriteFileReplacing(upper, "echo in capitals");
    WriteFileReplacing(lower, "echo in small letters");
    RecordedEngine run;
    run.engine->IMAfile(result);
    StopAfterTheFirstIteration(run);
    EXPECT_EQ(run.Run(ctl).back(), "StopUtente");
    EXPECT_FALSE(std::filesystem::exists(upper));
    EXPECT_FALSE(std::filesystem::exists(lower));
    EXPECT_EQ(ReadFileBytes(upper + "~"), "echo in capitals");
    EXPECT_EQ(ReadFileBytes(lower + "~"), "echo in small letters");
    for (const std::string& path :
         {result, result + "~", upper + "~", lower + "~", ScratchPath(".echoes.IMA.kept")})
    {
        std::filesystem::remove(path);
    }
}

// A result or echo file that cannot be saved is found before the first iteration is computed.
TEST(RunEndTest, AFileThatCannotBeSavedIsFoundBeforeTheFirstIteration)
{
    const std::string ctl = ControlFileAt("unsavable.ctl", SmallInversion(2));
    const std::string readOnly = ScratchPath("read_only.ima");
    std::filesystem::remove(readOnly);
    WriteControlLines(readOnly, {"an older result"});
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    // An empty result path (a batch entry's empty line) too.
    for (const std::string& ima : {ScratchPath("no_folder") + "/line.ima", readOnly, std::string()})
    {
        SCOPED_TRACE(ima);
        RecordedEngine run;
        run.engine->IMAfile(ima);
        const std::vector<std::string> log = run.Run(ctl);
        ASSERT_EQ(log.size(), 4u) << log.back();
        EXPECT_EQ(log[2], "TempoFine");
        EXPECT_THAT(log[3], StartsWith("Informazione Error 53 in Orvintalib Cannot open file"));
        EXPECT_THAT(log[3], HasSubstr(ima.empty() ? "no output file given" : "(" + ima + ")"));
    }
    EXPECT_EQ(ReadFileBytes(readOnly), "an older result\r\n");
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

// A re-run whose result cannot be written (a disk that fills up from its start, or at its
// second iteration) leaves the earlier result, or the whole result of its own completed
// iterations, never a file cut inside a block.
TEST(RunEndTest, AReRunThatCannotWriteLeavesAWholeResult)
{
    const std::string ctl = ControlFileAt("rerun.ctl", SmallInversion(3));
    const std::string ima = ScratchPath("rerun.ima");
    std::filesystem::remove(ima);
    RecordedEngine earlier;
    earlier.engine->IMAfile(ima);
    earlier.Run(ctl);
    const std::string result = ReadFileBytes(ima);
    ASSERT_THAT(Iterations(ReadResultFile(ima)), ElementsAre(1, 2, 3));

    for (const bool fromTheStart : {true, false})
    {
        SCOPED_TRACE(fromTheStart);
        RecordedEngine rerun;
        rerun.engine->IMAfile(ima);
        std::unique_ptr<ScopedFullDisk> full;
        if (fromTheStart)
        {
            full = std::make_unique<ScopedFullDisk>();
        }
        rerun.events.after = [&](const std::string& line)
        {
            if (line == "NuovaIterazione 2")
            {
                full = std::make_unique<ScopedFullDisk>(std::filesystem::file_size(ima));
            }
        };
        const std::vector<std::string> log = rerun.Run(ctl);
        full.reset();
        EXPECT_THAT(log.back(), StartsWith("Informazione Error 53 in Orvintalib Cannot open file"));
        const std::string left = ReadFileBytes(ima);
        if (fromTheStart)
        {
            EXPECT_EQ(left, result);
        }
        else
        {
            EXPECT_THAT(Iterations(ReadResultFile(ima)), ElementsAre(1));
            EXPECT_TRUE(result.starts_with(left))
                << "iteration 1 whole, as the earlier run wrote it";
        }
    }
}

// A FIFO or a link to a device given as the control file ends the run at once with the
// report, instead of blocking in the open or reading for ever.
TEST(RunEndTest, ASpecialFileAsTheControlFileEndsTheRunWithItsReport)
{
    const std::string fifo = ScratchPath("fifo.ctl");
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string zeros = ScratchPath("zeros.ctl");
    std::filesystem::remove(zeros);
    std::filesystem::create_symlink("/dev/zero", zeros);
    for (const std::string& path : {fifo, zeros})
    {
        SCOPED_TRACE(path);
        RecordedEngine run;
        const std::vector<std::string> log = run.Run(path);
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2], "TempoFine");
        EXPECT_THAT(log.back(), HasSubstr("not a regular file"));
        EXPECT_THAT(log.back(), HasSubstr(path));
    }
}

} // namespace
} // namespace resivo::test
