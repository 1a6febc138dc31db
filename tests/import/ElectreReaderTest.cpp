/*
 * Covers the two Electre readers, one for the binary file and one for the text file, with files
 * assembled field by field. For the binary form the tests place the quadrupole table and decoys at
 * chosen offsets and check which one the table search takes. For the text form they vary the count
 * line, the separators and the end of the measurement lines. Both forms are also appended with a
 * roll-along count and distance, and damaged files have to be refused with a fitting reason.
 */
#include "import/ElectreReader.h"

#include "common/BinaryStream.h"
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

struct Quadrupole
{
    std::array<std::int16_t, 4> abmn{};
    float k = 1.0f;
};

struct Measurement
{
    float v = 10.0f;
    float i = 100.0f;
    std::int32_t q = 1;
    std::int32_t m = 0;
};

// Four 16-bit integers written at a byte offset.
struct Candidate
{
    std::size_t offset;
    std::array<std::int16_t, 4> values;
};

void Put(std::string& file, std::size_t offset, const std::string& bytes)
{
    // A write beyond the end first pads the file with zeros; a write inside it replaces bytes and
    // keeps the length. The tests rely on the second case to damage a finished file without moving
    // its tables.
    if (file.size() < offset + bytes.size())
    {
        file.resize(offset + bytes.size(), '\0');
    }
    file.replace(offset, bytes.size(), bytes);
}

// An Electre binary file: its signature, the count at byte 159, the quadrupole table at
// `table` and the measurement table right after it. The unused bytes of the records hold
// values that no table search takes and no misplaced read mistakes for data.
std::string ElectreFile(std::size_t table, const std::vector<Quadrupole>& quadrupoles,
                        const std::vector<Measurement>& measurements,
                        const std::vector<Candidate>& candidates = {})
{
    std::string file = "_DOC_ELECTRE_PRO";
    ByteWriter count;
    count.WriteInt16(static_cast<std::int16_t>(quadrupoles.size()));
    Put(file, kElectreCountOffset, count.Bytes());
    // Decoys are written before the real table, so the table wins if the two ever overlap.
    for (const Candidate& c : candidates)
    {
        ByteWriter w;
        for (const std::int16_t v : c.values)
        {
            w.WriteInt16(v);
        }
        Put(file, c.offset, w.Bytes());
    }
    ByteWriter t;
    // Each record takes 16 bytes: four electrode numbers and two unused integers of 2 bytes each,
    // then the factor K as a 4-byte float.
    for (const Quadrupole& q : quadrupoles)
    {
        for (const std::int16_t e : q.abmn)
        {
            t.WriteInt16(e);
        }
        t.WriteInt16(-32768);
        t.WriteInt16(-32768);
        t.WriteFloat(q.k);
    }
    // Each record takes 28 bytes, four 4-byte values and 12 unused ones. There is no gap before
    // the first, so the start of this table follows from the quadrupole count: with 5 quadrupoles
    // at 435 it is 435 + 5 x 16 = 515.
    for (const Measurement& m : measurements)
    {
        t.WriteFloat(m.v);
        t.WriteFloat(m.i);
        t.WriteInt32(m.q);
        t.WriteInt32(m.m);
        t.Fill(12, 0xEE);
    }
    Put(file, table, t.Bytes());
    return file;
}

// Quadrupoles 1 4 2 3, 2 5 3 4, ... over electrodes 1 .. count + 3.
std::vector<Quadrupole> Wenners(int count)
{
    std::vector<Quadrupole> q;
    for (int j = 1; j <= count; ++j)
    {
        // The cast is needed because braces do not allow an int to be narrowed to 16 bits.
        const auto e = [j](int k) { return static_cast<std::int16_t>(j + k); };
        q.push_back({{e(0), e(3), e(1), e(2)}, 6.28f * static_cast<float>(j)});
    }
    return q;
}

std::vector<Measurement> Values(int count)
{
    std::vector<Measurement> m;
    for (int j = 1; j <= count; ++j)
    {
        // Each field follows its own rule, so a reader that swaps two fields or is off by one
        // record gives wrong numbers. Record 2, for example, holds 20, 102, 4 and 6.
        m.push_back({10.0f * static_cast<float>(j), 100.0f + static_cast<float>(j), 2 * j, 3 * j});
    }
    return m;
}

