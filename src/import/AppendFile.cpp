/*
 * Appends a further data file to a loaded data set, choosing the reader by the file's first five
 * bytes. AppendiNuovoFileDati asks for the file and works on a copy; AppendInto asks for the
 * roll-along values, looks up the head and runs the reader. The caller's data set is replaced only
 * after a complete load. The head table is shared, changeable state: a reader registered through
 * RegistraLettoreAccodamento serves the appends that follow.
 */
#include "import/AppendFile.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
#include "import/AmpReader.h"
#include "import/ElectreReader.h"
#include "import/ErsReader.h"
#include "import/ReaderMessages.h"
#include "import/StingCommandReader.h"
#include "import/SuperStingReader.h"
#include "import/SyscalBinReader.h"
#include "import/SyscalKidReader.h"

#include <string>

namespace resivo
{

namespace
{

constexpr std::size_t kHeadLength = 5;
constexpr int kCountPrompt = 18;
constexpr int kCountTitle = 19;

std::array<AppendHead, 8>& Heads()
{
    // Built on first call, so registration works whatever the order in which static objects are
    // initialised. The array lives until the program ends, which keeps the pointers given out by
    // RiconosciAccodamento valid.
    static std::array<AppendHead, 8> heads = {{
        {"ADVAN", "LeggiStingStg3", LeggiStingStg3},
        {";AUTO", "LeggiSting", LeggiSting},
        {"_DOC_", "LeggiElectre", LeggiElectre},
        {"-----", "LeggiElectreAscii", LeggiElectreAscii},
        {"EL-AR", "LeggiSyscalKid", LeggiSyscalKid},
        {"FILE ", "CaricaDaCTL", nullptr},
        {"[ERSM", "LeggiERS", LeggiERS},
        {"FILEN", "LeggiAMP", LeggiAMP},
    }};
    return heads;
}

// The first five bytes of the file, upper-cased; shorter when the file is.
std::string HeadOf(const std::string& path)
{
    // Five bytes are needed to tell "FILE " from "FILEN". A shorter file equals no head and so
    // falls to the Syscal binary reader.
    return AsciiUpper(ReadFileBytes(path).substr(0, kHeadLength));
}

LoadResult AppendInto(DataSet& work, Prompts& prompts)
{
    const TabellaMessaggi& messaggi = MessaggiLettori();
    ReadOptions options;
    options.RollAlongCount =
        ContaRollAlong(prompts.InputBox(messaggi(kCountPrompt), messaggi(kCountTitle), "0"));
    // The proposed distance is count times spacing: 24 electrodes at 2 m propose 48.
    const float proposed = ToSingle(static_cast<double>(options.RollAlongCount) * work.PassoMedio);
    options.RollDistance = ToSingle(LeadingNumber(prompts.InputBox(
        "Distance from Elec. n.1 [m]", "Set the Roll distance", SignedText(proposed))));

    const AppendHead* entry = RiconosciAccodamento(HeadOf(work.FileDati));
    ReaderFunction read = LeggiSyscalPro3;
    if (entry != nullptr)
    {
        // The head is known but has no reader registered; the default reader must not be tried on
        // such a file.
        if (entry->Read == nullptr)
        {
            return LoadNotYetSupported(work, "Control file");
        }
        read = entry->Read;
    }
    else
    {
        // A data set of quadrupoles without measured values takes the file's values.
        options.ValuesOnly = !(work.RhoMedia > 0.0f);
    }
    LoadResult result = read(work, prompts, options);
    if (result.Status != LoadStatus::Loaded)
    {
        return result;
    }
    work.DatiInterpolati = false;
    // The joined measurements follow the earlier ones unsorted: the pseudosection must sort
    // them again and build its points anew.
    work.DatiOrdinati = false;
    work.DatiPseudoPronti = false;
    MostraDimensioniDati(work);
    work.FileAccodato = true;
    return result;
}

} // namespace

const std::array<AppendHead, 8>& TabellaAccodamento()
{
    return Heads();
}

const AppendHead* RiconosciAccodamento(std::string_view head)
{
    for (const AppendHead& entry : Heads())
    {
        if (entry.Head == head)
        {
            return &entry;
        }
    }
    return nullptr;
}

void RegistraLettoreAccodamento(std::string_view head, ReaderFunction read)
{
    for (AppendHead& entry : Heads())
    {
        if (entry.Head == head)
        {
            entry.Read = read;
        }
    }
}

std::int16_t ContaRollAlong(std::string_view answer)
{
    // "12/24" gives 12, and "2.5" gives 2 because halves round to the even number.
    const std::size_t slash = answer.find('/');
    return ToInt16(
        LeadingNumber(slash == std::string_view::npos ? answer : answer.substr(0, slash)));
}

LoadResult AppendiNuovoFileDati(DataSet& ds, SaveOpen& dialogoFile, Prompts& prompts)
{
    dialogoFile.SetDialogTitle("Append New Data File");
    dialogoFile.FOpen();
    const std::string name = dialogoFile.FileName();
    if (name.empty())
    {
        return {LoadStatus::Cancelled, {}};
    }
    // The copy also covers what happens around the reader, such as the new FileDati and the
    // cleared flags, so none of it reaches ds on failure.
    DataSet work = ds;
    work.FileDati = name;
    LoadResult result;
    try
    {
        // The try block takes in the prompts as well: a roll-along count beyond 16 bits raises its
        // error here, before the file is opened.
        result = AppendInto(work, prompts);
    }
    catch (const RuntimeError& e)
    {
        result = LoadFailed(work, e);
    }
    if (result.Status == LoadStatus::Loaded)
    {
        ds = std::move(work);
    }
    else if (result.Status != LoadStatus::Cancelled)
    {
        // The rest of the copy is discarded; this text alone carries the reason back.
        ds.InfoSBPanel1 = work.InfoSBPanel1;
    }
    return result;
}

} // namespace resivo
