// Writes the sample data set that ./run.sh opens: a 48-electrode line at 2 m over a two-layer
// earth whose interface deepens along the line, measured dipole-dipole with a = 1 and 2 and
// n = 1 to 6, written as a Syscal Pro binary file through the program's own writer.
//   resivo_make_sample <output file>
// The clock and the random source are fixed, so the file is the same on every run.
#include "common/Clock.h"
#include "common/UniformRandom.h"
#include "dataset/ArrayGeometry.h"
#include "dataset/ArrayTypes.h"
#include "dataset/DataSet.h"
#include "import/SyscalBinLayout.h"
#include "import/SyscalBinWriter.h"
#include "platform/FileDialog.h"
#include "platform/Prompts.h"
#include "shell/SaveOpen.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

using namespace resivo;

constexpr int kElectrodes = 48;
constexpr double kSpacing = 2.0;
constexpr double kRho1 = 80.0;     // upper layer [ohm m]
constexpr double kRho2 = 400.0;    // basement [ohm m]
constexpr double kCharge1 = 0.004; // chargeability of the upper layer
constexpr double kCharge2 = 0.030; // chargeability of the basement
constexpr double kPi = 3.14159265358979;

// Depth of the interface below the point x of the line [m]: 3 m at the start, 9 m at the end.
double InterfaceDepth(double x)
{
    return 3.0 + 6.0 * x / (kSpacing * (kElectrodes - 1));
}

// Potential kernel of a surface point source over two layers (image series), times 2 pi / rho1.
double Kernel(double r, double depth, double reflection)
{
    double sum = 1.0 / r;
    double power = 1.0;
    for (int n = 1; n <= 400; ++n)
    {
        power *= reflection;
        const double image = 2.0 * n * depth;
        sum += 2.0 * power / std::sqrt(r * r + image * image);
    }
    return sum;
}

// Apparent resistivity of a surface quadrupole over two layers, electrodes at xa..xn.
double ApparentResistivity(double xa, double xb, double xm, double xn, double depth, double rho1,
                           double rho2)
{
    const double reflection = (rho2 - rho1) / (rho2 + rho1);
    const double am = std::abs(xm - xa);
    const double an = std::abs(xn - xa);
    const double bm = std::abs(xm - xb);
    const double bn = std::abs(xn - xb);
    const double layered = Kernel(am, depth, reflection) - Kernel(an, depth, reflection) -
                           Kernel(bm, depth, reflection) + Kernel(bn, depth, reflection);
    const double uniform = 1.0 / am - 1.0 / an - 1.0 / bm + 1.0 / bn;
    return rho1 * layered / uniform;
}

void AddMeasurement(DataSet& ds, std::int16_t a, int dipole, int level)
{
    const auto b = static_cast<std::int16_t>(a + dipole);
    const auto m = static_cast<std::int16_t>(b + level * dipole);
    const auto n = static_cast<std::int16_t>(m + dipole);
    const auto x = [](std::int16_t e) { return kSpacing * (e - 1); };
    const double depth = InterfaceDepth((x(a) + x(n)) / 2.0);
    const double rho = ApparentResistivity(x(a), x(b), x(m), x(n), depth, kRho1, kRho2);
    // Apparent chargeability by the resistivities of the layers raised by their chargeability.
    const double raised = ApparentResistivity(x(a), x(b), x(m), x(n), depth,
                                              kRho1 / (1.0 - kCharge1), kRho2 / (1.0 - kCharge2));
    const double chargeability = 1000.0 * (1.0 - rho / raised); // mV/V

    const std::int32_t k = ds.NumMisure + 1;
    ds.ResizeMeasurements(k, Contents::Keep);
    ds.NumMisure = k;
    // Fields in record order: Numero, M, N, A, B, K, TipoArray.
    ds.Quadripoli(k) = {k, m, n, a, b, 0.0f, kArrayDipoleDipole};
    DatiMisura& d = ds.Misure(k);
    d.Numero = k;
    d.I = static_cast<float>(300.0 - 15.0 * level - 20.0 * dipole); // mA
    d.Rho = static_cast<float>(rho);
    d.V = static_cast<float>(rho * d.I / Kappa(a, b, m, n, static_cast<float>(kSpacing)));
    d.M = static_cast<float>(chargeability);
    d.Q = static_cast<float>(0.1 + 0.05 * level);
    // IP windows decaying over the decay curve, kept in the raw record.
    StoreSyscalIPWindows(ds.RecordPro(k), static_cast<float>(1.4 * chargeability),
                         static_cast<float>(chargeability),
                         static_cast<float>(0.7 * chargeability));
}

DataSet SampleDataSet(const std::string& folder, const std::string& root)
{
    DataSet ds(0);
    ds.CartellaDati = folder;
    ds.RadiceFile = root;
    ds.ResizeElectrodes(kElectrodes, Contents::Keep);
    ds.PrimoElettrodo = 1;
    ds.UltimoElettrodo = kElectrodes;
    ds.NumElettrodi = kElectrodes;
    ds.PassoMedio = static_cast<float>(kSpacing);
    for (std::int16_t e = 1; e <= kElectrodes; ++e)
    {
        ds.Elettrodi(e).Numero = e;
        ds.Elettrodi(e).X = kSpacing * (e - 1);
    }
    for (int dipole = 1; dipole <= 2; ++dipole)
    {
        for (int level = 1; level <= 6; ++level)
        {
            for (int a = 1; a + dipole * (level + 2) <= kElectrodes; ++a)
            {
                AddMeasurement(ds, static_cast<std::int16_t>(a), dipole, level);
            }
        }
    }
    return ds;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: resivo_make_sample <output file>\n");
        return 2;
    }
    const std::string output = argv[1];
    const std::string folder = FolderOf(output);
    std::string root = output.substr(folder.size());
    root = root.substr(0, root.rfind("_m.bin"));

    DataSet ds = SampleDataSet(folder, root);
    // A Pro file stamped with a fixed moment; the IP windows are already in its records, so
    // the writer asks nothing about the variant.
    const FixedClock clock({2024, 5, 20, 10, 30, 0});
    CreaHeaderBinPro(ds, clock);
    ds.FormatoBin = 2;

    ScriptedPrompts prompts;
    ScriptedFileDialog dialog;
    dialog.Choose({output});
    SaveOpen dialogoFile(dialog);
    SeededRandom random(20240520);
    const SaveResult result = SalvaBinPro(ds, prompts, dialogoFile, clock, random);
    if (result.Status != SaveStatus::Saved)
    {
        std::fprintf(stderr, "%s: %s\n", output.c_str(), result.Reason.c_str());
        return 1;
    }
    return 0;
}
