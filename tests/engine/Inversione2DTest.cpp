/*
 * Exercises the engine object as its host program uses it: paths and options are set, a run is
 * started, and events come back through handlers. Most tests write a small forward file, change
 * one thing in it, run it through RecordedEngine and compare the event log. A failed run raises
 * TempoFine first and then one Informazione with the report, and the same object can run again
 * afterwards. The remaining tests cover the conversion of data and errors, the memory limit, the
 * error numbers and the creation of the engine by name.
 */
#include "EngineRun.h"

#include "common/TextInput.h"
#include "engine/Parameters.h"
#include "engine/RunReport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <new>
#include <stdexcept>

namespace resivo::test
{
namespace
{

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

/// A small forward file: 6 electrodes, two dipole-dipole data.
ControlDescription SmallForward()
{
    ControlDescription d;
    d.flagInversione = 0;
    d.electrodes = 6;
    d.data = {Datum{3, 4, 1, 2}, Datum{4, 5, 2, 3}};
    return d;
}

/// A letter map over every cell of the description's mesh: code 1 everywhere except `letter`
/// at cell column 3 of cell row 2.
ModelBlock LetterMapWith(const ControlDescription& d, std::vector<double> codes,
                         const std::string& letter)
{
    // The map is sized from d as it is now, so the mesh of d must not be changed afterwards. Cells
    // number one fewer than nodes in each direction.
    const KeyMesh mesh = KeyNodes(d);
    std::vector<std::string> rows;
    for (int r = 1; r <= mesh.nz - 1; ++r)
    {
        std::string row;
        for (int c = 1; c <= mesh.nx - 1; ++c)
        {
            row += c > 1 ? "," : "";
            // Only one cell gets the letter, so the reader has to look beyond the first row and
            // column to meet it.
            row += r == 2 && c == 3 ? letter : "1";
        }
        rows.push_back(row);
    }
    return ModelBlock::LetterMap(std::move(codes), rows);
}

// IMA and ECH paths, Echo and Full are all set, to show that a forward run touches neither file
// even when asked to echo.
TEST(Inversione2DTest, ForwardRunRaisesItsEventsAndWritesNothing)
{
    RecordedEngine run;
    const std::string path = ControlFileAt("forward_events.ctl", SmallForward());
    const std::string ima = ScratchPath("forward_events.ima");
    const std::string ech = ScratchPath("forward_events.ech");
    std::filesystem::remove(ima);
    WriteControlLines(ech, {"keep me"});
    run.engine->IMAfile(ima);
    run.engine->ECHfile(ech);
    run.engine->Echo(true);
    run.engine->Full(true);
    // Each reading of the clock advances it by one second. The recorded times 9:30:00 and 9:30:01
    // therefore show that it was read just once at the start and once at the end.
    int tick = 0;
    run.engine->SetClock([&] { return TimeOfDay{9, 30, tick++}; });

    EXPECT_THAT(run.Run(path), ElementsAre("NuovoFile " + path, "Yield",
                                           "Informazione Forward Modeling", "TempoFine"));
    EXPECT_THAT(run.events.times, ElementsAre(TimeOfDay{9, 30, 0}, TimeOfDay{9, 30, 1}));
    EXPECT_FALSE(std::filesystem::exists(ima));
    EXPECT_EQ(ReadTextFile(ech), "keep me\r\n");
    const RunState& s = run.engine->State();
    EXPECT_EQ(s.NumDati, 2);
    EXPECT_EQ(s.TipoUscita, -1);
    // Current enters at electrode 1 and leaves at 2. In units of the spacing, the potential is 1/2
    // - 1 = -1/2 at electrode 3 and 1/3 - 1/2 = -1/6 at 4, so the difference M - N is -1/3, below
    // zero.
    EXPECT_LT(s.RispostaModello(1), 0);
}

// The file does not exist, yet no error 53 appears: the stop flag is tested before opening. The
// second run shows that a run does not clear the flag; the caller has to reset it.
TEST(Inversione2DTest, StopRequestEndsEveryRunBeforeTheFileIsOpened)
{
    RecordedEngine run;
    run.engine->StopInve(true);
    EXPECT_TRUE(run.engine->StopInve());
    EXPECT_THAT(run.Run(ScratchPath("never_written.ctl")), ElementsAre("StopUtente"));
    EXPECT_THAT(run.Run(ScratchPath("never_written.ctl")), ElementsAre("StopUtente"));
    run.engine->StopInve(false);
    EXPECT_THAT(run.Run(ControlFileAt("after_stop.ctl", SmallForward())).back(), "TempoFine");
}

TEST(Inversione2DTest, ErrorWordsAreReportedAndClearedForTheNextRun)
{
    struct Case
    {
        // Serves both as the expected text of the report and as the label of a failing case.
        const char* reason;
        std::function<void(ControlDescription&)> change;
    };
    const std::vector<Case> cases = {
        {"key nodes out of order", [](ControlDescription& d) { d.celleZPrimoPiano = 0; }},
        {"bad resistivity code letter",
         [](ControlDescription& d) { d.start = LetterMapWith(d, {100}, "0"); }},
        {"bad chargeability code letter",
         [](ControlDescription& d)
         {
             d.iterazioniIP = 1;
             d.chargeability = LetterMapWith(d, {0.01, 0.02}, "Z");
         }},
        {"bad electrode in data line 3",
         [](ControlDescription& d) {
             d.data.push_back(Datum{3, 4, 1, 99});
         }},
        {"parameter block without cells",
         [](ControlDescription& d)
         {
             // The only case that switches inversion on, with a longer line and partitions given
             // by hand in place of the generated ones.
             d.flagInversione = 1;
             d.electrodes = 12;
             d.data = DipoleDipole(12, 2);
             d.columnPartition = std::array<int, 7>{1, 6, 31, 41, 5, 25, 3};
             d.rowPartition = std::array<int, 7>{1, 1, 5, 13, 0, 4, 2};
         }},
    };
    // One engine serves all the cases, so an error word left over from a bad file would spoil the
    // good run that follows it.
    RecordedEngine run;
    const std::string good = ControlFileAt("good.ctl", SmallForward());
    for (const Case& c : cases)
    {
        ControlDescription d = SmallForward();
        c.change(d);
        const std::string path = ControlFileAt("word.ctl", d);
        const std::vector<std::string> log = run.Run(path);
        ASSERT_GE(log.size(), 2u) << c.reason;
        EXPECT_EQ(log[log.size() - 2], "TempoFine") << c.reason;
        EXPECT_EQ(log.back(), "Informazione Error in control file " + path + ": " + c.reason);
        EXPECT_THAT(run.Run(good), ElementsAre("NuovoFile " + good, "Yield",
                                               "Informazione Forward Modeling", "TempoFine"))
            << "after " << c.reason;
    }
}

TEST(Inversione2DTest, LimitsOfIterationsAndTrialsEndTheRunAfterReading)
{
    struct Case
    {
        const char* inversion;
        const char* ip;
        const char* reason;
        std::int16_t ipIterations = 1;
    };
    // In the main record item 3 is the number of Occam trials and item 6 that of iterations; item
    // 3 of the IP record is its own number of trials. The first four rows exceed a limit by one.
    // The third has 20 and 20 in the main record, which are still allowed, so only the 21 IP
    // trials are refused. The last row uses 32767, the largest 16-bit value.
    const Case cases[] = {
        {"1 0.00005 5 0.001 11 21 1 1 2 0 5 0.125 1 1 3 0", "", "more than 20 iterations"},
        {"1 0.00005 21 0.001 11 20 1 1 2 0 5 0.125 1 1 3 0", "", "more than 20 Occam trials"},
        {"1 0.00005 20 0.001 11 20 1 1 2 0 5 0.125 1 1 3 0", "1 0.0002 21 0.01 4 0.01",
         "more than 20 Occam trials"},
        {"1 0.00005 5 0.001 11 2 1 1 2 0 5 0.125 1 1 3 0", "1 0.0002 5 0.01 4 0.01",
         "more than 20 IP iterations", 21},
        {"1 0.00005 5 0.001 11 2 1 1 2 0 5 0.125 1 1 3 0", "1 0.0002 5 0.01 4 0.01",
         "more than 20 IP iterations", 32767},
    };
    RecordedEngine run;
    for (const Case& c : cases)
    {
        ControlDescription d = SmallForward();
        d.flagInversione = 1;
        d.inversionRecord = c.inversion;
        // An empty IP record means a file without IP, so the IP limits are not involved in the
        // first two rows.
        if (*c.ip != '\0')
        {
            d.iterazioniIP = c.ipIterations;
            d.ipRecord = c.ip;
        }
        const std::string path = ControlFileAt("limits.ctl", d);
        // The log has no line about allocation: the limits are tested after reading and before any
        // memory is reserved.
        EXPECT_THAT(run.Run(path),
                    ElementsAre("NuovoFile " + path, "Yield", "TempoFine",
                                "Informazione Error in control file " + path + ": " + c.reason));
    }
}

TEST(Inversione2DTest, ReadingFailuresAreReportedWithTheirNumberAndFile)
{
    RecordedEngine run;
    const std::string missing = ScratchPath("missing.ctl");
    std::filesystem::remove(missing);
    std::vector<std::string> log = run.Run(missing);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2], "TempoFine");
    EXPECT_THAT(log[3], StartsWith("Informazione Error 53 in Orvintalib Cannot open file"));
    EXPECT_THAT(log[3], HasSubstr(missing));

