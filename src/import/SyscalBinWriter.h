#pragma once

#include "common/Clock.h"
#include "common/UniformRandom.h"
#include "dataset/DataSet.h"
#include "platform/Prompts.h"
#include "shell/SaveOpen.h"

#include <string>

namespace resivo
{

/// How a write ended.
enum class SaveStatus
{
    Saved,
    /// The user cancelled the file dialog; nothing was written.
    Cancelled,
    /// Writing failed; the file that stood at the path is unchanged.
    Failed,
};

/// The outcome of a write, with the reason when it failed.
struct SaveResult
{
    SaveStatus Status = SaveStatus::Saved;
    std::string Reason;
};

/// Fills SyscalBinHeader with the header of the Pro variant, stamped with the clock's date
/// ("dd/MM/yyyy") and time ("hh:mm:ss").
void CreaHeaderBinPro(DataSet& ds, const Clock& clock);

/// Fills SyscalBinHeader with the header of the standard variant.
void CreaHeaderBin(DataSet& ds);

/// While FormatoBin is not chosen (0), asks "Syscal PRO format?" / "Select BIN format" (Yes
/// or No, No the default): Yes builds the Pro header, zeroes RecordPro and sets FormatoBin 2;
/// No builds the standard header, zeroes RecordStandard and sets 1. Asks nothing when the
/// variant is chosen already.
void ScegliFormatoBin(DataSet& ds, Prompts& prompts, const Clock& clock);

/// The name proposed for the export: CartellaDati & RadiceFile & "_m.bin".
std::string NomeFileBinProposto(const DataSet& ds);

/// Writes the data set in its chosen variant (FormatoBin 1 or 2) to `path`: the header, then
/// one record per measurement (skipped ones included) with the geometry and values of the
/// data set, the bytes 88..247 kept in the raw record of the same index, the measured SP
/// (10 + 10 x a fraction of `random` only where SP is 0) and the measurement's geographic
/// coordinates. An electrode number that names no electrode (0, negative, beyond the table)
/// is written as absent. The file is written beside the path and renamed over it, so a
/// failure leaves the old file and sets InfoSBPanel1 to "Error Saving " & path. The raw
/// records take what was written.
SaveResult ScriviFileBin(DataSet& ds, const std::string& path, UniformRandom& random);

/// Exports the data set as a Syscal binary file: chooses the variant (ScegliFormatoBin), proposes
/// NomeFileBinProposto in `dialogoFile` (the main window's DialogoFile), titled as the command,
/// with the binary filter (1) selected, keeps the path chosen in FileCTL and writes it
/// (ScriviFileBin). A cancelled dialog writes nothing and leaves FileCTL empty.
SaveResult SalvaBinPro(DataSet& ds, Prompts& prompts, SaveOpen& dialogoFile, const Clock& clock,
                       UniformRandom& random);

} // namespace resivo
