#pragma once

#include "engine/RunState.h"

#include <cstdint>

namespace resivo
{

/// Computes `XNodo` and `ZNodo` of every node from the key nodes: linear interpolation between
/// key rows and key columns, geometric growth towards the bottom and the two sides. Key
/// indices are clamped into the mesh. Key rows 1 .. m - 1 and key columns 2 .. n - 1 must
/// increase strictly and every growth segment needs a positive length ratio; otherwise
/// `ParolaErrore` becomes 1 and the node coordinates are left unfinished.
void CreaMaglia(RunState& s);

/// Value of Y at x on the straight line through the bracket (lo, hi) of the table T, after
/// halving the bracket until hi - lo = 1 (T increasing). lo and hi are updated in place.
double Interpola(const Array1<double>& T, const Array1<double>& Y, std::int16_t& lo,
                 std::int16_t& hi, double x);

/// Sets `InversoPassoMinimo` to 1 / the smallest distance between consecutive electrodes on
/// different nodes; 1e-10 when there is no such pair.
void CalcolaPassoMinimo(RunState& s);

} // namespace resivo
