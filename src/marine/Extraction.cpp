#include "marine/Extraction.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "marine/MarineFields.h"
#include "marine/MarineKml.h"
#include "marine/Selection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace resivo
{

namespace
{

double AskOffset(Prompts& prompts, const std::string& prompt, const std::string& title,
                 double current)
{
    return TypedNumber(prompts.InputBox(prompt, title, PlainText(current)));
}

// Why the selection cannot be saved, or "" when it can.
std::string SelectionProblem(const MarineState& state, std::int32_t& first, std::int32_t& last)
{
    const std::string range = " is not a datum (1 to" + SignedText(state.NumDati) + ")";
    const std::optional<std::int32_t> e1 = DataIndexFromText(state.E1Txt, state.NumDati);
    if (!e1)
    {
        return "First extreme \"" + state.E1Txt + "\"" + range;
    }
    const std::optional<std::int32_t> e2 = DataIndexFromText(state.E2txt, state.NumDati);
    if (!e2)
    {
        return "Second extreme \"" + state.E2txt + "\"" + range;
    }
    if (state.PrimoLbl.Kind == MarkerKind::Gps)
    {
        return "First extreme picked on a GPS point: pick it on the data";
    }
    if (state.SecondoLbl.Kind == MarkerKind::Gps)
    {
        return "Second extreme picked on a GPS point: pick it on the data";
    }
    const float s = std::fabs(state.PosizioniCavo[kCableC2] - state.PosizioniCavo[kCableC1]);
    if (!(s > 0.0f) || !std::isfinite(s))
    {
        return "C1 and C2 are at the same place: no electrode grid (set the cable)";
    }
    first = *e1;
    last = *e2;
    if (last < first)
    {
        std::swap(first, last);
    }
    return {};
}

// The electrodes of one datum on the grid. Each electrode keeps its own whole number of
// steps from the cable's first electrode, and the datum's distance from the first selected
// one moves them all by the same whole number of steps, so electrodes that differ on the
// cable never share a grid point.
struct CableGrid
{
    float s = 0.0f;
    double offset = 0.0;
    std::array<double, kCableElectrodes + 1> steps{};

    void Lay(const CablePositions& cavo, float pMin)
    {
        for (int e = 1; e <= kCableElectrodes; ++e)
        {
            steps[static_cast<std::size_t>(e)] =
                std::round((static_cast<double>(cavo[static_cast<std::size_t>(e)]) - pMin) / s);
        }
    }

    // Grid coordinate of cable element e for a datum d metres from the first selected one:
    // the datum moves the cable by the whole number of steps nearest to d, so that a distance
    // a little short of a step (a UTM distance, scaled by the projection) is not a step less.
    float G(int e, double d) const
    {
        const double cell = steps[static_cast<std::size_t>(e)] + std::round(d / s);
        return ToSingle(cell * s + offset);
    }
};

void ConvertAll(MarineState& state, std::int32_t first)
{
    MarineGeoGeo& geo = *state.ConvertitoreGeo;
    for (std::int32_t i = 1; i <= state.NumDati; ++i)
    {
        DatoMisura& d = state.Dati[i];
        geo.SetLat(PlainText(d.Latitudine));
        geo.SetLon(PlainText(d.Longitudine));
        geo.Geo2UTM();
        d.UTMx = CheckFinite(geo.UTMx(), "UTM easting");
        d.UTMy = CheckFinite(geo.UTMy(), "UTM northing");
    }
    state.DeltaEst.Redim(1, state.NumDati);
    state.DeltaNord.Redim(1, state.NumDati);
    for (std::int32_t i = 1; i <= state.NumDati; ++i)
    {
        state.DeltaEst[i] = state.Dati[i].UTMx - state.Dati[first].UTMx;
        state.DeltaNord[i] = state.Dati[i].UTMy - state.Dati[first].UTMy;
    }
}

void TruePositions(MarineState& state, const FileOutOptions& options, std::int32_t first,
                   std::int32_t last)
{
    if (!options.TruePosChk || options.ExtGPSChk)
    {
        for (std::int32_t k = first; k <= last; ++k)
        {
            state.Dati[k].UTMxEstratto = state.Dati[k].UTMx;
            state.Dati[k].UTMyEstratto = state.Dati[k].UTMy;
        }
        return;
    }
    const CablePositions& rel = state.PosizioniRelativeCavo;
    const double off = std::fabs((rel[kCableC2] + rel[kCableC1]) / 2.0) + state.OffsetCavo;
    state.Retta.SetVertical(false);
    std::int32_t j1 = first;
    std::int32_t j2 = last;
    state.Retta.LinFit(state.DeltaEst, state.DeltaNord, j1, j2);
    const bool eastward = state.DeltaEst[first] < state.DeltaEst[last];
    const bool northward = state.DeltaNord[first] < state.DeltaNord[last];
    double dX = 0.0;
    double dY = off;
    if (!state.Retta.Vertical())
    {
        const double b = std::fabs(state.Retta.B());
        dX = off / std::sqrt(b * b + 1.0);
        dY = off * b / std::sqrt(b * b + 1.0);
    }
    for (std::int32_t k = first; k <= last; ++k)
    {
        DatoMisura& d = state.Dati[k];
        d.UTMxEstratto = CheckFinite(eastward ? d.UTMx - dX : d.UTMx + dX, "true easting");
        d.UTMyEstratto = CheckFinite(northward ? d.UTMy - dY : d.UTMy + dY, "true northing");
    }
}

// A true coordinate rounded to two decimals, as the output records hold it.
float TrueCoordinate(double value)
{
    return ToSingle(LeadingNumber(FormatPattern(value, "#######0.00")));
}

// The fix belongs to the instrument, and the cable trails behind it along the track. The
// track of all the data in the order measured, fix to fix: the point some metres before a
// datum's fix lies on it, and beyond its ends on the straight line through the first or the
// last two fixes that stand apart.
class Track
{
public:
    struct Point
    {
        double x = 0.0;
        double y = 0.0;
    };

    explicit Track(const MarineState& state)
        : state_(state), n_(state.NumDati), along_(static_cast<std::size_t>(n_) + 1, 0.0)
    {
        for (std::int32_t i = 2; i <= n_; ++i)
        {
            const DatoMisura& a = state.Dati[i - 1];
            const DatoMisura& b = state.Dati[i];
            Along(i) = Along(i - 1) + dist(a.UTMx, a.UTMy, b.UTMx, b.UTMy);
        }
        // The first and the last fix that stand apart from their neighbours.
        low_ = 1;
        while (low_ < n_ && !(Along(low_ + 1) > Along(1)))
        {
            ++low_;
        }
        high_ = n_;
        while (high_ > 1 && !(Along(n_) > Along(high_ - 1)))
        {
            --high_;
        }
    }

    /// The point `behind` metres along the track before datum k's fix.
    Point Behind(std::int32_t k, double behind) const
    {
        const double target = Along(k) - behind;
        if (low_ >= n_ || high_ <= 1)
        {
            // Every fix at one place: no direction to trail in.
            return {state_.Dati[k].UTMx, state_.Dati[k].UTMy};
        }
        if (target <= Along(1))
        {
            return On(low_, low_ + 1, target);
        }
        if (target >= Along(n_))
        {
            return On(high_ - 1, high_, target);
        }
        // The first fix at or beyond the target; the one before it lies short of it.
        const auto j = static_cast<std::int32_t>(
            std::lower_bound(along_.begin() + 1, along_.end(), target) - along_.begin());
        if (Along(j) == target)
        {
            return {state_.Dati[j].UTMx, state_.Dati[j].UTMy};
        }
        return On(j - 1, j, target);
    }

private:
    double& Along(std::int32_t i) { return along_[static_cast<std::size_t>(i)]; }
    double Along(std::int32_t i) const { return along_[static_cast<std::size_t>(i)]; }

    Point On(std::int32_t i, std::int32_t j, double target) const
    {
        const DatoMisura& a = state_.Dati[i];
        const DatoMisura& b = state_.Dati[j];
        const double t = (target - Along(i)) / (Along(j) - Along(i));
        return {CheckFinite(a.UTMx + t * (b.UTMx - a.UTMx), "track easting"),
                CheckFinite(a.UTMy + t * (b.UTMy - a.UTMy), "track northing")};
    }

    const MarineState& state_;
    const std::int32_t n_;
    // Distance along the track of each fix from datum 1's (index 0 unused).
    std::vector<double> along_;
    std::int32_t low_ = 1;
    std::int32_t high_ = 1;
};

// Fills DatiEstratti and the two profiles; returns the number of records filled.
std::int32_t Extract(MarineState& state, const FileOutOptions& options, std::int32_t first,
                     std::int32_t last, TrackProfile& profilo, TrackProfile& profiloCorretto)
{
    state.DatiEstratti.Redim(0, (static_cast<std::ptrdiff_t>(last) - first + 1) * 10);
    state.EstEstratti.Redim(0, state.DatiEstratti.Upper());
    state.NordEstratti.Redim(0, state.DatiEstratti.Upper());

    CablePositions& cavo = state.PosizioniCavo;
    float pMin = cavo[1];
    float pMax = cavo[1];
    for (int i = 1; i <= kCableElectrodes; ++i)
    {
        pMin = std::min(pMin, cavo[i]);
        pMax = std::max(pMax, cavo[i]);
    }
    for (int i = 1; i <= kCableElectrodes; ++i)
    {
        state.PosizioniRelativeCavo[i] = cavo[i] - pMax;
    }
    const float cableLength = pMax - pMin;
    CableGrid grid;
    grid.s = ElectrodeGridStep(cavo);
    grid.offset = state.OffsetCavo;
    grid.Lay(cavo, pMin);

    ConvertAll(state, first);

    const double x0 = state.Dati[first].UTMx;
    const double y0 = state.Dati[first].UTMy;
    profilo.Redim(first, last, 0, 4);
    for (std::int32_t k = first; k <= last; ++k)
    {
        const DatoMisura& d = state.Dati[k];
        profilo.At(k, 1) = d.UTMx;
        profilo.At(k, 2) = d.UTMy;
        profilo.At(k, 3) = std::fabs(d.Profondita);
        if (k > first)
        {
            const DatoMisura& before = state.Dati[k - 1];
            profilo.At(k, 4) =
                profilo.At(k - 1, 4) + dist(before.UTMx, before.UTMy, d.UTMx, d.UTMy);
        }
    }
    profiloCorretto = profilo;

    TruePositions(state, options, first, last);
    const Track track(state);

    // Grid coordinate x stands over the point of the track x - cableLength - 2 OffsetCavo on
    // from the first selected fix: the grid counts the cable from its far end and puts the
    // instrument's end OffsetCavo beyond the fix, while that end trails the fix by
    // OffsetCavo. The echo sounder, OffsetEcoscandaglio behind the instrument, sounded that
    // point when the fix stood OffsetEcoscandaglio beyond it.
    const double echo = state.OffsetEcoscandaglio - cableLength - 2.0 * state.OffsetCavo;
    // The middle of the current dipole trails the fix by its distance from the instrument.
    const double currentDipole =
        std::fabs((state.PosizioniRelativeCavo[kCableC2] + state.PosizioniRelativeCavo[kCableC1]) /
                  2.0) +
        state.OffsetCavo;
    std::int32_t n = 0;
    for (std::int32_t k = first; k <= last; ++k)
    {
        const DatoMisura& datum = state.Dati[k];
        const double d = dist(x0, y0, datum.UTMx, datum.UTMy);
        if (options.EchoZChk)
        {
            profiloCorretto.At(k, 1) = datum.UTMxEstratto;
            profiloCorretto.At(k, 2) = datum.UTMyEstratto;
            profiloCorretto.At(k, 3) = AssegnaZ(profilo, first, last, grid.G(kCableC1, d) + echo);
            profiloCorretto.At(k, 4) = profilo.At(k, 4);
        }
        if (datum.Scartato)
        {
            continue;
        }
        ++n;
        // The datum's map position is where its current dipole is, as the depths under its
        // electrodes are, whether the true positions of the track files are asked or not.
        const Track::Point dipole = track.Behind(k, currentDipole);
        const double northing = RoundHalfEven(dipole.y * 100.0) / 100.0;
        const double easting = RoundHalfEven(dipole.x * 100.0) / 100.0;
        for (int j = 1; j <= kMarineChannels; ++j)
        {
            SyscalRecordFields& r = state.DatiEstratti.At((n - 1) * 10 + j);
            r.ArrayCode = 9;
            r.X = {grid.G(kCableC1, d), grid.G(kCableC2, d), grid.G(j, d), grid.G(j + 1, d)};
            for (int e = 0; e < 4; ++e)
            {
                r.Z[e] = options.EchoZChk ? AssegnaZ(profilo, first, last, r.X[e] + echo) : 0.0f;
            }
            r.I = (datum.Corrente1 - datum.Corrente2) / 2.0f;
            r.V = (datum.Tensione1[j] - datum.Tensione2[j]) / 2.0f;
            r.Rho = datum.RhoCanale[j];
            r.YGeo = TrueCoordinate(northing);
            r.XGeo = TrueCoordinate(easting);
            state.NordEstratti.At((n - 1) * 10 + j) = northing;
            state.EstEstratti.At((n - 1) * 10 + j) = easting;
            r.Counter = static_cast<std::int16_t>(j);
        }
    }
    return n * 10;
}

bool WholeSteps(const CablePositions& cavo, float pMin, double step)
{
    for (int e = 1; e <= kCableElectrodes; ++e)
    {
        const double steps = (static_cast<double>(cavo[static_cast<std::size_t>(e)]) - pMin) / step;
        // A centimetre in a hundred-metre cable: what a typed or single-precision position
        // carries of rounding.
        if (std::fabs(steps - std::round(steps)) * step > 1e-3 * std::max(1.0, step))
        {
            return false;
        }
    }
    return true;
}

} // namespace

float ElectrodeGridStep(const CablePositions& cavo)
{
    const double s = std::fabs(static_cast<double>(cavo[kCableC2]) - cavo[kCableC1]);
    if (!(s > 0.0) || !std::isfinite(s))
    {
        return 0.0f;
    }
    float pMin = cavo[1];
    for (int e = 1; e <= kCableElectrodes; ++e)
    {
        pMin = std::min(pMin, cavo[static_cast<std::size_t>(e)]);
    }
    for (int k = 1; k <= 100; ++k)
    {
        if (WholeSteps(cavo, pMin, s / k))
        {
            return static_cast<float>(s / k);
        }
    }
    double shortest = s;
    for (int a = 1; a <= kCableElectrodes; ++a)
    {
        for (int b = a + 1; b <= kCableElectrodes; ++b)
        {
            const double apart = std::fabs(static_cast<double>(cavo[static_cast<std::size_t>(a)]) -
                                           cavo[static_cast<std::size_t>(b)]);
            if (apart > 0.0)
            {
                shortest = std::min(shortest, apart);
            }
        }
    }
    return static_cast<float>(shortest);
}

double dist(double x1, double y1, double x2, double y2)
{
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

float AssegnaZ(const TrackProfile& dpt, std::int32_t i1, std::int32_t i2, double tras)
{
    if (i1 > i2)
    {
        return 0.0f;
    }
    if (tras < 0.0)
    {
        return static_cast<float>(dpt.At(i1, 3));
    }
    std::int32_t i = i1;
    while (i < i2 && !(std::fabs(tras) <= dpt.At(i, 4)))
    {
        ++i;
    }
    // Between two soundings the depth changes on a straight line, as the bottom does between
    // them; before the first and beyond the last the end depths hold.
    if (i > i1 && std::fabs(tras) <= dpt.At(i, 4))
    {
        const double a = dpt.At(i - 1, 4);
        const double b = dpt.At(i, 4);
        if (b > a)
        {
            const double t = (std::fabs(tras) - a) / (b - a);
            return static_cast<float>(dpt.At(i - 1, 3) + t * (dpt.At(i, 3) - dpt.At(i - 1, 3)));
        }
    }
    return static_cast<float>(dpt.At(i, 3));
}

SaveOutResult SalvaEstrattoFile(MarineState& state, const FileOutOptions& options, Prompts& prompts,
                                const Clock& clock)
{
    SaveOutResult result;
    auto say = [&](std::string text)
    {
        prompts.MessageBox(text, "");
        result.Message = std::move(text);
        return result;
    };
    if (state.StatoSelezione != 2)
    {
        return say("No points selected");
    }
    std::int32_t first = 0;
    std::int32_t last = 0;
    if (std::string problem = SelectionProblem(state, first, last); !problem.empty())
    {
        return say(std::move(problem));
    }

    state.OffsetCavo =
        AskOffset(prompts, "Set Cable Offset Value ",
                  "Distance of the first floating Electrode from Syscal", state.OffsetCavo);
    state.OffsetEcoscandaglio =
        AskOffset(prompts, "Set EchoSounder Offset Value ", "Distance of EchoSounder from Syscal",
                  state.OffsetEcoscandaglio);

    TrackProfile profilo;
    TrackProfile profiloCorretto;
    std::int32_t nqpBin = 0;
    try
    {
        nqpBin = Extract(state, options, first, last, profilo, profiloCorretto);
    }
    catch (const RuntimeError& error)
    {
        return say("Nothing saved: " + error.Description());
    }

    const std::string& root = options.FileOutTxt;
    struct Output
    {
        bool ticked;
        std::string file;
        std::function<void()> write;
    };
    const std::vector<Output> outputs = {
        {options.BinChk, root + ".bin", [&] { SalvaBinPro(state, root, nqpBin, clock); }},
        {options.TxtChk, root + ".txt", [&] { SalvaAscii(state, root, nqpBin); }},
        {options.EchoZChk, root + ".ecs",
         [&] { SalvaTraccia(root + ".ecs", profilo, first, last); }},
        {options.EchoZChk, root + ".ecst",
         [&] { SalvaTraccia(root + ".ecst", profiloCorretto, first, last); }},
    };
    for (const Output& output : outputs)
    {
        if (!output.ticked)
        {
            continue;
        }
        try
        {
            output.write();
        }
        catch (const RuntimeError&)
        {
            return say("Error Saving " + output.file);
        }
        result.Written.push_back(output.file);
    }
    if (options.KMLchk)
    {
        const std::string file = root + ".kml";
        KmlOutcome outcome = KmlOutcome::Written;
        try
        {
            outcome = SalvaKML(state, root, first, last, prompts);
        }
        catch (const RuntimeError&)
        {
            return say("Error Saving " + file);
        }
        if (outcome == KmlOutcome::NoZone)
        {
            return say("No UTM zone given: " + file + " not written");
        }
        result.Written.push_back(file);
    }
    return result;
}

} // namespace resivo
