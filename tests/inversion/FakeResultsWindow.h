/*
 * Stands in for the results window so that loaders can run without a user interface. A loader
 * reads and changes the data set through Data(), takes its answers from the scripted prompts and
 * file dialog, and reports through the setters, which store what they receive for the test to
 * read. Drawing is just counted, and the frame and window layout calls do nothing.
 */
#pragma once

#include "inversion/Results.h"
#include "platform/FileDialog.h"

#include <map>
#include <string>

namespace resivo::test
{

/// A generator that always gives the same fraction.
class FixedRandom : public UniformRandom
{
public:
    explicit FixedRandom(double fraction) : fraction_(fraction) {}
    double NextFraction() override { return fraction_; }

private:
    double fraction_;
};

/// The window as the loaders see it, recording what they show.
class FakeResultsWindow : public ResultsWindow
{
public:
    FakeResultsWindow() : ds(0), dialog(dialogs) {}

    DataSet& Data() override { return ds; }
    bool InterruttoreLog() const override { return base10; }
    Prompts& Ask() override { return prompts; }
    UniformRandom& Random() override { return random; }
    SaveOpen& DialogoFile() override { return dialog; }
    // Keeps the latest text for each panel; a panel never written has no entry, so an empty map
    // means that nothing was shown.
    void SetAStBarPanel(int panel, const std::string& text) override { astBar[panel] = text; }
    void SetAStBarInset(int panel, bool inset) override { insets[panel] = inset; }
    void SetInfoSBPanel1(const std::string& text) override { infoSB = text; }
    void DisegnaSezione() override { ++drawn; }
    void FrameNonVisibili(std::int32_t) override {}
    void ImpostaFinestreGrafiche() override {}
    void ScaricaCaricaFrame(long) override {}

    DataSet ds;
    bool base10 = false;
    ScriptedPrompts prompts;
    FixedRandom random{0.5};
    // Must stay declared before dialog, which is constructed from it: members are built in order
    // of declaration.
    ScriptedFileDialog dialogs;
    SaveOpen dialog;
    std::map<int, std::string> astBar;
    std::map<int, bool> insets;
    std::string infoSB;
    int drawn = 0;
};

} // namespace resivo::test
