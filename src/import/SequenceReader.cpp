/*
 * Appends an acquisition sequence, electrodes and then quadrupoles between "#" lines, to a data
 * set. ReadSequence finds the marker lines, gathers the line indices of the two blocks and checks
 * their fields before it changes a table, then writes the electrodes and the quadrupoles and
 * closes the line. CaricaSequenza runs it on a working copy, so a refusal or an overflow part way
 * does not leave a half-filled data set. Electrode numbers of both blocks get the same roll-along
 * count, which keeps quadrupoles and positions in step.
 */
#include "import/SequenceReader.h"

#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
#include "import/FormatRecognition.h"
#include "import/ReadGuard.h"
#include "import/RollAlong.h"

#include <algorithm>
#include <string>
#include <vector>

namespace resivo
{

namespace
{

// Text may follow the "#", so "  # X Y Z" is a marker, but "1 # note" is not, since its first
// character other than a blank is 1.
bool IsMarker(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] == '#';
}

bool IsBlank(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// A sequence entry: "0" and "REM" (any case, blanks aside) name no electrode.
std::int16_t SequenceElectrode(std::string_view line, int field, std::int16_t count)
{
    const std::string text = AsciiUpper(TrimSpaces(CampoTesto(TrimSpaces(line), "", field)));
    if (text == "0" || text == "REM")
    {
        // Returned before the count is added: with a count of 24, "0" stays 0 while "5" becomes
        // 29.
        return 0;
    }
    return AddInt16(ToInt16(CampoNumerico(line, "", field)), count);
}

// Refuses a line whose field is not one number (a word "REM" allowed where `rem`): a file of
// another layout, or no text at all, would otherwise read as electrodes and quadrupoles at 0.
void CheckFields(std::string_view line, std::size_t index, int first, int last, bool rem)
{
    // Fields count from 1 and both ends are included.
    for (int field = first; field <= last; ++field)
    {
        const std::string text(TrimSpaces(CampoTesto(TrimSpaces(line), "", field)));
        if (IsNumberField(text) || (rem && AsciiUpper(text) == "REM"))
        {
            continue;
        }
        // A long text is cut to 24 characters to keep the refusal readable.
        const std::string shown = text.size() > 24 ? text.substr(0, 24) + "..." : text;
        RefuseFile("line " + std::to_string(index + 1) + ", field " + std::to_string(field) +
                   (text.empty() ? " is missing" : " \"" + shown + "\" is not a number") +
                   ": it is no acquisition sequence (electrodes after a \"#\" line, "
                   "quadrupoles after a second)");
    }
}

// Works in two phases: everything up to the field checks only reads the lines, and the data set is
// changed after that.
LoadResult ReadSequence(DataSet& ds, const ReadOptions& options)
{
    const std::vector<std::string> lines = ReadTextLines(ds.FileDati);
    std::vector<std::size_t> markers;
    // The search stops at the third marker, as later "#" lines have no meaning once the sequence
    // block has ended.
    for (std::size_t i = 0; i < lines.size() && markers.size() < 3; ++i)
    {
        if (IsMarker(lines[i]))
        {
            markers.push_back(i);
        }
    }
    if (markers.size() < 2)
    {
        // The refusal names the lines it read: the "#" line there is, or the first line (a
        // table exported by an instrument's software starts with its heading).
        std::string where;
        if (markers.empty())
        {
            const auto first = std::find_if(lines.begin(), lines.end(),
                                            [](const std::string& l) { return !IsBlank(l); });
            // A file of blank lines only leaves `where` empty, and the refusal then names no line.
            if (first != lines.end())
            {
                const std::string text(TrimSpaces(*first));
                where = ", line " + std::to_string(first - lines.begin() + 1) + " reading \"" +
                        (text.size() > 40 ? text.substr(0, 40) + "..." : text) + "\"";
            }
        }
        else
        {
            where = ", the one at line " + std::to_string(markers[0] + 1);
        }
        RefuseFile("the file holds fewer than two \"#\" lines" + where +
                   ": it is no acquisition sequence (electrodes after a \"#\" line, "
                   "quadrupoles after a second)");
    }
    // A third marker ends the sequence block.
    const std::size_t end = markers.size() == 3 ? markers[2] : lines.size();
    // Indices are kept instead of texts so that a refusal can still name the line in the file.
    std::vector<std::size_t> electrodeLines;
    for (std::size_t i = markers[0] + 1; i < markers[1]; ++i)
    {
        if (!IsBlank(lines[i]))
        {
            electrodeLines.push_back(i);
        }
    }
    std::vector<std::size_t> sequenceLines;
    for (std::size_t i = markers[1] + 1; i < end; ++i)
    {
        if (!IsBlank(lines[i]))
        {
            sequenceLines.push_back(i);
        }
    }
    // Only the quadrupole block has to hold something; two markers in a row, with no electrode
    // between them, are accepted.
    if (sequenceLines.empty())
    {
        RefuseFile("the file holds no quadrupole after its second \"#\" line");
    }
    // An electrode line gives its number and x (y and z when it has them); a sequence line
    // A, B, M and N after a first field that is not read.
    for (const std::size_t i : electrodeLines)
    {
        CheckFields(lines[i], i, 1, 2, false);
        for (int field = 3; field <= 4; ++field)
        {
            // y and z are optional, but a text in their place must still be a number; an absent
            // one is read as 0 further down.
            if (!TrimSpaces(CampoTesto(TrimSpaces(lines[i]), "", field)).empty())
            {
                CheckFields(lines[i], i, field, field, false);
            }
        }
    }
    for (const std::size_t i : sequenceLines)
    {
        // Field 1 is left unchecked because nothing reads it.
        CheckFields(lines[i], i, 2, 5, true);
    }

    const std::int16_t count = options.RollAlongCount;
    std::int16_t smallest = 2048;
    std::int16_t largest = 1;
    for (const std::size_t i : electrodeLines)
    {
        // The range is gathered from the numbers as written; the count is added once, when the
        // ends are merged below.
        const std::int16_t e = ToInt16(CampoNumerico(lines[i], "", 1));
        if (e >= 1)
        {
            smallest = std::min(smallest, e);
            largest = std::max(largest, e);
        }
    }

    const std::int32_t before = ds.NumMisure;
    const std::int32_t n = static_cast<std::int32_t>(sequenceLines.size());
    // Added in 64 bits, so the check sees the true total even where a 32-bit sum would overflow.
    CheckMeasurementCount(std::int64_t{before} + n);

    ds.ResizeMeasurements(AddInt32(before, n), Contents::Keep);
    if (ds.PassoMedio == 0.0f)
    {
        ds.PassoMedio = 1.0f;
        ds.PassoOriginale = 1.0f;
    }
    // Example: a data set with electrodes 1 to 48 and a file with 1 to 48 at a count of 24 merge
    // 25 to 72 into it, giving 1 to 72.
    ds.PrimoElettrodo = std::min(ds.PrimoElettrodo, AddInt16(smallest, count));
    ds.UltimoElettrodo = std::max(ds.UltimoElettrodo, AddInt16(largest, count));
    // 0 means no electrode in a quadrupole, so the line cannot start there.
    if (ds.PrimoElettrodo == 0)
    {
        ds.PrimoElettrodo = 1;
    }
    SetElectrodeCounts(ds);
    GrowElectrodeTables(ds, ds.UltimoElettrodo);

    for (const std::size_t i : electrodeLines)
    {
        const std::string& line = lines[i];
        const std::int16_t e = AddInt16(ToInt16(CampoNumerico(line, "", 1)), count);
        // A number still below 1 after the shift has no electrode record to fill.
        if (e < 1)
        {
            continue;
        }
        GrowElectrodeTables(ds, e);
        // The record is overwritten even if it already has a position, so of two lines with the
        // same number the later one holds. PlaceNewElectrodes, in contrast, keeps positions other
        // than 0.
        DatiElettrodo& electrode = ds.Elettrodi.At(e);
        electrode.Numero = e;
        // The roll distance moves x alone: x 10 with a distance of 48 is stored as 58.
        electrode.X = CampoNumerico(line, "", 2) + options.RollDistance;
        electrode.Y = CampoNumerico(line, "", 3);
        electrode.Z = ToSingle(CampoNumerico(line, "", 4));
        electrode.ZB = electrode.Z;
    }
    for (std::int32_t k = 1; k <= n; ++k)
    {
        const std::string& line = lines[sequenceLines[static_cast<std::size_t>(k - 1)]];
        // Numbering goes on from the measurements already held: with 100 of them, the first new
        // quadrupole is 101.
        const std::int32_t j = before + k;
        DatiQuadripolo& q = ds.Quadripoli.At(j);
        q.Numero = j;
        q.A = SequenceElectrode(line, 2, count);
        q.B = SequenceElectrode(line, 3, count);
        q.M = SequenceElectrode(line, 4, count);
        q.N = SequenceElectrode(line, 5, count);
        // A quadrupole may name an electrode that the electrode block does not list, so the tables
        // are grown to give that number a record.
        for (const std::int16_t e : {q.A, q.B, q.M, q.N})
        {
            GrowElectrodeTables(ds, e);
        }
        ds.Misure.At(j).Numero = j;
    }

    // Comes last because it takes the X of the first and last electrode, which the loop above has
    // filled in, and sets NumMisure to include the new quadrupoles.
    CloseLaidOutLine(ds, before, n);
    return {};
}

} // namespace

LoadResult CaricaSequenza(DataSet& ds, Prompts& /*prompts*/, const ReadOptions& options)
{
    return ReadIntoCopy(ds, [&](DataSet& work) { return ReadSequence(work, options); });
}

} // namespace resivo