    std::vector<std::string> lines = ControlFileLines(SmallForward());
    // Twelve lines are fewer than the reader needs, so the file opens but ends too early, giving
    // error 62 and not 53.
    lines.resize(12);
    const std::string cut = ScratchPath("cut.ctl");
    WriteControlLines(cut, lines);
    log = run.Run(cut);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_THAT(log[3], StartsWith("Informazione Error 62 in Orvintalib Input past end of file"));
    EXPECT_THAT(log[3], HasSubstr(cut));

    // With an empty path the event text ends in a blank after NuovoFile, and the report has no
    // file name to give.
    log = run.Run("");
    EXPECT_THAT(log, ElementsAre("NuovoFile ", "Yield", "TempoFine",
                                 "Informazione Error 53 in Orvintalib Cannot open file: no "
                                 "control file given"));
}

TEST(Inversione2DTest, FailedRunsLeaveTheirFilesUntouched)
{
    RecordedEngine run;
    const std::string ima = ScratchPath("failed.ima");
    const std::string ech = ScratchPath("failed.ech");
    WriteControlLines(ima, {"old result"});
    std::filesystem::remove(ech);
    run.engine->IMAfile(ima);
    run.engine->ECHfile(ech);
    run.engine->Echo(true);
    ControlDescription d = SmallForward();
    // The first run fails on the contents of its file and the second on opening it. Neither may
    // empty the old IMA file or create the ECH file, although echo is on.
    d.data.push_back(Datum{3, 4, 1, 99});
    run.Run(ControlFileAt("failed.ctl", d));
    run.Run(ScratchPath("missing_too.ctl"));
    EXPECT_EQ(ReadTextFile(ima), "old result\r\n");
    EXPECT_FALSE(std::filesystem::exists(ech));
}

