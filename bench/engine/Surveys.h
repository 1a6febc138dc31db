#pragma once

#include "engine/support/ControlFileGenerator.h"

#include <string>
#include <vector>

namespace resivo::bench
{

using test::ArrayKind;

/// What the mesh of a survey must come to: the row of the bench's mesh table.
struct MeshRow
{
    int data = 0;
    int f = 0; ///< foreground cell rows
    int nx = 0;
    int nz = 0;
    int nodes = 0;
    int cells = 0;
    int blockColumns = 0;
    int blockRows = 0;
    double jacobianMB = 0; ///< N x P doubles, 10^6 bytes
    double normalMB = 0;   ///< P x P doubles, 10^6 bytes
};

/// A survey: its array with a = 1 .. 4 and n = 1 .. 6, on electrodes 1 m apart.
struct Survey
{
    std::string name; ///< "DD 96"
    ArrayKind kind = ArrayKind::DipoleDipole;
    int electrodes = 0;
    MeshRow expected;      ///< the table the bench checks what it builds against
    bool longLine = false; ///< run only when named: its reference path takes hours
};

/// The surveys: dipole-dipole and Wenner-Schlumberger on 48, 96 and 192 electrodes 1 m
/// apart, then the long dipole-dipole lines of 288, 384, 480 and 960 electrodes.
const std::vector<Survey>& Surveys();

/// The exploration depth D in metres: half a metre times the deepest pseudo-depth in half
/// metres, rounded half to even, with the depth factors of the data set's array type.
double ExplorationDepth(ArrayKind kind, int electrodes);

/// The inversion file of a survey as the control-file writer makes it after the pseudosection
/// has been drawn (no remote electrodes), with its data `values` (none: all 0).
test::ControlDescription Description(const Survey& survey, const std::vector<double>& values);

/// The same mesh as a forward file of the true model: 100 ohm m with a 10 ohm m and a
/// 1,000 ohm m block, each 8 spacings wide and 1 to 3 spacings deep, centred at 1/3 and 2/3
/// of the line.
test::ControlDescription TrueModel(const Survey& survey);

} // namespace resivo::bench
