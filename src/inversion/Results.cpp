/*
 * Loads the result files of an inversion into the data set and prepares one iteration for drawing
 * as a section. CaricaRisultatoIMA picks the files and has CaricaRisultati read the whole file
 * into the table RisultatiIterazioni, with the modelled values of an echo file if one lies beside
 * it. CaricaIterazione then copies one iteration from that table into a layer of GrigliaSezione.
 * CaricaRisultatoNuovo takes another path and fills the grid straight from the text of one block.
 * CalcolaNormIP and CalcolaConducibilità derive further layers from the loaded ones, so an
 * iteration must be in the grid first. The loaders report failures in the status bar instead of
 * raising.
 */
#include "inversion/Results.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/LogScale.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
#include "inversion/ControlFileReader.h"
#include "platform/BusyCursor.h"
#include "pseudo/PuntiPseudo.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <map>
#include <tuple>
#include <vector>

namespace resivo
{

namespace
{

constexpr const char* kTitoloRho = "Results-Amplitude(resistivity)";
constexpr const char* kTitoloIP = "Results-IP response";
// The largest table of values a load may make.
constexpr double kMaxEntries = 134217728.0; // 2^27
// A range starts with its highest value low and its lowest value high, so the first value lying
// between the two replaces both. LimitsFromRange recognises a start value that was left by exact
// comparison.
constexpr float kStartMax = -999.9f;
constexpr float kStartMin = 999.9f;
// The file-type filter of result files in the main filter list.
constexpr std::int16_t kFiltroIMA = 10;

bool StartsWith(std::string_view text, std::string_view head)
{
    return text.substr(0, head.size()) == head;
}

std::string_view Last(std::string_view text, std::size_t n)
{
    // The length test comes first because size() - n is unsigned and would wrap round for a
    // shorter text.
    return text.size() <= n ? text : text.substr(text.size() - n);
}

// The iteration number at the end of a block's iteration line: its last `digits`
// characters, which must hold a whole number that is not negative.
std::int16_t IterationNumber(std::string_view line, std::size_t digits)
{
    // Trimming lets a number padded with blanks through: the last 3 characters of "Iteration  7"
    // are "  7", which gives 7. A sign or a letter in front is refused by the test on the first
    // character.
    const std::string_view text = TrimSpaces(Last(line, digits));
    if (text.empty() || text.front() < '0' || text.front() > '9')
    {
        Raise(ErrorKind::InvalidArgument, "bad iteration number \"" + std::string(line) + "\"");
    }
    return ToInt16(Int(LeadingNumber(text)));
}

// The figure at the end of a header line: its trimmed last 11 characters.
float HeaderFigure(std::string_view line)
{
    return ToSingle(LeadingNumber(TrimSpaces(Last(line, 11))));
}

// The index is signed so that callers can look back from a line (i - 10) as well as ahead (i + 2);
// a position before the first line raises the same error as one past the end.
const std::string& LineAt(const std::vector<std::string>& lines, std::ptrdiff_t i)
{
    if (i < 0 || i >= static_cast<std::ptrdiff_t>(lines.size()))
    {
        Raise(ErrorKind::InputPastEndOfFile, "the result file ends inside a block");
    }
    return lines[static_cast<std::size_t>(i)];
}

// The items of a text split at single blanks, empty ones dropped.
std::vector<std::string_view> Items(std::string_view text)
{
    // The items are views into the given text, which must outlive them. For "a  b" the loop finds
    // "a", then an empty piece between the two blanks, which it drops, then "b"; the clamp to
    // size() ends the last item where no blank follows.
    std::vector<std::string_view> items;
    for (std::size_t pos = 0; pos <= text.size();)
    {
        const std::size_t end = std::min(text.find(' ', pos), text.size());
        if (end > pos)
        {
            items.push_back(text.substr(pos, end - pos));
        }
        pos = end + 1;
    }
    return items;
}

// A value item of a block, which must be a number.
float ValueItem(std::string_view item)
{
    // A field such as "*****" holds no digit and is refused here, before the conversion to a
    // number.
    if (item.find_first_of("0123456789") == std::string_view::npos)
    {
        Raise(ErrorKind::InvalidArgument, "bad value \"" + std::string(item) + "\"");
    }
    return ToSingle(LeadingNumber(item));
}

// The shape of the model region: the grid's columns and rows, the column shift FX - 1, the
// values per file row w = NX - 1 and the last file column kept, TX - 1.
struct Region
{
    std::int16_t Colonne = 0;
    std::int16_t Righe = 0;
    std::int16_t Shift = 0;
    std::int16_t W = 0;
    std::int16_t UltimaColonna = 0;
};

Region ModelRegion(const DataSet& ds)
{
    // At least two nodes make one cell, so W below is at least 1 and the divisions by W in the
    // readers cannot be by zero.
    if (ds.NumNodiXInversione < 2)
    {
        Raise(ErrorKind::InvalidArgument, "no model region: no control file for this data set");
    }
    // With FX = 4, TX = 44, TZ = 12 and NX = 47 the region has 40 columns and 11 rows, Shift is 3,
    // W is 46 and UltimaColonna is 43: file columns 4 to 43 become grid columns 1 to 40.
    Region r;
    r.Colonne = SubInt16(ds.ModTNX, ds.ModFNX);
    r.Righe = SubInt16(ds.ModTNZ, 1);
    r.Shift = SubInt16(ds.ModFNX, 1);
    r.W = SubInt16(ds.NumNodiXInversione, 1);
    r.UltimaColonna = SubInt16(ds.ModTNX, 1);
    if (r.Colonne < 1 || r.Righe < 1 || r.Shift < 0)
    {
        Raise(ErrorKind::InvalidArgument, "empty model region");
    }
    return r;
}

// Stores a file value of file row `row`, file column `column` when it lies in the region.
void Store(Array3<float>& table, const Region& r, std::int32_t row, std::int32_t column,
           std::int16_t n, float value)
{
    // Values outside the region are dropped without an error, because a file row also holds the
    // columns beside the region and a block may have more rows than it. With Shift 3, file column
    // 4 goes to grid column 1. Callers count rows from 1, so no lower bound is tested for them.
    if (column > r.Shift && column <= r.UltimaColonna && row <= r.Righe)
    {
        table.At(row, column - r.Shift, n) = value;
    }
}

// What one result file holds. Valori is indexed by row, column and iteration, with the model cells
// counted from 1; row 0 keeps the squared error in column 0 and alpha in column 1. The lowest and
// highest iteration numbers start crossed over, 100 and 1, so a quantity without a block keeps a
// maximum below its minimum, which CaricaIterazione takes as "not there".
struct ResultTable
{
    Array3<float> Valori;
    std::int16_t RhoMin = 100;
    std::int16_t RhoMax = 1;
    std::int16_t IPMin = 100;
    std::int16_t IPMax = 1;
};

// Goes through the lines three times: first for the iteration numbers, which size the table, then
// over the first block to learn how values are laid out, and last to store the values. The result
// is built apart from the data set, so an error on the way leaves the data set's table as it was.
ResultTable ReadResultFile(const std::string& file, const Region& r)
{
    const std::vector<std::string> lines = SplitFileLines(ReadTextFile(file));
    const std::ptrdiff_t u = static_cast<std::ptrdiff_t>(lines.size()) - 1;
    ResultTable t;
    // The last line is left out since a title there could not have its iteration line two lines
    // below.
    for (std::ptrdiff_t i = 0; i < u; ++i)
    {
        const std::string title = AsciiUpper(TrimSpaces(lines[static_cast<std::size_t>(i)]));
        if (title == "RESULTS-AMPLITUDE(RESISTIVITY)")
        {
            const std::int16_t k = IterationNumber(LineAt(lines, i + 2), 3);
            t.RhoMin = std::min(t.RhoMin, k);
            t.RhoMax = std::max(t.RhoMax, k);
        }
        else if (title == "RESULTS-IP RESPONSE")
        {
            const std::int16_t k = IterationNumber(LineAt(lines, i + 2), 3);
            t.IPMin = std::min(t.IPMin, k);
            t.IPMax = std::max(t.IPMax, k);
        }
    }
    if (t.RhoMax < t.RhoMin && t.IPMax < t.IPMin)
    {
        Raise(ErrorKind::InputPastEndOfFile, "no iteration in the result file", file);
    }

    const auto isIterLine = [&](std::ptrdiff_t i)
    { return StartsWith(AsciiUpper(TrimSpaces(lines[static_cast<std::size_t>(i)])), "ITER"); };
    // If no line starts with ITER, the search stops at u + 1 and LineAt in the loop below raises
    // the end-of-file error.
    std::ptrdiff_t first = 0;
    while (first <= u && !isIterLine(first))
    {
        ++first;
    }
    // Counts the lines after the first iteration line up to and including the blank one. One line
    // of values and a blank give 2, so the block is read as a single line; three lines and a blank
    // give 4. The layout and the count found here are applied to the later blocks too.
    std::ptrdiff_t count = 0;
    for (std::ptrdiff_t j = first + 1;; ++j)
    {
        ++count;
        // The last line of the file also ends the count: a file of one block has its
        // values on its last line, with no line end after them.
        if (TrimSpaces(LineAt(lines, j)).empty() || j >= u - 1)
        {
            break;
        }
    }
    const bool severalLines = count > 2;

    const std::int16_t maxIter = std::max(t.IPMax, t.RhoMax);
    // Worked out in double so that the product cannot overflow before it is compared. Each
    // dimension is one larger for its index 0: 11 rows, 40 columns and 8 iterations need 12 x 41 x
    // 9 = 4428 entries.
    const double entries = (r.Righe + 1.0) * (r.Colonne + 1.0) * (maxIter + 1.0);
    if (entries > kMaxEntries)
    {
        Raise(ErrorKind::Overflow, "the iteration table is too large", file);
    }
    t.Valori.Redim(0, r.Righe, 0, r.Colonne, 0, maxIter);

    for (std::ptrdiff_t i = 0; i <= u; ++i)
    {
        if (!isIterLine(i))
        {
            continue;
        }
        const std::int16_t n = IterationNumber(lines[static_cast<std::size_t>(i)], 3);
        // The header figures stand at fixed distances above the iteration line, and these differ
        // between the two quantities: 7 and 6 lines for resistivity, 10 and 8 for IP. A block with
        // neither title two lines up gets 0 for both figures. A header cut off by the start of the
        // file raises in LineAt.
        const std::string_view title = i >= 2 ? TrimSpaces(lines[i - 2]) : std::string_view();
        float alpha = 0.0f;
        float error = 0.0f;
        if (title == kTitoloRho)
        {
            alpha = HeaderFigure(LineAt(lines, i - 7));
            error = HeaderFigure(LineAt(lines, i - 6));
        }
        else if (title == kTitoloIP)
        {
            alpha = HeaderFigure(LineAt(lines, i - 10));
            error = HeaderFigure(LineAt(lines, i - 8));
        }
        t.Valori.At(0, 1, n) = alpha;
        t.Valori.At(0, 0, n) = error;

        if (!severalLines)
        {
            // On a single line three blanks part the rows and one blank parts the values, so "1 2
            // 3 4" is two rows of two values. Splitting on the wider gap must come first, as Items
            // drops empty pieces and would lose the row ends.
            const std::vector<std::string> rows = SplitText(LineAt(lines, i + 1), "   ");
            if (static_cast<std::ptrdiff_t>(rows.size()) < r.Righe)
            {
                Raise(ErrorKind::InputPastEndOfFile, "short values line", file);
            }
            for (std::int32_t row = 1; row <= r.Righe; ++row)
            {
                const std::vector<std::string_view> items =
                    Items(TrimSpaces(rows[static_cast<std::size_t>(row - 1)]));
                if (static_cast<std::ptrdiff_t>(items.size()) < r.W)
                {
                    Raise(ErrorKind::InputPastEndOfFile, "short values line", file);
                }
                for (std::int32_t c = 1; c <= r.W; ++c)
                {
                    Store(t.Valori, r, row, c, n,
                          ValueItem(items[static_cast<std::size_t>(c - 1)]));
                }
            }
        }
        else
        {
            // Here line ends mean nothing: a value's place follows from its running number k. With
            // W = 46, k = 45 is row 1, column 46, and k = 46 is row 2, column 1.
            std::int64_t k = 0;
            // The count may include the closing blank line, which yields no items. The bound u
            // matters for a last block that ends with the file.
            for (std::ptrdiff_t j = i + 1; j <= std::min(i + count, u); ++j)
            {
                for (const std::string_view item : Items(LineAt(lines, j)))
                {
                    const std::int64_t row = k / r.W + 1;
                    const std::int64_t column = k % r.W + 1;
                    ++k;
                    Store(t.Valori, r, static_cast<std::int32_t>(row),
                          static_cast<std::int32_t>(column), n, ValueItem(item));
                }
            }
            // k also counts the values Store dropped, so it is compared with whole file rows of W
            // values, not with the columns of the region.
            if (k < static_cast<std::int64_t>(r.W) * r.Righe)
            {
                Raise(ErrorKind::InputPastEndOfFile, "short values block", file);
            }
        }
    }
    return t;
}

// Electrode number of an echo file's index within the electrode group: 0 beyond the data
// set's electrodes (a remote electrode).
std::int16_t EchoElectrode(const DataSet& ds, double index)
{
    // The echo file numbers electrodes from 1 within the group. For a group from 25 to 48 the
    // count is 24, so index 3 is electrode 27 and index 25 gives 0.
    const std::int32_t count =
        static_cast<std::int32_t>(ds.ElettrodoFinaleCTL) - ds.ElettrodoInizialeCTL + 1;
    const std::int32_t i = ToInt32(Int(index));
    if (i < 1 || i > count)
    {
        return 0;
    }
    return ToInt16(i + ds.ElettrodoInizialeCTL - 1);
}

// Brings the data's mark for a remote electrode, -1000, to the 0 that EchoElectrode returns, so
// that the keys built from both sources compare equal.
std::int16_t Remote(std::int16_t e)
{
    return e == -1000 ? std::int16_t{0} : e;
}

// Warned means a message box has already told the user; CaricaRisultati then writes no status text
// of its own but still counts the results as loaded.
enum class EchoEnd
{
    Loaded,
    Warned,
};

// Matches the lines of the echo file to the measurements by their four electrodes and stores the
// modelled values in the pseudosection points. The values are collected in full before a point
// takes one, so a bad or unmatched line leaves no point half filled, and EcoCaricato is set after
// the last one.
EchoEnd ReadEcho(ResultsWindow& w, const std::string& echo)
{
    DataSet& ds = w.Data();
    if (!ds.DatiPseudoPronti)
    {
        // The points are built only to take the modelled values: the colour limits and the
        // ranges stay those of the results being loaded, not those of the measured data.
        const Array1<UpperLower> limits = ds.LimitiScala;
        const Array1<UpperLower> ranges = ds.IntervalloValori;
        CreaDatiPseudoSezione(ds, w.InterruttoreLog());
        ds.LimitiScala = limits;
        ds.IntervalloValori = ranges;
    }
    const std::vector<std::string> lines = SplitFileLines(ReadTextFile(echo));
    const std::size_t u = lines.size() - 1;
    std::size_t header = 1;
    while (header < u && AsciiUpper(TrimSpaces(lines[header])) != "< QUADRUPOLES >")
    {
        ++header;
    }
    const auto warn = [&](const char* text)
    {
        w.Ask().MessageBox(text, "Warning", MessageButtons::Ok);
        return EchoEnd::Warned;
    };
    if (header >= u)
    {
        return warn("Bad ECH file");
    }

    // The measurements waiting for their line, by electrodes A, B, M, N.
    using Key = std::tuple<std::int16_t, std::int16_t, std::int16_t, std::int16_t>;
    // Measurements may share the same four electrodes. They queue under one key in the order of
    // the data, and each echo line takes the front one, so repeated quadrupoles pair up first with
    // first. A measurement left waiting at the end is no error.
    std::map<Key, std::deque<std::int32_t>> waiting;
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        const DatiQuadripolo& q = ds.Quadripoli.At(i);
        waiting[{Remote(q.A), Remote(q.B), Remote(q.M), Remote(q.N)}].push_back(i);
    }
    struct Fill
    {
        std::int32_t Point;
        std::vector<float> Fields;
    };
    std::vector<Fill> fills;
    const std::int16_t last = ds.IterazioneRhoMax;
    // Reading starts two lines below the title, passing over the line directly under it.
    for (std::size_t j = header + 2; j <= u; ++j)
    {
        const std::string_view line = TrimSpaces(lines[j]);
        if (line.empty())
        {
            continue;
        }
        // The modelled values of iterations 0 to last stand in fields 10 to 10 + last, so with
        // last = 7 a line needs 17 fields.
        if (ContaCampi(line, "") < 10 + last)
        {
            return warn("Bad ECH file");
        }
        const auto field = [&](int n) { return CampoNumerico(line, "", n); };
        // The key is ordered A, B, M, N as in the map, while the line gives M and N (fields 3 and
        // 5) ahead of A and B (fields 7 and 9).
        const Key key{EchoElectrode(ds, field(7)), EchoElectrode(ds, field(9)),
                      EchoElectrode(ds, field(3)), EchoElectrode(ds, field(5))};
        const auto found = waiting.find(key);
        if (found == waiting.end() || found->second.empty())
        {
            return warn("ECH file and PRC files don't match");
        }
        Fill fill{found->second.front(), {}};
        found->second.pop_front();
        for (int k = 0; k <= last; ++k)
        {
            fill.Fields.push_back(ToSingle(field(10 + k)));
        }
        fills.push_back(std::move(fill));
    }
    if (ds.PuntiPseudo.Upper() < ds.NumMisure)
    {
        ds.PuntiPseudo.RedimPreserve(0, ds.NumMisure);
    }
    for (const Fill& fill : fills)
    {
        PuntoPseudo& p = ds.PuntiPseudo.At(fill.Point);
        const std::size_t slots =
            std::min<std::size_t>(fill.Fields.size(), static_cast<std::size_t>(kIterazioniPunto));
        for (std::size_t k = 0; k < slots; ++k)
        {
            p.RhoCalcolata[k] = fill.Fields[k];
        }
        // The misfit is that of the last model, also beyond the slots kept.
        const double model = fill.Fields.back();
        // A percentage of the measured value: Rho = 50 with a modelled 45 gives 10. A measured 0
        // gives 0 instead of a division by zero.
        p.ScartoRho =
            p.Rho != 0.0f ? ToSingle(100.0 * std::fabs(p.Rho - model) / std::fabs(p.Rho)) : 0.0f;
    }
    ds.EcoCaricato = true;
    return EchoEnd::Loaded;
}

std::string SignedNumber(std::int16_t n)
{
    return SignedText(n);
}

void RangeTake(UpperLower& range, float v)
{
    range.Upper = std::max(range.Upper, v);
    range.Lower = std::min(range.Lower, v);
}

// Colour limits from the range found when both are 0; a start value left gives 0.
void LimitsFromRange(DataSet& ds, std::int16_t quantity)
{
    UpperLower& limits = ds.LimitiScala.At(quantity);
    const UpperLower& found = ds.IntervalloValori.At(quantity);
    // Two zeros mean that no limits have been set. Any other pair is kept, which is why the
    // loading of a new file clears the limits first.
    if (limits.Upper == 0.0f && limits.Lower == 0.0f)
    {
        limits.Upper = found.Upper == kStartMax ? 0.0f : found.Upper;
        limits.Lower = found.Lower == kStartMin ? 0.0f : found.Lower;
    }
}

// Chargeability limits from the range found when both are 0, reaching 0 on the side the
// values do not: from 0 to the highest, or from the lowest when some are negative (a model
// may hold negative chargeabilities, which must not take the colour of 0).
void ChargeabilityLimitsFromRange(DataSet& ds)
{
    UpperLower& limits = ds.LimitiScala.At(kQuantityChargeability);
    // Returning here keeps limits already set from being stretched to 0 below. For unset limits,
    // values from 2 to 15 give 0 to 15, -5 to -1 give -5 to 0, and -3 to 8 stay as they are.
    if (limits.Upper != 0.0f || limits.Lower != 0.0f)
    {
        return;
    }
    LimitsFromRange(ds, kQuantityChargeability);
    limits.Lower = std::min(limits.Lower, 0.0f);
    limits.Upper = std::max(limits.Upper, 0.0f);
}

void StartRange(DataSet& ds, std::int16_t quantity)
{
    ds.IntervalloValori.At(quantity) = {kStartMax, kStartMin};
}

void ShowLimitsAndIteration(ResultsWindow& w, std::int16_t quantity, std::int16_t n,
                            std::int16_t maxIter)
{
    const UpperLower& limits = w.Data().LimitiScala.At(quantity);
    w.SetAStBarPanel(8, "R: " + LimitsPairText(limits.Lower, limits.Upper));
    w.SetAStBarPanel(11, "Iter. " + FormatPattern(n, "##") + "/" + std::to_string(maxIter));
}

// The flags of a shown iteration.
void IterationShown(ResultsWindow& w)
{
    DataSet& ds = w.Data();
    if (ds.GrandezzaVisualizzata == kQuantityResistivity)
    {
        ds.RisultatoRhoCaricato = true;
    }
    if (ds.GrandezzaVisualizzata == kQuantityChargeability)
    {
        ds.RisultatoIPCaricato = true;
    }
    if (ds.PseudoInterattivaVisibile)
    {
        w.ScaricaCaricaFrame(0);
        ds.PseudoInterattivaVisibile = false;
    }
    // The section takes the place of the pseudosection. With this flag down, ReadEcho builds the
    // points anew the next time an echo file is read.
    ds.DatiPseudoPronti = false;
    ds.PseudoVisibile = false;
    ds.SezioneVisibile = true;
    ds.RisultatiPresenti = true;
    ds.LimitiDati.At(2) = ds.NumColonne;
    ds.LimitiDati.At(3) = ds.NumRighe;
}

} // namespace

