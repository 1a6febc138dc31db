/*
 * Reads a pair of files into a data set: the command file gives electrode positions and
 * quadrupoles, the measurement file beside it gives the values. LeggiSting runs LeggiStingCmd and
 * then LeggiStingStg on a working copy, so a refusal in either leaves no half-read data. The first
 * adds the quadrupoles after NumMisure without raising it and passes on how many it made; the
 * second fills their values by position, raises NumMisure and drops the quadrupoles without a
 * record. The order is fixed, since the second derives its path from the command file's name in
 * FileDati.
 */
#include "import/StingCommandReader.h"

#include "common/Encoding.h"
#include "common/Fields.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
#include "import/ReadGuard.h"
#include "import/RollAlong.h"

#include <algorithm>
#include <string>
#include <vector>

namespace resivo
{

namespace
{

// Receiver dipoles one command can name: its receivers are fields 3 to 11.
constexpr int kMostDipoles = 8;
// Field of a command line whose digits choose the receiver dipoles to make.
constexpr int kDigitsField = 12;

std::vector<std::string> FileLinesOf(const FileAccess& files, const std::string& path)
{
    return SplitFileLines(DecodeWindows1252(files.ReadAll(path)));
}

// Case and outer blanks do not matter, so " :geometry" matches ":GEOMETRY".
std::string Keyword(const std::string& line)
{
    return AsciiUpper(TrimSpaces(line));
}

// Index of the first line from `from` on that is the keyword, stopping before the last line.
std::size_t FindKeyword(const std::vector<std::string>& lines, std::size_t from,
                        std::string_view keyword)
{
    // Tested first because size() - 1 would wrap round on an empty list.
    if (lines.size() < 2)
    {
        RefuseFile("the command file has no line \"" + std::string(keyword) + "\"");
    }
    const std::size_t last = lines.size() - 1;
    std::size_t i = from;
    while (i < last && Keyword(lines[i]) != keyword)
    {
        ++i;
    }
    if (i >= last)
    {
        RefuseFile("the command file has no line \"" + std::string(keyword) + "\"");
    }
    return i;
}

// An electrode number of a command: other than 0 it gets the roll-along count.
std::int16_t CommandElectrode(double value, std::int16_t count)
{
    // Negative numbers are shifted too, unlike in ShiftedElectrode, which leaves them as they are.
    const std::int16_t number = ToInt16(value);
    return number != 0 ? AddInt16(number, count) : number;
}

} // namespace

// Swaps the extension and follows its case: "a.cmd" gives "a.stg", "A.CMD" gives "A.STG" and the
// mixed "a.Cmd" gives "a.stg". Any other name gives an empty path, which LeggiStingStg refuses.
std::string StingMeasurementPath(const std::string& commandPath)
{
    const std::size_t slash = commandPath.find_last_of("/\\");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = commandPath.rfind('.');
    // A dot ahead of the name belongs to a directory and is no extension.
    if (dot == std::string::npos || dot < nameStart ||
        AsciiUpper(commandPath.substr(dot)) != ".CMD")
    {
        return {};
    }
    const bool upper = commandPath.substr(dot) == ".CMD";
    return commandPath.substr(0, dot) + (upper ? ".STG" : ".stg");
}

void LeggiStingCmd(DataSet& ds, const ReadOptions& options, std::int32_t& count,
                   const FileAccess& files)
{
    count = 0;
    const std::vector<std::string> lines = FileLinesOf(files, ds.FileDati);
    // Starting at index 1 means the file's first line is never taken for the keyword.
    const std::size_t geometry = FindKeyword(lines, 1, ":GEOMETRY");
    const std::size_t commands = FindKeyword(lines, geometry, ":COMMANDS");
    const std::size_t g1 = geometry + 1;
    // Ensures g2 is not below g1, so at least one line remains for the loop over the block.
    if (commands < g1 + 2)
    {
        RefuseFile("the \":GEOMETRY\" block holds no electrode line");
    }
    // The line directly above ":COMMANDS" is left out: with the keywords at indices 5 and 20, the
    // electrode lines are 6 to 18.
    const std::size_t g2 = commands - 2;
    const std::int16_t offset = options.RollAlongCount;

    // The ends of the line are taken from the block's first and last lines alone, not searched
    // for, so they rely on the electrodes being listed in rising order.
    const std::int16_t first =
        std::max<std::int16_t>(AddInt16(ToInt16(CampoNumerico(lines[g1], ",", 1)), offset), 1);
    const std::int16_t last = AddInt16(ToInt16(CampoNumerico(lines[g2], ",", 1)), offset);
    // 0 would win the minimum below, so it is raised first: with a first electrode of 25,
    // min(1024, 25) gives 25.
    if (ds.PrimoElettrodo == 0)
    {
        ds.PrimoElettrodo = 1024;
    }
    ds.PrimoElettrodo = std::min(ds.PrimoElettrodo, first);
    ds.UltimoElettrodo = std::max(ds.UltimoElettrodo, last);
    GrowElectrodeTables(ds, ds.UltimoElettrodo);

    for (std::size_t g = g1; g <= g2; ++g)
    {
        const std::string& line = lines[g];
        const std::int16_t e = AddInt16(ToInt16(CampoNumerico(line, "", 1)), offset);
        if (e <= 0)
        {
            continue;
        }
        // A line inside the block may carry a number above the last line's, so growing to
        // UltimoElettrodo is not enough.
        GrowElectrodeTables(ds, e);
        DatiElettrodo& electrode = ds.Elettrodi.At(e);
        // An X other than 0 marks an electrode that already has its place, as where a roll-along
        // overlaps the earlier line; it is kept.
        if (electrode.X != 0.0)
        {
            continue;
        }
        electrode.Numero = e;
        // Example: x 10 with an origin of 100 and a roll distance of 48 is stored as 158. y and z
        // get only their origin.
        electrode.X = CampoNumerico(line, ",", 2) + ds.OrigineX + options.RollDistance;
        electrode.Y = CampoNumerico(line, ",", 3) + ds.OrigineY;
        electrode.Z = ToSingle(CampoNumerico(line, ",", 4) + ds.OrigineZ);
        electrode.ZTerreno = electrode.Z;
        electrode.NodoElettrodo = ds.NodoElettrodi;
        electrode.NodoTopografia = ds.NodoTopografiaZ;
        electrode.Mark = electrode.Z != 0.0f ? 1 : 0;
    }

    // The block ends before the first empty line, and never reads the file's last line.
    const std::size_t c1 = commands + 2;
    // c2 ends one past the last command. When no command line follows, it stays at c1, no
    // quadrupole is made and LeggiSting refuses the file.
    std::size_t c2 = c1;
    while (c2 + 1 < lines.size() && !TrimSpaces(lines[c2]).empty())
    {
        ++c2;
    }
    // Gathered in a list first, because one command can make several quadrupoles and the total is
    // needed to check and resize the tables.
    std::vector<DatiQuadripolo> made;
    for (std::size_t c = c1; c < c2; ++c)
    {
        const std::string& line = lines[c];
        int dipoles = 0;
        const std::string digits = CampoTesto(line, ",", kDigitsField);
        for (const char digit : TrimSpaces(digits))
        {
            // Other characters are passed over without ending the field, and digits beyond the
            // eighth valid one are ignored.
            if (digit < '1' || digit > '8' || dipoles == kMostDipoles)
            {
                continue;
            }
            ++dipoles;
            // Digit d takes receivers d and d + 1, held in fields d + 2 and d + 3. The digits "13"
            // thus make two quadrupoles with the same A and B: M and N from fields 3 and 4, then
            // from fields 5 and 6.
            const int d = digit - '0';
            DatiQuadripolo q;
            q.A = CommandElectrode(CampoNumerico(line, ",", 1), offset);
            q.B = CommandElectrode(CampoNumerico(line, ",", 2), offset);
            q.M = CommandElectrode(CampoNumerico(line, ",", d + 2), offset);
            q.N = CommandElectrode(CampoNumerico(line, ",", d + 3), offset);
            for (const std::int16_t number : {q.A, q.B, q.M, q.N})
            {
                GrowElectrodeTables(ds, number);
            }
            made.push_back(q);
        }
    }

    count = static_cast<std::int32_t>(made.size());
    const std::int32_t before = ds.NumMisure;
    // Checked on a 64-bit sum before the tables are resized.
    CheckMeasurementCount(std::int64_t{before} + count);

    ds.ResizeMeasurements(AddInt32(before, count), Contents::Keep);
    for (std::int32_t k = 1; k <= count; ++k)
    {
        DatiQuadripolo& q = ds.Quadripoli.At(before + k);
        q = made[static_cast<std::size_t>(k - 1)];
        // Set after the copy, which would otherwise overwrite it with the number of the gathered
        // record.
        q.Numero = before + k;
        ds.Misure.At(before + k).Numero = before + k;
    }
    SetElectrodeCounts(ds);
}

// Expects NumMisure still at its value from before the command file, and `count` quadrupoles
// stored after it.
void LeggiStingStg(DataSet& ds, std::int32_t count, const FileAccess& files)
{
    const std::string path = StingMeasurementPath(ds.FileDati);
    if (path.empty())
    {
        RefuseFile("the command file's name does not end in \".cmd\"");
    }
    // From here on the data set names the measurement file instead of the command file.
    ds.FileDati = path;
    const std::vector<std::string> lines = FileLinesOf(files, path);
    if (lines.size() < 2)
    {
        RefuseFile("the measurement file has no record count on line 2");
    }
    const std::int32_t n = CountFromFile(CampoNumerico(lines[1], ":", 4), "records");
    // Fewer records than quadrupoles are accepted, as in a survey stopped early; more would leave
    // values without a quadrupole.
    if (n > count)
    {
        RefuseFile("the measurement file declares " + std::to_string(n) +
                   " records, more than the " + std::to_string(count) +
                   " quadrupoles of the command file");
    }
    // Three heading lines come before the records. The test on the size keeps the unsigned
    // subtraction from wrapping in a shorter file.
    const std::size_t held = lines.size() > 3 ? lines.size() - 3 : 0;
    if (held < static_cast<std::size_t>(n))
    {
        RefuseShortFile("records", n, static_cast<std::int64_t>(held));
    }
    const std::int32_t before = ds.NumMisure;
    for (std::int32_t k = 1; k <= n; ++k)
    {
        // Record 1 is at index 3, the fourth line. Records are paired with quadrupoles by order
        // alone; the electrodes are not compared.
        const std::string& line = lines[static_cast<std::size_t>(2 + k)];
        DatiMisura& m = ds.Misure.At(before + k);
        m.Q = ToSingle(CampoNumerico(line, ",", 6));
        m.I = ToSingle(CampoNumerico(line, ",", 7));
        if (m.I != 0.0f)
        {
            m.V = ToSingle(CampoNumerico(line, ",", 5) * m.I);
        }
    }
    ds.NumMisure = AddInt32(before, n);
    // The quadrupoles of commands without a record are no part of the data set.
    ds.ResizeMeasurements(ds.NumMisure, Contents::Keep);
}

LoadResult LeggiSting(DataSet& ds, const ReadOptions& options, const FileAccess& files)
{
    return ReadIntoCopy(ds,
                        [&](DataSet& work) -> LoadResult
                        {
                            std::int32_t count = 0;
                            LeggiStingCmd(work, options, count, files);
                            // Stops before the measurement file is opened, as there would be
                            // nothing to attach its values to.
                            if (count == 0)
                            {
                                RefuseFile("the command file makes no quadrupole");
                            }
                            LeggiStingStg(work, count, files);
                            return {};
                        });
}

LoadResult LeggiSting(DataSet& ds, Prompts& /*prompts*/, const ReadOptions& options)
{
    // Binds the reader to files on disk; the overload above takes any other source through
    // FileAccess.
    return LeggiSting(ds, options, DiskFiles());
}

} // namespace resivo
