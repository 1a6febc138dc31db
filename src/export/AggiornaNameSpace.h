#pragma once

#include "dataset/DataSet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace resivo
{

/// What a data-set window names itself from: the main window's file-dialog values, taken
/// when the window was made.
struct NameSpaceSource
{
    /// The full path last chosen or given.
    std::string FileName;
    /// The name part of the path chosen in the last dialog ("" when none was used).
    std::string FileTitle;
    /// The name part set by code that opens a window without a dialog.
    std::string Tag;
};

/// The sub-file roots of the last split and the entry in use (see ProgramContext).
struct SubFileRoots
{
    const std::vector<std::string>& Roots;
    std::int16_t Index = 0;
};

/// What the window shows of its name space.
struct NameSpaceView
{
    /// The window's caption: FileCTL when set, else the path.
    std::string Caption;
    /// The captions of the labels fnrootlbl (RadiceFile) and fnpathlbl (CartellaDati).
    std::string fnrootlbl;
    std::string fnpathlbl;
};

/// Sets FileDati, RadiceFile, CartellaDati (ending with its separator), EstensioneDati (up to
/// three characters after the last dot, as typed) and FileIMARho = FileIMAIP = CartellaDati &
/// RadiceFile & ".IMA" from the source. "/" and "\" both separate folders. The root is the
/// title (before ".RSVX" in any case for a project file, or the tag when the title is empty),
/// or the entry of the sub-file roots & ".CTL" when the path does not hold the title; the
/// name between the last separator and the last dot replaces it when the path has a dot after
/// its last separator. CartellaDati is the path before the last place where the root begins
/// a name (at the start or after a separator); it keeps its value when there is none. Never
/// fails: an empty table of sub-file roots, or an index outside it (the table runs from 1), counts
/// as not found.
NameSpaceView AggiornaNameSpace(DataSet& ds, const NameSpaceSource& source,
                                const SubFileRoots& radiciSottoFile);

} // namespace resivo
