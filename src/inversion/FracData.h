#pragma once

#include "dataset/DataSet.h"
#include "inversion/ControlFileWriter.h"
#include "platform/Prompts.h"
#include "shell/SaveOpen.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace resivo
{

/// What a split uses of its window and of the program. Everything referred to must outlive
/// the call.
struct SplitHost
{
    DataSet& ds;
    Prompts& prompts;
    /// The window's control-file writer, which shows the mesh panel for each sub-file.
    ControlFileWriter& writer;
    /// The program's table of sub-file roots (entry 0 unused) and the entry the next window
    /// takes its name from.
    std::vector<std::string>& RadiciSottoFile;
    std::int16_t& IndiceRadiciSottoFile;
    /// The main window's file dialog; FileName is set before each sub-file is opened.
    SaveOpen& DialogoFile;
    /// Opens a control file in a new data-set window (the main window's CaricaUnCTL).
    std::function<void(bool)> CaricaUnCTL;
    /// Panel 1 of the main window's general status bar.
    std::function<void(const std::string&)> SetInfoSBPanel1;
};

/// One sub-file of a split: its electrode range.
struct SubFile
{
    std::int16_t First = 0;
    std::int16_t Last = 0;
};

/// The sub-files of s electrodes overlapping by o from electrode `first` to `last`: each
/// advances by s - o, the last one is cut at `last`. Requires 0 < s, 0 <= o < s.
std::vector<SubFile> SubFiles(std::int16_t first, std::int16_t last, std::int16_t s,
                              std::int16_t o);

/// Splits the data set into sub-files: asks the electrodes per sub-file ("Electrodes in
/// Sub-File", title "N. elec." & NumElettrodi, default NumElettrodi / 2) and the overlap
/// ("Overlapping", default NumElettrodi / 4; a negative one or one not below the size is 0);
/// writes one control file per sub-file from PrimoElettrodo to UltimoElettrodo through the
/// writer (root RadiceFile & k, stored in RadiciSottoFile), then opens each sub-file that was
/// written through CaricaUnCTL. "Split OK" when every sub-file was written. An empty answer or
/// a size not in 1..NumElettrodi - 1 ends it without a message; a run-time failure gives
/// "Error Splitting Data File". A second split while one runs does nothing.
void FracData(SplitHost& host);

} // namespace resivo
