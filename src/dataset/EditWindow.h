#pragma once

#include "dataset/DataSet.h"
#include "platform/Prompts.h"
#include "shell/SaveOpen.h"

#include <cstdint>
#include <string>

namespace resivo
{

/// The data-set window as its topography, data-edit and statistics commands see it: its data
/// set, the program's prompts, file dialog and current folder, and the window operations the
/// commands call. The window owns everything it returns.
class EditWindow
{
public:
    virtual ~EditWindow() = default;

    virtual DataSet& Data() = 0;
    /// Asks the user (input and message boxes).
    virtual Prompts& Ask() = 0;
    /// The main window's file dialog DialogoFile.
    virtual SaveOpen& DialogoFile() = 0;
    /// The program's current folder PercorsoCorrente, ending in "/".
    virtual std::string PercorsoCorrente() const = 0;
    /// AnalisiFile with the program's depth factors; false when it ended early.
    virtual bool AnalisiFile() = 0;
    /// The topography strip and the section, drawn by the window's drawing.
    virtual void DisegnaTopografia(bool flag) = 0;
    virtual void DisegnaSezione() = 0;
    /// The full layout of the window; false when nothing was laid out.
    virtual bool RidisponiFinestra() = 0;
    /// Panel 1 of the main window's general status bar InfoSB.
    virtual void SetInfoSBPanel1(const std::string& text) = 0;
    /// Shows or hides the pseudosection point box framePS(i); nothing when it is not loaded.
    virtual void SetFramePSVisible(std::int32_t i, bool visible) = 0;
    /// The user labels rhoc take the background style LabelBackStyle.
    virtual void ShowLabelBackground() {}
};

} // namespace resivo