TEST(Inversione2DTest, DataBecomeTransferResistancesWithInverseSquareWeights)
{
    ControlDescription d = SmallForward();
    d.flagInversione = 1;
    // For this type the values are thousandths: 1500 becomes 1.5 and the error 15 becomes 0.015.
    // The weight is 1 / 0.015 squared = 1e6 / 225, about 4444.4.
    d.tipoDati = 2;
    d.erroreAssoluto = "15";
    d.coefficienteErrore = 0;
    d.data = {Datum{3, 4, 1, 2, 1500}};
    d.inversionRecord = "1 0.00005 5 0.001 11 0 1 1 2 0 5 0.125 1 1 3 0"; // no iterations
    RecordedEngine run;
    run.Run(ControlFileAt("thousandths.ctl", d));
    EXPECT_EQ(run.engine->State().Dati(1), 1.5);
    EXPECT_DOUBLE_EQ(run.engine->State().Pesi(1), 1e6 / 225);

    // For this type the value is divided by the geometric factor K. Its error shrinks by the same
    // factor, so the weight grows to K squared / sigma2. The chargeability is not divided, and its
    // weight is simply 1 / sigmaIP2, close to 100.
    d.tipoDati = 1;
    d.iterazioniIP = 1;
    d.erroreAssoluto = "0.00001";
    d.coefficienteErrore = 0.01f;
    d.data = {Datum{3, 4, 1, 2, 250, 5}};
    run.Run(ControlFileAt("apparent.ctl", d));
    const RunState& s = run.engine->State();
    const double K = FattoreGeometrico(s, 1);
    // Errors 0.00001 and 0.01 for the value, 0.000001 and 0.02 for the chargeability.
    const double sigma2 = 1e-10 + (0.01 * 250) * (0.01 * 250);
    const double sigmaIP2 = 1e-12 + (0.02 * 5) * (0.02 * 5);
    EXPECT_DOUBLE_EQ(s.Dati(1), 250 / K);
    EXPECT_NEAR(s.Pesi(1), K * K / sigma2, 1e-14 * K * K / sigma2);
    EXPECT_EQ(s.MisureIP(1), 5);
    EXPECT_NEAR(s.PesiIP(1), 1 / sigmaIP2, 1e-14 / sigmaIP2);
}