std::string FileEco(const std::string& fileIMA)
{
    // Only the extension is replaced; the folders keep their names, dots and case.
    const std::size_t at = fileIMA.size() >= 4 ? fileIMA.size() - 4 : std::string::npos;
    // The length is tested before substr, which would throw for a position past the end. The base
    // keeps its dot: "Line.1.IMA" becomes "Line.1.", to which the extension is added. Both
    // spellings are tried because file systems may tell case apart, and an empty result means
    // there is no echo file.
    if (at == std::string::npos || AsciiUpper(fileIMA.substr(at)) != ".IMA")
    {
        return {};
    }
    const std::string base = fileIMA.substr(0, at + 1);
    for (const char* extension : {"ECH", "ech"})
    {
        std::error_code ec;
        if (std::filesystem::is_regular_file(base + extension, ec))
        {
            return base + extension;
        }
    }
    return {};
}

// Keeps the limits that equal the user's own and zeroes the others, so that the next
// CaricaIterazione derives them from the values of its iteration. It has to run before that call.
void LimitsFromIteration(DataSet& ds)
{
    for (const std::int16_t q : {kQuantityResistivity, kQuantityChargeability})
    {
        UpperLower& limits = ds.LimitiScala.At(q);
        const UpperLower& user = ds.UserScaleLimits.At(q);
        if (limits.Upper != user.Upper || limits.Lower != user.Lower)
        {
            limits = {};
        }
    }
}

