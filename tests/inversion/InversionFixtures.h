#pragma once

#include "common/Clock.h"
#include "dataset/AnalisiFile.h"
#include "dataset/ArrayTypes.h"
#include "dataset/DataSet.h"
#include "dataset/GridTable.h"
#include "inversion/ControlFileWriter.h"
#include "inversion/Panel.h"
#include "shell/FattoriProfondita.h"
#include "shell/Messaggi.h"
#include "shell/SharedSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace resivo::test
{

/// One quadrupole of a synthetic data set, electrodes M, N, A, B (0 = remote).
struct Quad
{
    std::int16_t M;
    std::int16_t N;
    std::int16_t A;
    std::int16_t B;
};

/// Electrodes 1..count at x = (i - 1) x spacing on flat ground.
inline void FlatLine(DataSet& ds, std::int16_t count, double spacing = 1.0)
{
    ds.ResizeElectrodes(count, Contents::Clear);
    for (std::int16_t i = 1; i <= count; ++i)
    {
        DatiElettrodo& e = ds.Elettrodi.At(i);
        e.Numero = i;
        e.X = (i - 1) * spacing;
        e.Mark = 1;
        ds.ElettrodiRilievo.At(i) = e;
    }
    ds.NumElettrodi = count;
    ds.PrimoElettrodo = 1;
    ds.UltimoElettrodo = count;
}

/// Fills the measurements of `quads` over a homogeneous earth of `rho` (I = 1 A) and analyses
/// the data set, so that K, Rho, the spacing and the array types are its own.
inline void Measure(DataSet& ds, const std::vector<Quad>& quads, float rho = 100.0f)
{
    const auto n = static_cast<std::int32_t>(quads.size());
    ds.ResizeMeasurements(n, Contents::Clear);
    ds.NumMisure = n;
    for (std::int32_t i = 1; i <= n; ++i)
    {
        DatiQuadripolo& q = ds.Quadripoli.At(i);
        q.Numero = i;
        q.M = quads[i - 1].M;
        q.N = quads[i - 1].N;
        q.A = quads[i - 1].A;
        q.B = quads[i - 1].B;
        ds.Misure.At(i).Numero = i;
        ds.Misure.At(i).I = 1.0f;
        ds.Misure.At(i).V = 1.0f;
    }
    FattoriProfondita tables;
    ImpostaValoriArray(tables);
    ds.FileDati = "/data/line.bin";
    ASSERT_TRUE(AnalisiFile(ds, tables));
    for (std::int32_t i = 1; i <= n; ++i)
    {
        ds.Misure.At(i).V = rho / ds.Quadripoli.At(i).K;
    }
    ASSERT_TRUE(AnalisiFile(ds, tables));
}

/// Dipole-dipole a 1, n 1..levels on `count` electrodes.
inline std::vector<Quad> DipoleDipole(std::int16_t count, std::int16_t levels)
{
    std::vector<Quad> quads;
    for (std::int16_t n = 1; n <= levels; ++n)
    {
        for (std::int16_t a = 1; a + n + 2 <= count; ++a)
        {
            quads.push_back({static_cast<std::int16_t>(a + n + 1),
                             static_cast<std::int16_t>(a + n + 2), a,
                             static_cast<std::int16_t>(a + 1)});
        }
    }
    return quads;
}

/// The panel wait of a test: Show records, Wait runs the user's script (edits, then OK or
/// Cancel) or reports the window closing.
class ScriptedPanelWait : public PanelWait
{
public:
    void Show() override { ++shown; }
    PanelWaitEnd Wait() override
    {
        if (script)
        {
            script();
        }
        return closing ? PanelWaitEnd::WindowClosing : PanelWaitEnd::Closed;
    }

    std::function<void()> script;
    bool closing = false;
    int shown = 0;
};

/// A data set with its panel, table, settings, prompts and writer, as one window has them.
struct WriterHarness
{
    WriterHarness() : messaggi(NuovaTabellaMessaggi())
    {
        ImpostaUnitaDefault(settings);
        ImpostaMessaggi(messaggi);
    }

    /// Presses OK after `edit`.
    void ConfirmWith(std::function<void(PanelControls&)> edit = {})
    {
        wait.script = [this, edit]
        {
            if (edit)
            {
                edit(controls);
            }
            OkCmd_Click(panel);
        };
    }

    DataSet ds{0};
    PanelControls controls;
    GridTable grid;
    SharedSettings settings;
    ScriptedPrompts ask;
    TabellaMessaggi messaggi;
    FixedClock clock{LocalDateTime{2026, 3, 7, 10, 0, 0}};
    ScriptedPanelWait wait;
    ScriptedProcessLauncher processes;
    InversionPanel panel{ds, controls, grid, settings, ask};
    ControlFileWriter writer{panel, messaggi, clock, wait, processes};
};

} // namespace resivo::test
