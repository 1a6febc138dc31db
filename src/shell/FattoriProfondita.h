#pragma once

#include "common/BoundedArray.h"

namespace resivo
{

/// The three program-wide tables of depth-of-investigation factors, indexed by the level n
/// from 0 to 200. They hold 0 until ImpostaValoriArray fills them at start-up.
struct FattoriProfondita
{
    /// Highest level held by each table.
    static constexpr int kLastLevel = 200;

    /// Dipole-dipole (array type 3).
    Array1<float> FattoriProfonditaDD{0, kLastLevel};
    /// Pole-dipole (array type 5).
    Array1<float> FattoriProfonditaPD{0, kLastLevel};
    /// Wenner-Schlumberger and nested dipoles (array types 7 and 8).
    Array1<float> FattoriProfonditaWS{0, kLastLevel};
};

/// Fills the three tables; called once at start-up, before any data set is opened.
/// Filling them again gives the same values.
void ImpostaValoriArray(FattoriProfondita& tables);

} // namespace resivo