// False means that the results themselves could not be loaded. Trouble with the echo file still
// returns true, since the section can be drawn without the modelled values.
bool CaricaRisultati(ResultsWindow& w)
{
    DataSet& ds = w.Data();
    BusyCursor busy;
    std::string file;
    try
    {
        file = ds.GrandezzaVisualizzata == kQuantityResistivity ? ds.FileIMARho : ds.FileIMAIP;
        if (ds.NumNodiXInversione < 2)
        {
            // A window opened from its data file has no mesh of its own: the control file
            // written for it gives the mesh its results were computed on.
            const std::string why = MeshFromControlFile(ds);
            if (!why.empty())
            {
                Raise(ErrorKind::InvalidArgument, "no model region: " + why);
            }
        }
        const Region r = ModelRegion(ds);
        ResultTable t = ReadResultFile(file, r);
        // The first index is the layer: 0 holds the logarithm of resistivity, -1 chargeability, -2
        // normalised chargeability and -3 the logarithm of conductivity.
        ds.GrigliaSezione.RedimPreserve(-3, 2, 0, r.Colonne, 0, r.Righe);
        ds.RisultatiIterazioni = std::move(t.Valori);
        ds.IterazioneRhoMin = t.RhoMin;
        ds.IterazioneRhoMax = t.RhoMax;
        ds.IterazioneIPMin = t.IPMin;
        ds.IterazioneIPMax = t.IPMax;
        ds.NumColonne = r.Colonne;
        ds.NumRighe = r.Righe;
        ds.RisultatiPresenti = true;
        ds.PseudoVisibile = false;
        ds.LimitiDati.At(2) = ds.NumColonne;
        ds.LimitiDati.At(3) = ds.NumRighe;
    }
    catch (const RuntimeError& e)
    {
        w.SetInfoSBPanel1("Error Loading Results File " + file + ": " + e.Description());
        return false;
    }
    try
    {
        const std::string echo = FileEco(file);
        if (!echo.empty() && ReadEcho(w, echo) == EchoEnd::Warned)
        {
            return true;
        }
    }
    catch (const RuntimeError& e)
    {
        w.SetInfoSBPanel1("Error Loading Results File " + file + ": " + e.Description());
        return true;
    }
    w.SetInfoSBPanel1("Results File Loaded");
    return true;
}

