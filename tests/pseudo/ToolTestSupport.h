#pragma once

#include "InteractiveTestSupport.h"
#include "PseudoTestSupport.h"

#include "dataset/AnalisiFile.h"
#include "pseudo/PseudoToolWindow.h"
#include "shell/Messaggi.h"

namespace resivo::test
{

/// A generator that always gives the same fraction and counts its draws.
class FixedRandom : public UniformRandom
{
public:
    explicit FixedRandom(double fraction) : fraction_(fraction) {}
    double NextFraction() override
    {
        ++draws;
        return fraction_;
    }
    int draws = 0;

private:
    double fraction_;
};

/// The data-set window as the smoothing and the interpolations see it: the interactive fake,
/// a generator fixed at 0.5, the real depth factors, messages and analysis, and counts of the
/// strip and section drawings.
class FakeToolWindow : public PseudoToolWindow
{
public:
    FakeToolWindow()
    {
        ImpostaValoriArray(fattori);
        ImpostaMessaggi(messaggi);
    }

    InteractiveWindow& Interactive() override { return interactive; }
    UniformRandom& Random() override { return random; }
    const FattoriProfondita& Fattori() const override { return fattori; }
    const TabellaMessaggi& Messaggi() const override { return messaggi; }
    GriglieLavoro& Lavoro() override { return lavoro; }
    bool AnalisiFile() override { return resivo::AnalisiFile(ds(), fattori); }
    void DisegnaTopografia(bool flag) override
    {
        ++strips;
        lastStripFlag = flag;
    }
    void DisegnaSezione() override { ++sections; }

    DataSet& ds() { return interactive.section.ds; }
    ScriptedPrompts& prompts() { return interactive.section.prompts; }

    FakeInteractiveWindow interactive;
    FixedRandom random{0.5};
    FattoriProfondita fattori;
    TabellaMessaggi messaggi = NuovaTabellaMessaggi();
    GriglieLavoro lavoro;
    int strips = 0;
    bool lastStripFlag = false;
    int sections = 0;
};

} // namespace resivo::test
