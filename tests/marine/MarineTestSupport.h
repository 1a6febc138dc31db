#pragma once

#include "common/Clock.h"
#include "marine/MarineScene.h"
#include "marine/MarineState.h"
#include "platform/Prompts.h"
#include "support/Samples.h"

#include <bit>
#include <concepts>
#include <cstdint>
#include <string>
#include <vector>

namespace resivo::test
{

/// Path of a fixture of tests/data/marine-bin or marine-txt.
inline std::string MarineFixture(const std::string& relative)
{
    return FixturePath(relative).string();
}

/// A state at its load values whose converter shows its warnings to a Prompts that no test
/// reads (tests of the warnings give their own).
inline MarineState NewMarineState()
{
    static ScriptedPrompts prompts;
    return MarineState(prompts);
}

/// Appends a datum at a position (latitude and longitude, or northing and easting for UTM
/// input) with a depth; returns it for the caller to fill further.
inline DatoMisura& AppendDatum(MarineState& state, double first, double second, float depth = 0.0f)
{
    state.NumDati += 1;
    state.Dati.RedimPreserve(1, state.NumDati);
    DatoMisura& d = state.Dati[state.NumDati];
    if (state.PosizioniUTM)
    {
        d.UTMy = first;
        d.UTMx = second;
    }
    else
    {
        d.Latitudine = first;
        d.Longitudine = second;
    }
    d.Profondita = depth;
    return d;
}

/// A scene that records the name of every call, in order.
class RecordingMarineScene : public MarineScene
{
public:
    std::vector<std::string> Calls;

    void CaselleVistaIniziali() override { Calls.emplace_back("CaselleVistaIniziali"); }
    void ImpostaFinestra() override { Calls.emplace_back("ImpostaFinestra"); }
    void AggiornaZoom() override { Calls.emplace_back("AggiornaZoom"); }
    void GeneraContorno() override { Calls.emplace_back("GeneraContorno"); }
    void GeneraEchoSounder() override { Calls.emplace_back("GeneraEchoSounder"); }
    void GeneraNordG() override { Calls.emplace_back("GeneraNordG"); }
    void GeneraGPS() override { Calls.emplace_back("GeneraGPS"); }
    void GeneraGPSD() override { Calls.emplace_back("GeneraGPSD"); }
    void CreaFourArray() override { Calls.emplace_back("CreaFourArray"); }
    void DisegnaImmagineQ() override { Calls.emplace_back("DisegnaImmagineQ"); }
    void GpsNonVisibile() override { Calls.emplace_back("GpsNonVisibile"); }
    void UnloadDataLabels() override { Calls.emplace_back("UnloadDataLabels"); }
    void UnloadGpsLabels() override { Calls.emplace_back("UnloadGpsLabels"); }
};

/// A value as exact text: floats and doubles by their bits.
inline std::string Exact(float x)
{
    return std::to_string(std::bit_cast<std::uint32_t>(x));
}
inline std::string Exact(double x)
{
    return std::to_string(std::bit_cast<std::uint64_t>(x));
}
template <std::integral T> std::string Exact(T x)
{
    return std::to_string(x);
}

/// Everything the readers may change, as text, so that "nothing changed" is one comparison.
inline std::string MarineSnapshot(const MarineState& s)
{
    std::string text;
    auto add = [&text](auto... values) { ((text += Exact(values) + ' '), ...); };
    add(s.NumDati, s.NumCanali, static_cast<long>(s.Dati.Upper()));
    for (const DatoMisura& d : s.Dati)
    {
        text += "\n";
        add(d.DistanzaProgressiva, d.Profondita, d.XA, d.XB, d.Latitudine, d.Longitudine);
        add(d.UTMx, d.UTMy, d.UTMxEstratto, d.UTMyEstratto, d.Corrente1, d.Corrente2);
        add(d.NumeroFile, int{d.Scartato});
        for (const auto* values : {&d.RhoCanale, &d.Tensione1, &d.Tensione2})
        {
            for (const float v : *values)
            {
                add(v);
            }
        }
        for (const float x : d.XPotenziale)
        {
            add(x);
        }
        text += d.DataOra ? ShortDateText(*d.DataOra) + " " + TimeOfDayText(*d.DataOra) : "-";
    }
    return text;
}

} // namespace resivo::test