// Copies iteration n of the shown quantity from the table into the grid, and finds its range and
// colour limits. n is changed in place, so the caller learns which iteration was really taken.
void CaricaIterazione(ResultsWindow& w, std::int16_t& n)
{
    DataSet& ds = w.Data();
    const bool rho = ds.GrandezzaVisualizzata == kQuantityResistivity;
    const std::int16_t quantity = rho ? kQuantityResistivity : kQuantityChargeability;
    const std::int16_t m = rho ? ds.IterazioneRhoMin : ds.IterazioneIPMin;
    const std::int16_t top = rho ? ds.IterazioneRhoMax : ds.IterazioneIPMax;
    if (top < m)
    {
        if (!rho)
        {
            ds.GrandezzaVisualizzata = kQuantityResistivity;
        }
        return;
    }
    // A negative number asks for the last iteration. With iterations 3 to 8, both -1 and 20 become
    // 8, and 1 becomes 3.
    if (n > top || n < 0)
    {
        n = top;
    }
    else if (n < m)
    {
        n = m;
    }
    try
    {
        const Array3<float>& table = ds.RisultatiIterazioni;
        // Both ranges restart although one quantity is filled: the other keeps its start values,
        // which the limit functions below turn into 0, so its unset limits stay unset.
        StartRange(ds, kQuantityResistivity);
        StartRange(ds, kQuantityChargeability);
        UpperLower& range = ds.IntervalloValori.At(quantity);
        const bool base10 = w.InterruttoreLog();
        for (std::int32_t r = 1; r <= ds.NumRighe; ++r)
        {
            for (std::int32_t c = 1; c <= ds.NumColonne; ++c)
            {
                float v = table.At(r, c, n);
                if (rho)
                {
                    // The cell and the value counted in the range can differ: a figure of 0 puts
                    // 0.001 in the cell but counts as 0 in the range.
                    float cell = 0.0f;
                    float tracked = v;
                    if (v > 0.0f)
                    {
                        // The logarithm of 1 is 0, which is also what a negative figure leaves in
                        // the cell; the nudge keeps the two apart. The random addition makes equal
                        // cells differ a little, so two loads of one iteration need not give
                        // identical grids.
                        if (v == 1.0f)
                        {
                            v = 1.001f;
                        }
                        const double jitter = w.Random().NextFraction() * 0.0005;
                        cell = ToSingle(LogScala(v + jitter, base10).value_or(0.0));
                        tracked = cell;
                    }
                    else if (v == 0.0f)
                    {
                        cell = 0.001f;
                    }
                    ds.GrigliaSezione.At(0, c, r) = cell;
                    RangeTake(range, tracked);
                }
                else
                {
                    ds.GrigliaSezione.At(-1, c, r) = v;
                    // Chargeability is stored as it is, without a logarithm. Zeros stay out of the
                    // range, so a model of zeros leaves the start values.
                    if (v != 0.0f)
                    {
                        RangeTake(range, v);
                    }
                }
            }
        }
        LimitsFromRange(ds, kQuantityResistivity);
        ChargeabilityLimitsFromRange(ds);
        if (rho)
        {
            ds.IterazioneRho = n;
        }
        else
        {
            ds.IterazioneIP = n;
        }
        w.SetAStBarPanel(5, "Sq. Er. " + FormatPattern(table.At(0, 0, n), "#####0.##"));
        w.SetAStBarPanel(6, "Alpha " + FormatPattern(table.At(0, 1, n), "####0.0####"));
        ShowLimitsAndIteration(w, quantity, n, top);
        IterationShown(w);
        w.SetInfoSBPanel1("Iteration n. " + SignedNumber(n) + " Loaded");
    }
    catch (const RuntimeError&)
    {
        w.SetInfoSBPanel1("Error Loading Iteration n. " + SignedNumber(n));
    }
}