LoadResult ReadBinary(DataSet& ds, const std::string& path, ReadOptions options = {})
{
    ds.FileDati = path;
    ScriptedPrompts prompts;
    return LeggiElectre(ds, prompts, options);
}

TEST(ElectreReaderTest, BinaryTableSearchTakesTheFirstQualifyingCandidate)
{
    struct Case
    {
        const char* what;
        std::size_t table;
        std::array<std::int16_t, 4> first;
        std::vector<Candidate> before;
    };
    // A candidate qualifies by its four numbers. 300 is too large for an electrode, and 1, -2, 3,
    // -4 has two positive and two negative signs, which add up to 0. 5, 6, 0, 0 has a sign sum of
    // 2 and is taken. When nothing qualifies in a new data set, the table is read at offset 1023.
    const std::vector<Case> cases = {
        {"at the first candidate", 435, {1, 2, 3, 4}, {}},
        {"300 is too large", 563, {1, 4, 2, 3}, {{435, {0, 0, 0, 300}}}},
        {"sign sum 0", 563, {5, 6, 0, 0}, {{435, {1, -2, 3, -4}}}},
        {"no candidate", 1023, {1, 4, 2, 3}, {}},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<Quadrupole> quadrupoles = Wenners(3);
        quadrupoles[0].abmn = c.first;
        DataSet ds(0);
        const LoadResult result = ReadBinary(
            ds, folder.Write("e.bin", ElectreFile(c.table, quadrupoles, Values(3), c.before)));
        ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
        // The stored start counts bytes from 1, so offset 435 is kept as 436.
        EXPECT_EQ(ds.InizioTabellaElectre, static_cast<std::int16_t>(c.table + 1));
        const DatiQuadripolo& q = ds.Quadripoli(1);
        EXPECT_EQ((std::array<std::int16_t, 4>{q.A, q.B, q.M, q.N}), c.first);
        // The third record is checked too, because a wrong record length would leave the first one
        // intact. Exact comparison works since the float is stored and read back without
        // arithmetic.
        EXPECT_EQ(ds.Quadripoli(3).K, 6.28f * 3.0f);
    }
}

TEST(ElectreReaderTest, BinaryMeasurementsFollowTheSixteenByteRecords)
{
    TempFolder folder;
    DataSet ds(0);
    ASSERT_EQ(ReadBinary(ds, folder.Write("e.bin", ElectreFile(435, Wenners(5), Values(5)))).Status,
              LoadStatus::Loaded);
    EXPECT_EQ(ds.NumMisure, 5);
    for (std::int32_t i = 1; i <= 5; ++i)
    {
        const DatiMisura& m = ds.Misure(i);
        EXPECT_EQ(m.V, 10.0f * static_cast<float>(i)) << i;
        EXPECT_EQ(m.I, 100.0f + static_cast<float>(i)) << i;
        // Q and M are 32-bit integers in the file and floats in the data set.
        EXPECT_EQ(m.Q, 2.0f * static_cast<float>(i)) << i;
        EXPECT_EQ(m.M, 3.0f * static_cast<float>(i)) << i;
        EXPECT_EQ(m.Numero, i);
        EXPECT_EQ(ds.Quadripoli(i).Numero, i);
    }
    // An empty window gets a step of 1 m and electrodes 1..8 one step apart.
    EXPECT_EQ(ds.PassoMedio, 1.0f);
    EXPECT_EQ(ds.PassoOriginale, 1.0f);
    EXPECT_EQ(ds.PrimoElettrodo, 1);
    EXPECT_EQ(ds.UltimoElettrodo, 8);
    EXPECT_EQ(ds.NumElettrodi, 8);
    // The column count is twice the number of gaps between electrodes: 2 x (8 - 1) = 14.
    EXPECT_EQ(ds.NumColonne, 14);
    EXPECT_EQ(ds.Elettrodi(8).X, 7.0);
    EXPECT_EQ(ds.Elettrodi(8).Numero, 8);
    EXPECT_TRUE(ds.DatiSuperficie);
}