TEST(Inversione2DTest, FactorisationFailuresNameTheNodeInsteadOfGivingNaN)
{
    ControlDescription inverted = SmallForward();
    inverted.upsideDown = true;
    ControlDescription zeroCode = SmallForward();
    // Letter 2 selects the second code value, a resistivity of 0, for a single cell. Its
    // conductivity would be 1 / 0, which the factorisation has to report as a bad pivot.
    zeroCode.start = LetterMapWith(zeroCode, {100, 0}, "2");
    struct Case
    {
        const char* name;
        ControlDescription d;
        const char* node;
    };
    const Case cases[] = {{"inverted mesh", inverted, "of node 1 (column 1, row 1)"},
                          {"code value 0", zeroCode, "of node"}};
    for (const Case& c : cases)
    {
        RecordedEngine run;
        const std::string path = ControlFileAt("pivot.ctl", c.d);
        const std::vector<std::string> log = run.Run(path);
        // The log is one line longer than for a reading error, because the run has already
        // announced Forward Modeling when the pivot fails.
        ASSERT_EQ(log.size(), 5u) << c.name;
        EXPECT_EQ(log[3], "TempoFine");
        EXPECT_THAT(log[4], StartsWith("Informazione Error 5 in Orvintalib Invalid procedure "
                                       "call or argument: band factorisation: pivot"))
            << c.name;
        EXPECT_THAT(log[4], HasSubstr(c.node)) << c.name;
        EXPECT_THAT(log[4], HasSubstr(path)) << c.name;
        for (double r : run.engine->State().RispostaModello)
        {
            EXPECT_FALSE(std::isnan(r)) << c.name;
        }
    }
}

TEST(Inversione2DTest, SecondRunOnARunningObjectIsRefused)
{
    RecordedEngine run;
    bool again = true;
    run.events.after = [&](const std::string& line)
    {
        if (line == "Yield" && again)
        {
            // Cleared before the nested call, so that a Yield raised inside it could not start yet
            // another run. The refusal is a single message, and the outer run then goes on to its
            // normal end.
            again = false;
            run.engine->Modeling2D();
        }
    };
    const std::string path = ControlFileAt("reentry.ctl", SmallForward());
    EXPECT_THAT(run.Run(path),
                ElementsAre("NuovoFile " + path, "Yield", "Informazione Inversion already running",
                            "Informazione Forward Modeling", "TempoFine"));
}

TEST(Inversione2DTest, HandlersCannotChangeThePathAndTheirFailuresEndTheRun)
{
    RecordedEngine run;
    const std::string path = ControlFileAt("handlers.ctl", SmallForward());
    run.events.after = [&](const std::string& line)
    {
        if (line.starts_with("NuovoFile"))
        {
            // Nothing is written at this second path. The run still succeeds and finds two data,
            // so it keeps the path it had when it started.
            run.engine->CTLfile(ScratchPath("elsewhere.ctl"));
        }
    };
    EXPECT_EQ(run.Run(path).back(), "TempoFine");
    EXPECT_EQ(run.engine->State().NumDati, 2);

    run.events.after = [](const std::string& line)
    {
        if (line.starts_with("NuovoFile"))
        {
            // Thrown before the first Yield, so the file is not read. The run turns the exception
            // into error 7 and still raises TempoFine.
            throw std::bad_alloc();
        }
    };
    EXPECT_THAT(run.Run(path), ElementsAre("NuovoFile " + path, "TempoFine",
                                           "Informazione Error 7 in Orvintalib out of memory"));

    run.events.after = [](const std::string& line)
    {
        if (line == "TempoFine")
        {
            // A failure in the closing event itself is swallowed: no exception reaches the caller,
            // and no report follows TempoFine.
            throw std::runtime_error("handler failed");
        }
    };
    EXPECT_NO_THROW(run.Run(path));
    EXPECT_EQ(run.events.log.back(), "TempoFine");
}

