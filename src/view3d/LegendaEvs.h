#pragma once

#include "common/BoundedArray.h"
#include "common/ColourTable.h"
#include "platform/Picture.h"
#include "platform/Prompts.h"
#include "plot/ScalaColori.h"
#include "shell/Messaggi.h"
#include "shell/SharedSettings.h"
#include "view3d/ViewerState.h"

#include <cstdint>
#include <functional>
#include <string>

namespace resivo
{

/// The unit and the title written beside the 3D legend.
struct TestiLegenda
{
    std::string Unita;
    std::string Titolo;
};

/// The legend's texts: "[%]"/"Difference" while the time-lapse display is on, else
/// "[Ohm * m]"/"Resistivity" for quantity 0 and "[% Chargeability]"/"Induced Polarization"
/// for any other.
TestiLegenda TestiScalaColori3D(std::int16_t grandezza3D, bool modoTimeLapse);

/// What the 3D legend and the colour-limit command read: the colour tables, the per-slice
/// limits in stored units and how to turn them into the user's units.
struct LegendaEvs
{
    const TabellaColori& Tabella;
    /// The colour table in use, 0..5.
    std::int16_t ScalaColoriCorrente = 0;
    Array1<float>& ColMinSlice;
    Array1<float>& ColMaxSlice;
    /// The current slice and the number of slices; a current slice outside 1..NumSlice has
    /// no limits.
    std::int16_t SliceCorrente = 0;
    std::int16_t NumSlice = 0;
    /// Quantity 0 (resistivity) outside the time-lapse display keeps its limits as
    /// logarithms, base 10 when InterruttoreLog.
    std::int16_t Grandezza3D = 0;
    bool ModoTimeLapse = false;
    bool InterruttoreLog = false;
    /// Horizontal magnification of the picture, 1..16.
    std::int16_t IngrandimentoX = 1;
    /// The reference slice of the time-lapse display (0 none). While the display is on and
    /// the reference is the current slice, the legend shows the limits of the first other
    /// slice, whose colours are the percent changes that its unit names.
    std::int16_t SliceRiferimento = 0;

    /// Whether the limits are kept as logarithms.
    bool Logaritmica() const { return Grandezza3D == 0 && !ModoTimeLapse; }
};

/// The colour legend at the bottom of a picture `h` high and `w` wide (DisegnaScalaColori3D):
/// 255 filled colour boxes over the middle 30 % of the unmagnified width, five dark-blue ticks,
/// the five limit values of the current slice (see SliceRiferimento) in user units ("######0.#"),
/// the unit at the left and the title at the right. Without a current slice the values are left
/// out. A failure ends it quietly, keeping what was drawn.
void DisegnaScalaColori3D(Picture& treDpic, const LegendaEvs& legenda, float h, float w);

/// Hands the 256 colours of table `scala` to the colour-scale object (ImpostaColori). A table
/// outside 0..5 raises the subscript error.
void ImpostaColori(ScalaColori& lsc, const TabellaColori& tabella, std::int16_t scala);

/// The next colour table, 1..5 round (table 0 is never chosen again), handed to the
/// colour-scale object (CambiaScala without its redraw).
void CambiaScala(std::int16_t& scalaColoriCorrente, ScalaColori& lsc, const TabellaColori& tabella);

/// The colour-scale object's stored legend settings for a quantity (ImpostaScalaColori): its
/// pattern, picture, box under the middle of the picture, texts and logarithmic flags;
/// LogLegend is read for the left text, then cleared. `unita` are the program's four names
/// and units.
void ImpostaScalaColori(ScalaColori& lsc, Picture& treDpic, std::int16_t grandezza3D,
                        const std::array<UnitaGrandezza, kGrandezzeConUnita>& unita);

/// Asks "Set Colour Range on Section  n" (or "on Sections  n -  m" for the list's selection
/// running down from the current row) and stores "min ; max" for those slices, then sets the
/// colour-scale object's limits from the current slice and runs `ridisegna`
/// (ImpostaLimitiScalaColori). A selection running up, an empty answer or a current slice
/// that does not exist ends it without change; an answer without ";" stores nothing but still
/// sets the object's limits and redraws. A failure (an answer beyond the number range) ends
/// it quietly, keeping the limits already stored and skipping the redraw.
void ImpostaLimitiScalaColori(LegendaEvs& legenda, const SectionListModel& gridFile, Prompts& ask,
                              const TabellaMessaggi& messaggi, ScalaColori& lsc,
                              const std::function<void()>& ridisegna);

} // namespace resivo
