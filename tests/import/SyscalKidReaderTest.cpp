/*
 * Checks LeggiSyscalKid by writing small comma-separated files to a temporary folder, loading them
 * into a DataSet and comparing electrodes, values and status texts. KidLine builds one measurement
 * and KidFile puts the header above the measurements; Read then stores the path in the DataSet,
 * where the reader looks for it, and runs the load. Refusals go through a shared helper, and the
 * last case enters through LeggiFile, so that the content of the file has to select the reader.
 */
#include "import/SyscalKidReader.h"

#include "import/FormatRecognition.h"
#include "import/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::TempFolder;

// One measurement line: the array field, V, I, Rho, position p, spacing s, four unused
// fields, Q and the chargeability.
std::string KidLine(const std::string& array, int p, int s)
{
    return array + ",-12.5,100,55.5," + std::to_string(p) + "," + std::to_string(s) +
           ",0,0,0,0,0.3,4.5\r\n";
}

std::string KidFile(const std::vector<std::string>& lines)
{
    std::string text = "El-array,V,I,Rho,p,s,x1,x2,x3,x4,q,m\r\n";
    for (const std::string& line : lines)
    {
        text += line;
    }
    return text;
}

LoadResult Read(DataSet& ds, const std::string& path, ReadOptions options = {})
{
    ds.FileDati = path;
    ScriptedPrompts prompts;
    return LeggiSyscalKid(ds, prompts, options);
}

std::array<std::int16_t, 4> Abmn(const DatiQuadripolo& q)
{
    return {q.A, q.B, q.M, q.N};
}

TEST(SyscalKidReaderTest, ElectrodesFromPositionAndSpacing)
{
    struct Case
    {
        const char* array;
        int p;
        int s;
        std::array<std::int16_t, 4> abmn;
        float v;
    };
    // Array 7 lies around the centre p + 1, with A and B 1.5 s away and M and N 0.5 s away: p 5, s
    // 2 gives 6 - 3, 6 + 3, 6 - 1, 6 + 1. With p 2, s 1 the results 1.5, 4.5, 2.5, 3.5 round up to
    // 2, 5, 3, 4. Arrays 3 and 1 take A = p, B = p + 1, M = s + 1, N = s + 2 and reverse the sign
    // of V.
    const std::vector<Case> cases = {
        {"7", 5, 2, {3, 9, 5, 7}, -12.5f},
        {"7", 2, 1, {2, 5, 3, 4}, -12.5f}, // 1.5 rounds to 2
        {"3", 3, 6, {3, 4, 7, 8}, 12.5f},
        {"1", 3, 6, {3, 4, 7, 8}, 12.5f},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.array) + " p " + std::to_string(c.p));
        DataSet ds(0);
        const std::string line = KidLine(c.array, c.p, c.s);
        // The line is written twice because a file with fewer than two measurements is refused.
        ASSERT_EQ(Read(ds, folder.Write("kid.txt", KidFile({line, line}))).Status,
                  LoadStatus::Loaded);
        EXPECT_EQ(Abmn(ds.Quadripoli(2)), c.abmn);
        const DatiMisura& m = ds.Misure(2);
        EXPECT_EQ(m.V, c.v);
        EXPECT_EQ(m.I, 100.0f);
        EXPECT_EQ(m.Rho, 55.5f);
        EXPECT_EQ(m.Q, 0.3f);
        EXPECT_EQ(m.M, 4.5f);
        EXPECT_EQ(m.Numero, 2);
        EXPECT_EQ(ds.Quadripoli(2).Numero, 2);
    }
}

TEST(SyscalKidReaderTest, SecondLineDecidesTheArrayOfTheWholeFile)
{
    TempFolder folder;
    DataSet ds(0);
    // Line 3 as a dipole-dipole would be 4 5 3 4 with V negated.
    ASSERT_EQ(
        Read(ds, folder.Write("kid.txt", KidFile({KidLine("7", 5, 2), KidLine("3", 4, 2)}))).Status,
        LoadStatus::Loaded);
    EXPECT_EQ(Abmn(ds.Quadripoli(2)), (std::array<std::int16_t, 4>{2, 8, 4, 6}));
    EXPECT_EQ(ds.Misure(2).V, -12.5f);
}

