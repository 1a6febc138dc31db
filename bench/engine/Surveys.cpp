/*
 * Builds the control descriptions of the benchmark surveys and the mesh figures they are checked
 * against. Description turns a survey into electrodes, depth, cell rows and quadrupoles, with the
 * depth from ExplorationDepth; TrueModel starts from Description, so both share one mesh, and
 * replaces the start model with two blocks in a uniform ground. The expected rows do not come from
 * that path but from literal data counts and foreground rows, so a change to the apertures, levels
 * or depth factors must be carried into the table by hand.
 */
#include "Surveys.h"

#include "common/Numeric.h"

#include <algorithm>

namespace resivo::bench
{
namespace
{

constexpr int kApertures = 4; ///< a = 1 .. 4
constexpr int kLevels = 6;    ///< n = 1 .. 6

/// Depth factors of the pseudosection at n = 1 .. 6 (single precision, as the data set holds
/// them).
float DepthFactor(ArrayKind kind, int n)
{
    static constexpr float kDipole[kLevels] = {0.416f, 0.697f, 0.962f, 1.22f, 1.476f, 1.73f};
    static constexpr float kSchlumberger[kLevels] = {0.52f, 0.93f, 1.32f, 1.71f, 2.09f, 2.48f};
    // n counts from 1; a value outside 1 .. 6 would index past the table.
    return kind == ArrayKind::DipoleDipole ? kDipole[n - 1] : kSchlumberger[n - 1];
}

/// Electrode steps from the first to the last electrode of a quadrupole.
int Span(ArrayKind kind, int a, int n)
{
    return kind == ArrayKind::DipoleDipole ? (n + 2) * a : (2 * n + 1) * a;
}

// DD 48 with f = 7 has 113 x 13 = 1,469 nodes, 112 x 12 = 1,344 cells and 102 x 9 = 918 blocks, so
// its 822 data need a Jacobian of about 6.04 MB.
MeshRow Row(int data, int f, int electrodes)
{
    MeshRow row;
    row.data = data;
    row.f = f;
    row.nx = 2 * electrodes + 17;
    row.nz = f + 6;
    row.nodes = row.nx * row.nz;
    row.cells = (row.nx - 1) * (row.nz - 1);
    row.blockColumns = 2 * electrodes + 6;
    row.blockRows = f + 2;
    const double blocks = static_cast<double>(row.blockColumns) * row.blockRows;
    row.jacobianMB = 8.0 * data * blocks / 1e6;
    row.normalMB = 8.0 * blocks * blocks / 1e6;
    return row;
}

} // namespace

const std::vector<Survey>& Surveys()
{
    static const std::vector<Survey> surveys = {
        {"DD 48", ArrayKind::DipoleDipole, 48, Row(822, 7, 48)},
        {"DD 96", ArrayKind::DipoleDipole, 96, Row(1974, 7, 96)},
        {"DD 192", ArrayKind::DipoleDipole, 192, Row(4278, 7, 192)},
        {"WS 48", ArrayKind::WennerSchlumberger, 48, Row(676, 8, 48)},
        {"WS 96", ArrayKind::WennerSchlumberger, 96, Row(1824, 10, 96)},
        {"WS 192", ArrayKind::WennerSchlumberger, 192, Row(4128, 10, 192)},
        {"DD 288", ArrayKind::DipoleDipole, 288, Row(6582, 7, 288), true},
        {"DD 384", ArrayKind::DipoleDipole, 384, Row(8886, 7, 384), true},
        {"DD 480", ArrayKind::DipoleDipole, 480, Row(11190, 7, 480), true},
        {"DD 960", ArrayKind::DipoleDipole, 960, Row(22710, 7, 960), true},
    };
    return surveys;
}

double ExplorationDepth(ArrayKind kind, int electrodes)
{
    double deepest = 0;
    for (int a = 1; a <= kApertures; ++a)
    {
        for (int n = 1; n <= kLevels; ++n)
        {
            // Quadrupoles longer than the line do not count: WS 48 loses a = 4, n = 6 (52 steps
            // against 47), so a = 4, n = 5 gives 8.36 m, rounded to 8.5.
            if (Span(kind, a, n) <= electrodes - 1)
            {
                deepest = std::max(deepest, a * static_cast<double>(DepthFactor(kind, n)));
            }
        }
    }
    return 0.5 * RoundHalfEven(deepest / 0.5);
}

test::ControlDescription Description(const Survey& survey, const std::vector<double>& values)
{
    test::ControlDescription d;
    d.electrodes = survey.electrodes;
    d.spacing = 1;
    const double depth = ExplorationDepth(survey.kind, survey.electrodes);
    d.profonditaEsplorazione = depth;
    // Half to even takes the 8.5 m of WS 48 to 8 rows, the f of its table row.
    d.celleZPrimoPiano = static_cast<int>(RoundHalfEven(depth / d.spacing));
    d.data = test::Quadrupoles(survey.kind, survey.electrodes, kApertures, kLevels);
    for (std::size_t i = 0; i < values.size() && i < d.data.size(); ++i)
    {
        d.data[i].value = values[i];
    }
    d.erroreAssoluto = "0.00001";
    d.coefficienteErrore = 0.02f;
    return d;
}

test::ControlDescription TrueModel(const Survey& survey)
{
    test::ControlDescription d = Description(survey, {});
    d.flagInversione = 0;
    const double length = (survey.electrodes - 1) * d.spacing;
    const double rowsPerMetre = d.celleZPrimoPiano / d.profonditaEsplorazione;
    const int top = 1 + static_cast<int>(RoundHalfEven(1 * rowsPerMetre));
    const int bottom = 1 + static_cast<int>(RoundHalfEven(3 * rowsPerMetre));
    const auto block = [&](double value, double centre)
    {
        // Electrode i sits on node column 2 (i - 1) + 10, two node columns per spacing.
        const int column = 10 + 2 * static_cast<int>(RoundHalfEven(centre / d.spacing));
        // On DD 48 the first centre, 15.67 m, rounds to 16 and column 42, so the block runs from
        // 34 to 50.
        return test::ModelRectangle{value, column - 8, column + 8, top, bottom};
    };
    d.start = test::ModelBlock::Uniform(100, {block(10, length / 3), block(1000, 2 * length / 3)});
    return d;
}

} // namespace resivo::bench
