#pragma once

#include "common/BoundedArray.h"
#include "dataset/DataSet.h"
#include "dataset/EditWindow.h"

#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

/// How AppendiTopografiaSuElettrodi takes the points of Topografia.
enum class TopographyReading
{
    /// Value count other than 2 to 5: no point reaches an electrode.
    None,
    /// Value 1 is an electrode number; points outside PrimoElettrodo..UltimoElettrodo are skipped.
    ElectrodeNumbers,
    /// Two numbers a line, value 1 a distance along the line: the points draw the ground.
    DistancesAlongTheGround,
    /// Five numbers a line, placed by their distance along the line (value 0).
    DistancesAlongTheLine,
};

/// The reading of the points of Topografia and what it makes of them.
struct TopographyUse
{
    /// What makes a two-number file distances rather than electrode numbers.
    enum class Because
    {
        Numbers,
        Zero,
        Fraction,
        NoElectrode,
    };
    TopographyReading Reading = TopographyReading::None;
    /// Points from lines of numbers (headings and blank lines take no part).
    int Points = 0;
    /// Points read by electrode number whose number lies outside the window's electrodes.
    int Outside = 0;
    /// For DistancesAlongTheGround, the first column's value that decided it.
    Because Why = Because::Numbers;
    /// Four numbers a line whose horizontal coordinates are map positions (easting,
    /// northing), not the line's X and Y: every point naming an electrode lies farther from it
    /// than the line is long.
    bool MapPositions = false;
};

/// The reading of Topografia by its value count C: 3 and 4 by electrode number, 5 by distance
/// along the line; 2 by electrode number unless the first column of its lines of numbers holds
/// a 0, a number that is not whole, or no electrode PrimoElettrodo..UltimoElettrodo, which make
/// it distances along the line.
TopographyUse TopographyUseOf(const DataSet& ds);

/// The status-bar text saying how the topography file `file` (its name) was read: by electrode
/// number with the points on the window's electrodes and those skipped, as distances along the
/// line with the reason, or that it held no point.
std::string TopographyUseText(const DataSet& ds, const std::string& file);

/// The points of a topography file's text, as CaricaTopoGLinear stores them: points 0..n
/// (line j is point j) by values 0..4. A line of 2 to 5 fields (";", TAB, NUL or blanks,
/// detected) stores its numbers as values 1..k, a fifth number as value 0, and sets entry
/// (0, 0), the value count C, to its field count; other lines leave their point all 0. The
/// text is cut into lines at CR LF, or at LF when it holds no CR LF. A number beyond the
/// single range raises the overflow error; a line with a number among its fields and a field
/// that is not wholly one number ("1,2") raises the invalid-argument error naming the line
/// (a line of words alone is a heading, all 0). `numbers`, when given, gets one entry per
/// point: true where the line held numbers.
Array2<double> ReadTopographyPoints(std::string_view text, std::vector<bool>* numbers = nullptr);

/// The points of an older topography file: every line that is not blank gives the next
/// point (1, 2, ... without gaps) with its first two numbers as values 1 and 2; the table has
/// one point per line and values 0..2, and C stays 0.
Array2<double> ReadOlderTopographyPoints(std::string_view text);

/// "Load a Topography File": asks for the file through DialogoFile ("Open Topography
/// Coordinate File (El, Z, ....)", filter 11), reads its points into Topografia, clears Mark
/// of the inner electrodes (also of the surveyed ones), applies the points, interpolates
/// when C is below 5 (elevations alone keep each electrode's distance along the ground), moves the
/// bottoms with the elevations (BottomsFollowElevations), analyses and draws the strip and the
/// section, and says in InfoSB how the file was read (TopographyUseText). No file chosen:
/// nothing. A file that cannot be read or holds a number beyond the single range changes
/// nothing.
void CaricaTopoGLinear(EditWindow& window);

/// The older loader ("Open Topography File", filter 11): its points reach no electrode (C is
/// 0), so only the interpolation between the line's ends takes effect; then the analysis and
/// the strip. Nothing in the program calls it.
void CaricaTopoG(EditWindow& window);

