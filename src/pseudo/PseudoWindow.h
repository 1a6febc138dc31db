#pragma once

#include "dataset/DataSet.h"
#include "platform/Prompts.h"

#include <cstdint>
#include <string>

namespace resivo
{

/// The data-set window as the pseudosection commands see it: its data set, the logarithm
/// switch, its prompts, and the two window operations they call.
class PseudoWindow
{
public:
    virtual ~PseudoWindow() = default;

    virtual DataSet& Data() = 0;
    /// True: logarithms in base 10 (the shared InterruttoreLog).
    virtual bool InterruttoreLog() const = 0;
    /// Asks the user ("Select Array Type").
    virtual Prompts& Ask() = 0;
    /// Draws the section grid with the window's section drawing.
    virtual void DisegnaSezione() = 0;
    /// Hides the point labels 0..n of the interactive pseudosection.
    virtual void FrameNonVisibili(std::int32_t n) = 0;
    /// Writes panel 1 of the main window's status bar. By default nothing.
    virtual void SetInfoSBPanel1(const std::string& /*text*/) {}
};

} // namespace resivo
