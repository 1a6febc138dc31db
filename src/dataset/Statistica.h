#pragma once

#include "dataset/DataSet.h"
#include "dataset/EditWindow.h"

#include <cstdint>
#include <vector>

namespace resivo
{

/// One level group: the measurements First..Last.
struct LevelGroup
{
    std::int32_t First = 0;
    std::int32_t Last = 0;
};

/// The level groups of the pseudosection's measurements PrimoPuntoPseudo..UltimoPuntoPseudo
/// (kept within 1..NumMisure): a group takes the measurements after its first while their
/// ZPseudo differs from the first's by less than 0.001 and their array type matches (6, 7
/// and 8 match each other, any other code only itself). Every group holds one measurement at
/// least, so the scan always ends.
std::vector<LevelGroup> LevelGroups(const DataSet& ds);

/// "Statistics": asks for the cable length ("N. electrode per cable", empty: one cable),
/// compares level by level the readings inside one cable with those across cables (counts,
/// means of |I|, |V|, |V/I|, medians of |V/I|; readings without current count in neither),
/// writes "Statistica.txt" in the program's current folder and keeps the statistics, the
/// cable length and StatisticaPronta. Nothing without a pseudosection. A failure (a cable
/// beyond 16 bits, a file that cannot be written) raises and changes nothing, the old file
/// included.
void Statistica(EditWindow& window);

/// "Correct": asks for the mean (0) or the median (any other number), then shifts V/I of
/// every reading inside one cable (by the cable length Statistica used) by the difference
/// across - inside of its level, changing I, and analyses the data set. Readings without
/// current and levels with an empty group are left alone. Nothing without a pseudosection or
/// before Statistica. A fault raises, keeping the readings already corrected.
void Correggi(EditWindow& window);

} // namespace resivo