/// The elevations Z of the electrodes, index for index (Elettrodi's lower bound first).
std::vector<float> ElectrodeElevations(const DataSet& ds);

/// Once the electrodes' bottoms are set (QuotaFondoImpostata), moves each electrode's ZB by
/// the change of its Z since `before` (ElectrodeElevations as it was), so the section keeps its
/// depth below the new elevations. Electrodes beyond `before` keep their ZB.
void BottomsFollowElevations(DataSet& ds, const std::vector<float>& before);

/// Applies the points of Topografia to the electrodes PrimoElettrodo..UltimoElettrodo by
/// their value count C: 2, 3, 4 by electrode number (value 1, rounded half to even, when it
/// lies in the range), 5 by distance along the line (Progressiva against value 0), then the
/// surveyed copy and CoordinateGeo. With C = 2 read as distances by TopographyUseOf (blank lines
/// and headings, TopografiaLetta, take no part) the points draw the ground's profile and each
/// electrode takes its elevation (Mark 2) at its own distance along the ground from electrode
/// P. With C = 4 of map positions (TopographyUse::MapPositions) value 2 is XGeo and value 3
/// YGeo, and X and Y wait for InterpolaTopografia. Other C: nothing. Only points 1..n are
/// read. Returns false when a run-time fault ended it, keeping what it did.
bool AppendiTopografiaSuElettrodi(DataSet& ds);

/// Sets the extents of the electrodes PrimoElettrodo..UltimoElettrodo (which must exist) in
/// LimitiDati: item 7 the least X, 8 the greatest X (X taken at single precision), 9 the least
/// Z, 10 the greatest Z.
void SetElectrodeExtents(DataSet& ds);

/// Fills the electrodes between those with Mark above 0 (and the line's ends) on straight
/// lines by the rule of C (with C = 4 of map positions: XGeo and YGeo between and beyond the
/// surveyed electrodes, then X the distance in plan along them from PrimoElettrodo's X, Y 0,
/// CoordinateGeo set), then sets the extents (LimitiDati items 7..10), ZTerreno = Z and
/// QuotaMassima. A segment whose elevation change exceeds its length keeps its X and takes
/// Z on the straight line. Fewer than two electrodes: nothing. Returns false when a run-time
/// fault ended it, keeping what it did.
bool InterpolaTopografia(DataSet& ds);

/// InterpolaTopografia with the electrodes' distances along the ground as they stood before
/// new elevations were applied (GroundDistances): for C = 0, 1 or 2 a segment is as long
/// along the ground as it was, so an electrode keeps its place in plan when its elevation
/// comes back unchanged. `ground` of another size than the line takes PassoMedio.
bool InterpolaTopografia(DataSet& ds, const std::vector<double>& ground);

/// The distance along the ground of each electrode PrimoElettrodo..UltimoElettrodo from the
/// first, summed over the straight steps between neighbours in X, Y and Z (index 0 for the
/// first electrode); empty for a line without electrodes.
std::vector<double> GroundDistances(const DataSet& ds);

/// "Reset Topography": every electrode at elevation 0 with ZB the first electrode's depth
/// |ZB - Z|, the inner Marks cleared, the extents of the flat line, then the analysis, the
/// strip and "Topography Reset" in InfoSB. X, Y and QuotaMassima stay. A run-time fault ends
/// it quietly, keeping what it did.
void ResetTopografia(EditWindow& window);

/// A regular layout PassoMedio apart: a flat line for surface data; two boreholes for
/// cross-hole data, the second (InForo 2) UltimoElettrodo - PrimoElettrodo spacings away and
/// starting one spacing lower. Neither layout: nothing. Neither analyses nor draws; a
/// run-time fault reaches the caller.
void ReSetCoordinateElettrodi(DataSet& ds);

/// Does nothing.
void AppendiCoordinateElettrodiSuMisure(DataSet& ds);

} // namespace resivo