// An inversion whose sensitivity and normal matrices exceed the memory given ends, before
// they are allocated, with the out-of-memory report naming the data and block counts; the
// report is not given when they fit or when the memory is not known.
TEST(Inversione2DTest, MatricesTooLargeForMemoryEndTheRunWithTheMemoryReport)
{
    ControlDescription d = SmallForward();
    d.flagInversione = 1;
    RecordedEngine run;
    // The last option is the memory in bytes. The 1000 given here is rounded up to the 1 MB of the
    // report.
    run.engine->SetEngineOptions({EnginePath::Fast, 1, 1000});
    const std::string path = ControlFileAt("too_large.ctl", d);
    const std::vector<std::string> log = run.Run(path);
    const std::int32_t blocks = run.engine->State().NumParametri;
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "TempoFine");
    // The need is 8 bytes for each element of a 2 by blocks matrix and a blocks by blocks one.
    // Adding 999999 before the division rounds up, so 81600 bytes count as 1 MB.
    EXPECT_EQ(log.back(), "Informazione Error 7 in Orvintalib out of memory: the sensitivity "
                          "matrix of 2 data by " +
                              std::to_string(blocks) + " blocks and its normal matrix need " +
                              std::to_string((8 * blocks * (2 + blocks) + 999999) / 1000000) +
                              " MB, more than the 1 MB of memory");
    EXPECT_EQ(run.engine->State().Jacobiano.DataCount(), 0) << "nothing allocated";

    // 8 * 8694 * (11190 + 8694) is about 1.38e9 bytes and fits in 2^31. A memory size of 0 means
    // unknown and gives no report. The third call needs 8 * 30000 * 230000 = 55.2e9 bytes, more
    // than 2^34, about 17.2e9.
    EXPECT_EQ(InversionMemoryReport(11190, 8694, std::int64_t{1} << 31), "");
    EXPECT_EQ(InversionMemoryReport(11190, 8694, 0), "");
    EXPECT_THAT(InversionMemoryReport(200000, 30000, std::int64_t{1} << 34),
                HasSubstr("200000 data by 30000 blocks"));
}

TEST(Inversione2DTest, EachErrorKindHasItsOwnNumber)
{
    // Callers see these numbers in the text of the reports, so they have to stay fixed whatever
    // the order of the enumeration.
    const std::pair<ErrorKind, int> numbers[] = {
        {ErrorKind::InvalidArgument, 5},     {ErrorKind::Overflow, 6},
        {ErrorKind::SubscriptOutOfRange, 9}, {ErrorKind::DivisionByZero, 11},
        {ErrorKind::CannotOpen, 53},         {ErrorKind::InputPastEndOfFile, 62},
    };
    for (const auto& [kind, number] : numbers)
    {
        EXPECT_EQ(ErrorNumber(kind), number) << ErrorKindName(kind);
    }
    EXPECT_EQ(RunTimeReport(6, "Overflow"), "Error 6 in Orvintalib Overflow");
}

// Unknown and empty names give a null pointer, not an exception. A new engine starts with no stop
// request and no control file path.
TEST(Inversione2DTest, ComponentIsCreatedByItsNameInAnyCase)
{
    EXPECT_NE(CreateComponent("ORVINTALIB.INVERSIONE2D"), nullptr);
    EXPECT_NE(CreateComponent("Orvintalib.inversione2d"), nullptr);
    EXPECT_EQ(CreateComponent("Orvintalib.Other"), nullptr);
    EXPECT_EQ(CreateComponent(""), nullptr);
    const auto engine = CreateComponent("Orvintalib.Inversione2D");
    ASSERT_NE(engine, nullptr);
    EXPECT_FALSE(engine->StopInve());
    EXPECT_EQ(engine->CTLfile(), "");
}

} // namespace
} // namespace resivo::test
