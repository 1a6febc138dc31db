#pragma once

namespace resivo::test
{

/// Apparent resistivities that a planning prototype of the engine gave on the default mesh
/// of 48 electrodes at 100 ohm m, current electrode A at 18, in the order of the half-space
/// file: dipole-dipole n = 1 .. 6, Wenner a = 1, 2, 3, 4, 10, pole-pole a = 1, 2,
/// pole-dipole n = 1 .. 3.
inline constexpr double kHalfSpacePrototype[16] = {
    107.0732, 103.7029, 101.5988, 100.6395, 100.2722, 100.1906, 105.4615, 101.7501,
    100.4576, 100.0527, 98.3090,  103.0675, 100.6253, 105.4681, 102.2578, 100.8132,
};

/// The control file of those data (tests/data/ctl), written by the control-file generator.
inline constexpr const char* kHalfSpaceFixture = "ctl/halfspace_default_mesh.ctl";

} // namespace resivo::test