TEST(SyscalKidReaderTest, ElectrodesLieOneMetreApartFromOne)
{
    // Dipole-dipole lines over electrodes 1 .. 32; 40 lines in all.
    std::vector<std::string> lines;
    for (int k = 0; k < 40; ++k)
    {
        // The value runs from 1 to 29, so the highest electrode is N = (29 + 1) + 2 = 32; the last
        // 11 lines repeat earlier ones.
        const int a = 1 + k % 29;
        lines.push_back(KidLine("1", a, a + 1));
    }
    TempFolder folder;
    DataSet ds(0);
    ASSERT_EQ(Read(ds, folder.Write("kid.txt", KidFile(lines))).Status, LoadStatus::Loaded);
    EXPECT_EQ(ds.NumMisure, 40);
    EXPECT_EQ(ds.PrimoElettrodo, 1);
    EXPECT_EQ(ds.UltimoElettrodo, 32);
    EXPECT_EQ(ds.NumElettrodi, 32);
    // Two columns for each of the 31 spacings.
    EXPECT_EQ(ds.NumColonne, 62);
    EXPECT_EQ(ds.PassoMedio, 1.0f);
    EXPECT_EQ(ds.Elettrodi.Upper(), 128);
    for (std::int16_t e = 1; e <= 32; ++e)
    {
        EXPECT_EQ(ds.Elettrodi(e).Numero, e);
        EXPECT_EQ(ds.Elettrodi(e).X, e - 1.0) << e;
    }

    // Electrode 200 lies beyond the 128 of the table: the table grows.
    DataSet wide(0);
    ASSERT_EQ(
        Read(wide, folder.Write("wide.txt", KidFile({KidLine("1", 1, 1), KidLine("1", 197, 198)})))
            .Status,
        LoadStatus::Loaded);
    EXPECT_EQ(wide.UltimoElettrodo, 200);
    EXPECT_EQ(wide.Elettrodi.Upper(), 200);
    EXPECT_EQ(wide.Elettrodi(200).X, 199.0);
}

TEST(SyscalKidReaderTest, RefusedFilesChangeNothing)
{
    const std::string good = KidLine("7", 5, 2);
    std::string eleven = good;
    // This cuts the chargeability together with the line end behind it, so the line end has to be
    // put back.
    eleven.erase(eleven.rfind(','));
    eleven += "\r\n";
    std::string text = good;
    text.replace(text.find("100"), 3, "abc");
    // For the electrode below 1, centre 2 and spacing 2 put A at 2 - 3 = -1. The binary text
    // states its length of 11 because the zero byte inside it would otherwise end the string.
    test::ExpectEachRefused(
        {
            {"empty", "", "at least two measurement lines"},
            {"one measurement", KidFile({good}), "at least two measurement lines"},
            {"eleven fields", KidFile({good, eleven}),
             "line 3 holds 11 values where 12 are expected"},
            {"text field", KidFile({good, text}), "line 3: \"abc\" is not a number"},
            {"electrode below 1", KidFile({good, KidLine("7", 1, 2)}),
             "line 3 gives the electrode number -1"},
            {"binary", std::string("\x01\x02\r\n\xff\x00\r\n\x80\r\n", 11),
             "line 2 holds 1 values"},
        },
        "bad.txt",
        [](DataSet& ds, ScriptedPrompts& prompts) { return LeggiSyscalKid(ds, prompts); });
}

TEST(SyscalKidReaderTest, NeverReplacesLoadedData)
{
    TempFolder folder;
    const std::string path =
        folder.Write("kid.txt", KidFile({KidLine("7", 5, 2), KidLine("7", 6, 2)}));
    DataSet ds(0);
    ASSERT_EQ(Read(ds, path).Status, LoadStatus::Loaded);
    const std::string snapshot = test::DataSnapshot(ds);
    ds.FileDati = path;
    ScriptedPrompts prompts;
    // Non-default options request an append, which must be refused with the loaded data still
    // equal to the snapshot.
    const LoadResult result = LeggiSyscalKid(ds, prompts, {24, 48.0f});
    test::ExpectRefused(result, ds, snapshot, "a Syscal Kid file cannot be appended");
    EXPECT_EQ(ds.InfoSBPanel1, "Error Loading " + path + ": a Syscal Kid file cannot be appended");
}

TEST(SyscalKidReaderTest, RecognisedByItsHead)
{
    TempFolder folder;
    DataSet ds(0);
    ds.FileDati = folder.Write("kid.txt", KidFile({KidLine("7", 5, 2), KidLine("7", 6, 2)}));
    ScriptedPrompts prompts;
    const LoadResult result = LeggiFile(ds, prompts);
    ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
    EXPECT_EQ(ds.FirmaFile, "El-array");
    // The highest electrode is B of the second measurement: centre 7 plus 3.
    EXPECT_EQ(ds.AStBarPanel(1), "Elec. 10");
    EXPECT_EQ(ds.AStBarPanel(2), "QP. 2");
    EXPECT_EQ(ds.AStBarPanel(3), "Step. 1.0");
}

} // namespace
} // namespace resivo
