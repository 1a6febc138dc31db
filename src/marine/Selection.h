#pragma once

#include "marine/MarineScene.h"
#include "marine/MarineState.h"
#include "platform/Prompts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

/// A marker of the picture: its kind and its 1-based index.
struct MarkerRef
{
    MarkerKind Kind = MarkerKind::Data;
    std::int32_t Index = 0;

    bool operator==(const MarkerRef&) const = default;
};

/// The markers a selection step recolours; the window paints them.
struct SelectionStep
{
    /// False when the index named no marker and nothing changed.
    bool Accepted = false;
    /// Markers to turn red.
    std::vector<MarkerRef> Red;
    /// Markers to give back the window-text colour.
    std::vector<MarkerRef> Cleared;
};

/// The tool tip of datum i's marker: "File.1 Data. 12 Lg.09.5 Lt.45.123456 D.Prog. 123.4".
std::string DatumToolTip(const MarineState& state, std::int32_t i);

/// The tool tip of GPS point i's marker: " GPS: 7 Depth: 12.5 Lg.09.12 Lt.45.5 D.Prog. 350.0".
std::string GpsToolTip(const MarineState& state, std::int32_t i);

/// The next selection step on marker `index` of `kind`: the first and second steps set the
/// first and second extreme (label caption from the marker's tool tip, tag, box text), the
/// third clears both and selects nothing. An index outside 1..NumDati (1..NumGPS for GPS
/// markers) changes nothing.
SelectionStep PassoSelezione(MarineState& state, MarkerKind kind, std::int32_t index);

/// The datum number a box's text names (read leniently, rounded half to even), or nothing
/// when it names no datum of 1..numDati.
std::optional<std::int32_t> DataIndexFromText(std::string_view text, std::int32_t numDati);

/// Enter in either extreme box: the step on the data marker whose number the text holds
/// (read leniently, rounded); a text that names no datum changes nothing.
SelectionStep EstremoDaTesto(MarineState& state, std::string_view text);

/// The selection that the two extreme boxes show, whether or not Enter was pressed in them:
/// when both texts name data, those two data become the complete selection (the markers of
/// an earlier one cleared, unless it already was exactly this one on the data). Changes
/// nothing, and is not accepted, when either text names no datum.
SelectionStep SelezioneDaiRiquadri(MarineState& state, std::string_view first,
                                   std::string_view second);

/// A new selection after Read File: no extreme, captions "Extreme 1" and "Extreme 2", the
/// boxes "1" and NumDati in the plain form.
void AzzeraSelezione(MarineState& state);

/// Asks "Correct Depth Value?" and on OK replaces datum `index`'s depth by its neighbours'
/// (the mean of both; datum 1 and the last take their one neighbour), analyses again and
/// redraws. Returns true when the depth was replaced. An index outside the data, or a
/// single datum, changes nothing and asks nothing.
bool CorreggiProfondita(MarineState& state, std::int32_t index, Prompts& prompts,
                        MarineScene& scene);

} // namespace resivo
