#pragma once

#include "import/LoadResult.h"
#include "marine/MarineState.h"
#include "platform/Prompts.h"

#include <string>
#include <vector>

namespace resivo
{

/// Most records a marine binary file may hold.
inline constexpr std::int32_t kMarineMostRecords = 2000000000;

/// How the read of one marine file ended.
struct MarineLoadResult : LoadResult
{
    /// Bytes at the end of a binary file that make no whole record and were left unread
    /// (a file cut short); 0 for a file of whole records and for every file not read.
    std::size_t BytesLeft = 0;
};

/// Reads the instrument's binary record file named by NomeFileDati and appends its data to
/// Dati: the records from the first with a latitude (or northing) to the one before the next
/// without, NumCanali records per datum. NumCanali is the run of equal latitudes after the
/// first record; when it differs from the largest channel counter of the file "N. Channel" /
/// "Set Channel Number" asks for it. A file whose length ends in part of a record is read up
/// to its last whole record, and the bytes left come back. All or nothing: a file refused
/// (too short, no whole record, no record with a position, a channel count outside 1..10)
/// or unreadable adds nothing and leaves NumCanali as it was; the reason comes back.
MarineLoadResult LeggiSyscalPro2(MarineState& state, Prompts& prompts);

/// Reads the instrument's ";" text export named by NomeFileDati and appends its data to Dati:
/// one line per datum, from the first line with a latitude in column 26 to the one before the
/// next without (or to the last non-empty line); NumCanali becomes 10. All or nothing.
MarineLoadResult LeggiFileSysmar(MarineState& state);

/// Reads the file named by NomeFileDati through the text reader when its first 8 bytes,
/// upper-cased, are "DISTANCE", else through the binary reader.
MarineLoadResult LeggiFile(MarineState& state, Prompts& prompts);

/// A file that was not read, and why.
struct MarineFileNotRead
{
    std::string Path;
    std::string Reason;
};

/// A binary file read up to its last whole record, and the bytes left after it.
struct MarineFileCut
{
    std::string Path;
    std::size_t BytesLeft = 0;
};

/// What a multi-file read did.
struct MarineReadReport
{
    /// "Read " & the count of data in the list form & " meas.", followed by
    /// " (N bytes left)" when files cut short left N bytes in all.
    std::string Donelbl;
    /// The files not read, in the order given.
    std::vector<MarineFileNotRead> NotRead;
    /// The files read up to a cut, in the order given.
    std::vector<MarineFileCut> Cut;
};

/// Reads every file in order into a Dati emptied of data (NumDati and NumFileLetti start
/// at 0), each stamped with its position in the list; files that fail add nothing and are
/// reported. Shows the hourglass meanwhile.
MarineReadReport BatOperation(MarineState& state, const std::vector<std::string>& paths,
                              Prompts& prompts);

/// The path of a file of a folder, as NomeFileDati holds it: folder & "/" & name.
std::string MarineDataPath(const std::string& folder, const std::string& name);

} // namespace resivo
