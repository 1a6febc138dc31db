/*
 * Reads lists of instrument files into the data array of the state. BatOperation resets the counts
 * and hands each path to LeggiFile, which picks the text or the binary reader by the first bytes.
 * Both readers find the range of records that have a position, build their data in a local vector
 * and call Append only once all of it is read, so a refused file leaves the data held untouched.
 * Errors raised on the way become a reason in the result, which BatOperation gathers into its
 * report. The readers depend on NomeFileDati and NumFileLetti being set before they run.
 */
#include "marine/MarineReaders.h"

#include "common/BinaryStream.h"
#include "common/Error.h"
#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
#include "import/SyscalBinLayout.h"
#include "marine/MarineFields.h"
#include "platform/BusyCursor.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace resivo
{

namespace
{

// Columns of the text export.
constexpr int kColumnDepth = 2;
// First of ten consecutive columns, 3 to 12, one per channel. The potential electrodes likewise
// fill eleven columns, 15 to 25, and the voltages ten pairs, 30 to 49.
constexpr int kColumnRho = 3;
constexpr int kColumnXA = 13;
constexpr int kColumnXB = 14;
constexpr int kColumnXPotential = 15;
constexpr int kColumnFirstCoordinate = 26;
constexpr int kColumnSecondCoordinate = 27;
constexpr int kColumnCurrent1 = 28;
constexpr int kColumnCurrent2 = 29;
constexpr int kColumnVoltages = 30;

constexpr std::string_view kTextSignature = "DISTANCE";

// BytesLeft keeps its 0 here, so a refused file adds nothing to the total of bytes left.
MarineLoadResult Refused(std::string reason)
{
    MarineLoadResult result;
    result.Status = LoadStatus::Failed;
    result.Reason = std::move(reason);
    return result;
}

// The reason of a run-time error, without the file name that the caller reports itself.
std::string ReasonOf(const RuntimeError& error)
{
    std::string reason = ErrorKindName(error.Kind());
    if (!error.Description().empty())
    {
        reason += ": " + error.Description();
    }
    return reason;
}

// Puts the data of one file after the NumDati data held.
void Append(MarineState& state, std::vector<DatoMisura> added)
{
    // NumDati must stay at its old value until the loop ends, since the loop derives its positions
    // from it: with 5 data held and 3 added, the total is 8 and positions 6 to 8 are filled.
    const std::int32_t total = AddInt32(state.NumDati, static_cast<std::int32_t>(added.size()));
    state.Dati.RedimPreserve(1, total);
    for (std::size_t q = 0; q < added.size(); ++q)
    {
        state.Dati(state.NumDati + 1 + static_cast<std::int32_t>(q)) = std::move(added[q]);
    }
    state.NumDati = total;
}

// The coordinates of a datum go to the UTM fields when positions are held as UTM.
void StorePosition(DatoMisura& d, bool utm, double first, double second)
{
    // The northing or latitude comes first and the easting or longitude second, so callers pass Y
    // before X.
    if (utm)
    {
        d.UTMy = first;
        d.UTMx = second;
    }
    else
    {
        d.Latitudine = first;
        d.Longitudine = second;
    }
}

// The channel count of a binary file, or why it cannot be used.
struct ChannelCount
{
    // Usable only while `problem` is empty; a refused count comes back as 0, which must not reach
    // the divisions by the channel count.
    int count = 0;
    std::string problem;
};

ChannelCount CheckedChannels(double value, const std::string& shown)
{
    // Written as a negated range so that a value that is not a number is refused too. The cast
    // below drops no fraction, because callers pass whole numbers.
    if (!(value >= 1.0 && value <= kMarineChannels))
    {
        return {0, "the channel count " + shown + " is not from 1 to 10"};
    }
    return {static_cast<int>(value), {}};
}

// The run of equal first coordinates from record `first` + 1, stopping at `last`, and the
// question when it differs from the largest counter.
ChannelCount AskChannels(const std::vector<SyscalRecordFields>& records, std::int32_t first,
                         std::int32_t last, std::int16_t largestCounter, Prompts& prompts)
{
    auto latitude = [&records](std::int32_t i)
    { return records[static_cast<std::size_t>(i - 1)].YGeo; };
    // The run starts at the second record, so the latitude of the first is not compared. With
    // first = 1, records 2 to 10 alike and 11 different, p stops at 10 and the count is 10. The
    // test p < last comes first and keeps p + 1 inside the range.
    std::int32_t p = first + 1;
    while (p < last && latitude(p) == latitude(p + 1))
    {
        ++p;
    }
    const std::int32_t count = p - first + 1;
    if (count == largestCounter)
    {
        return CheckedChannels(count, std::to_string(count));
    }
    const std::string answer =
        prompts.InputBox("N. Channel", "Set Channel Number", std::to_string(count));
    // An empty answer accepts the counted run.
    if (answer.empty())
    {
        return CheckedChannels(count, std::to_string(count));
    }
    // The 0 stays when the conversion raises, and CheckedChannels then refuses it. A fraction is
    // rounded before the check: 2.5 becomes 2.
    double value = 0.0;
    PassOver([&] { value = RoundHalfEven(LeadingNumber(answer)); });
    return CheckedChannels(value, "\"" + answer + "\"");
}

// The bytes after the last whole record of a binary file long enough to hold its kind word
// (none for a shorter one, which the frame refuses).
std::size_t BytesAfterWholeRecords(std::string_view file)
{
    // This test must precede the read of the kind word, which gives the record length. If a record
    // took 100 bytes, 250 bytes after the header would leave 50.
    if (file.size() <= kSyscalShortestFile)
    {
        return 0;
    }
    ByteReader reader(file);
    reader.Seek(kSyscalKindWordOffset);
    const std::size_t length = SyscalRecordLength(reader.ReadInt16());
    return (file.size() - kSyscalFirstRecordOffset) % length;
}

// The first 8 bytes of a file (fewer when it is shorter).
std::string Signature(const std::string& path)
{
    return ReadFileHead(path, kTextSignature.size());
}

} // namespace

MarineLoadResult LeggiSyscalPro2(MarineState& state, Prompts& prompts)
{
    try
    {
        const std::string bytes = ReadFileBytes(state.NomeFileDati);
        // A file cut short (an interrupted copy or download) is read up to its last whole
        // record; the bytes after it are left and reported.
        const std::size_t left = BytesAfterWholeRecords(bytes);
        // A view into `bytes`, which must therefore live as long as `file` is used.
        const std::string_view file = std::string_view(bytes).substr(0, bytes.size() - left);
        // Only the header remains after the cut, so the bytes dropped were the start of a first
        // record.
        if (left > 0 && file.size() == kSyscalFirstRecordOffset)
        {
            return Refused("it holds no whole record: " + std::to_string(left) +
                           " bytes follow its header");
        }
        const SyscalBinFrame frame = MeasureSyscalFile(file, kMarineMostRecords);
        if (!frame.Fits())
        {
            return Refused(frame.Problem);
        }
        std::vector<SyscalRecordFields> records;
        records.reserve(static_cast<std::size_t>(frame.RecordCount));
        for (const SyscalBinRecPro& record : SyscalRecordsOf(file, frame))
        {
            records.push_back(DecodeSyscalRecord(record));
        }
        // Record numbers count from 1 and the vector from 0; this accessor holds the shift in one
        // place.
        auto record = [&records](std::int32_t i) -> const SyscalRecordFields&
        { return records[static_cast<std::size_t>(i - 1)]; };

        // The range runs from the first record with a latitude to the one before the next
        // without; the largest counter over the whole file is the channel count expected.
        const std::int32_t n = frame.RecordCount;
        std::int32_t first = 0;
        std::int32_t last = 0;
        std::int16_t largestCounter = 0;
        for (std::int32_t i = 1; i <= n; ++i)
        {
            // A record with a latitude after the range has closed does not reopen it: once `last`
            // is set, neither branch applies, and only the largest counter goes on being updated.
            if (first == 0)
            {
                first = record(i).YGeo != 0.0f ? i : 0;
            }
            else if (last == 0 && record(i).YGeo == 0.0f)
            {
                last = i - 1;
            }
            largestCounter = std::max(largestCounter, record(i).Counter);
        }
        if (first == 0)
        {
            return Refused("no record with a position");
        }
        if (last == 0)
        {
            last = n;
        }

        // Asked before anything is stored, so a refused count leaves the state as it was.
        const ChannelCount channels = AskChannels(records, first, last, largestCounter, prompts);
        if (!channels.problem.empty())
        {
            return Refused(channels.problem);
        }
        const int numCanali = channels.count;
        // The division rounds the number of data up: records 1 to 25 with 10 channels give 24 / 10
        // + 1 = 3, the third datum having only its first 5 channels filled.
        std::vector<DatoMisura> added(static_cast<std::size_t>((last - first) / numCanali + 1));
        for (std::int32_t i = first; i <= last; ++i)
        {
            const SyscalRecordFields& r = record(i);
            // A skipped record keeps its place, because the datum and channel come from i and not
            // from a running count. Within this range only XGeo can be 0, as the range ends before
            // the first zero YGeo.
            if (r.YGeo == 0.0f || r.XGeo == 0.0f)
            {
                continue;
            }
            // With first = 3 and 10 channels, record 15 gives q = 1 and c = 12 + 1 - 10 = 3: the
            // second datum, channel 3. So c stays within 1 and the channel count.
            const std::int32_t q = (i - first) / numCanali;
            const auto c = static_cast<std::size_t>(i - first + 1 - q * numCanali);
            // Fields of the datum are rewritten by each of its channels: the last one wins.
            DatoMisura& d = added[static_cast<std::size_t>(q)];
            d.XA = r.X[kSyscalA];
            d.XB = r.X[kSyscalB];
            // Neighbouring channels share an electrode slot: the N of channel c goes to c + 1,
            // where the M of the next channel then overwrites it. Ten channels need eleven slots.
            d.XPotenziale[c] = r.X[kSyscalM];
            d.XPotenziale[c + 1] = r.X[kSyscalN];
            d.Profondita = r.Z[kSyscalA];
            d.Tensione1[c] = r.V;
            // The record has one voltage and one current, so the second reading of each is the
            // first with its sign turned.
            d.Tensione2[c] = -r.V;
            d.Corrente1 = r.I;
            d.Corrente2 = -r.I;
            d.RhoCanale[c] = r.Rho;
            StorePosition(d, state.PosizioniUTM, r.YGeo, r.XGeo);
            d.NumeroFile = state.NumFileLetti;
            d.DataOra = r.Time ? DateTimeFromDays(*r.Time) : std::nullopt;
        }
        Append(state, std::move(added));
        // Set after Append, so that an error raised there leaves the previous count in place.
        state.NumCanali = static_cast<std::int16_t>(numCanali);
        MarineLoadResult result;
        result.BytesLeft = left;
        return result;
    }
    catch (const RuntimeError& e)
    {
        return Refused(ReasonOf(e));
    }
}

MarineLoadResult LeggiFileSysmar(MarineState& state)
{
    // Declared outside the try so that the handler can name the line; it is 0 until the reading
    // loop starts.
    std::int32_t k = 0;
    try
    {
        const std::string text = ReadTextFile(state.NomeFileDati);
        std::vector<std::string> lines;
        LineReader reader(text);
        for (std::string line; reader.Next(line);)
        {
            lines.push_back(std::move(line));
        }
        auto line = [&lines](std::int32_t i) -> const std::string&
        { return lines[static_cast<std::size_t>(i - 1)]; };

        const auto count = static_cast<std::int32_t>(lines.size());
        std::int32_t first = 0;
        std::int32_t last = 0;
        std::int32_t lastNonEmpty = 0;
        for (std::int32_t i = 1; i <= count; ++i)
        {
            const double latitude = NumericFieldOrZero(line(i), ";", kColumnFirstCoordinate);
            if (first == 0)
            {
                first = latitude != 0.0 ? i : 0;
            }
            else if (last == 0 && latitude == 0.0)
            {
                last = i - 1;
            }
            // Tracks the last line with content, so that blank lines at the end of the file do not
            // become data.
            if (!TrimSpaces(line(i)).empty())
            {
                lastNonEmpty = i;
            }
        }
        if (first == 0)
        {
            // Without a position the data lines are read all the same: never the header.
            first = 2;
            last = lastNonEmpty;
        }
        else if (last == 0)
        {
            last = lastNonEmpty;
        }

        // A file with only a header gives 1 - 2 + 1 = 0 data and one with no content gives -1,
        // raised to 0; the loop below then does not run.
        std::vector<DatoMisura> added(static_cast<std::size_t>(std::max(last - first + 1, 0)));
        for (k = first; k <= last; ++k)
        {
            const std::string& l = line(k);
            auto single = [&l](int column) { return ToSingle(NumericFieldOrZero(l, ";", column)); };
            DatoMisura& d = added[static_cast<std::size_t>(k - first)];
            d.Profondita = single(kColumnDepth);
            for (int c = 1; c <= kMarineChannels; ++c)
            {
                const auto channel = static_cast<std::size_t>(c);
                d.RhoCanale[channel] = single(kColumnRho + c - 1);
                // Each channel takes two neighbouring columns: 30 and 31 for channel 1, 48 and 49
                // for channel 10.
                d.Tensione1[channel] = single(kColumnVoltages + 2 * (c - 1));
                d.Tensione2[channel] = single(kColumnVoltages + 2 * (c - 1) + 1);
            }
            d.XA = single(kColumnXA);
            d.XB = single(kColumnXB);
            for (int e = 1; e <= kMarineChannels + 1; ++e)
            {
                d.XPotenziale[static_cast<std::size_t>(e)] = single(kColumnXPotential + e - 1);
            }
            // Coordinates skip the narrowing to single precision that the other fields get: a
            // northing of 4500000.3 would become 4500000.5.
            StorePosition(d, state.PosizioniUTM, NumericFieldOrZero(l, ";", kColumnFirstCoordinate),
                          NumericFieldOrZero(l, ";", kColumnSecondCoordinate));
            d.Corrente1 = single(kColumnCurrent1);
            d.Corrente2 = single(kColumnCurrent2);
            d.NumeroFile = state.NumFileLetti;
        }
        Append(state, std::move(added));
        state.NumCanali = kMarineChannels;
        return {};
    }
    catch (const RuntimeError& e)
    {
        const std::string where = k > 0 ? "line " + std::to_string(k) + ": " : "";
        return Refused(where + ReasonOf(e));
    }
}

MarineLoadResult LeggiFile(MarineState& state, Prompts& prompts)
{
    std::string signature;
    try
    {
        signature = Signature(state.NomeFileDati);
    }
    catch (const RuntimeError& e)
    {
        return Refused(ReasonOf(e));
    }
    // A file shorter than the signature cannot match it and goes to the binary reader.
    if (AsciiUpper(signature) == kTextSignature)
    {
        return LeggiFileSysmar(state);
    }
    return LeggiSyscalPro2(state, prompts);
}

MarineReadReport BatOperation(MarineState& state, const std::vector<std::string>& paths,
                              Prompts& prompts)
{
    const BusyCursor busy;
    MarineReadReport report;
    std::size_t bytesLeft = 0;
    // Only the counts are reset; Dati itself is resized and overwritten from position 1 by the
    // first Append.
    state.NumDati = 0;
    state.NumFileLetti = 0;
    for (const std::string& path : paths)
    {
        state.NomeFileDati = path;
        MarineLoadResult result;
        try
        {
            // Counted before the read, so a file that fails still uses up its number: the third
            // path is stamped 3 even when the second was refused.
            state.NumFileLetti = AddInt16(state.NumFileLetti, 1);
            result = LeggiFile(state, prompts);
        }
        catch (const RuntimeError& e)
        {
            result = Refused(ReasonOf(e));
        }
        // One failed file does not stop the loop. NumCanali ends as the last file read
        // successfully set it.
        if (result.Status != LoadStatus::Loaded)
        {
            report.NotRead.push_back({path, std::move(result.Reason)});
        }
        else if (result.BytesLeft > 0)
        {
            report.Cut.push_back({path, result.BytesLeft});
            bytesLeft += result.BytesLeft;
        }
    }
    report.Donelbl = "Read " + SignedText(state.NumDati) + " meas.";
    if (bytesLeft > 0)
    {
        report.Donelbl += " (" + std::to_string(bytesLeft) + " bytes left)";
    }
    return report;
}

std::string MarineDataPath(const std::string& folder, const std::string& name)
{
    // A folder that already ends in a slash, such as the root, gets no second one.
    if (!folder.empty() && folder.back() == '/')
    {
        return folder + name;
    }
    return folder + "/" + name;
}

} // namespace resivo
