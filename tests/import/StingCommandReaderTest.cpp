/*
 * Checks the reading of a survey kept in two files: a ".cmd" file with the electrode geometry and
 * the commands, and a ".stg" file beside it with the measured values. The commands are expanded
 * into quadrupoles, which the data lines of the ".stg" then fill in order. Most cases run on files
 * held in memory through Survey; the last test reads a sample from disk and calls the second
 * stage, LeggiStingStg, by itself. A refusal must leave the data set as it was.
 */
#include "import/StingCommandReader.h"

#include "import/ImportTestSupport.h"
#include "import/ReadGuard.h"
#include "support/Samples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resivo
{
namespace
{

// A command file: geometry lines "e,x,y,z" for the electrodes given, then the commands.
std::string CmdText(const std::vector<std::string>& geometry,
                    const std::vector<std::string>& commands, const std::string& end = "\r\n")
{
    // The section name is in lower case here and the refusals spell it GEOMETRY, so the reader
    // must accept either case. A blank after the name is part of the test too.
    std::string text = "_AUTOMATIC" + end + "; survey" + end + ":geometry " + end;
    for (const std::string& g : geometry)
    {
        text += g + end;
    }
    text += ";" + end + ":COMMANDS" + end + ";A,B,P1..P9,dipoles" + end;
    for (const std::string& c : commands)
    {
        text += c + end;
    }
    return text + end;
}

std::vector<std::string> Geometry(int last, double z = 0.0)
{
    std::vector<std::string> lines;
    for (int e = 1; e <= last; ++e)
    {
        // Electrodes stand 3 m apart from x = 0. The height z goes to electrode 2 alone, so that a
        // test can tell a raised electrode from a flat one.
        lines.push_back(std::to_string(e) + "," + std::to_string(3 * (e - 1)) + ",0," +
                        (e == 2 ? std::to_string(z) : "0"));
    }
    return lines;
}

// A measurement file declaring `records` records, with `lines` data lines of resistance 2,
// error 0.5 and current 100 (0 on the second line).
std::string StgText(int records, int lines, const std::string& end = "\r\n")
{
    std::string text =
        "Advanced Geosciences" + end +
        "Firmware version: 01.03 Survey period: 2009 Records: " + std::to_string(records) + end +
        "Unit: meter" + end;
    for (int k = 1; k <= lines; ++k)
    {
        text += std::to_string(k) + ",USER,20091124,09:08:26, 2.0, 0.5," + (k == 2 ? "0" : "100") +
                ", 1.1E+02,X0" + end;
    }
    return text;
}

// A = 1, B = 2, the potential electrodes P1 to P9 are 5 to 13, and the last field lists receiver
// dipoles. Digit d means the pair P(d), P(d+1): 1 gives 5 and 6, 3 gives 7 and 8, 5 gives 9 and
// 10, 7 gives 11 and 12. One command thus makes four quadrupoles.
const std::string kCommand1357 = "1,2,5,6,7,8,9,10,11,12,13,1357";

// Holds both files and the data set of one case. The data set names the ".cmd"; a successful read
// changes that path to the ".stg", so whoever reads twice must set it back first.
struct Survey
{
    MemoryFiles files;
    DataSet ds{0};

    Survey(const std::string& cmd, const std::string& stg, const std::string& name = "/s/survey")
    {
        files.Files[name + ".cmd"] = cmd;
        files.Files[name + ".stg"] = stg;
        ds.FileDati = name + ".cmd";
    }

    LoadResult Read(const ReadOptions& options = {}) { return LeggiSting(ds, options, files); }
};

std::vector<int> Electrodes(const DataSet& ds, std::int32_t i)
{
    const DatiQuadripolo& q = ds.Quadripoli(i);
    return {q.A, q.B, q.M, q.N};
}

TEST(StingCommandReaderTest, DigitsNameTheReceiverDipolesAndTheStgGivesTheValues)
{
    for (const std::string end : {"\r\n", "\n"})
    {
        // The length, 2 or 1, tells the two line ends apart in a failure message, where the
        // characters themselves would not show.
        SCOPED_TRACE(end.size());
        Survey s(CmdText(Geometry(13, 3.0), {kCommand1357}, end), StgText(4, 4, end));
        ASSERT_EQ(s.Read().Status, LoadStatus::Loaded) << s.ds.InfoSBPanel1;
        const DataSet& ds = s.ds;
        ASSERT_EQ(ds.NumMisure, 4);
        EXPECT_EQ(Electrodes(ds, 1), (std::vector<int>{1, 2, 5, 6}));
        EXPECT_EQ(Electrodes(ds, 2), (std::vector<int>{1, 2, 7, 8}));
        EXPECT_EQ(Electrodes(ds, 3), (std::vector<int>{1, 2, 9, 10}));
        EXPECT_EQ(Electrodes(ds, 4), (std::vector<int>{1, 2, 11, 12}));
        // The voltage is resistance times current, 2 x 100 = 200. The second data line has current
        // 0 and so gives 0.
        EXPECT_FLOAT_EQ(ds.Misure(1).V, 200.0f);
        EXPECT_FLOAT_EQ(ds.Misure(1).I, 100.0f);
        EXPECT_FLOAT_EQ(ds.Misure(1).Q, 0.5f);
        EXPECT_FLOAT_EQ(ds.Misure(2).V, 0.0f);
        EXPECT_EQ(ds.FileDati, "/s/survey.stg");
        EXPECT_EQ(ds.PrimoElettrodo, 1);
        EXPECT_EQ(ds.UltimoElettrodo, 13);
        EXPECT_EQ(ds.NumElettrodi, 13);
        EXPECT_DOUBLE_EQ(ds.Elettrodi(13).X, 36.0);
        // Electrode 1 lies at height 0 and stays unmarked, while electrode 2 at height 3 gets the
        // mark.
        EXPECT_EQ(ds.Elettrodi(1).Mark, 0);
        EXPECT_FLOAT_EQ(ds.Elettrodi(2).ZTerreno, 3.0f);
        EXPECT_EQ(ds.Elettrodi(2).Mark, 1);
    }
}

TEST(StingCommandReaderTest, AppendedAtAnOffsetLeavesTheFirstElectrodes)
{
    Survey s(CmdText(Geometry(13), {kCommand1357}), StgText(4, 4));
    ASSERT_EQ(s.Read().Status, LoadStatus::Loaded);
    s.ds.FileDati = "/s/survey.cmd";
    // 56 is added to the electrode numbers and 200 to the x positions: electrode 1 of the file
    // becomes 57 at x = 200, electrode 13 becomes 69.
    ASSERT_EQ(s.Read({56, 200.0f, false}).Status, LoadStatus::Loaded) << s.ds.InfoSBPanel1;
    EXPECT_EQ(s.ds.NumMisure, 8);
    EXPECT_EQ(Electrodes(s.ds, 5), (std::vector<int>{57, 58, 61, 62}));
    EXPECT_EQ(s.ds.UltimoElettrodo, 69);
    EXPECT_DOUBLE_EQ(s.ds.Elettrodi(57).X, 200.0);
    EXPECT_DOUBLE_EQ(s.ds.Elettrodi(58).X, 203.0);
    EXPECT_DOUBLE_EQ(s.ds.Elettrodi(2).X, 3.0);
    // Electrode 30 falls in the gap between the 13 electrodes of the first read and the 57 where
    // the second starts, so it has no number.
    EXPECT_EQ(s.ds.Elettrodi(30).Numero, 0);
}

TEST(StingCommandReaderTest, OnlyDigitsOneToEightAtMostEightPerCommand)
{
    // P1 to P9 are electrodes 3 to 11 here. Digit 8 takes P8 and P9, that is 10 and 11; a digit 9
    // would need a P10, which the command has no field for.
    Survey s(CmdText(Geometry(13), {"1,2,3,4,5,6,7,8,9,10,11,123456789012"}), StgText(8, 8));
    ASSERT_EQ(s.Read().Status, LoadStatus::Loaded) << s.ds.InfoSBPanel1;
    ASSERT_EQ(s.ds.NumMisure, 8);
    EXPECT_EQ(Electrodes(s.ds, 8), (std::vector<int>{1, 2, 10, 11}));
}

TEST(StingCommandReaderTest, FewerRecordsThanCommandsLoadsThoseAndMoreRefuses)
{
    Survey fewer(CmdText(Geometry(13), {kCommand1357}), StgText(3, 3));
    ASSERT_EQ(fewer.Read().Status, LoadStatus::Loaded);
    EXPECT_EQ(fewer.ds.NumMisure, 3);
    // The quadrupole that got no record is dropped from the array as well, not merely left out of
    // the count.
    EXPECT_EQ(fewer.ds.Quadripoli.Upper(), 3);

    Survey more(CmdText(Geometry(13), {kCommand1357}), StgText(5, 5));
    // The snapshot has to be taken before the read, as it is the state that the refused data set
    // is compared with.
    const std::string snapshot = test::DataSnapshot(more.ds);
    test::ExpectRefused(more.Read(), more.ds, snapshot, "declares 5 records");
    EXPECT_EQ(more.ds.FileDati, "/s/survey.cmd");
}

TEST(StingCommandReaderTest, MeasurementPathReplacesTheFinalExtension)
{
    // The new extension follows the case of the old one when that is all capitals or all small
    // letters, and is in small letters when the case is mixed. A path whose last part does not end
    // in the command extension gives an empty result, even if a folder name does.
    EXPECT_EQ(StingMeasurementPath("/d/survey.cmd"), "/d/survey.stg");
    EXPECT_EQ(StingMeasurementPath("/d/SURVEY.CMD"), "/d/SURVEY.STG");
    EXPECT_EQ(StingMeasurementPath("/d/Survey.Cmd"), "/d/Survey.stg");
    EXPECT_EQ(StingMeasurementPath("/d/x.cmd/survey"), "");
    EXPECT_EQ(StingMeasurementPath("/d/x.cmd/survey.txt"), "");
    EXPECT_EQ(StingMeasurementPath("survey"), "");
}

TEST(StingCommandReaderTest, BadFilesAreRefusedAndChangeNothing)
{
    const std::string cmd = CmdText(Geometry(13), {kCommand1357});
    std::string noGeometry = cmd;
    // Both names are nine characters long, which is the count replaced; the rest of the file stays
    // valid, so the missing section is the one reason to refuse.
    noGeometry.replace(noGeometry.find(":geometry"), 9, ":GEOMETRX");
    std::string noCommands = cmd;
    noCommands.replace(noCommands.find(":COMMANDS"), 9, ":COMMAND");
    struct Case
    {
        const char* what;
        std::string cmd;
        std::string stg;
        const char* reason;
        std::string name = "/s/survey";
    };
    // The count of two thousand millions still fits a 32-bit integer, so it is refused for
    // exceeding the four quadrupoles, not for being unreadable. In the row before it the count
    // agrees with the commands, but two of the four data lines are absent.
    for (const Case& c : std::vector<Case>{
             {"empty", "", "", "GEOMETRY"},
             {"binary", std::string("_AUTOMAT\0\x01\x02\xff", 12), StgText(4, 4), "GEOMETRY"},
             {"no geometry", noGeometry, StgText(4, 4), "GEOMETRY"},
             {"no commands", noCommands, StgText(4, 4), "COMMANDS"},
             {"no command", CmdText(Geometry(13), {}), StgText(0, 0), "no quadrupole"},
             {"stg shorter than it declares", cmd, StgText(4, 2), "announces 4"},
             {"count of two thousand millions", cmd, StgText(2000000000, 4), "declares"},
             {"stg missing", cmd, "", "Cannot open", "/s/other"},
             {"geometry beyond 16 bits", CmdText({"1,0,0,0", "40000,3,0,0"}, {kCommand1357}),
              StgText(4, 4), "Overflow"},
         })
    {
        SCOPED_TRACE(c.what);
        Survey s(c.cmd, c.stg);
        // The name is used just as a sign that the ".stg" must not exist. An empty text would not
        // do, since Survey would still enter it as a file.
        if (c.name != "/s/survey")
        {
            s.files.Files.erase("/s/survey.stg");
        }
        const std::string snapshot = test::DataSnapshot(s.ds);
        const LoadResult result = s.Read();
        test::ExpectRefused(result, s.ds, snapshot, c.reason);
    }
}

TEST(StingCommandReaderTest, RealStgFillsTheWaitingQuadrupoles)
{
    RESIVO_REQUIRE_SAMPLES();
    const std::string cmd =
        (test::SamplesFolder() / "supersting-stg/resipy-parser/sting_2D_noIP.cmd").string();
    DataSet ds(0);
    // LeggiStingStg fills quadrupoles that are already there, so room for the 712 records is made
    // before the call.
    ds.ResizeMeasurements(712, Contents::Keep);
    ds.FileDati = cmd;
    LeggiStingStg(ds, 712, DiskFiles());
    EXPECT_EQ(ds.NumMisure, 712);
    EXPECT_NEAR(ds.Misure(1).V, 589.317f, 1e-3);
    EXPECT_FLOAT_EQ(ds.Misure(1).I, 300.0f);
    EXPECT_FLOAT_EQ(ds.Misure(1).Q, 0.0f);
    EXPECT_EQ(ds.FileDati, cmd.substr(0, cmd.size() - 4) + ".stg");

    DataSet fewer(0);
    fewer.ResizeMeasurements(711, Contents::Keep);
    fewer.FileDati = cmd;
    // Called directly, this stage reports a refusal by throwing. With 711 places for 712 records
    // it must do so before it writes a value or sets the count, which the two checks after it
    // confirm.
    EXPECT_THROW(LeggiStingStg(fewer, 711, DiskFiles()), FileRefused);
    EXPECT_EQ(fewer.NumMisure, 0);
    EXPECT_FLOAT_EQ(fewer.Misure(1).I, 0.0f);
}

} // namespace
} // namespace resivo
