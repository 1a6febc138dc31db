/*
 * Holds the edits made on a loaded data set and the tests of whether a quadrupole fits a cable or
 * a roll-along layout. The layout tests share AnyRun, which slides a run of electrodes along the
 * line and asks FitsCable or FitsWindow about each position. The IP selectors share SelezionaM and
 * differ only in the field they read. The remaining functions work through the EditWindow: they
 * ask the user, change its DataSet and, where needed, update the display. Skipping is recorded
 * both in Misure and in PuntiPseudo, which use the same index and must be kept in step.
 */
#include "dataset/DataEdits.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "dataset/Topografia.h"

#include <algorithm>
#include <string>
#include <utility>

namespace resivo
{

namespace
{

constexpr float kDuplicateQuality = 9999.0f;

// Whether the electrode lies in the cable or window first..last.
bool Within(std::int16_t electrode, int first, int last)
{
    return first <= electrode && electrode <= last;
}

// An absent electrode is 0 and runs start at 1, so 0 never counts as lying inside. Pole arrays
// therefore need exactly one absent electrode in the pair: A 0, B 5, M 0, N 12 fits 1..16 as type
// 2. Codes without a case never fit.
bool FitsCable(std::int16_t tipoArray, std::int16_t a, std::int16_t b, std::int16_t m,
               std::int16_t n, int first, int last)
{
    const auto in = [&](std::int16_t e) { return Within(e, first, last); };
    switch (tipoArray)
    {
    case 2:
        return ((a == 0 && in(b)) || (b == 0 && in(a))) && ((m == 0 && in(n)) || (n == 0 && in(m)));
    case 3:
    case 6:
    case 7:
    case 8:
        return in(a) && in(b) && in(m) && in(n);
    case 5:
        return in(m) && in(n) && ((a == 0 && in(b)) || (b == 0 && in(a)));
    default:
        return false;
    }
}

// Tests only the electrodes taken as the two ends of the spread, not those between them, so it
// relies on the quadrupole being written in ascending order. Dipole-dipole 3, 4, 6, 7 is judged by
// A = 3 and N = 7 alone.
bool FitsWindow(std::int16_t tipoArray, std::int16_t a, std::int16_t b, std::int16_t m,
                std::int16_t n, int first, int last)
{
    switch (tipoArray)
    {
    case 2:
        return (a == 0 && m == 0 && b >= first && n <= last) ||
               (a == 0 && n == 0 && b >= first && m <= last) ||
               (b == 0 && m == 0 && a >= first && n <= last) ||
               (b == 0 && n == 0 && a >= first && m <= last);
    case 3:
        return a >= first && n <= last;
    case 5:
        return (a == 0 && b >= first && n <= last) || (b == 0 && a >= first && n <= last);
    case 6:
    case 7:
        return a >= first && b <= last;
    default:
        return false;
    }
}

// Runs of `length` electrodes from electrode 1, each `step` after the one before, the last
// cut at `ultimo`; true as soon as one satisfies `fits`.
template <class Fits> bool AnyRun(int step, int length, int ultimo, Fits fits)
{
    // With step 8, length 24 and ultimo 40 the runs are 1..24, 9..32 and 17..40. With step and
    // length 16 the third run, 33..48, is cut to 33..40. The step must be positive, or the end of
    // the line may never be reached and the loop would not stop.
    for (int first = 1;; first += step)
    {
        int last = first + length - 1;
        const bool final = last >= ultimo;
        if (final)
        {
            last = ultimo;
        }
        if (fits(first, last))
        {
            return true;
        }
        if (final)
        {
            return false;
        }
    }
}

using Source = float DatiMisura::*;

// Derives IPUsato as V / I * value / 100: V 50, I 100 and a value of 20 give 0.1. The source
// fields are left as they are, so another one can be selected later. Skipped data are recomputed
// too.
void SelezionaM(DataSet& ds, Source source)
{
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        DatiMisura& d = ds.Misure.At(i);
        if (d.I != 0.0f)
        {
            const double value = d.*source;
            d.IPUsato = ToSingle(static_cast<double>(d.V) / d.I * value / 100.0);
            if (value != 0.0)
            {
                // Raised by the first nonzero value and not lowered here when all values are 0.
                ds.DatiIP = 1;
            }
        }
        else
        {
            // Without a current there is no V / I. The resistivity is zeroed as well, and
            // selecting another source does not bring it back.
            d.Rho = 0.0f;
            d.IPUsato = 0.0f;
        }
    }
}

// Compares position by position: the same electrodes with A and B exchanged are not a duplicate.
bool SameQuadrupole(const DatiQuadripolo& x, const DatiQuadripolo& y)
{
    return x.A == y.A && x.B == y.B && x.M == y.M && x.N == y.N;
}

// The default of a two-number question: both in the number form, joined by " ; ".
template <class T> std::string Pair(T first, T second)
{
    return SignedText(first) + " ; " + SignedText(second);
}

} // namespace

