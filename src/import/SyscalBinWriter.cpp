/*
 * Turns the measurements and electrode table of a data set into a Syscal binary file, built whole
 * in memory before it goes to disk. The export command settles the variant, takes a path from the
 * dialog and passes both on to the write. There each measurement is gathered into fields, encoded
 * over the raw record of the same index and joined behind the header. FormatoBin picks the record
 * array, the encoder and the absent-electrode X together, so it must agree with SyscalBinHeader.
 */
#include "import/SyscalBinWriter.h"

#include "common/Error.h"
#include "common/Numeric.h"
#include "common/TextWriter.h"
#include "import/SyscalBinLayout.h"

#include <algorithm>
#include <array>
#include <vector>

namespace resivo
{

namespace
{

constexpr std::int16_t kFormatoStandard = 1;
constexpr std::int16_t kFormatoPro = 2;

// The electrode a quadrupole names, or none for an absent one: 0, a remote marker such as
// -1000, or a number beyond the table.
const DatiElettrodo* ElectrodeOf(const DataSet& ds, std::int16_t number)
{
    // The sign test is needed besides Contains because the table can have an entry 0: without it
    // electrode 0 would be written with that entry's X instead of the absent marker.
    if (number <= 0 || !ds.Elettrodi.Contains({number}))
    {
        return nullptr;
    }
    // Points into the table itself, so the result holds only until Elettrodi is resized.
    return &ds.Elettrodi(number);
}

SyscalRecordFields FieldsOf(const DataSet& ds, std::int32_t k, float absentX, UniformRandom& random)
{
    const DatiQuadripolo& q = ds.Quadripoli.At(k);
    const DatiMisura& m = ds.Misure.At(k);
    // An absent electrode takes the Y and Z of entry 0 of the table.
    const DatiElettrodo none = ds.Elettrodi.Contains({0}) ? ds.Elettrodi(0) : DatiElettrodo{};
    SyscalRecordFields f;
    f.ArrayCode = SyscalArrayCode(q.TipoArray);
    // This order fixes the slots: X, Y and Z of A go to index 0, B to 1, M to 2 and N to 3.
    const std::array<std::int16_t, 4> numbers = {q.A, q.B, q.M, q.N};
    for (std::size_t e = 0; e < numbers.size(); ++e)
    {
        const DatiElettrodo* electrode = ElectrodeOf(ds, numbers[e]);
        const DatiElettrodo& source = electrode != nullptr ? *electrode : none;
        // X alone marks the absence; Y and Z get ordinary values even then.
        f.X[e] = electrode != nullptr ? ToSingle(source.X) : absentX;
        f.Y[e] = ToSingle(source.Y);
        f.Z[e] = source.Z;
    }
    // A fraction of 0.25 gives 12.5. The generator advances only for a zero SP, so the filled-in
    // values depend on how many earlier measurements had one.
    f.SP = m.SP != 0.0f ? m.SP : 10.0f + 10.0f * static_cast<float>(random.NextFraction());
    f.V = m.V;
    f.I = m.I;
    f.Rho = m.Rho;
    f.M = m.M;
    f.Q = m.Q;
    f.XGeo = ToSingle(m.XGeo);
    f.YGeo = ToSingle(m.YGeo);
    return f;
}

template <class Record> void CoverMeasurements(Array1<Record>& records, std::int32_t numMisure)
{
    // Entry 0 is not written, as measurements count from 1. Growing with RedimPreserve keeps the
    // bytes already held, which the encoders receive along with the new fields.
    if (records.Lower() != 0 || records.Upper() != numMisure)
    {
        records.RedimPreserve(0, numMisure);
    }
}

} // namespace

void CreaHeaderBinPro(DataSet& ds, const Clock& clock)
{
    // The clock is read once so that date and time belong to the same instant; two readings around
    // midnight could pair the old date with the new time.
    const LocalDateTime now = clock.Now();
    ds.SyscalBinHeader =
        SyscalProHeader(ds.SyscalBinHeader, ShortDateText(now), TimeOfDayText(now));
}

void CreaHeaderBin(DataSet& ds)
{
    ds.SyscalBinHeader = SyscalStandardHeader();
}

void ScegliFormatoBin(DataSet& ds, Prompts& prompts, const Clock& clock)
{
    if (ds.FormatoBin == kFormatoStandard || ds.FormatoBin == kFormatoPro)
    {
        return;
    }
    // Any answer other than Yes takes the standard branch, so the question cannot be cancelled.
    const MessageResult answer = prompts.MessageBox("Syscal PRO format?", "Select BIN format",
                                                    MessageButtons::YesNo, MessageIcon::None, 2);
    if (answer == MessageResult::Yes)
    {
        CreaHeaderBinPro(ds, clock);
        ds.RecordPro.Redim(0, ds.NumMisure);
        ds.FormatoBin = kFormatoPro;
    }
    else
    {
        CreaHeaderBin(ds);
        ds.RecordStandard.Redim(0, ds.NumMisure);
        ds.FormatoBin = kFormatoStandard;
    }
}

std::string NomeFileBinProposto(const DataSet& ds)
{
    return ds.CartellaDati + ds.RadiceFile + "_m.bin";
}

SaveResult ScriviFileBin(DataSet& ds, const std::string& path, UniformRandom& random)
{
    try
    {
        const bool pro = ds.FormatoBin == kFormatoPro;
        // Raised inside the try block, so an unchosen variant also comes back as Failed with
        // InfoSBPanel1 set, before any record array is resized.
        if (!pro && ds.FormatoBin != kFormatoStandard)
        {
            Raise(ErrorKind::InvalidArgument, "the Syscal binary variant is not chosen");
        }
        const float absentX = pro ? kSyscalProAbsentX : kSyscalStandardAbsentX;
        if (pro)
        {
            CoverMeasurements(ds.RecordPro, ds.NumMisure);
        }
        else
        {
            CoverMeasurements(ds.RecordStandard, ds.NumMisure);
        }

        std::string file = ds.SyscalBinHeader;
        // Pads a short or empty header with zeros and cuts a long one, because the record offsets
        // count from a header of fixed length.
        file.resize(kSyscalBinHeaderLength, '\0');
        // Holds the encoded records until the file is on disk; the raw records take them only
        // afterwards, so a failed write does not replace their bytes.
        std::vector<std::string> written;
        written.reserve(static_cast<std::size_t>(std::max(ds.NumMisure, 0)));
        for (std::int32_t k = 1; k <= ds.NumMisure; ++k)
        {
            const SyscalRecordFields fields = FieldsOf(ds, k, absentX, random);
            written.push_back(pro ? EncodeSyscalProRecord(ds.RecordPro.At(k), fields, k)
                                  : EncodeSyscalStandardRecord(ds.RecordStandard.At(k), fields));
        }
        // Record 1 begins on the header's last byte.
        if (!written.empty())
        {
            file.resize(kSyscalFirstRecordOffset);
        }
        for (const std::string& record : written)
        {
            file += record;
        }
        WriteFileReplacing(path, file);

        for (std::int32_t k = 1; k <= ds.NumMisure; ++k)
        {
            std::string& bytes = written[static_cast<std::size_t>(k - 1)];
            if (pro)
            {
                // Bytes past 280 of a longer record read from a file are kept as read.
                const std::string& old = ds.RecordPro(k).Bytes;
                // A stored record of 300 bytes keeps its last 20 behind the 280 new ones. The file
                // has already been written without them.
                if (old.size() > bytes.size())
                {
                    bytes += old.substr(bytes.size());
                }
                ds.RecordPro(k).Bytes = std::move(bytes);
            }
            else
            {
                ds.RecordStandard(k).Bytes = std::move(bytes);
            }
        }
        return {};
    }
    catch (const RuntimeError& e)
    {
        // Only a RuntimeError becomes a Failed result; another kind of exception passes on to the
        // caller.
        ds.InfoSBPanel1 = "Error Saving " + path;
        return {SaveStatus::Failed, e.what()};
    }
}

SaveResult SalvaBinPro(DataSet& ds, Prompts& prompts, SaveOpen& dialogoFile, const Clock& clock,
                       UniformRandom& random)
{
    // The variant is settled before the path, so after a cancelled dialog the chosen FormatoBin
    // and header stay and the next export does not ask again.
    ScegliFormatoBin(ds, prompts, clock);
    ds.FileCTL = NomeFileBinProposto(ds);
    dialogoFile.SetDialogTitle("Export Measurements in IRIS .Bin format");
    dialogoFile.SetFilterN(1);
    dialogoFile.SetFileName(ds.FileCTL);
    dialogoFile.FSave();
    ds.FileCTL = dialogoFile.FileName();
    if (ds.FileCTL.empty())
    {
        return {SaveStatus::Cancelled, {}};
    }
    return ScriviFileBin(ds, ds.FileCTL, random);
}

} // namespace resivo
