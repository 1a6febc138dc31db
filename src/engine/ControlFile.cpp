#include "engine/ControlFile.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace resivo
{
namespace
{

/// Free-format list input over one control file. Every item is read under the name of what
/// is expected there, so that a failure names the file, the line and that item.
class ControlInput
{
public:
    ControlInput(std::string text, std::string path)
        : text_(std::move(text)), path_(std::move(path)), in_(std::string_view(text_), path_)
    {
    }
    ControlInput(const ControlInput&) = delete;
    ControlInput& operator=(const ControlInput&) = delete;

    /// Names the items read from here on ("key rows", "data line 3").
    void Expect(std::string item) { item_ = std::move(item); }

    double Number()
    {
        return Guard([&] { return CheckedNumber(); });
    }
    std::int16_t Int16()
    {
        return Guard([&] { return ToInt16(CheckedNumber()); });
    }
    std::string Text()
    {
        return Guard([&] { return in_.ReadText(); });
    }
    std::string WholeLine()
    {
        return Guard([&] { return in_.ReadLine(); });
    }
    void Skip()
    {
        Guard([&] { return in_.ReadText(); });
    }
    void SkipRestOfItemLine() { in_.SkipRestOfItemLine(); }
    /// True when nothing is left to read.
    bool AtEnd() const { return in_.AtEnd(); }
    /// The line on which the last item read began.
    std::int32_t ItemLine() const { return in_.ItemLine(); }

    /// Raises the error of a value read from the last item.
    [[noreturn]] void Fail(ErrorKind kind, const std::string& what) const
    {
        Raise(kind, "line " + std::to_string(in_.ItemLine()) + ", " + item_ + ": " + what, path_);
    }

    /// Raises the invalid-argument error unless a count read from the file is not negative.
    void CheckCount(std::int32_t count, const char* what) const
    {
        if (count < 0)
        {
            Fail(ErrorKind::InvalidArgument,
                 std::string("negative ") + what + " " + std::to_string(count));
        }
    }

private:
    /// The next item, which must be one number (or empty, read as 0): an item that holds more
    /// ("1;0.0002", a cut number) would put every later item out of step.
    double CheckedNumber()
    {
        const std::string text = in_.ReadNumberText();
        const std::string problem =
            text.empty() ? std::string()
                         : DataFieldProblem(text, std::numeric_limits<double>::max());
        if (!problem.empty())
        {
            Raise(ErrorKind::InvalidArgument, "the item " + problem);
        }
        return LeadingNumber(text);
    }

    template <class Read> std::invoke_result_t<Read> Guard(Read&& read)
    {
        try
        {
            return read();
        }
        catch (const RuntimeError& e)
        {
            if (e.Kind() == ErrorKind::InputPastEndOfFile)
            {
                Raise(e.Kind(), "line " + std::to_string(in_.Line()) + ", expected " + item_,
                      path_);
            }
            Fail(e.Kind(), e.Description());
        }
    }

    std::string text_;
    std::string path_;
    ListReader in_;
    std::string item_;
};

enum class BlockKind
{
    Resistivity,   ///< values stored as 1 / value; a bad letter is error word 2
    Chargeability, ///< values stored as given; a bad letter is error word 3
};

/// Reads one model block into `target` (one value per cell). Returns false when a letter of
/// the letter map is not one of the block's codes: `ParolaErrore` is then set and the
/// reading of the file must stop.
bool ReadModelBlock(ControlInput& in, RunState& s, Array1<double>& target, BlockKind kind,
                    const std::string& name)
{
    const bool resistivity = kind == BlockKind::Resistivity;
    in.Expect(name + " header");
    std::int16_t codes = in.Int16();
    const std::int16_t rectangles = in.Int16();
    in.CheckCount(rectangles, "rectangle count");
    codes = std::min<std::int16_t>(codes, 61);

    if (codes >= 1)
    {
        in.Expect(name + " code values");
        std::vector<double> code(static_cast<std::size_t>(codes) + 1);
        for (int k = 1; k <= codes; ++k)
        {
            code[k] = in.Number();
        }
        // One letter per cell column, whatever the row's length.
        std::vector<std::string> letters(static_cast<std::size_t>(s.NX));
        for (int r = 1; r <= s.NZ - 1; ++r)
        {
            in.Expect(name + " letter map, cell row " + std::to_string(r));
            for (int i = 1; i <= s.NX - 1; ++i)
            {
                letters[i] = in.Text();
            }
            for (int i = 1; i <= s.NX - 1; ++i)
            {
                const int k = IndiceCodice(letters[i]);
                if (k < 1 || k > codes)
                {
                    s.ParolaErrore =
                        resistivity ? kWordResistivityLetter : kWordChargeabilityLetter;
                    return false;
                }
                target(CellNumber(s, r, i)) = resistivity ? 1.0 / code[k] : code[k];
            }
        }
    }
    else if (codes == 0)
    {
        in.Expect(name + " value");
        double v = in.Number();
        if (resistivity)
        {
            if (!(v >= 1e-20))
            {
                v = 1.0;
            }
            target.Fill(1.0 / v);
        }
        else
        {
            if (v < 0)
            {
                v = 0.0;
            }
            target.Fill(v);
        }
    }

    // Each rectangle rewrites the cells it covers, a later one over an earlier one. The cells
    // covered by all of them together are bounded like a table before any is painted, so that
    // no file makes the reading take minutes.
    struct Rectangle
    {
        double v;
        std::int16_t c1, c2, r1, r2;
    };
    std::vector<Rectangle> painted;
    std::int64_t covered = 0;
    for (int k = 1; k <= rectangles; ++k)
    {
        in.Expect(name + " rectangle " + std::to_string(k));
        double v = in.Number();
        std::int16_t c1 = in.Int16();
        std::int16_t c2 = in.Int16();
        std::int16_t r1 = in.Int16();
        std::int16_t r2 = in.Int16();
        c1 = std::max<std::int16_t>(c1, 1);
        r1 = std::max<std::int16_t>(r1, 1);
        if (resistivity)
        {
            c2 = std::min(c2, s.NX);
            r2 = std::min(r2, s.NZ);
            v = v <= 0 ? 1.0 : 1.0 / v;
        }
        else
        {
            // A chargeability rectangle never reaches the last cell column or row.
            c2 = std::min<std::int16_t>(c2, s.NX - 1);
            r2 = std::min<std::int16_t>(r2, s.NZ - 1);
            v = v <= 0 ? 0.0 : v;
        }
        covered += std::int64_t{std::max(c2 - c1, 0)} * std::max(r2 - r1, 0);
        if (covered > kMaxTableEntries)
        {
            in.Fail(ErrorKind::InvalidArgument,
                    "the rectangles together cover more than 2^27 cells");
        }
        painted.push_back({v, c1, c2, r1, r2});
    }
    for (const Rectangle& p : painted)
    {
        for (int c = p.c1; c <= p.c2 - 1; ++c)
        {
            for (int r = p.r1; r <= p.r2 - 1; ++r)
            {
                target(CellNumber(s, r, c)) = p.v;
            }
        }
    }
    return true;
}

template <class T> void Store(Array1<T>& target, const std::vector<T>& values)
{
    target.Redim(1, static_cast<std::ptrdiff_t>(values.size()));
    std::copy(values.begin(), values.end(), target.begin());
}

void ReadMeshSize(ControlInput& in, RunState& s)
{
    in.Expect("mesh size line");
    const std::int16_t nx = in.Int16();
    const std::int16_t nz = in.Int16();
    if (nx < 2 || nz < 2)
    {
        in.Fail(ErrorKind::InvalidArgument, "NX " + std::to_string(nx) + " and NZ " +
                                                std::to_string(nz) + " must be 2 or more");
    }
    const std::int64_t band = std::int64_t{nx} * nz * (nz + 2);
    if (band > kMaxTableEntries)
    {
        in.Fail(ErrorKind::InvalidArgument,
                "band of " + std::to_string(band) + " entries exceeds 2^27");
    }
    s.NX = nx;
    s.NZ = nz;
    s.NumNodi = std::int32_t{nx} * nz;
    s.NumCelle = (std::int32_t{nx} - 1) * (nz - 1);
    s.LarghezzaBanda = std::int32_t{nz} + 2;
    s.DimensioneBanda = static_cast<std::int32_t>(band);
}

/// Key columns or key rows: a count (raised to `least`), the indices, then the first and
/// last forced to 1 and `last`.
void ReadKeyIndices(ControlInput& in, std::int16_t& count, Array1<std::int16_t>& keys, int least,
                    std::int16_t last, const char* name)
{
    in.Expect(name);
    std::int16_t n = in.Int16();
    in.CheckCount(n, "count");
    n = std::max<std::int16_t>(n, static_cast<std::int16_t>(least));
    if (n > last)
    {
        in.Fail(ErrorKind::InvalidArgument,
                std::to_string(n) + " key indices for " + std::to_string(last) + " mesh lines");
    }
    count = n;
    keys.Redim(1, n);
    for (int i = 1; i <= n; ++i)
    {
        keys(i) = in.Int16();
    }
    keys(1) = 1;
    keys(n) = last;
}

void ReadElectrodes(ControlInput& in, RunState& s)
{
    in.Expect("electrode groups");
    in.Skip();
    const std::int16_t groups = in.Int16();
    in.CheckCount(groups, "group count");
    std::vector<std::int16_t> start;
    std::vector<std::int16_t> groupOf;
    std::vector<std::int16_t> indexInGroup;
    std::vector<std::int32_t> nodeOf;
    std::int16_t total = 0;
    for (int g = 1; g <= groups; ++g)
    {
        in.Expect("electrode group " + std::to_string(g));
        const std::int16_t k = in.Int16();
        in.CheckCount(k, "electrode count");
        if ((std::int64_t{total} + k) * s.NumNodi > kMaxTableEntries)
        {
            in.Fail(ErrorKind::InvalidArgument,
                    "a potential table of " + std::to_string(std::int64_t{total} + k) +
                        " electrodes by " + std::to_string(s.NumNodi) + " nodes exceeds 2^27");
        }
        start.push_back(total);
        for (int i = 1; i <= k; ++i)
        {
            in.Expect("electrode " + std::to_string(i) + " of group " + std::to_string(g));
            const std::int16_t column = in.Int16();
            const std::int16_t row = in.Int16();
            if (column < 1 || column > s.NX || row < 1 || row > s.NZ)
            {
                in.Fail(ErrorKind::InvalidArgument,
                        "node (column " + std::to_string(column) + ", row " + std::to_string(row) +
                            ") outside the mesh of " + std::to_string(s.NX) + " x " +
                            std::to_string(s.NZ) + " nodes");
            }
            total = AddInt16(total, 1);
            groupOf.push_back(static_cast<std::int16_t>(g));
            indexInGroup.push_back(static_cast<std::int16_t>(i));
            nodeOf.push_back(NumeroNodo(s, row, column));
        }
    }
    s.NumGruppi = groups;
    s.NumElettrodi = total;
    Store(s.InizioGruppo, start);
    Store(s.GruppoElettrodo, groupOf);
    Store(s.IndiceNelGruppo, indexInGroup);
    Store(s.NodoElettrodo, nodeOf);
}

void ReadInversionRecords(ControlInput& in, RunState& s)
{
    in.Expect("inversion record");
    in.Skip();
    s.Alfa = in.Number();
    s.AlfaMinimo = in.Number();
    s.ProveOccam = in.Int16();
    s.TolleranzaOccam = in.Number();
    s.Smorzamento = in.Number();
    s.IterazioniRho = in.Int16();
    s.InversionItem7 = in.Number();
    s.InversionItem8 = in.Number();
    s.TipoRugosita = in.Int16();
    s.SensibilitaFinale = in.Int16();
    s.FattoreRiduzione = in.Number();
    s.EsponentePesi = in.Number();
    s.FlagTerzoModello = in.Int16();
    s.InizioRipesatura = in.Int16();
    s.PassiRipesatura = in.Int16();
    s.InversionItem16 = in.Int16();
    if (s.IterazioniIP >= 1)
    {
        in.Expect("IP record");
        s.AlfaIP = in.Number();
        s.AlfaMinimoIP = in.Number();
        s.ProveOccamIP = in.Int16();
        s.TolleranzaOccamIP = in.Number();
        s.IpItem5 = in.Int16();
        s.IpItem6 = in.Number();
    }
    in.Expect("solver lines");
    in.Skip();
    for (int k = 1; k <= 7; ++k)
    {
        s.PartizioneColonne(k) = in.Int16();
    }
    for (int k = 1; k <= 7; ++k)
    {
        s.PartizioneRighe(k) = in.Int16();
    }
}

/// Electrodes in group g, or -1 for a group that does not exist.
std::int32_t GroupSize(const RunState& s, double g)
{
    if (g < 1 || g > s.NumGruppi)
    {
        return -1;
    }
    const int group = static_cast<int>(g);
    const std::int32_t next = group < s.NumGruppi ? s.InizioGruppo(group + 1) : s.NumElettrodi;
    return next - s.InizioGruppo(group);
}

/// Standard deviation of a value from the error line's absolute and relative errors, or the
/// data line's own error `own` when that is larger (0 when the lines hold no errors).
double StandardDeviation(ControlInput& in, double value, double absolute, double relative,
                         double own, const char* what)
{
    const double sigma =
        std::max(std::sqrt(absolute * absolute + (relative * value) * (relative * value)), own);
    // Its weight 1 / sigma^2 would be infinite.
    if (!(sigma > 0) || !std::isfinite(sigma))
    {
        in.Fail(ErrorKind::InvalidArgument,
                "standard deviation " + PlainText(sigma) + " of the " + what);
    }
    return sigma;
}

/// Walks the fields of a data line as SeparaCampi takes them apart: an empty separator is
/// chosen from the line, runs of separators count as one, and a separator at the end leaves
/// one more, empty field. `visit` takes each field and returns false to stop the walk.
template <class Visit>
void WalkDataFields(std::string_view line, std::string_view separator, Visit&& visit)
{
    std::string_view s = TrimSpaces(line);
    if (s.empty())
    {
        return;
    }
    const std::string sep = separator.empty() ? DetectSeparator(s) : std::string(separator);
    while (true)
    {
        const std::size_t p = s.find(sep);
        if (p == 0)
        {
            s.remove_prefix(sep.size());
            const std::size_t first = s.find_first_not_of(' ');
            s.remove_prefix(first == std::string_view::npos ? s.size() : first);
            continue;
        }
        if (p == std::string_view::npos)
        {
            visit(s);
            return;
        }
        if (!visit(s.substr(0, p)))
        {
            return;
        }
        s = TrimSpaces(s.substr(p + sep.size()));
    }
}

// The fields of a data line the engine takes: the index, four electrodes as group and
// position, the value, its error, the chargeability and its error.
constexpr int kMostDataFields = 13;

/// The smallest magnitude of a value that a measurement can give: below it (0 included) the
/// engine's logarithms and relative misfits have no meaning.
constexpr double kLeastValue = std::numeric_limits<double>::min();

/// The data lines, to the end of the file or to the first line that ends them: a line of
/// words; an empty line, when nothing after it but empty lines and lines of words; a line of
/// numbers with an electrode field below 1. A line that begins as a datum and does not read as
/// one (too few fields, a field that is not one number, a number beyond the range, a value no
/// measurement gives) is refused naming the file and the line, and so is a data line after an
/// empty line; an electrode beyond the groups sets `ParolaErrore`. Inversion data also take
/// their values and standard deviations. `DataEndLine` and `DataEndWhy` say where the data
/// ended before the end of the file.
void ReadData(ControlInput& in, RunState& s, double e1, double e2, double e3, double e4)
{
    const bool inversion = s.FlagInversione == 1;
    const bool ip = s.IterazioniIP >= 1;
    std::vector<std::int16_t> electrodes[4];
    std::vector<double> values;
    std::vector<double> sigmas;
    std::vector<double> ipValues;
    std::vector<double> ipSigmas;

    const auto commit = [&]
    {
        s.NumDati = static_cast<std::int32_t>(electrodes[0].size());
        Store(s.ElettrodoM, electrodes[0]);
        Store(s.ElettrodoN, electrodes[1]);
        Store(s.ElettrodoA, electrodes[2]);
        Store(s.ElettrodoB, electrodes[3]);
        s.NodoM.Redim(1, s.NumDati);
        s.NodoN.Redim(1, s.NumDati);
        for (std::int32_t i = 1; i <= s.NumDati; ++i)
        {
            s.NodoM(i) = s.NodoElettrodo(s.ElettrodoM(i));
            s.NodoN(i) = s.NodoElettrodo(s.ElettrodoN(i));
        }
        if (inversion)
        {
            Store(s.Dati, values);
            Store(s.Pesi, sigmas);
            if (ip)
            {
                Store(s.MisureIP, ipValues);
                Store(s.PesiIP, ipSigmas);
            }
        }
    };

    // Index and electrodes, then the value and the chargeability (after the value's own error
    // when the lines hold them). An own error left out counts as the 0 the writer puts there.
    const bool own = s.FlagErrori == 0;
    const int needed = !inversion ? 9 : !ip ? 10 : own ? 12 : 11;
    in.Expect("data line 1");
    s.DataEndLine = 0;
    s.DataEndWhy.clear();
    const auto endAt = [&](std::string why)
    {
        s.DataEndLine = in.ItemLine();
        s.DataEndWhy = std::move(why);
    };
    for (std::int32_t j = 1; !in.AtEnd();)
    {
        in.Expect("data line " + std::to_string(j));
        const std::string line = in.WholeLine();
        const DataLineKind kind = KindOfDataLine(line);
        if (kind == DataLineKind::Words)
        {
            endAt("a line of words, " + QuotedField(TrimSpaces(line)));
            break;
        }
        if (kind == DataLineKind::Empty)
        {
            // The end of the data, unless a data line follows: then the file holds two sets of
            // data, or a gap among them, and which the run should take cannot be told.
            const std::int32_t empty = in.ItemLine();
            bool words = false;
            while (!in.AtEnd())
            {
                const std::string after = in.WholeLine();
                const DataLineKind next = KindOfDataLine(after);
                words = words || next == DataLineKind::Words;
                if (next == DataLineKind::Datum)
                {
                    in.Fail(ErrorKind::InvalidArgument, "a data line after the empty line " +
                                                            std::to_string(empty) +
                                                            ", which ends the data");
                }
            }
            if (words)
            {
                s.DataEndLine = empty;
                s.DataEndWhy = "an empty line, followed by words";
            }
            break;
        }
        // Every field is checked, those the engine does not use too: a separator the line
        // does not take, or a blank of another kind, would put the fields out of step.
        std::string_view field[kMostDataFields + 1];
        int held = 0;
        WalkDataFields(line, "",
                       [&](std::string_view f)
                       {
                           // Only the last field can be empty: a separator ends the line.
                           if (f.empty())
                           {
                               return true;
                           }
                           ++held;
                           if (held <= kMostDataFields)
                           {
                               field[held] = f;
                           }
                           const std::string problem =
                               DataFieldProblem(f, std::numeric_limits<double>::max());
                           if (!problem.empty())
                           {
                               in.Fail(ErrorKind::InvalidArgument,
                                       "field " + std::to_string(held) + " " + problem);
                           }
                           return true;
                       });
        const auto number = [&](int k) { return k <= held ? LeadingNumber(field[k]) : 0.0; };
        // A line of numbers with an electrode field below 1 marks the end of the data; only
        // the fields the line holds can mark it (a line cut short would otherwise give zeros).
        bool ended = false;
        for (int k = 2; k <= std::min(9, held); ++k)
        {
            ended = ended || RoundHalfEven(number(k)) < 1;
        }
        if (ended)
        {
            endAt("a line with an electrode field below 1");
            break;
        }
        if (held < needed)
        {
            in.Fail(ErrorKind::InputPastEndOfFile,
                    std::to_string(held) + " fields, " + std::to_string(needed) + " needed");
        }
        std::int16_t electrode[4] = {};
        for (int place = 0; place < 4; ++place)
        {
            const double group = RoundHalfEven(number(2 + 2 * place));
            const double index = RoundHalfEven(number(3 + 2 * place));
            const std::int32_t size = GroupSize(s, group);
            if (size < 0 || index > size)
            {
                s.ParolaErrore = kWordDataElectrode;
                commit();
                return;
            }
            electrode[place] = static_cast<std::int16_t>(s.InizioGruppo(static_cast<int>(group)) +
                                                         static_cast<int>(index));
        }
        for (int place = 0; place < 4; ++place)
        {
            electrodes[place].push_back(electrode[place]);
        }
        if (inversion)
        {
            const double value = number(10);
            if (!(std::fabs(value) >= kLeastValue))
            {
                in.Fail(ErrorKind::InvalidArgument,
                        "field 10, the value " + std::string(field[10]) +
                            ", is no measurement: its size must be at least 2.2e-308");
            }
            values.push_back(value);
            sigmas.push_back(StandardDeviation(in, value, e1, e2, own ? number(11) : 0.0, "value"));
            if (ip)
            {
                const double m = number(own ? 12 : 11);
                ipValues.push_back(m);
                ipSigmas.push_back(
                    StandardDeviation(in, m, e3, e4, own ? number(13) : 0.0, "chargeability"));
            }
        }
        ++j;
    }
    // A file cut before its data leaves nothing to fit.
    if (inversion && electrodes[0].empty())
    {
        in.Fail(ErrorKind::InvalidArgument, "an inversion file needs at least one data line");
    }
    commit();
}

} // namespace

std::int16_t IndiceCodice(std::string_view letter)
{
    if (letter.empty())
    {
        return -1;
    }
    const std::size_t p = AlfabetoCodici.find(letter.front());
    return p == std::string_view::npos ? std::int16_t{-1} : static_cast<std::int16_t>(p);
}

double SeparaCampi(std::string_view line, std::string_view separator, int n)
{
    double value = 0.0;
    int k = 0;
    WalkDataFields(line, separator,
                   [&](std::string_view field)
                   {
                       if (++k == n)
                       {
                           value = LeadingNumber(field);
                           return false;
                       }
                       return true;
                   });
    return value;
}

void LeggiCTL(RunState& s, const std::string& path)
{
    ControlInput in(ReadTextFile(path), path);

    // Title lines are taken whole: a comma in the data file's path must not split them.
    in.Expect("title lines");
    for (int k = 0; k < 3; ++k)
    {
        in.WholeLine();
    }

    in.Expect("run line");
    const std::int16_t flagInversione = in.Int16();
    if (flagInversione != 0 && flagInversione != 1)
    {
        in.Fail(ErrorKind::InvalidArgument,
                "FlagInversione " + std::to_string(flagInversione) + " is neither 0 nor 1");
    }
    const std::int16_t iterazioniIP = in.Int16();
    in.CheckCount(iterazioniIP, "IP iteration count");
    const std::int16_t tipoDati = in.Int16();
    in.Int16();
    s.FlagInversione = flagInversione;
    s.IterazioniIP = iterazioniIP;
    s.TipoDati = tipoDati;

    in.Expect("mesh size line");
    in.Skip();
    ReadMeshSize(in, s);
    ReadKeyIndices(in, s.NumColonneChiave, s.ColonneChiave, 4, s.NX, "key columns");
    ReadKeyIndices(in, s.NumRigheChiave, s.RigheChiave, 3, s.NZ, "key rows");
    in.Expect("key-node coordinates");
    in.Skip();

    const int n = s.NumColonneChiave;
    const int m = s.NumRigheChiave;
    s.XChiave.Redim(1, n, 1, m);
    s.ZChiave.Redim(1, n, 1, m);
    for (int j = 1; j <= m; ++j)
    {
        in.Expect("key-node coordinates, key row " + std::to_string(j));
        for (int i = 1; i <= n; ++i)
        {
            s.XChiave(i, j) = in.Number();
            s.ZChiave(i, j) = in.Number();
        }
    }
    in.Expect("model blocks");
    in.Skip();
    s.Conducibilita.Redim(1, s.NumCelle);

    if (s.FlagInversione > 0)
    {
        s.ModelloRiferimento.Redim(1, s.NumCelle);
        in.Expect("reference model block");
        in.Skip();
        if (!ReadModelBlock(in, s, s.Conducibilita, BlockKind::Resistivity,
                            "reference model block"))
        {
            return;
        }
        std::copy(s.Conducibilita.begin(), s.Conducibilita.end(), s.ModelloRiferimento.begin());
        if (s.ParolaErrore == kWordResistivityLetter)
        {
            return;
        }
    }

    in.Expect("start model block");
    in.Skip();
    if (!ReadModelBlock(in, s, s.Conducibilita, BlockKind::Resistivity, "start model block") ||
        s.ParolaErrore == kWordResistivityLetter)
    {
        return;
    }

    if (s.IterazioniIP >= 1)
    {
        in.Expect("chargeability model block");
        in.Skip();
        s.CaricabilitaIniziale.Redim(1, s.NumCelle);
        if (!ReadModelBlock(in, s, s.CaricabilitaIniziale, BlockKind::Chargeability,
                            "chargeability model block") ||
            s.ParolaErrore == kWordChargeabilityLetter)
        {
            return;
        }
    }

    ReadElectrodes(in, s);

    double e1 = 0;
    double e2 = 0;
    double e3 = 0;
    double e4 = 0;
    if (s.FlagInversione > 0)
    {
        ReadInversionRecords(in, s);
        if (s.FlagTerzoModello == 1)
        {
            s.ModelloPesi.Redim(1, s.NumCelle);
            in.Expect("smoothness-weight model block");
            in.Skip();
            if (!ReadModelBlock(in, s, s.ModelloPesi, BlockKind::Resistivity,
                                "smoothness-weight model block"))
            {
                return;
            }
        }
        in.Expect("options");
        in.Int16();
        in.Number();
        in.Number();
        if (s.IterazioniIP >= 1)
        {
            in.Expect("IP options");
            in.Number();
            in.Number();
        }

        in.Expect("data header");
        s.FlagErrori = in.Int16();
        e1 = in.Number();
        e2 = in.Number();
        if (s.IterazioniIP >= 1)
        {
            e3 = in.Number();
            e4 = in.Number();
        }
        const int columns =
            s.FlagErrori != 0 ? (s.IterazioniIP >= 1 ? 10 : 9) : (s.IterazioniIP >= 1 ? 12 : 10);
        in.Expect("column line");
        for (int k = 0; k < columns; ++k)
        {
            in.Int16();
        }
        in.SkipRestOfItemLine();
        in.Expect("separator line after the column line");
        in.WholeLine();
    }
    else
    {
        in.Expect("column line");
        for (int k = 0; k < 8; ++k)
        {
            in.Int16();
        }
        in.SkipRestOfItemLine();
    }

    ReadData(in, s, e1, e2, e3, e4);
}

} // namespace resivo
