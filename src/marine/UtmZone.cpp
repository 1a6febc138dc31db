#include "marine/UtmZone.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "marine/MarineAnalysis.h"

#include <cmath>

namespace resivo
{

namespace
{

// The info label's text for a zone: "WGS 84 - UTM " and the zone without blanks.
std::string ZoneCaption(std::int16_t zone)
{
    return "WGS 84 - UTM " + TrimmedText(zone);
}

// Gives the converter a zone and takes it back as the converter holds it.
void UseZone(MarineState& state, std::int16_t zone)
{
    state.ConvertitoreGeo->SetUTMzone(zone);
    state.ZonaUTM = state.ConvertitoreGeo->UTMzone();
    state.InfoLbl.Caption = ZoneCaption(state.ZonaUTM);
}

} // namespace

std::int16_t SelezionaZonaUTM(float longitude)
{
    float lon = longitude;
    if (lon < -180.0f || lon > 180.0f)
    {
        const float t = static_cast<float>(Int(lon));
        const float hundreds = t / 100.0f;
        lon = static_cast<float>(Int(hundreds)) +
              (hundreds - static_cast<float>(Fix(hundreds))) * 100.0f / 60.0f;
    }
    return ToInt16(Int((lon + 180.0f) / 6.0f) + 1.0);
}

void ZonaLettura(MarineState& state)
{
    std::int16_t zone = state.ZonaUTM;
    if (!state.PosizioniUTM)
    {
        const std::int32_t count = std::min<std::int32_t>(
            state.NumDati,
            static_cast<std::int32_t>(std::max<std::ptrdiff_t>(state.Dati.Upper(), 0)));
        for (std::int32_t i = 1; i <= count; ++i)
        {
            const DatoMisura& d = state.Dati[i];
            if (d.Latitudine == 0.0 || d.Longitudine == 0.0 || !std::isfinite(d.Latitudine) ||
                !std::isfinite(d.Longitudine))
            {
                continue;
            }
            // Degrees, minutes and seconds run together become degrees and minutes run
            // together, which the zone rule reads; dropping the seconds never crosses a zone
            // boundary, which lies on a whole degree.
            const double lon = state.ConvertitoreGeo->LatLonFormat() == "DMMSS"
                                   ? d.Longitudine / 100.0
                                   : d.Longitudine;
            try
            {
                zone = SelezionaZonaUTM(ToSingle(lon));
            }
            catch (const RuntimeError&)
            {
            }
            break;
        }
    }
    UseZone(state, zone);
}

bool ImpostaZonaUTM(MarineState& state, MarineScene& scene, Prompts& prompts)
{
    const std::string answer = prompts.InputBox(
        "UTM Zone n. ", "Set Universal Transverse Mercator Zone", SignedText(state.ZonaUTM));
    if (TrimSpaces(answer).empty())
    {
        return false;
    }
    std::int16_t zone = 0;
    try
    {
        zone = ToInt16(LeadingNumber(answer));
    }
    catch (const RuntimeError&)
    {
        return false;
    }
    UseZone(state, zone);
    state.PosizioniUTM = false;
    AnalisiFile(state, scene);
    return true;
}

} // namespace resivo
