/*
 * Tests the text echo of a run: one line per electrode, one per quadrupole, and the file that
 * joins them. A shared small run state is read, meshed and given one iteration of responses, then
 * each test overwrites what it needs. The line tests pin exact text, so the file test can build
 * its expected bytes from the same line functions. The last test covers targets that cannot be
 * written.
 */
#include "engine/EchoFile.h"

#include "EngineFiles.h"
#include "common/Error.h"
#include "common/TextInput.h"
#include "engine/Parameters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace resivo::test
{
namespace
{

/// Six electrodes and two data (M, N, A, B) = (3, 4, 1, 2) and (4, 5, 2, 3), read and meshed,
/// with one iteration's responses.
RunState SixElectrodes()
{
    ControlDescription d;
    d.electrodes = 6;
    d.data = {Datum{3, 4, 1, 2, 0.25}, Datum{4, 5, 2, 3, 0.125}};
    RunState s = ReadDescription(d, "echo.ctl");
    CreaMaglia(s);
    AllocateForwardArrays(s);
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        // Turns the value read into an inverse square, the form the echo undoes: a weight of 0.25
        // is printed as 1 / sqrt(0.25) = 2.0.
        s.Pesi(i) = 1 / (s.Pesi(i) * s.Pesi(i));
        s.StoriaRisposte(i, 1) = 0.75 * s.Dati(i);
    }
    s.ContatoreIterazioni = 1;
    return s;
}

TEST(EchoFileTest, ElectrodeLinesGiveNumberAndPosition)
{
    RunState s = SixElectrodes();
    s.XNodo(s.NodoElettrodo(1)) = 12.5;
    s.ZNodo(s.NodoElettrodo(1)) = 0;
    // Two decimals, rounded: -3.456 gives -3.46 and 12.346 gives 12.35.
    s.XNodo(s.NodoElettrodo(2)) = -3.456;
    s.ZNodo(s.NodoElettrodo(2)) = 12.346;
    EXPECT_EQ(EchoElectrodeLine(s, 1), " 1 \t12.50\t0.00");
    EXPECT_EQ(EchoElectrodeLine(s, 2), " 2 \t-3.46\t12.35");
}

TEST(EchoFileTest, QuadrupoleLinesGiveApparentResistivities)
{
    RunState s = SixElectrodes();
    // Electrode 1, the datum's third, in another group: the pairs follow the data line.
    s.GruppoElettrodo(1) = 2;
    s.IndiceNelGruppo(1) = 7;
    s.Dati(1) = 2.5;
    s.Pesi(1) = 0.25;
    s.ContatoreIterazioni = 2;
    s.StoriaRisposte(1, 1) = 1.25;
    s.StoriaRisposte(1, 2) = 0.5;
    // After the datum number come group and index pairs in the order M, N, A, B, so electrode 1
    // shows as 2 and 7 in third place.
    const std::string pairs = " 1 \t 1 \t 3 \t 1 \t 4 \t 2 \t 7 \t 1 \t 2 \t";
    EXPECT_EQ(EchoQuadrupoleLine(s, 1, 1), pairs + "2.5\t1.25\t0.5\t2.0");
    // The factor multiplies every value column, error included, and keeps its sign: 2.5 * -2 =
    // -5.0 and 2.0 * -2 = -4.0.
    EXPECT_EQ(EchoQuadrupoleLine(s, 1, -2), pairs + "-5.0\t-2.5\t-1.0\t-4.0");
    // The iteration count decides how many response columns appear, even though the history still
    // holds values.
    s.ContatoreIterazioni = 0;
    EXPECT_EQ(EchoQuadrupoleLine(s, 1, 1), pairs + "2.5\t2.0");
}

TEST(EchoFileTest, FileIsReplacedWhole)
{
    const RunState s = SixElectrodes();
    const std::string path = ScratchPath("whole.ech");
    // The temporary stream closes at the end of this statement, so the old bytes are on disk
    // before the echo is written.
    std::ofstream(path, std::ios::binary)
        << "an older echo file, longer than the new one " << std::string(2000, 'x');
    ScriviEco(s, path);

    std::string expected = "< Electrodes >\r\nN.     X(m)        Z(m)\r\n";
    for (std::int32_t e = 1; e <= 6; ++e)
    {
        expected += EchoElectrodeLine(s, e) + "\r\n";
    }
    expected +=
        "\r\n< Quadrupoles >\r\nN.\tC.\tRM\tC.\tRN\tC.\tTA\tC.\tTB\tField Rho\tMod. Rho\r\n";
    for (std::int32_t i = 1; i <= 2; ++i)
    {
        expected += EchoQuadrupoleLine(s, i, FattoreGeometrico(s, i)) + "\r\n";
    }
    EXPECT_EQ(ReadFileBytes(path), expected);
    EXPECT_EQ(EchoElectrodeLine(s, 1), " 1 \t0.00\t0.00");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp~"));
}

TEST(EchoFileTest, FilesThatCannotBeWrittenRaiseTheCannotOpenErrorAndStayAsTheyWere)
{
    const RunState s = SixElectrodes();
    const std::string locked = ScratchPath("read_only.ech");
    std::ofstream(locked, std::ios::binary) << "kept";
    // On POSIX a rename can replace a read-only file in a writable folder, so the target's own
    // permissions must be respected too.
    std::filesystem::permissions(
        locked, std::filesystem::perms::owner_read | std::filesystem::perms::group_read,
        std::filesystem::perm_options::replace);
    const std::string missing = ScratchPath("no_such_folder") + "/echo.ech";
    std::filesystem::remove_all(ScratchPath("no_such_folder"));
    for (const std::string& path : {locked, missing})
    {
        try
        {
            ScriviEco(s, path);
            ADD_FAILURE() << path << " was written";
        }
        catch (const RuntimeError& e)
        {
            EXPECT_EQ(e.Kind(), ErrorKind::CannotOpen);
            EXPECT_EQ(e.FileName(), path);
        }
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp~"));
    }
    EXPECT_EQ(ReadFileBytes(locked), "kept");
    EXPECT_FALSE(std::filesystem::exists(missing));
}

} // namespace
} // namespace resivo::test