TEST(ElectreReaderTest, BinaryAppendRollsAlong)
{
    TempFolder folder;
    DataSet ds(0);
    // The step is set before the first read and is kept, so the electrodes lie 5 m apart and not
    // at the 1 m of an empty window.
    ds.PassoMedio = 5.0f;
    ASSERT_EQ(
        ReadBinary(ds, folder.Write("a.bin", ElectreFile(435, Wenners(21), Values(21)))).Status,
        LoadStatus::Loaded);
    ASSERT_EQ(ds.UltimoElettrodo, 24);
    // Kept from before the append, to show that electrodes already held do not move.
    const double x24 = ds.Elettrodi(24).X;
    std::vector<Quadrupole> second = Wenners(3);
    // Electrode number 0 stays 0 when the others are shifted: 0, 6, 4, 5 with a roll of 24 gives A
    // = 0 and B = 30.
    second[1].abmn = {0, 6, 4, 5};
    const LoadResult result =
        ReadBinary(ds, folder.Write("b.bin", ElectreFile(435, second, Values(3))), {24, 120.0f});
    ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
    EXPECT_EQ(ds.NumMisure, 24);
    EXPECT_EQ(ds.Quadripoli(22).A, 25);
    EXPECT_EQ(ds.Quadripoli(23).A, 0);
    EXPECT_EQ(ds.Quadripoli(23).B, 30);
    EXPECT_EQ(ds.Quadripoli(24).A, 27);
    EXPECT_EQ(ds.Elettrodi(25).X, 120.0);
    EXPECT_EQ(ds.Elettrodi(30).X, 145.0);
    EXPECT_EQ(ds.Elettrodi(24).X, x24);
    EXPECT_EQ(ds.UltimoElettrodo, 30);
    EXPECT_EQ(ds.NumElettrodi, 30);
    EXPECT_EQ(ds.Misure(24).V, 30.0f);

    // A file whose search finds nothing is read from the table found before.
    DataSet other(0);
    // This start means offset 435, where the table really is. The 400 keeps the search from taking
    // it, so only the remembered start leads there, and B is then read as 400 all the same.
    other.InizioTabellaElectre = 436;
    std::vector<Quadrupole> hidden = Wenners(2);
    hidden[0].abmn = {1, 400, 2, 3};
    ASSERT_EQ(ReadBinary(other, folder.Write("c.bin", ElectreFile(435, hidden, Values(2)))).Status,
              LoadStatus::Loaded);
    EXPECT_EQ(other.InizioTabellaElectre, 436);
    EXPECT_EQ(other.Quadripoli(1).B, 400);
}

TEST(ElectreReaderTest, BadBinaryFilesAreRefusedAndChangeNothing)
{
    const std::string good = ElectreFile(435, Wenners(4), Values(4));
    std::string noCount = good;
    // The two zero bytes are made by length, since a literal "\0\0" would convert to an empty
    // string.
    Put(noCount, kElectreCountOffset, std::string(2, '\0'));
    std::string negative = good;
    Put(negative, kElectreCountOffset, "\xfb\xff"); // -5
    std::vector<Quadrupole> remote = Wenners(2);
    for (Quadrupole& q : remote)
    {
        // No number here is above 0, so no electrode range can be formed. The table goes to offset
        // 1023, where the reader looks when no candidate qualifies, so that it is found and the
        // case tests the electrode check.
        q.abmn = {0, -1000, 0, 0};
    }
    test::ExpectEachRefused(
        {
            {"empty", "", "Input past end of file"},
            {"header only", good.substr(0, 160), "Input past end of file"},
            {"one byte short", good.substr(0, good.size() - 1), "need"},
            {"NQ 0", noCount, "announces 0 quadrupoles"},
            {"NQ -5", negative, "announces -5 quadrupoles"},
            {"no electrode above 0", ElectreFile(1023, remote, Values(2)),
             "no quadrupole names an electrode"},
        },
        "bad.bin", [](DataSet& ds, ScriptedPrompts& prompts) { return LeggiElectre(ds, prompts); });
}

// An Electre text file: three lines, the counts, eight lines, the electrodes, four lines, the
// quadrupoles, four lines, the measurements.
std::string ElectreText(const std::string& countLine, const std::vector<std::string>& electrodes,
                        const std::vector<std::string>& quadrupoles,
                        const std::vector<std::string>& measurements)
{
    std::string text = "--------------------\r\nElectre\r\n\r\n" + countLine + "\r\n" +
                       "Electrodes : " + std::to_string(electrodes.size()) + "\r\n";
    const auto skip = [&text](int n)
    {
        for (int k = 0; k < n; ++k)
        {
            text += "# skipped " + std::to_string(k) + "\r\n";
        }
    };
    const auto add = [&text](const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines)
        {
            text += line + "\r\n";
        }
    };
    skip(8);
    add(electrodes);
    skip(4);
    add(quadrupoles);
    skip(4);
    add(measurements);
    return text;
}

