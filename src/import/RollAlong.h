#pragma once

#include "dataset/DataSet.h"
#include "import/LoadResult.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

/// The smallest and largest positive electrode numbers a reader meets. Readers that start
/// the smallest from a value of their own set Smallest before widening.
struct NewElectrodeRange
{
    std::int16_t Smallest = 32767;
    std::int16_t Largest = 1;
    /// True once a positive number was met.
    bool Any = false;

    /// Widens the range by a positive number; 0 and negative numbers are left out.
    void Widen(std::int16_t number);
};

/// An electrode number read from a file: the value rounded (half to even) as a 16-bit number,
/// with the roll-along count added when it is above 0. Raises the overflow error beyond the
/// 16-bit range.
std::int16_t ShiftedElectrode(double value, std::int16_t count);

/// Grows Elettrodi and ElettrodiRilievo to 0..top when they end below it, keeping their
/// records.
void GrowElectrodeTables(DataSet& ds, std::int32_t top);

/// Places the electrodes from `range.Smallest` to `range.Largest` whose X is exactly 0:
/// Numero = e, X = PassoOriginale x (e - count - 1) + roll distance, Y = 0, Z = 0. Electrodes
/// that already have a position stay where they are.
void PlaceNewElectrodes(DataSet& ds, const NewElectrodeRange& range, const ReadOptions& options);

/// NumElettrodi = UltimoElettrodo - PrimoElettrodo + 1 and NumColonne = 2 NumElettrodi - 2,
/// checked as 16-bit.
void SetElectrodeCounts(DataSet& ds);

/// The lines of a text file (CR LF, LF or CR ends), decoded from Windows-1252; raises the
/// cannot-open error.
std::vector<std::string> ReadTextLines(const std::string& path);

/// The end of a reader that put n measurements after `before`: UltimoElettrodo widened to
/// the range, the electrode tables grown to it, the new electrodes placed, NumMisure = before
/// + n, DatiSuperficie set and the electrode counts.
void CloseAppend(DataSet& ds, const NewElectrodeRange& range, const ReadOptions& options,
                 std::int32_t before, std::int32_t n);

/// The end of a reader of a line laid out by its file: LimitiDati items 7 and 8 the X of
/// PrimoElettrodo and UltimoElettrodo, 9 and 10 zero, NumColonne, NumMisure = before + n,
/// DatiSuperficie set, and the panels and label steps (ShowSizeAndLabelSteps).
void CloseLaidOutLine(DataSet& ds, std::int32_t before, std::int32_t n);

/// Raises the refusal of a file whose count line announces more lines than it holds.
void RefuseShortFile(std::string_view what, std::int64_t announced, std::int64_t held);

/// Refuses a data line (number `lineNumber`, from 1) that holds fewer than `needed` fields
/// split at `separator` (empty: detected, as ContaCampi does): a line cut short would
/// otherwise read as zeros.
void RequireFields(std::string_view line, std::string_view separator, int needed,
                   std::size_t lineNumber);

/// A count read from a file: the value rounded, refused (with `what` in the reason) when it
/// is negative or beyond 32 bits.
std::int32_t CountFromFile(double value, std::string_view what);

} // namespace resivo
