/*
 * Checks the reading of acquisition sequences, text files that list electrodes and quadrupoles but
 * hold no readings. A test writes its text to a temporary folder, puts the path into the data set
 * and then calls the reader, which finds the file through that path. Good files are judged by what
 * the data set holds afterwards, bad ones by a fragment of the reason given for the refusal.
 */
#include "import/SequenceReader.h"

#include "common/NumberText.h"
#include "import/FormatRecognition.h"
#include "import/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::TempFolder;

// A sequence of 48 electrodes 5 m apart (0 to 235 m) and the quadrupole lines given.
std::string SequenceText(const std::vector<std::string>& quadrupoles, const std::string& tail = "")
{
    std::string text = "Sequence made by hand\r\n  # electrodes\r\n";
    for (int e = 1; e <= 48; ++e)
    {
        text += std::to_string(e) + " " + std::to_string(5 * (e - 1)) + " 0 " +
                std::to_string(100 + e) + "\r\n";
    }
    text += "# measurements\r\n";
    for (const std::string& q : quadrupoles)
    {
        text += q + "\r\n";
    }
    return text + tail;
}

std::vector<int> Electrodes(const DataSet& ds, std::int32_t i)
{
    const DatiQuadripolo& q = ds.Quadripoli(i);
    return {q.A, q.B, q.M, q.N};
}

TEST(SequenceReaderTest, ElectrodesQuadrupolesPanelsAndSteps)
{
    TempFolder folder;
    DataSet ds(0);
    // The three quadrupoles separate their fields by spaces, semicolons and tabs in turn. REM in
    // either case gives electrode 0, as a plain 0 does, so the second one reads 0, 4, 0, 0.
    ds.FileDati =
        folder.Write("s.txt", SequenceText({"1 1 4 2 3", "2;REM;4; rem ;0", "3\t2\t5\t3\t4"},
                                           "# end\r\n9 9 9 9 9\r\n"));
    ScriptedPrompts prompts;
    ASSERT_EQ(CaricaSequenza(ds, prompts).Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
    // The third marker ends the sequence: nothing after it, nor the marker, is read.
    ASSERT_EQ(ds.NumMisure, 3);
    EXPECT_EQ(Electrodes(ds, 1), (std::vector<int>{1, 4, 2, 3}));
    EXPECT_EQ(Electrodes(ds, 2), (std::vector<int>{0, 4, 0, 0}));
    EXPECT_EQ(Electrodes(ds, 3), (std::vector<int>{2, 5, 3, 4}));
    EXPECT_FLOAT_EQ(ds.Misure(1).Rho, 0.0f);
    EXPECT_EQ(ds.PrimoElettrodo, 1);
    EXPECT_EQ(ds.UltimoElettrodo, 48);
    // x is 5 x 47 = 235, and the fourth field, 100 + 48 = 148, fills both Z and ZB.
    EXPECT_DOUBLE_EQ(ds.Elettrodi(48).X, 235.0);
    EXPECT_FLOAT_EQ(ds.Elettrodi(48).Z, 148.0f);
    EXPECT_FLOAT_EQ(ds.Elettrodi(48).ZB, 148.0f);
    // The step is 1 although the electrodes stand 5 m apart.
    EXPECT_FLOAT_EQ(ds.PassoMedio, 1.0f);
    EXPECT_FLOAT_EQ(ds.PassoOriginale, 1.0f);
    EXPECT_FLOAT_EQ(ds.LimitiDati(5), 10.0f);
    EXPECT_FLOAT_EQ(ds.LimitiDati(4), 2.0f);
    EXPECT_EQ(ds.AStBarPanel(1), "Elec. 48");
    EXPECT_EQ(ds.AStBarPanel(2), "QP. 3");
    EXPECT_EQ(ds.AStBarPanel(3), "Step. " + FormatPattern(1.0f, "##0.0#"));
    // Two columns for each electrode less two: 2 x 48 - 2 = 94.
    EXPECT_EQ(ds.NumColonne, 94);
}

TEST(SequenceReaderTest, OpensInAWindowThroughTheTxtLoader)
{
    TempFolder folder;
    DataSet ds(0);
    ds.FileDati = folder.Write("s.txt", SequenceText({"1 1 4 2 3"}));
    ds.EstensioneDati = "txt";
    ScriptedPrompts prompts;
    const LoaderEntry* entry = ScegliCaricatore("txt", "");
    // This must stop the test on a failed lookup, since the next check dereferences the entry.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Loader, "CaricaSequenza");
    ASSERT_EQ(CaricaFileDati(ds, "", prompts).Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
    EXPECT_EQ(ds.NumMisure, 1);
}

TEST(SequenceReaderTest, BadFilesAreRefusedAndChangeNothing)
{
    test::ExpectEachRefused(
        {
            {"empty", "", "fewer than two"},
            // The refusal names the line it read: the "#" line, or the first one (the heading
            // of a table that an instrument's software exported).
            {"one marker", "\r\n# electrodes\r\n1 0 0 0\r\n2 5 0 0\r\n",
             "fewer than two \"#\" lines, the one at line 2: it is no acquisition sequence"},
            {"an exported table",
             "\r\n  Nb\tType\tEl-array\tSpa.1\tSpa.2\tSpa.3\tSpa.4\tRho\tDev.\tM\r\n"
             "1\t1\tDipole-Dipole\t0\t1\t2\t3\t10.5\t0.1\t2.3\r\n",
             "fewer than two \"#\" lines, line 2 reading "
             "\"Nb\tType\tEl-array\tSpa.1\tSpa.2\tSpa.3\tSpa.4...\""},
            {"binary", std::string("#\0\x01\xff\r\n\x02", 7), "fewer than two"},
            {"no quadrupole", SequenceText({}, "\r\n  \r\n"), "no quadrupole"},
            {"electrode beyond 16 bits", SequenceText({"1 1 40000 2 3"}), "Overflow"},
            // Text of no layout of its own: two "#" lines among bytes that are no numbers.
            {"random bytes",
             std::string("\x8f\x11q\r\n#\xe3\x02Z\r\n\x7f\x9a;\x04\r\n#\x01\r\n"
                         "\xc2\xa7 x\x10 \xfe \x03\r\n"),
             "line 3, field 1 \""},
            {"a word among the electrodes", SequenceText({"1 1 2 B 4"}),
             "line 52, field 4 \"B\" is not a number"},
            {"a missing electrode", SequenceText({"1 1 2 3"}), "line 52, field 5 is missing"},
        },
        "bad.txt", [](DataSet& ds, Prompts& prompts) { return CaricaSequenza(ds, prompts); });
}

} // namespace
} // namespace resivo
