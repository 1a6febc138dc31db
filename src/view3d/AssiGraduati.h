#pragma once

#include "platform/Prompts.h"
#include "view3d/ScatolaEvs.h"

#include <cstdint>
#include <vector>

namespace resivo
{

/// The most labels one axis prints; a step too small for its range stops there.
inline constexpr int kMassimoEtichetteAsse = 1000;

/// One axis of the box.
enum class Asse3D
{
    X,
    Y,
    Z,
};

/// The outline edges that DisegnaAssiXYZ graduates: the box corners of each edge in turn.
struct LatoGraduato
{
    std::int16_t Primo = 0;
    std::int16_t Secondo = 0;
};

/// The lower edges of the projected box's outline, as corner pairs in hull order: two for a
/// four-sided outline, three for a six-sided one, none for any other or when the outline's
/// first vertex is also its lowest. `hull` receives the outline (entry 0 its count).
std::vector<LatoGraduato> LatiGraduati(const std::vector<PuntoPixel>& p,
                                       std::vector<std::int16_t>& hull);

/// The vertical middle of an outline: its smallest and largest pixel y over 2, truncated.
std::int64_t MezzoInviluppo(const std::vector<PuntoPixel>& p,
                            const std::vector<std::int16_t>& hull);

/// Graduates the lower outline edges of the box (DisegnaAssiXYZ): each edge along X, Y or Z is
/// drawn in dark green with its axis labels outside the box; a label that would cover one
/// already printed (two edges meet at a corner) is left out. Needs RuotaAssi for the current
/// view. Failures pass to the caller.
void DisegnaAssiXYZ(Picture& treDpic, AssiEvs& assi, const VistaEvs& vista, Proiezione modo);

/// The box of a printed label, in pixels.
struct RettangoloEtichetta
{
    double Sinistra = 0;
    double Alto = 0;
    double Destra = 0;
    double Basso = 0;
};

/// One graduated edge from corner `a` to corner `b` (DisegnaAsseX, DisegnaAsseY,
/// DisegnaAsseZ): a step of 0 first takes the labels from the extent in tenths; then the edge,
/// and a label at each value from LabelMin by LabelStep up to LabelMax, world coordinates in
/// "###0.#" ("###0.###" for Z), right of its point when `fuori`, below it when `lato` is +1.
/// At most kMassimoEtichetteAsse labels, and none once the step no longer changes the value.
/// With `occupate` (the label boxes of the edges drawn before), a label whose box overlaps
/// one of them is left out, and the box of every label printed is added, so that the edges
/// meeting at a corner do not write over each other.
void DisegnaAsse(Picture& treDpic, AssiEvs& assi, const VistaEvs& vista, Proiezione modo,
                 Asse3D asse, std::int16_t a, std::int16_t b, bool fuori, std::int16_t lato,
                 std::vector<RettangoloEtichetta>* occupate = nullptr);

/// Asks "Set min label", "Set max label" and "Set step label" of one axis under the title
/// "X axis ( min; max)" (ImpostaAsseX, ImpostaAsseY, ImpostaAsseZ); an empty answer keeps its
/// field. Nothing is redrawn. An answer beyond the number range raises the overflow error,
/// keeping the fields already set.
void ImpostaAsse(Prompts& ask, AssiEvs& assi, Asse3D asse);

} // namespace resivo
