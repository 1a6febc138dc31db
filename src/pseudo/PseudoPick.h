#pragma once

#include "pseudo/PseudoInterattiva.h"

#include <cstdint>

namespace resivo
{

/// Mouse buttons and modifier masks of the picking handlers, compared for equality.
inline constexpr int kTastoSinistro = 1;
inline constexpr int kTastoDestro = 2;
inline constexpr int kMaiuscolo = 1;
inline constexpr int kControllo = 2;
inline constexpr int kAlt = 4;

/// A press on box `index`: the caption toggle (right, Shift), the electrodes and description
/// (right, any keys), the value edit (left, Ctrl), the group pick (left, Alt) and the row skip
/// (left, Ctrl+Alt), tested in this order; PuntiRiga is emptied first. An index that names no
/// point of the shown pseudosection does nothing.
void framePS_MouseDown(InteractiveWindow& window, std::int32_t index, int button, int shift);
/// A release on box `index`: after the right button, the markers get their colours back and
/// the letters and the description are hidden (stopping at a marker that is not loaded).
void framePS_MouseUp(InteractiveWindow& window, std::int32_t index, int button, int shift);
/// A double-click on box `index`: one skip step of that point alone.
void framePS_DblClick(InteractiveWindow& window, std::int32_t index);

/// The caption of box `index`: empty becomes the point's Rho (Caricabilita unless quantity 0)
/// to the nearest whole number; any other caption is cleared.
void CommutaDidascalia(DataSet& ds, std::int32_t index);

/// Placement of the letters A, B, M, N beside their markers, in units of the letter's text
/// width and height, by the point's array type.
struct PosizioneLettera
{
    double Dx = 0.0;
    double Dy = 0.0;
};
PosizioneLettera FattoriLettera(std::int16_t tipoArray, bool superficie, bool crossHole,
                                int lettera);

/// One skip step over the given points: every earlier order moves up by one (points and
/// measurements 1..NumMisure), the given points get order 1 and Escluso -1 and their boxes
/// are hidden.
void PassoEsclusione(DataSet& ds, const std::vector<std::int32_t>& punti);

/// The points of the shown pseudosection on the row (IndiceLivello) of point `index`.
std::vector<std::int32_t> PuntiDellaRiga(const DataSet& ds, std::int32_t index);

/// The height of a point in the row profile: (LogScala(|Rho|) - smallest) / (2 (largest -
/// smallest)) of the resistivity colour limits; none when the limits are equal.
std::optional<double> QuotaProfilo(const DataSet& ds, float rho, bool base10);

} // namespace resivo
