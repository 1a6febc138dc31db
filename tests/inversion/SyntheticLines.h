#pragma once

#include "InversionFixtures.h"

#include "engine/Inversione2D.h"
#include "engine/RunState.h"
#include "engine/support/ControlFileGenerator.h"
#include "pseudo/PuntiPseudo.h"
#include "support/TempFolder.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace resivo::test
{

/// One inversion cell of a run's final models: its centre (x along the line, z below the
/// ground), top and bottom, and its resistivity and chargeability [mV/V].
struct Cell
{
    double x = 0;
    double z = 0;
    double top = 0;
    double bottom = 0;
    double rho = 0;
    double charge = 0;
};

inline std::vector<Cell> FinalCells(const RunState& s)
{
    std::vector<Cell> cells;
    for (std::int32_t column = 1; column <= s.NX - 1; ++column)
    {
        for (std::int32_t row = 1; row <= s.NZ - 1; ++row)
        {
            Cell c;
            const std::int32_t upper = NumeroNodo(s, row, column);
            const std::int32_t lower = NumeroNodo(s, row + 1, column);
            const std::int32_t upperRight = NumeroNodo(s, row, column + 1);
            const std::int32_t lowerRight = NumeroNodo(s, row + 1, column + 1);
            c.x = (s.XNodo(upper) + s.XNodo(upperRight)) / 2;
            c.top = (s.ZNodo(upper) + s.ZNodo(upperRight)) / 2;
            c.bottom = (s.ZNodo(lower) + s.ZNodo(lowerRight)) / 2;
            c.z = (c.top + c.bottom) / 2;
            const std::int32_t cell = CellNumber(s, row, column);
            c.rho = 1 / s.Conducibilita(cell);
            c.charge = s.Caricabilita.Size() > 0 ? 100 * s.Caricabilita(cell) : 0;
            cells.push_back(c);
        }
    }
    return cells;
}

/// A standard normal number from two uniform ones of `random` (Box-Muller), the same on
/// every library.
inline double Normal(std::mt19937& random)
{
    const double u1 = (static_cast<double>(random()) + 1.0) / 4294967297.0;
    const double u2 = static_cast<double>(random()) / 4294967296.0;
    return std::sqrt(-2 * std::log(u1)) * std::cos(2 * 3.14159265358979 * u2);
}

/// The noise of the truth cases' first draw.
inline constexpr std::uint32_t kTruthSeed = 20260317;

/// A line of 96 electrodes at 2 m, dipole-dipole a = 2, 4, 6 m and n = 1 .. 6 (1,530 data),
/// over 100 ohm m without chargeability with the `resistive` and `chargeable` rectangles of a
/// mesh of 2/3 m by 0.5 m cells, finer than the window's (1 m by 2 m): node column
/// 3 (i - 1) + 10 lies under electrode i, node row 2 z + 1 at depth z. The data come from the
/// engine's forward calculation on that mesh, with noise drawn from `seed`: `rhoNoise`
/// relative on the resistance, sqrt(ipNoise^2 + (0.02 M)^2) mV/V on the chargeability M.
/// The harness's data set receives the line, analysed, its pseudosection drawn. Returns what
/// went wrong, "" when the line is made.
inline std::string SyntheticLine(WriterHarness& h, const std::vector<ModelRectangle>& resistive,
                                 const std::vector<ModelRectangle>& chargeable, double rhoNoise,
                                 double ipNoise, std::uint32_t seed = kTruthSeed)
{
    ControlDescription fine;
    fine.flagInversione = 0;
    fine.iterazioniIP = 1;
    fine.electrodes = 96;
    fine.spacing = 2;
    fine.celleXPasso = 3;
    fine.celleZPrimoPiano = 32;
    fine.profonditaEsplorazione = 16;
    fine.start = ModelBlock::Uniform(100, resistive);
    fine.chargeability = ModelBlock::Uniform(0, chargeable);
    fine.data = Quadrupoles(ArrayKind::DipoleDipole, 96, 3, 6);

    TempFolder folder;
    const std::string forwardFile = (folder.Path() / "fine.ctl").string();
    WriteControlFile(forwardFile, fine);
    Inversione2D forward;
    forward.CTLfile(forwardFile);
    forward.Modeling2D();
    const RunState& f = forward.State();
    if (f.NumDati != 1530)
    {
        return "the forward run gave " + std::to_string(f.NumDati) + " data";
    }

    FlatLine(h.ds, 96, 2.0);
    const auto n = static_cast<std::int32_t>(fine.data.size());
    h.ds.ResizeMeasurements(n, Contents::Clear);
    h.ds.NumMisure = n;
    std::mt19937 random(seed);
    for (std::int32_t i = 1; i <= n; ++i)
    {
        const Datum& d = fine.data[static_cast<std::size_t>(i - 1)];
        DatiQuadripolo& q = h.ds.Quadripoli.At(i);
        q.Numero = i;
        q.M = static_cast<std::int16_t>(d.m);
        q.N = static_cast<std::int16_t>(d.n);
        q.A = static_cast<std::int16_t>(d.a);
        q.B = static_cast<std::int16_t>(d.b);
        const double r = f.RispostaModello(i);
        const double charge = 100 * f.RispostaIP(i) / r;
        DatiMisura& m = h.ds.Misure.At(i);
        m.Numero = i;
        m.I = 1.0f;
        m.V = static_cast<float>(r * (1 + rhoNoise * Normal(random)));
        m.M = static_cast<float>(charge + std::hypot(ipNoise, 0.02 * charge) * Normal(random));
    }
    FattoriProfondita tables;
    ImpostaValoriArray(tables);
    h.ds.FileDati = "/data/block.bin";
    if (!AnalisiFile(h.ds, tables))
    {
        return "the analysis failed";
    }
    if (!chargeable.empty() && h.ds.DatiIP != 1)
    {
        return "the data carry no chargeability";
    }
    if (!CreaDatiPseudoSezione(h.ds, true))
    {
        return "the pseudosection was not built";
    }
    return "";
}

/// The block of x 90 - 100 m, z 3 - 8 m (under electrodes 46 to 51) on the fine mesh.
inline constexpr ModelRectangle kBlock{0, 145, 160, 7, 17};

inline ModelRectangle Valued(ModelRectangle r, double value)
{
    r.value = value;
    return r;
}

} // namespace resivo::test