std::int16_t VerificaCavo(const DataSet& ds, std::int16_t tipoArray, std::int16_t a, std::int16_t b,
                          std::int16_t m, std::int16_t n, std::int16_t cavo)
{
    // A cable length of 0 means no restriction, so every quadrupole passes, whatever its type.
    if (cavo == 0)
    {
        return 1;
    }
    if (cavo < 0 || ds.UltimoElettrodo < 1)
    {
        return 0;
    }
    // Step and length are both the cable length, so the runs adjoin without overlapping. With
    // cables of 16, quadrupole 15, 16, 17, 18 straddles two of them and gives 0.
    return AnyRun(cavo, cavo, ds.UltimoElettrodo,
                  [&](int first, int last)
                  { return FitsCable(tipoArray, a, b, m, n, first, last); })
               ? 1
               : 0;
}

std::int16_t VerificaRoll(const DataSet& ds, std::int16_t a, std::int16_t b, std::int16_t m,
                          std::int16_t n, std::int16_t passo, std::int16_t base)
{
    if (passo == 0)
    {
        return 1;
    }
    // Keeps AnyRun's preconditions: a negative step would move the runs away from the end of the
    // line.
    if (passo < 0 || base < 1 || ds.UltimoElettrodo < 1)
    {
        return 0;
    }
    // The type comes from the data set's requested array, not from the quadrupole's own
    // electrodes.
    const std::int16_t tipoArray = ds.TipoArrayRichiesto();
    return AnyRun(passo, base, ds.UltimoElettrodo,
                  [&](int first, int last)
                  { return FitsWindow(tipoArray, a, b, m, n, first, last); })
               ? 1
               : 0;
}

void SelezionaM1(DataSet& ds)
{
    SelezionaM(ds, &DatiMisura::M1);
}

void SelezionaM2(DataSet& ds)
{
    SelezionaM(ds, &DatiMisura::M2);
}

void SelezionaM3(DataSet& ds)
{
    SelezionaM(ds, &DatiMisura::M3);
}

void RipristinaM(DataSet& ds)
{
    SelezionaM(ds, &DatiMisura::M);
}

void SupCrossHole(EditWindow& window)
{
    DataSet& ds = window.Data();
    // Only a switch lays the electrodes out anew; any other pair of flags changes nothing.
    if (ds.DatiSuperficie != ds.DatiCrossHole)
    {
        // Reached only when the flags differ, so turning both keeps exactly one of them set.
        ds.DatiSuperficie = !ds.DatiSuperficie;
        ds.DatiCrossHole = !ds.DatiCrossHole;
        ReSetCoordinateElettrodi(ds);
    }
    window.AnalisiFile();
    window.RidisponiFinestra();
}

void LabelTrOp(EditWindow& window)
{
    DataSet& ds = window.Data();
    // Any value other than 1 becomes 1, so the setting is 0 or 1 after the first call.
    ds.LabelBackStyle = ds.LabelBackStyle == 1 ? 0 : 1;
    window.ShowLabelBackground();
}

void CutDuplicates(EditWindow& window)
{
    DataSet& ds = window.Data();
    // The scan below writes to PuntiPseudo and finds only neighbouring duplicates, so it relies on
    // the pseudosection having been built and its records sorted.
    if (!ds.PseudoVisibile && !ds.DatiInterpolati)
    {
        window.Ask().MessageBox("", "PseudoSection Before!");
        return;
    }
    std::int32_t count = 0;
    const bool done = PassOver(
        [&]
        {
            std::int32_t i = 1;
            // The first quadrupole of a run is kept and the following equal ones are skipped. If
            // 4, 5 and 6 are equal, 5 and 6 are marked and the scan goes on from 7.
            while (i < ds.NumMisure)
            {
                const DatiQuadripolo& q = ds.Quadripoli.At(i);
                std::int32_t k = i + 1;
                // The run may reach the last quadrupole, which is compared too.
                while (k <= ds.NumMisure && SameQuadrupole(ds.Quadripoli.At(k), q))
                {
                    DatiMisura& d = ds.Misure.At(k);
                    PuntoPseudo& p = ds.PuntiPseudo.At(k);
                    // OrdineEsclusione is not set here, and UnDoSkipDato goes by that number; this
                    // is why the closing message says that Undo Skip leaves duplicates out.
                    d.Escluso = -1;
                    p.Escluso = -1;
                    // Raises the quality value far above its former level, in the datum and its
                    // point alike: 1.5 becomes 10000.5.
                    d.Q = ToSingle(static_cast<double>(d.Q) + kDuplicateQuality);
                    p.Q = ToSingle(static_cast<double>(p.Q) + kDuplicateQuality);
                    window.SetFramePSVisible(k, false);
                    ++count;
                    ++k;
                }
                i = k;
            }
        });
    if (done)
    {
        // The title keeps the count as it always read; the box now says what was done too.
        const std::string text =
            count == 0 ? std::string("No duplicate quadrupoles found")
                       : std::to_string(count) +
                             (count == 1 ? " duplicate quadrupole" : " duplicate quadrupoles") +
                             " skipped; Undo Skip does not restore duplicates";
        window.Ask().MessageBox(text, SignedText(count) + " Duplicate Quadrupoles");
    }
}