// "Rho" and "IP" ask for a file, "JOIN" works with the names already set, and any other kind
// derives one name for both quantities from the data folder and root. An empty name from the
// dialog changes neither the file nor the shown quantity, and loading goes on with those.
void CaricaRisultatoIMA(ResultsWindow& w, const std::string& kind)
{
    DataSet& ds = w.Data();
    try
    {
        if (kind == "Rho" || kind == "IP")
        {
            const bool rho = kind == "Rho";
            SaveOpen& dialog = w.DialogoFile();
            dialog.SetDialogTitle(rho ? "Select Rho File" : "Select IP File");
            dialog.SetFilterN(kFiltroIMA);
            dialog.FOpen();
            if (!dialog.FileName().empty())
            {
                (rho ? ds.FileIMARho : ds.FileIMAIP) = dialog.FileName();
                ds.GrandezzaVisualizzata = rho ? kQuantityResistivity : kQuantityChargeability;
                w.SetAStBarInset(13, rho);
                w.SetAStBarInset(14, !rho);
            }
        }
        else if (kind != "JOIN")
        {
            ds.FileIMARho = ds.CartellaDati + ds.RadiceFile + ".IMA";
            ds.FileIMAIP = ds.FileIMARho;
        }
        // Cleared so that the colour limits are taken from the new file; limits left from the last
        // one would be kept.
        ds.LimitiScala.At(kQuantityResistivity) = {};
        ds.LimitiScala.At(kQuantityChargeability) = {};
        if (ds.GrandezzaVisualizzata == kQuantityResistivity ||
            ds.GrandezzaVisualizzata == kQuantityChargeability)
        {
            // A result file that does not load keeps its message in view.
            if (!CaricaRisultati(w))
            {
                return;
            }
            // -1 lies below any iteration, which CaricaIterazione turns into the last one.
            std::int16_t last = -1;
            CaricaIterazione(w, last);
        }
        if (ds.RisultatiPresenti)
        {
            w.FrameNonVisibili(ds.NumMisure);
            w.ImpostaFinestreGrafiche();
            w.DisegnaSezione();
            ds.SezioneVisibile = true;
        }
        w.SetInfoSBPanel1("Results Loaded");
    }
    catch (const RuntimeError&)
    {
        w.SetInfoSBPanel1("Error Loading Results");
    }
}

