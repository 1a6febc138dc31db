/*
 * Cuts a data set's electrode range into overlapping sub-files, writes a control file for each and
 * then opens the ones that were written. The entry point keeps a second split from starting inside
 * the first and turns run-time errors into a status message. The work goes over the list of ranges
 * twice, first writing and then opening, so position i means the same sub-file in the ranges and
 * in the written flags, and i + 1 in the table of roots.
 */
#include "inversion/FracData.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "platform/MessagePump.h"

#include <algorithm>

namespace resivo
{

namespace
{

// Set while a split runs: the mesh panels let every command run in between, and a second
// split would overwrite the roots that the first one is opening.
bool splitting = false;

// Holds the flag for its own lifetime, so leaving FracData by return or by exception clears it.
// Copying is barred because the copy's destructor would clear the flag early.
class SplittingScope
{
public:
    SplittingScope() { splitting = true; }
    ~SplittingScope() { splitting = false; }
    SplittingScope(const SplittingScope&) = delete;
    SplittingScope& operator=(const SplittingScope&) = delete;
};

void Split(SplitHost& host)
{
    DataSet& ds = host.ds;
    const std::int16_t n = ds.NumElettrodi;
    const std::string title = "N. elec." + SignedText(n);
    const std::string sizeAnswer = host.prompts.InputBox(
        "Electrodes in Sub-File", title, FormatPattern(static_cast<double>(n) / 2.0, "###"));
    if (sizeAnswer.empty())
    {
        return;
    }
    const std::int16_t s = ToInt16(LeadingNumber(sizeAnswer));
    if (s >= n || s <= 0)
    {
        return;
    }
    const std::string overlapAnswer = host.prompts.InputBox(
        "Overlapping", title, FormatPattern(static_cast<double>(n) / 4.0, "###"));
    if (overlapAnswer.empty())
    {
        return;
    }
    std::int16_t o = ToInt16(LeadingNumber(overlapAnswer));
    if (o < 0 || o >= s)
    {
        o = 0;
    }

    const std::vector<SubFile> parts = SubFiles(ds.PrimoElettrodo, ds.UltimoElettrodo, s, o);
    std::vector<bool> written;
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        const auto k = static_cast<std::int16_t>(i + 1);
        std::int16_t first = parts[i].First;
        std::int16_t last = parts[i].Last;
        ds.ElettrodoInizialeCTL = first;
        ds.ElettrodoFinaleCTL = last;
        const std::string root = host.writer.CreaCTL(first, last, k);
        if (host.RadiciSottoFile.size() <= i + 1)
        {
            host.RadiciSottoFile.resize(i + 2);
        }
        host.RadiciSottoFile[i + 1] = root;
        written.push_back(host.writer.Written());
        PumpMessages();
    }
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        // A sub-file whose mesh was cancelled has no control file to open.
        if (!written[i])
        {
            continue;
        }
        host.DialogoFile.SetFileName(ds.CartellaDati + host.RadiciSottoFile[i + 1] + ".CTL");
        host.IndiceRadiciSottoFile = static_cast<std::int16_t>(i + 1);
        if (host.CaricaUnCTL)
        {
            host.CaricaUnCTL(false);
        }
        PumpMessages();
    }
    PumpMessages();
    if (std::all_of(written.begin(), written.end(), [](bool w) { return w; }))
    {
        host.SetInfoSBPanel1("Split OK");
    }
}

} // namespace

std::vector<SubFile> SubFiles(std::int16_t first, std::int16_t last, std::int16_t s, std::int16_t o)
{
    std::vector<SubFile> parts;
    // The sums run in 32 bits because f + s - 1 can pass the 16-bit range before min cuts it back
    // to last.
    std::int32_t f = first;
    std::int32_t l = std::min<std::int32_t>(f + s - 1, last);
    parts.push_back({first, static_cast<std::int16_t>(l)});
    while (l < last)
    {
        // Steps back o electrodes from the previous end: 1 to 10 with s = 4 and o = 1 gives 1-4,
        // 4-7 and 7-10. With o equal to s, l would stay where it is and the loop would not end.
        f = l - o + 1;
        l = std::min<std::int32_t>(f + s - 1, last);
        parts.push_back({static_cast<std::int16_t>(f), static_cast<std::int16_t>(l)});
    }
    return parts;
}

void FracData(SplitHost& host)
{
    // Tested before the scope object exists: a nested call that built one would clear the flag
    // while the outer split is still running.
    if (splitting)
    {
        return;
    }
    SplittingScope scope;
    try
    {
        Split(host);
    }
    catch (const RuntimeError&)
    {
        host.SetInfoSBPanel1("Error Splitting Data File");
    }
}

} // namespace resivo