// Ten electrodes at X = 0, 5, ... 45 and three quadrupoles with the given measurement tails.
std::string TenElectrodes(const std::string& countLine, const std::vector<std::string>& tails)
{
    std::vector<std::string> electrodes;
    for (int e = 1; e <= 10; ++e)
    {
        electrodes.push_back(std::to_string(e) + " " + std::to_string(5 * (e - 1)) + " 2 101.5");
    }
    std::vector<std::string> quadrupoles;
    std::vector<std::string> measurements;
    for (std::size_t j = 1; j <= tails.size(); ++j)
    {
        const int a = static_cast<int>(j);
        // Quadrupole lines are separated by commas and the other tables by blanks, so the reader
        // has to accept both. Quadrupole 2 reads 2, 5, 3, 4 with K = 31.4.
        quadrupoles.push_back(std::to_string(j) + ", " + std::to_string(a) + ", " +
                              std::to_string(a + 3) + ", " + std::to_string(a + 1) + ", " +
                              std::to_string(a + 2) + ", 31.4");
        measurements.push_back(std::to_string(j) + " 12.5 100 45.25 " + tails[j - 1]);
    }
    return ElectreText(countLine, electrodes, quadrupoles, measurements);
}

TEST(ElectreReaderTest, TextReadsElectrodesQuadrupolesAndTheQualityTail)
{
    TempFolder folder;
    DataSet ds(0);
    ds.FileDati = folder.Write(
        "e.txt", TenElectrodes("Quadrupoles: 3", {"0.50 12.34", "0.5", "1.2 34.567, more"}));
    ScriptedPrompts prompts;
    const LoadResult result = LeggiElectreAscii(ds, prompts);
    ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
    struct Expected
    {
        float q;
        float m;
    };
    // What follows the resistivity holds Q and then M. A single value is Q and leaves M at 0. In
    // the third line the 3 after the blank counts for both, so Q is 1.23 while M is still 34.567.
    const std::vector<Expected> expected = {{0.5f, 12.34f}, {0.5f, 0.0f}, {1.23f, 34.567f}};
    for (std::size_t j = 0; j < expected.size(); ++j)
    {
        const DatiMisura& m = ds.Misure(static_cast<std::int32_t>(j + 1));
        EXPECT_EQ(m.Q, expected[j].q) << j;
        EXPECT_EQ(m.M, expected[j].m) << j;
        EXPECT_EQ(m.V, 12.5f);
        EXPECT_EQ(m.I, 100.0f);
        EXPECT_EQ(m.Rho, 45.25f);
    }
    // The step comes from the electrode positions in the file, which are 5 apart.
    EXPECT_EQ(ds.PassoMedio, 5.0f);
    EXPECT_EQ(ds.PrimoElettrodo, 1);
    // The range in use comes from the quadrupoles, which reach 3 + 3 = 6, while the electrode
    // table keeps all ten listed positions.
    EXPECT_EQ(ds.UltimoElettrodo, 6);
    EXPECT_EQ(ds.NumElettrodi, 6);
    EXPECT_EQ(ds.NumColonne, 10);
    EXPECT_EQ(ds.NumMisure, 3);
    EXPECT_EQ(ds.Elettrodi.Upper(), 10);
    EXPECT_EQ(ds.Elettrodi(10).X, 45.0);
    EXPECT_EQ(ds.Elettrodi(10).Y, 2.0);
    EXPECT_EQ(ds.Elettrodi(10).Z, 101.5f);
    const DatiQuadripolo& q = ds.Quadripoli(2);
    EXPECT_EQ((std::array<std::int16_t, 4>{q.A, q.B, q.M, q.N}),
              (std::array<std::int16_t, 4>{2, 5, 3, 4}));
    EXPECT_EQ(q.K, 31.4f);
}