// Reads one block of the shown quantity directly from its file, without the iteration table. The
// first pass over the lines finds the block and counts its values; a second reader then starts at
// the block's first value and fills the grid. If the file has no block of the quantity, the call
// ends without a message.
void CaricaRisultatoNuovo(ResultsWindow& w, std::int16_t& n)
{
    DataSet& ds = w.Data();
    const bool rho = ds.GrandezzaVisualizzata == kQuantityResistivity;
    const std::string title = rho ? kTitoloRho : kTitoloIP;
    try
    {
        if (n <= 0 && rho)
        {
            n = 1;
        }
        const std::string file = rho ? ds.FileIMARho : ds.FileIMAIP;
        ds.IterazioneRhoMax = 0;
        ds.IterazioneIPMax = 0;
        // Both maxima rise with any iteration line met, before, in or after the block, whichever
        // quantity it belongs to.
        const auto raise = [&](std::int16_t k)
        {
            ds.IterazioneRhoMax = std::max(ds.IterazioneRhoMax, k);
            ds.IterazioneIPMax = std::max(ds.IterazioneIPMax, k);
        };
        const std::string text = ReadTextFile(file);
        LineReader in(text);
        std::string line;
        float alpha = 0.0f;
        float error = 0.0f;
        bool taken = false;
        while (!taken)
        {
            bool found = false;
            while (in.Next(line))
            {
                const std::string_view t = TrimSpaces(line);
                const std::string upper = AsciiUpper(t);
                if (t == title)
                {
                    found = true;
                    break;
                }
                // These lines stand above the title of their block, so the figures read last
                // before the title are the ones shown. The English and the Italian wording are
                // both accepted.
                if (StartsWith(upper, "ALPHA") || StartsWith(upper, "COEFF. ALFA"))
                {
                    alpha = HeaderFigure(t);
                }
                else if (StartsWith(upper, "SQUARED ERROR") || StartsWith(upper, "ERRORE QUAD"))
                {
                    error = HeaderFigure(t);
                }
                else if (StartsWith(upper, "ITER"))
                {
                    raise(IterationNumber(t, 2));
                }
            }
            if (!found)
            {
                // No block of the quantity: nothing is loaded.
                return;
            }
            std::string iterLine;
            if (!in.Next(line) || !in.Next(iterLine))
            {
                Raise(ErrorKind::InputPastEndOfFile, "the block ends early", file);
            }
            const std::string upper = AsciiUpper(TrimSpaces(iterLine));
            std::int16_t k = 0;
            bool marked = false;
            if (StartsWith(upper, "ITER"))
            {
                k = IterationNumber(TrimSpaces(iterLine), 2);
                raise(k);
                marked = StartsWith(upper, "ITERATION");
            }
            // A line spelt out as ITERATION is accepted whatever n is. An n of 20 accepts the
            // first block met and is then replaced by its number, so that the messages name the
            // iteration shown.
            if (marked || k == n || n == 20)
            {
                if (n == 20)
                {
                    n = k;
                }
                taken = true;
            }
            else if (in.AtEnd())
            {
                taken = true;
            }
        }
        // Remembered before the values are counted, because counting moves the reader past them
        // and they must be read again from here.
        const int skipped = in.LineNumber();
        w.SetAStBarPanel(5, "Sq. Er. " + FormatPattern(error, "#####0.##"));
        w.SetAStBarPanel(6, "Alpha " + FormatPattern(alpha, "####0.0####"));

        double fields = 0.0;
        while (in.Next(line) && !TrimSpaces(line).empty())
        {
            fields += ContaCampi(TrimSpaces(line), "");
        }
        const Region r = ModelRegion(ds);
        // The number of rows follows from the count: 506 values with W = 46 make 11 rows.
        const std::int32_t rows = ToInt32(RoundHalfEven(fields / r.W));
        while (in.Next(line))
        {
            const std::string_view t = TrimSpaces(line);
            if (StartsWith(AsciiUpper(t), "ITER"))
            {
                raise(IterationNumber(t, 2));
            }
        }
        if (static_cast<double>(rows) * r.W > kMaxEntries)
        {
            Raise(ErrorKind::Overflow, "the block is too large", file);
        }
        ds.GrigliaSezione.RedimPreserve(-3, 2, 0, r.Colonne, 0, r.Righe);
        ds.NumColonne = r.Colonne;
        ds.NumRighe = r.Righe;

        // Finds the text position after the lines already passed. A CR LF pair counts as one line
        // end, as does a lone CR or LF: in "ab", CR, LF, "cd" one skipped line gives position 4.
        // This has to agree with the way LineReader counts lines, or the values would be read from
        // the wrong place.
        const std::size_t start = [&]
        {
            std::size_t pos = 0;
            int seen = 0;
            while (seen < skipped && pos < text.size())
            {
                const std::size_t end = text.find_first_of("\r\n", pos);
                if (end == std::string::npos)
                {
                    return text.size();
                }
                pos =
                    end +
                    ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
                ++seen;
            }
            return pos;
        }();
        ListReader values(std::string_view(text).substr(start), file);
        StartRange(ds, kQuantityResistivity);
        StartRange(ds, kQuantityNormalisedIP);
        StartRange(ds, kQuantityChargeability);
        UpperLower& range =
            ds.IntervalloValori.At(rho ? kQuantityResistivity : kQuantityChargeability);
        const bool base10 = w.InterruttoreLog();
        for (std::int32_t row = 1; row <= rows; ++row)
        {
            for (std::int32_t c = 1; c <= r.W; ++c)
            {
                // The value is read before its place is tested, because a skipped column must
                // still be consumed for the following values to stay in step.
                float v = ToSingle(values.ReadNumber());
                if (c <= r.Shift || c > r.UltimaColonna || row > r.Righe)
                {
                    continue;
                }
                const std::int32_t column = c - r.Shift;
                if (!rho)
                {
                    ds.GrigliaSezione.At(-1, column, row) = v;
                    if (v != 0.0f)
                    {
                        RangeTake(range, v);
                    }
                }
                else if (v > 0.0f)
                {
                    // The same guard against a logarithm of 0 as in CaricaIterazione, with other
                    // amounts.
                    if (v == 1.0f)
                    {
                        v = 1.0001f;
                    }
                    const double jitter = w.Random().NextFraction() * 0.001;
                    const float cell = ToSingle(LogScala(v + jitter, base10).value_or(0.0));
                    ds.GrigliaSezione.At(0, column, row) = cell;
                    RangeTake(range, cell);
                }
                else
                {
                    RangeTake(range, 0.0f);
                }
            }
        }
        LimitsFromRange(ds, kQuantityResistivity);
        ChargeabilityLimitsFromRange(ds);
        ShowLimitsAndIteration(w, rho ? kQuantityResistivity : kQuantityChargeability, n,
                               rho ? ds.IterazioneRhoMax : ds.IterazioneIPMax);
        w.Ask().Beep();
        w.Ask().Beep();
        IterationShown(w);
        w.SetInfoSBPanel1(title + "Iteration " + SignedNumber(n) + " Loaded");
    }
    catch (const RuntimeError&)
    {
        w.SetInfoSBPanel1("Error Loading " + title + "Iteration " + SignedNumber(n));
    }
}

