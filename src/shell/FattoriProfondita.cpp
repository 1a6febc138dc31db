/*
 * Builds the three depth-factor tables from two lists of stored values, which cover the lower
 * levels, and extends each list by a constant step up to the last level.
 */
#include "shell/FattoriProfondita.h"

#include <array>

namespace resivo
{

namespace
{

// Levels 0..35 are stored as given; from level 36 on each table rises by 0.25 a level.
constexpr int kLastExplicitLevel = 35;

constexpr std::array<float, kLastExplicitLevel + 1> kDipoleDipole = {
    0.15f, 0.416f, 0.697f, 0.962f, 1.22f, 1.476f, 1.73f, 2.0f, 2.25f, 2.5f, 2.75f, 3.0f,
    3.25f, 3.5f,   3.75f,  4.0f,   4.25f, 4.5f,   4.75f, 5.0f, 5.25f, 5.5f, 5.75f, 6.0f,
    6.25f, 6.5f,   6.75f,  7.0f,   7.25f, 7.5f,   7.75f, 8.0f, 8.25f, 8.5f, 8.75f, 9.0f};

// Shared by the pole-dipole and the Wenner-Schlumberger tables.
constexpr std::array<float, kLastExplicitLevel + 1> kPoleDipole = {
    0.15f, 0.52f, 0.93f, 1.32f, 1.71f, 2.09f, 2.48f, 2.86f,  3.24f, 3.62f,  4.0f,  4.38f,
    4.76f, 5.14f, 5.52f, 5.9f,  6.28f, 6.66f, 7.0f,  7.25f,  7.5f,  7.75f,  8.0f,  8.25f,
    8.5f,  8.75f, 9.0f,  9.25f, 9.5f,  9.75f, 10.0f, 10.25f, 10.5f, 10.75f, 11.0f, 11.25f};

void FillTable(Array1<float>& table, const std::array<float, kLastExplicitLevel + 1>& values)
{
    table.Redim(0, FattoriProfondita::kLastLevel);
    for (int n = 0; n <= kLastExplicitLevel; ++n)
    {
        table(n) = values[static_cast<std::size_t>(n)];
    }
    for (int n = kLastExplicitLevel + 1; n <= FattoriProfondita::kLastLevel; ++n)
    {
        table(n) = table(n - 1) + 0.25f;
    }
}

} // namespace

void ImpostaValoriArray(FattoriProfondita& tables)
{
    FillTable(tables.FattoriProfonditaDD, kDipoleDipole);
    FillTable(tables.FattoriProfonditaPD, kPoleDipole);
    FillTable(tables.FattoriProfonditaWS, kPoleDipole);
}

} // namespace resivo
