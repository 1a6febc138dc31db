#pragma once

#include "dataset/AnalisiFile.h"
#include "dataset/EditWindow.h"
#include "platform/FileDialog.h"
#include "platform/Prompts.h"
#include "shell/FattoriProfondita.h"
#include "shell/SaveOpen.h"
#include "shell/StartUp.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace resivo::test
{

/// The data-set window as the edit commands see it: scripted prompts and file dialog, the
/// calls of the window operations in order ("AnalisiFile", "DisegnaTopografia(0)",
/// "DisegnaSezione", "RidisponiFinestra", "ShowLabelBackground"), the InfoSB texts and the
/// visibility last given to each point box. The file dialog offers the main filter list. With
/// RealAnalysis the analysis is AnalisiFile.
class FakeEditWindow : public EditWindow
{
public:
    FakeEditWindow() : factors(Factors()) { dialog.SetFilter(kFiltroPrincipale); }

    DataSet& Data() override { return ds; }
    Prompts& Ask() override { return prompts; }
    SaveOpen& DialogoFile() override { return dialog; }
    std::string PercorsoCorrente() const override { return folder; }
    bool AnalisiFile() override
    {
        calls.push_back("AnalisiFile");
        return !RealAnalysis || resivo::AnalisiFile(ds, factors);
    }
    void DisegnaTopografia(bool flag) override
    {
        calls.push_back(flag ? "DisegnaTopografia(1)" : "DisegnaTopografia(0)");
    }
    void DisegnaSezione() override { calls.push_back("DisegnaSezione"); }
    bool RidisponiFinestra() override
    {
        calls.push_back("RidisponiFinestra");
        return true;
    }
    void SetInfoSBPanel1(const std::string& text) override { infoSB.push_back(text); }
    void SetFramePSVisible(std::int32_t i, bool visible) override { frames[i] = visible; }
    void ShowLabelBackground() override { calls.push_back("ShowLabelBackground"); }

    DataSet ds{0};
    ScriptedPrompts prompts;
    ScriptedFileDialog files;
    SaveOpen dialog{files};
    std::string folder;
    FattoriProfondita factors;
    bool RealAnalysis = false;
    std::vector<std::string> calls;
    std::vector<std::string> infoSB;
    std::map<std::int32_t, bool> frames;

private:
    // The tables are made once: the fuzzing harnesses make a window for every case.
    static const FattoriProfondita& Factors()
    {
        static const FattoriProfondita made = []
        {
            FattoriProfondita f;
            ImpostaValoriArray(f);
            return f;
        }();
        return made;
    }
};

/// Electrodes 1..n of a surface line `spacing` apart (X from 0, Z 0), numbered, with
/// PassoMedio and Progressiva set as the analysis would.
inline void MakeLine(DataSet& ds, int n, float spacing)
{
    ds.ResizeElectrodes(n, Contents::Clear);
    for (int e = 1; e <= n; ++e)
    {
        DatiElettrodo& el = ds.Elettrodi(e);
        el.Numero = static_cast<std::int16_t>(e);
        el.X = spacing * (e - 1.0);
        el.Progressiva = static_cast<float>(el.X);
        el.NodoElettrodo = 1;
        el.NodoTopografia = 1;
    }
    ds.NumElettrodi = static_cast<std::int16_t>(n);
    ds.PrimoElettrodo = 1;
    ds.UltimoElettrodo = static_cast<std::int16_t>(n);
    ds.Elettrodi(1).Mark = 1;
    ds.Elettrodi(n).Mark = 1;
    ds.PassoMedio = spacing;
}

} // namespace resivo::test
