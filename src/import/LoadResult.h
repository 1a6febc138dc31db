#pragma once

#include "common/Error.h"
#include "dataset/DataSet.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace resivo
{

/// How a load ended.
enum class LoadStatus
{
    Loaded,
    /// The user cancelled a question; nothing changed.
    Cancelled,
    /// The file's format has no reader yet; nothing changed.
    NotYetSupported,
    /// The file could not be read; nothing changed but the failure text.
    Failed,
};

/// The outcome of a load, with the reason for the user when it did not load.
struct LoadResult
{
    LoadStatus Status = LoadStatus::Loaded;
    std::string Reason;
};

/// What every reader takes: a first load passes the defaults, appending passes the roll-along
/// electrode count and distance [m] the user typed, and values-only pours the file's values
/// into the quadrupoles already held.
struct ReadOptions
{
    std::int16_t RollAlongCount = 0;
    float RollDistance = 0.0f;
    bool ValuesOnly = false;
};

/// A failed load: sets the data set's InfoSBPanel1 to "Error Loading " & FileDati & ": " &
/// reason and returns the failed result. Nothing else changes.
LoadResult LoadFailed(DataSet& ds, std::string reason);

/// A load failed by a run-time error: the reason is the error's kind and description (the
/// panel text names the file already).
LoadResult LoadFailed(DataSet& ds, const RuntimeError& error);

/// A load of a format without a reader yet: the reason names the format, and the panel text
/// is set as for a failure.
LoadResult LoadNotYetSupported(DataSet& ds, std::string_view format);

} // namespace resivo
