/*
 * Checks the bytes written for a resistivity block and for a chargeability block, down to blanks,
 * tabs and line ends. FourCells and Cells build a state of 2 x 2 cells, the saving functions write
 * it to a scratch file, and the file read back is compared with text put together by hand. The
 * iteration number decides whether the resistivity writer starts the file anew or appends, so the
 * order of calls within a test matters. The last test covers paths that cannot be opened for
 * writing.
 */
#include "engine/ResultFile.h"

#include "EngineFiles.h"
#include "common/Error.h"
#include "common/TextInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace resivo::test
{
namespace
{

std::string Blanks(std::size_t n)
{
    return std::string(n, ' ');
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps the bytes as given, with no line-end translation. The temporary stream is
    // closed at the end of the statement, so the file is complete before a test goes on to use it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// A 3 x 3-node mesh: four cells, numbered down each column, `Alfa` 0.5 and a misfit of
/// 1234.5 in `StoriaMisfit`(5).
RunState FourCells()
{
    RunState s;
    s.NX = 3;
    s.NZ = 3;
    s.NumCelle = 4;
    s.Alfa = 0.5;
    s.StoriaMisfit(5) = 1234.5;
    return s;
}

/// Cell values by (row, column) of the 2 x 2 cells.
Array1<double> Cells(const RunState& s, double topLeft, double topRight, double bottomLeft,
                     double bottomRight)
{
    // CellNumber places the values, so a test can state them row by row while storage runs down
    // the columns.
    Array1<double> cells(1, 4);
    cells(CellNumber(s, 1, 1)) = topLeft;
    cells(CellNumber(s, 1, 2)) = topRight;
    cells(CellNumber(s, 2, 1)) = bottomLeft;
    cells(CellNumber(s, 2, 2)) = bottomRight;
    return cells;
}

/// The resistivity block's header, as the result file holds it.
std::string ResistivityHeader(const std::string& alfa, const std::string& misfit, int iteration)
{
    return "\r\n\r\n coeff. alfa  \t" + Blanks(13) + alfa + "\r\n errore quad  \t" + Blanks(13) +
           misfit + "\r\n\r\n\r\n\r\n Results-Amplitude(resistivity)\r\n\r\n iter # =     \t" +
           Blanks(13) + " " + std::to_string(iteration) + " \r\n";
}

TEST(ResultFileTest, ResistivityBlockIsWrittenByteForByte)
{
    const std::string path = ScratchPath("block.ima");
    // The values line of an earlier block, which has no line end.
    WriteBytes(path, "  9.0 ");
    RunState s = FourCells();
    // Resistivities 1, 2 (top row) and 3, 0.5, given as conductivities.
    const Array1<double> sigma = Cells(s, 1, 1 / 2.0, 1 / 3.0, 1 / 0.5);
    // The -1 makes the writer print reciprocals, so conductivity 1/3 appears as 3.0. Iteration 3
    // appends, and the header's leading line ends close the unfinished line. Values come out row
    // by row: storage order would give 1, 3, 2, 0.5.
    SalvaIterazione(s, 3, -1, sigma, path);
    EXPECT_EQ(ReadFileBytes(path),
              "  9.0 " + ResistivityHeader(".5", " 1234 ", 3) + "  1.0 2.0   3.0 0.50 ");

    // Iteration 1 starts the file anew.
    SalvaIterazione(s, 1, -1, sigma, path);
    EXPECT_EQ(ReadFileBytes(path), ResistivityHeader(".5", " 1234 ", 1) + "  1.0 2.0   3.0 0.50 ");
}

TEST(ResultFileTest, ResistivityHeaderAndValueForms)
{
    struct Case
    {
        double alfa;
        double misfit;
        double kind;
        double value; // of every cell
        std::string alfaText;
        std::string misfitText;
        std::string valueText;
    };
    // Alfa keeps at most four decimals and loses trailing zeros and a leading zero, so 0.5 becomes
    // .5 and 0.00001 leaves just the point. The misfit is printed as a whole number, limited to
    // 2147483647, the largest signed 32-bit value.
    const Case cases[] = {
        {2, 1234.5, -1, 1 / 1234.5678, "2.", " 1234 ", "1234.57"},
        {0.5, 1235.5, -1, 1, ".5", " 1236 ", "1.0"},                   // halves to even
        {0.5, 3e9, -1, 2, ".5", " 2147483647 ", "0.50"},               // held to 32 bits
        {12345.678912, 0, 1, 0.125, "12345.6789", " 0 ", "0.125"},     // kind > 0: as held
        {0.00001, 2147483647.4, 1, 1e-5, ".", " 2147483647 ", "0.00"}, // below a ten-thousandth
    };
    for (const Case& c : cases)
    {
        RunState s = FourCells();
        s.Alfa = c.alfa;
        s.StoriaMisfit(5) = c.misfit;
        const std::string path = ScratchPath("forms.ima");
        SalvaIterazione(s, 1, c.kind, Cells(s, c.value, c.value, c.value, c.value), path);
        const std::string v = c.valueText + " ";
        EXPECT_EQ(ReadFileBytes(path),
                  ResistivityHeader(c.alfaText, c.misfitText, 1) + "  " + v + v + "  " + v + v)
            << "alfa " << c.alfa << ", misfit " << c.misfit << ", value " << c.value;
    }
}

TEST(ResultFileTest, ChargeabilityBlockIsAppendedByteForByte)
{
    const std::string path = ScratchPath("ip.ima");
    RunState s = FourCells();
    s.Alfa = 2;
    s.LunghezzePasso(1) = 1;
    s.StoriaMisfit(5) = 1234.5;
    s.Smorzamento = 0;
    s.StoriaMisfit(1) = 125.66;
    const Array1<double> sigma = Cells(s, 1, 1, 1, 1);
    SalvaIterazione(s, 1, -1, sigma, path);
    // Read before the second call, so the comparison also shows that the chargeability block
    // leaves the earlier bytes alone.
    const std::string first = ReadFileBytes(path);

    SalvaIterazioneIP(s, 5, Cells(s, 0.05, 0.1234567, -0.0000001, 0), path);
    // 1234.5 is a tie at four digits and goes up to 1.235E+03 here, while the resistivity header
    // prints the same misfit as 1234.
    const std::string header =
        "\r\n\r\n"
        " Alpha " +
        Blanks(7) + "\t" + Blanks(13) + "2.000E+00\r\n" + " Step length " + Blanks(1) + "\t" +
        Blanks(13) + "1.000E+00\r\n" + " Squared error " + Blanks(13) + "\t" + Blanks(13) +
        "1.235E+03\r\n" + " marquardt factor " + Blanks(10) + "\t" + Blanks(13) + "0.000E+00\r\n" +
        " total objective " + Blanks(11) + "\t" + Blanks(13) + "1.257E+02\r\n";
    // Chargeabilities are written times 100 with at most four decimals: 0.1234567 gives 12.3457,
    // and -0.0000001 rounds to zero without a minus sign.
    EXPECT_EQ(ReadFileBytes(path), first + header +
                                       "\r\n\r\n\r\n Results-IP response\r\n\r\n iter # =     \t" +
                                       Blanks(13) + " 5 \r\n" + "  5. 12.3457   0. 0. ");
}

TEST(ResultFileTest, FilesThatCannotBeWrittenRaiseTheCannotOpenErrorNamingThem)
{
    RunState s = FourCells();
    const Array1<double> cells = Cells(s, 1, 1, 1, 1);
    const std::string missing = ScratchPath("no_such_folder") + "/result.ima";
    // A folder left over from an earlier run would make this path writable.
    std::filesystem::remove_all(ScratchPath("no_such_folder"));

    const std::string locked = ScratchPath("read_only.ima");
    WriteBytes(locked, "kept");
    std::filesystem::permissions(locked,
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::group_read |
                                     std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::replace);

    for (const std::string& path : {missing, locked})
    {
        // Iteration 1 starts a file and iteration 2 appends to one; both ways of opening have to
        // report the failure.
        for (std::int16_t iteration : {1, 2})
        {
            try
            {
                SalvaIterazione(s, iteration, -1, cells, path);
                ADD_FAILURE() << path << " was written";
            }
            catch (const RuntimeError& e)
            {
                EXPECT_EQ(e.Kind(), ErrorKind::CannotOpen);
                EXPECT_EQ(e.FileName(), path);
            }
        }
        EXPECT_THROW(SalvaIterazioneIP(s, 3, cells, path), RuntimeError);
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(ReadFileBytes(locked), "kept");
    EXPECT_THROW(SalvaIterazione(s, 1, -1, cells, ""), RuntimeError);
    // Write permission comes back at the end so that a later run can write this file again.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

} // namespace
} // namespace resivo::test
