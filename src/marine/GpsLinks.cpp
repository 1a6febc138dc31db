/*
 * Moves the measured data onto an external GPS track, either by matching times or by stretching
 * the stretch of data between two user-chosen pairs over the track. All functions work on the
 * shared MarineState: DefinisciConnessione stores the two pairs one press at a time, LinkDataGPSP
 * consumes them, and LinkDataGPST needs none. Both links check their input before changing a
 * datum, then write positions and depths and run the analysis and redraw. Linking by time writes
 * latitude and longitude, linking by position writes UTM, so the PosizioniUTM flag decides which
 * of them the analysis converts from.
 */
#include "marine/GpsLinks.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "marine/GpsFiles.h"
#include "marine/MarineAnalysis.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace resivo
{

namespace
{

// Narrows a depth to a single; one beyond the single range is kept as it was.
void TakeDepth(DatoMisura& d, double depth)
{
    PassOver([&] { d.Profondita = ToSingle(depth); });
}

// The analysis again, then the data section and the picture.
void Reanalyse(MarineState& state, MarineScene& scene)
{
    // AnalisiFile must come first, as it recomputes the converted coordinates, extents and
    // progressive distances from the positions just written.
    AnalisiFile(state, scene);
    scene.CreaFourArray();
    scene.DisegnaImmagineQ();
}

// "hh:mm:ss" of a time in seconds.
std::string TimeOfDay(std::int64_t seconds)
{
    // The second modulo keeps a negative count within the day: -1 gives 86399, shown as 23:59:59.
    const std::int64_t day = ((seconds % 86400) + 86400) % 86400;
    auto two = [](std::int64_t v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    return two(day / 3600) + ":" + two(day / 60 % 60) + ":" + two(day % 60);
}

// Number of data that can be indexed from 1: the stored count, cut to the array's upper bound,
// with a negative bound taken as 0.
std::int32_t DataCount(const MarineState& state)
{
    return std::min<std::int32_t>(
        state.NumDati, static_cast<std::int32_t>(std::max<std::ptrdiff_t>(state.Dati.Upper(), 0)));
}

std::int32_t GpsCount(const MarineState& state)
{
    return std::min<std::int32_t>(state.NumGPS, static_cast<std::int32_t>(std::max<std::ptrdiff_t>(
                                                    state.GPSEsterno.Upper(), 0)));
}

} // namespace

bool LinkDataGPST(MarineState& state, MarineScene& scene, Prompts& prompts, GpsTimeLink* outcome)
{
    if (!state.MostraGPS2)
    {
        return false;
    }
    const std::int32_t count = DataCount(state);
    const std::int32_t fixes = GpsCount(state);
    // Every datum is checked before any is changed, which also makes the later dereferences of
    // DataOra valid.
    for (std::int32_t i = 1; i <= count; ++i)
    {
        if (!state.Dati[i].DataOra)
        {
            prompts.MessageBox("No time in the data: link by position", "", MessageButtons::Ok);
            return false;
        }
    }
    for (std::int32_t j = 1; j <= fixes; ++j)
    {
        if (!state.GPSEsterno[j].Tempo)
        {
            prompts.MessageBox("No time in the GPS points: link by position", "",
                               MessageButtons::Ok);
            return false;
        }
    }
    GpsTimeLink link;
    std::int64_t tFirst = 0;
    std::int64_t tLast = 0;
    // Takes the minimum and maximum over all fixes, so the track need not be in time order.
    for (std::int32_t j = 1; j <= fixes; ++j)
    {
        const std::int64_t tj = SecondsOf(*state.GPSEsterno[j].Tempo);
        tFirst = j == 1 ? tj : std::min(tFirst, tj);
        tLast = j == 1 ? tj : std::max(tLast, tj);
    }
    if (fixes > 0)
    {
        link.FirstFix = TimeOfDay(tFirst);
        link.LastFix = TimeOfDay(tLast);
    }
    // Counting in a pass of its own lets the link be refused below while the data are still
    // untouched. Both end times count as inside the track.
    for (std::int32_t i = 1; i <= count; ++i)
    {
        const std::int64_t t = SecondsOf(*state.Dati[i].DataOra);
        if (fixes > 0 && tFirst <= t && t <= tLast)
        {
            ++link.Linked;
        }
        else if (fixes > 0)
        {
            ++link.Clamped;
        }
    }
    // Filled before the refusal below, so a caller gets the counts and times in that case too; the
    // earlier returns leave it alone.
    if (outcome != nullptr)
    {
        *outcome = link;
    }
    if (fixes > 0 && link.Linked == 0 && link.Clamped > 0)
    {
        prompts.MessageBox("No datum was measured within the GPS times (" + link.FirstFix + " to " +
                               link.LastFix + "): nothing linked",
                           "", MessageButtons::Ok);
        return false;
    }
    for (std::int32_t i = 1; i <= count; ++i)
    {
        DatoMisura& d = state.Dati[i];
        const std::int64_t t = SecondsOf(*d.DataOra);
        std::int32_t prima = 0;
        std::int32_t dopo = 0;
        std::int32_t uguale = 0;
        std::int64_t tPrima = 0;
        std::int64_t tDopo = 0;
        // Finds the closest fix before and after the datum by scanning the whole track. Among
        // fixes with the same time, the last one is kept as prima and the first one as dopo; an
        // exact match ends the scan.
        for (std::int32_t j = 1; j <= fixes; ++j)
        {
            const std::int64_t tj = SecondsOf(*state.GPSEsterno[j].Tempo);
            if (tj == t)
            {
                uguale = j;
                break;
            }
            if (tj < t && (prima == 0 || tj >= tPrima))
            {
                prima = j;
                tPrima = tj;
            }
            if (tj > t && (dopo == 0 || tj < tDopo))
            {
                dopo = j;
                tDopo = tj;
            }
        }
        if (uguale != 0)
        {
            const DatoGPS& g = state.GPSEsterno[uguale];
            d.Latitudine = g.Latitudine;
            d.Longitudine = g.Longitudine;
            TakeDepth(d, g.Profondita);
        }
        else if (prima != 0 && dopo != 0)
        {
            const DatoGPS& b = state.GPSEsterno[prima];
            const DatoGPS& a = state.GPSEsterno[dopo];
            // The datum lies strictly between the two times, so the divisor is at least 2. With
            // fixes at 100 and 110 s and a datum at 105 s, f is 0.5.
            const double f = static_cast<double>(t - tPrima) / static_cast<double>(tDopo - tPrima);
            d.Latitudine = b.Latitudine + (a.Latitudine - b.Latitudine) * f;
            d.Longitudine = b.Longitudine + (a.Longitudine - b.Longitudine) * f;
            TakeDepth(d, b.Profondita + (a.Profondita - b.Profondita) * f);
        }
        else if (prima != 0 || dopo != 0)
        {
            // Before the track's first fix or after its last: the nearest end of the track.
            const DatoGPS& g = state.GPSEsterno[prima != 0 ? prima : dopo];
            d.Latitudine = g.Latitudine;
            d.Longitudine = g.Longitudine;
            TakeDepth(d, g.Profondita);
        }
    }
    state.MostraGPS2 = false;
    scene.GpsNonVisibile();
    // Makes the analysis convert from the new latitude and longitude; left true, it would
    // overwrite them from the old UTM values. AnalisiFile sets the flag back to true.
    state.PosizioniUTM = false;
    Reanalyse(state, scene);
    return true;
}

bool LinkDataGPSP(MarineState& state, MarineScene& scene, Prompts& prompts)
{
    if (!state.MostraGPS2)
    {
        return false;
    }
    if (state.NumConnessioni != 2)
    {
        prompts.MessageBox("You must define two connection before link data and gps", "",
                           MessageButtons::Ok);
        return false;
    }
    std::int32_t d1 = state.DatoConnessione1;
    std::int32_t d2 = state.DatoConnessione2;
    std::int32_t g1 = state.GPSConnessione1;
    std::int32_t g2 = state.GPSConnessione2;
    const std::int32_t count = DataCount(state);
    const std::int32_t fixes = GpsCount(state);
    auto wrong = [&prompts]
    {
        prompts.MessageBox("Something wrong", "", MessageButtons::Ok);
        return false;
    };
    if (std::min(d1, d2) < 1 || std::max(d1, d2) > count || std::min(g1, g2) < 1 ||
        std::max(g1, g2) > fixes)
    {
        return wrong();
    }
    // Data and GPS indexes swap together to keep the pairs intact: data 40 and 10 with fixes 7 and
    // 2 become 10 and 40 with 2 and 7.
    if (d1 > d2)
    {
        std::swap(d1, d2);
        std::swap(g1, g2);
    }
    const double dataLength =
        std::abs(state.Dati[d2].DistanzaProgressiva - state.Dati[d1].DistanzaProgressiva);
    const double gpsLength = std::abs(state.GPSEsterno[g2].DistanzaProgressiva -
                                      state.GPSEsterno[g1].DistanzaProgressiva);
    // A zero length on either side would leave the scale zero or infinite.
    if (gpsLength == 0.0 || dataLength == 0.0)
    {
        return wrong();
    }
    // Data distance per unit of track distance. With 200 along the data and 100 along the track
    // the scale is 2, so a datum 50 past d1 is sought 25 past g1.
    const double scale = std::abs(dataLength / gpsLength);
    const double origin = state.GPSEsterno[g1].DistanzaProgressiva;
    for (std::int32_t i = d1; i <= d2; ++i)
    {
        DatoMisura& d = state.Dati[i];
        const double s =
            std::abs(d.DistanzaProgressiva - state.Dati[d1].DistanzaProgressiva) / scale;
        for (std::int32_t j = g1; j <= g2 - 1; ++j)
        {
            const DatoGPS& p = state.GPSEsterno[j];
            const DatoGPS& q = state.GPSEsterno[j + 1];
            const double a = std::abs(p.DistanzaProgressiva - origin);
            const double b = std::abs(q.DistanzaProgressiva - origin);
            // Exact hits take the fix unchanged. This also covers the first datum, where s and a
            // are both 0.
            if (s == a || s == b)
            {
                const DatoGPS& g = s == a ? p : q;
                d.UTMx = g.UTMx;
                d.UTMy = g.UTMy;
                TakeDepth(d, g.Profondita);
                break;
            }
            // Strict bounds keep b - a above zero. With a = 20, b = 30 and s = 25, f is 0.5.
            if (a < s && s < b)
            {
                const double f = (s - a) / (b - a);
                d.UTMx = p.UTMx + (q.UTMx - p.UTMx) * f;
                d.UTMy = p.UTMy + (q.UTMy - p.UTMy) * f;
                TakeDepth(d, p.Profondita + (q.Profondita - p.Profondita) * f);
                break;
            }
        }
    }
    // The UTM values just written are the ones converted as long as PosizioniUTM is true, as
    // AnalisiFile leaves it.
    Reanalyse(state, scene);
    return true;
}

TrackSlope PendenzaTraccia(const MarineState& state, std::int32_t index)
{
    const std::int32_t count = DataCount(state);
    if (count < 2 || index < 1 || index > count)
    {
        return {0.0, true};
    }
    // Inside the track the slope spans both neighbours, so datum 5 uses 4 and 6; the ends fall
    // back to their one adjoining pair.
    std::int32_t earlier = index - 1;
    std::int32_t later = index + 1;
    if (index == 1)
    {
        earlier = 1;
        later = 2;
    }
    else if (index == count)
    {
        earlier = count - 1;
        later = count;
    }
    const DatoMisura& a = state.Dati[earlier];
    const DatoMisura& b = state.Dati[later];
    // Equal eastings would divide by zero, so they are reported through the flag instead.
    if (a.UTMx == b.UTMx)
    {
        return {0.0, true};
    }
    const double slope = (b.UTMy - a.UTMy) / (b.UTMx - a.UTMx);
    return {std::isfinite(slope) ? slope : 0.0, false};
}

bool DefinisciConnessione(MarineState& state, std::int32_t index, MarkerButton button, int shift,
                          Prompts& prompts)
{
    // The mask is compared whole, so Shift with Ctrl (3) is refused.
    if (button != MarkerButton::Right || shift != kShiftKey || !state.MostraGPS2)
    {
        return false;
    }
    state.NumConnessioni = static_cast<std::int16_t>(state.NumConnessioni + 1);
    if (state.NumConnessioni >= 3)
    {
        state.NumConnessioni = 0;
        return false;
    }
    // The datum is stored before the question is asked; after a cancel the count drops back and
    // the next accepted press overwrites the same slot.
    const bool first = state.NumConnessioni == 1;
    (first ? state.DatoConnessione1 : state.DatoConnessione2) = index;
    std::int32_t& gps = first ? state.GPSConnessione1 : state.GPSConnessione2;
    const std::string answer = prompts.InputBox(
        "Data n." + SignedText(index),
        "Connection " + SignedText(state.NumConnessioni) + " (Data <--> GPS", std::to_string(gps));
    std::int32_t taken = 0;
    // A number that cannot be converted makes PassOver return false and is handled like an empty
    // answer.
    if (answer.empty() || !PassOver([&] { taken = ToInt32(LeadingNumber(answer)); }))
    {
        state.NumConnessioni = static_cast<std::int16_t>(state.NumConnessioni - 1);
        return false;
    }
    // The upper limit is held at 1 or more because std::clamp needs its bounds in order. With 120
    // fixes, 500 becomes 120 and 0 becomes 1.
    gps = std::clamp(taken, std::int32_t{1}, std::max(state.NumGPS, std::int32_t{1}));
    return true;
}

} // namespace resivo
