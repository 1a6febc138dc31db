#pragma once

#include "dataset/AnalisiFile.h"
#include "dataset/DataSet.h"
#include "import/FormatRecognition.h"
#include "platform/BusyCursor.h"
#include "platform/Prompts.h"
#include "pseudo/PseudoWindow.h"
#include "support/Samples.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace resivo::test
{

/// One measurement of a hand-made data set: its quadrupole, place and values.
struct Measurement
{
    std::int16_t TipoArray = 3;
    std::int16_t A = 1;
    std::int16_t B = 2;
    std::int16_t M = 3;
    std::int16_t N = 4;
    std::int16_t DipoloA = 1;
    float Livello = 1.0f;
    float XPseudo = 0.0f;
    float ZPseudo = 0.0f;
    float Rho = 100.0f;
    float V = 1.0f;
    float I = 1.0f;
    float Chargeability = 0.0f;
};

/// A surface data set of `electrodes` flat electrodes `spacing` apart (X from 0, Z 0) holding
/// the measurements in the order given, numbered 1..n.
inline DataSet MakeDataSet(int electrodes, float spacing, const std::vector<Measurement>& list)
{
    DataSet ds(0);
    ds.ResizeElectrodes(electrodes, Contents::Clear);
    for (int e = 1; e <= electrodes; ++e)
    {
        ds.Elettrodi(e).Numero = static_cast<std::int16_t>(e);
        ds.Elettrodi(e).X = spacing * (e - 1.0);
    }
    ds.NumElettrodi = static_cast<std::int16_t>(electrodes);
    ds.PrimoElettrodo = electrodes > 0 ? 1 : 0;
    ds.UltimoElettrodo = static_cast<std::int16_t>(electrodes);
    ds.PassoMedio = spacing;
    const auto n = static_cast<std::int32_t>(list.size());
    ds.ResizeMeasurements(n, Contents::Clear);
    ds.NumMisure = n;
    for (std::int32_t i = 1; i <= n; ++i)
    {
        const Measurement& m = list[static_cast<std::size_t>(i - 1)];
        DatiQuadripolo& q = ds.Quadripoli(i);
        q.Numero = i;
        q.TipoArray = m.TipoArray;
        q.A = m.A;
        q.B = m.B;
        q.M = m.M;
        q.N = m.N;
        DatiMisura& d = ds.Misure(i);
        d.Numero = i;
        d.DipoloA = m.DipoloA;
        d.Livello = m.Livello;
        d.XPseudo = m.XPseudo;
        d.ZPseudo = m.ZPseudo;
        d.Rho = m.Rho;
        d.V = m.V;
        d.I = m.I;
        d.M = m.Chargeability;
    }
    return ds;
}

/// The data-set window as the pseudosection commands see it, with scripted prompts; it counts
/// the drawings and notes whether the busy pointer was on during the last one.
class FakePseudoWindow : public PseudoWindow
{
public:
    explicit FakePseudoWindow(DataSet& ds) : ds_(ds) {}

    DataSet& Data() override { return ds_; }
    bool InterruttoreLog() const override { return true; }
    Prompts& Ask() override { return prompts; }
    void DisegnaSezione() override
    {
        ++drawings;
        busyWhileDrawing = BusyPointer();
    }
    void FrameNonVisibili(std::int32_t n) override { hiddenLabels = n; }
    void SetInfoSBPanel1(const std::string& text) override { infoSB = text; }

    ScriptedPrompts prompts;
    std::string infoSB;
    int drawings = 0;
    bool busyWhileDrawing = false;
    std::int32_t hiddenLabels = -1;

private:
    DataSet& ds_;
};

/// Loads a Syscal binary sample through the reader (answering the spacing question) and
/// analyses it. The caller skips without the samples.
inline void LoadSample(DataSet& ds, const std::string& file, const char* spacing)
{
    ds.FileDati = (SamplesFolder() / "syscal-bin" / file).string();
    ScriptedPrompts prompts;
    prompts.AnswerInput(spacing);
    const LoadResult loaded = LeggiFile(ds, prompts);
    ASSERT_EQ(loaded.Status, LoadStatus::Loaded) << loaded.Reason;
    FattoriProfondita factors;
    ImpostaValoriArray(factors);
    ASSERT_TRUE(AnalisiFile(ds, factors)) << ds.InfoSBPanel1;
}

} // namespace resivo::test