TEST(ElectreReaderTest, TextCountAfterTheColonOrAlone)
{
    std::vector<std::string> tails(150, "0.5");
    TempFolder folder;
    for (const char* countLine : {"Quadrupoles: 150", "  150 quadrupoles"})
    {
        SCOPED_TRACE(countLine);
        DataSet ds(0);
        ds.FileDati = folder.Write("e.txt", TenElectrodes(countLine, tails));
        ScriptedPrompts prompts;
        const LoadResult result = LeggiElectreAscii(ds, prompts);
        ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
        EXPECT_EQ(ds.NumMisure, 150);
        // Quadrupole 150 names electrode 150 + 3 = 153, far beyond the ten listed in the file.
        EXPECT_EQ(ds.UltimoElettrodo, 153);
        EXPECT_EQ(ds.Elettrodi.Upper(), 153) << "the table grows to the highest number";
    }
}

TEST(ElectreReaderTest, TextAppendKeepsTheStepAndShiftsNumbersAndPositions)
{
    TempFolder folder;
    const std::string path = folder.Write("e.txt", TenElectrodes("Q: 3", {"1", "2", "3"}));
    DataSet ds(0);
    ScriptedPrompts prompts;
    ds.FileDati = path;
    ASSERT_EQ(LeggiElectreAscii(ds, prompts).Status, LoadStatus::Loaded);
    const LoadResult result = LeggiElectreAscii(ds, prompts, {6, 30.0f});
    ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
    EXPECT_EQ(ds.NumMisure, 6);
    EXPECT_EQ(ds.Quadripoli(4).A, 7);
    // Electrode numbers are shifted by 6, but the quadrupole keeps the number it has in its file.
    EXPECT_EQ(ds.Quadripoli(4).Numero, 1);
    EXPECT_EQ(ds.UltimoElettrodo, 12);
    // The ten listed electrodes go to places 7 to 16 and so replace entries 7 to 10 of the first
    // read. The last one lies at 45 + 30 = 75.
    EXPECT_EQ(ds.Elettrodi.Upper(), 16);
    // The file's electrodes go after the 6 held, shifted by the roll distance.
    EXPECT_EQ(ds.Elettrodi(7).Numero, 1);
    EXPECT_EQ(ds.Elettrodi(7).X, 30.0);
    EXPECT_EQ(ds.Elettrodi(16).X, 75.0);
    EXPECT_EQ(ds.PassoMedio, 5.0f);
}

TEST(ElectreReaderTest, BadTextFilesAreRefusedAndChangeNothing)
{
    const std::vector<std::string> one = {"1 0 0 0"};
    const std::vector<std::string> quadrupole = {"1 1 4 2 3 1.5"};
    const std::vector<std::string> measurement = {"1 10 100 5 0.5"};
    std::string cut = TenElectrodes("Q: 3", {"1", "2", "3"});
    // Cuts the text just before the last measurement, leaving 36 whole lines. The full file needs
    // 13 + 10 + 4 + 3 + 4 + 3 = 37.
    cut.resize(cut.rfind("3 12.5"));
    test::ExpectEachRefused(
        {
            {"empty", "", "ends before line 4"},
            {"binary", std::string("\x01\r\n\xff\r\n\x80\r\n\x00\x10\r\n\x7f\r\n", 16),
             "announce 0 quadrupoles and 0 electrodes"},
            {"only remote electrodes",
             ElectreText("Q: 1", {"1 0 0 0", "2 5 0 0"}, {"1 0 -1000 0 0 1"}, measurement),
             "no quadrupole names an electrode above 0"},
            {"one electrode, no step", ElectreText("Q: 1", one, quadrupole, measurement),
             "single electrode"},
            {"NQ 0", ElectreText("Q: 0", one, quadrupole, measurement), "announce 0 quadrupoles"},
            {"cut short", cut, "need 37 lines"},
            {"text in a quadrupole",
             ElectreText("Q: 1", {"1 0 0 0", "2 5 0 0"}, {"1 1 x 2 3 1.5"}, measurement),
             "line 20: \"x\" is not a number"},
            {"short electrode line",
             ElectreText("Q: 1", {"1 0 0", "2 5 0 0"}, quadrupole, measurement),
             "line 14 holds 3 values where 4 are expected"},
            {"three values in a measurement",
             ElectreText("Q: 1", {"1 0 0 0", "2 5 0 0"}, quadrupole, {"1 10 100"}),
             "line 25 holds 3 values where 4 are expected"},
        },
        "bad.txt",
        [](DataSet& ds, ScriptedPrompts& prompts) { return LeggiElectreAscii(ds, prompts); });
}

} // namespace
} // namespace resivo