// Divides chargeability by resistivity, cell by cell, so layers 0 and -1 must both be loaded, and
// base10 must be the base the resistivity was stored with. In base 10 a cell of 2 is a resistivity
// of 100, and a chargeability of 10 gives 0.1. Errors go to the caller, and the shown quantity
// changes only after the last cell.
void CalcolaNormIP(DataSet& ds, bool base10)
{
    StartRange(ds, kQuantityNormalisedIP);
    UpperLower& range = ds.IntervalloValori.At(kQuantityNormalisedIP);
    for (std::int32_t r = 1; r <= ds.NumRighe; ++r)
    {
        for (std::int32_t c = 1; c <= ds.NumColonne; ++c)
        {
            const float p = ds.GrigliaSezione.At(0, c, r);
            const float m = ds.GrigliaSezione.At(-1, c, r);
            float value = 0.0f;
            // A negative logarithm, a resistivity below 1, gives 0. A cell of exactly 0 is taken
            // as 0.001, a resistivity just above 1, which leaves the chargeability almost
            // unchanged.
            if (p >= 0.0f)
            {
                const std::optional<double> rho = AntiLogScala(p > 0.0f ? p : 0.001, base10);
                if (!rho)
                {
                    Raise(ErrorKind::Overflow, "normalised chargeability");
                }
                value = ToSingle(m / *rho);
            }
            ds.GrigliaSezione.At(-2, c, r) = value;
            RangeTake(range, value);
        }
    }
    LimitsFromRange(ds, kQuantityNormalisedIP);
    ds.GrandezzaVisualizzata = kQuantityNormalisedIP;
}

// Conductivity is the inverse of resistivity, so its logarithm is the same number with the sign
// turned: a cell of 2 (resistivity 100) becomes -2 (conductivity 0.01). This needs neither the
// base nor a power, but layer 0 must be loaded.
void CalcolaConducibilità(DataSet& ds)
{
    StartRange(ds, kQuantityConductivity);
    UpperLower& range = ds.IntervalloValori.At(kQuantityConductivity);
    for (std::int32_t r = 1; r <= ds.NumRighe; ++r)
    {
        for (std::int32_t c = 1; c <= ds.NumColonne; ++c)
        {
            const float p = ds.GrigliaSezione.At(0, c, r);
            // Zero is handled apart because negating it would give a negative zero.
            const float value = p == 0.0f ? 0.0f : -p;
            ds.GrigliaSezione.At(-3, c, r) = value;
            RangeTake(range, value);
        }
    }
    LimitsFromRange(ds, kQuantityConductivity);
    ds.GrandezzaVisualizzata = kQuantityConductivity;
}

} // namespace resivo