void FlipElectrodes(EditWindow& window)
{
    DataSet& ds = window.Data();
    const std::string answer =
        window.Ask().InputBox("Electrodes Between ", "Flip Electrodes X Coordinate",
                              Pair(ds.PrimoElettrodo, ds.UltimoElettrodo));
    if (answer.empty())
    {
        return;
    }
    PassOver(
        [&]
        {
            // Both numbers are converted before any X moves, so an answer that fails to convert
            // leaves the electrodes untouched.
            int e1 = ToInt16(CampoNumerico(answer, "", 1));
            int e2 = ToInt16(CampoNumerico(answer, "", 2));
            if (e1 > e2)
            {
                std::swap(e1, e2);
            }
            // Limits the range to the line after ordering it. A range wholly outside ends with e1
            // above e2, and the loop then does nothing.
            e1 = std::max<int>(e1, ds.PrimoElettrodo);
            e2 = std::min<int>(e2, ds.UltimoElettrodo);
            // Mirrors the X values about the middle of the range: for 3..8 it swaps 3 with 8, 4
            // with 7 and 5 with 6. In an odd-sized range the middle electrode swaps with itself.
            // Y, Z and the quadrupoles' electrode numbers stay.
            for (int k = e1; k <= (e1 + e2) / 2; ++k)
            {
                std::swap(ds.Elettrodi.At(k).X, ds.Elettrodi.At(e2 - (k - e1)).X);
            }
        });
}

// Takes back one step of skipping. Each positive order drops by one, and the data that reach 0
// return: orders 3, 1 and 0 become 2, 0 and 0, and only the second datum is restored.
void UnDoSkipDato(EditWindow& window)
{
    DataSet& ds = window.Data();
    // Bounded by the points as well, since without a point there is no order to count down.
    const auto last = std::min<std::ptrdiff_t>(ds.NumMisure, ds.PuntiPseudo.Upper());
    for (std::int32_t i = 1; i <= last; ++i)
    {
        PuntoPseudo& p = ds.PuntiPseudo.At(i);
        if (p.OrdineEsclusione <= 0)
        {
            continue;
        }
        --p.OrdineEsclusione;
        DatiMisura& d = ds.Misure.At(i);
        d.OrdineEsclusione = p.OrdineEsclusione;
        if (p.OrdineEsclusione == 0)
        {
            // The datum comes back whole: shown, and counted again in the control file.
            p.Escluso = 0;
            d.Escluso = 0;
            window.SetFramePSVisible(i, true);
        }
    }
}

void EditGeoCoord(EditWindow& window)
{
    DataSet& ds = window.Data();
    LineEnds& ends = ds.CoordinateEstremi;
    // Field 1 of an answer (longitude or easting) goes into Y, field 2 into X.
    const auto askEnd = [&](const std::string& prompt, const char* title, double& y, double& x)
    {
        const std::string answer = window.Ask().InputBox(prompt, title, Pair(y, x));
        if (answer.empty())
        {
            return;
        }
        // Both fields are read before either is stored, so a failed conversion cannot leave an end
        // with one new and one old coordinate.
        const double first = CampoNumerico(answer, "", 1);
        const double second = CampoNumerico(answer, "", 2);
        y = first;
        x = second;
        ds.CoordinateImpostate = true;
    };
    PassOver(
        [&]
        {
            // The ends are asked for separately: an empty answer here keeps the first end and
            // still leads to the second question, and cancelling the second keeps what was entered
            // for the first.
            askEnd("El " + TrimmedText(ds.PrimoElettrodo) + " Coord (Lon; Lat) - (UTMx; UTMy)",
                   "Set First Electrode Coordinates", ends.Y1, ends.X1);
            askEnd("El " + TrimmedText(ds.UltimoElettrodo) + " Coord (Lon; Lat)- (UTMx; UTMy)",
                   "Set Last Electrode Coordinates", ends.Y2, ends.X2);
        });
}

} // namespace resivo
