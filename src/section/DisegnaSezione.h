#pragma once

#include "section/SectionWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace resivo
{

/// The plane of GrigliaSezione that holds the values of a shown quantity: 0 resistivity,
/// -1 chargeability, -2 normalised IP, -3 parameter and conductivity.
int PianoValori(std::int16_t grandezza);

/// Element ScalaAttiva of the window's colour scales; raises the subscript error when there
/// is none.
ScalaColori& ScalaAttiva(SectionWindow& window);

/// Prepares the active colour scale for PicBlock: format, background value, picture, the
/// 256-pixel bar centred under the section (20 pixels high, 2.25 text lines below it), titles,
/// limits and mapping of the shown quantity (a quantity outside 0..4 as the parameter).
/// Expects PicBlock's user scale set. Raises the typed error when ScalaAttiva names no scale
/// or a conversion fails (a zero scale, a limit whose antilogarithm overflows, a bar beyond
/// 32 bits).
void ImpostaScalaColori(SectionWindow& window);

/// Repaints every box of CelleDisegnate (items 1..NumRighe x NumColonne that exist) filled in
/// the active scale's colour of its Valore, then refreshes PicBlock. A box whose value has no
/// colour is left as it is.
void AggiornaColoriSezione(SectionWindow& window);

/// Where the line's distances start along X: the X of its first electrode (PrimoElettrodo)
/// less that electrode's distance along the line (Progressiva); 0 without electrodes and for
/// cross-hole data (drawn at their X). The section and the strip are drawn at the distances
/// along the line; the distance axis and the read-out add this origin, so that a line whose
/// electrodes stand at X 120..215 reads 120..215, and so does a model of a window of
/// electrodes 25..44 of a line from X 0 at spacing 5.
double OrigineX(const DataSet& ds);

/// The label step of a horizontal axis of `picture` labelled from `first` to `last` (the
/// texts as the axis writes them): `step` times the least of 1, 2, 5, 10, 20, 50, ... that
/// leaves the widest label and a character from one label to the next, so that no label is
/// written over another. `step` itself when it is 0 or the scale is not finite.
double PassoEtichetteX(const Picture& picture, double step, double first, double last);

/// The label step of a vertical axis of `picture` whose unit is `metres` of the picture's
/// scale: `step` times the least of 1, 2, 5, 10, 20, 50, ... that leaves a line and a fifth
/// from one label to the next. `step` itself when it is 0 or the scale is not finite.
double PassoEtichetteZ(const Picture& picture, double step, double metres);

/// Builds CelleDisegnate afresh from the node planes the image core has just written: one
/// record per cell (rows and columns from 1, record (r - 1) x NumColonne + c), the
/// pseudosection layout skipping cells that run backwards or are higher than PassoMedio on
/// their diagonal. Valore is the mean of the diagonal's two values, of their antilogarithms
/// for resistivity and conductivity. With `dipinte` (as the image core marks it), a cell the
/// drawing did not paint keeps an all-0 record: its nodes are not where the picture shows
/// anything. Raises the typed error on a read outside the grid.
void CostruisciCelleDisegnate(DataSet& ds, bool pseudoLayout, bool base10,
                              const std::vector<std::uint8_t>* dipinte = nullptr);

/// The two axes of the section over PicBlock, created on first use: the depth axis, then
/// the distance axis. Raises the typed error when a value cannot be handed to an axis.
void DisegnaAssiSezione(SectionWindow& window, bool pseudoLayout);

/// Draws the window's section: layout, colour scale, cells (or, while Ridimensionamento,
/// only the recorded boxes recoloured), records, electrodes, depth marks, legend, axes,
/// contours, grid lines and labels; then the colour limits in AStBar panel 8, "Plot OK" in
/// InfoSB panel 1 and SezioneVisibile. With a zoom and Rcmd hidden it hands over to the
/// layout, which draws again (once at most). Every failure is caught here: "Error on Plot",
/// SezioneVisibile false, PicBlock shown. The pointer ends at the default.
void DisegnaSezione(SectionWindow& window);

/// The cells of one full drawing of a pseudosection or model grid, with copies of everything
/// the image core reads, so that they can be painted away from the window's thread.
struct CelleSezione
{
    std::string PicBlockTag;
    /// The grid painted: planes 1 and 2 take the nodes as drawn.
    Array3<float> Griglia;
    /// The grid as it was taken, to tell whether the window's grid is still the same.
    Array3<float> GrigliaPresa;
    std::int16_t Grandezza = 0;
    UpperLower Limiti;
    std::int16_t NumColonne = 0;
    std::int16_t NumRighe = 0;
    Array1<float> LimitiDati;
    Array1<DatiElettrodo> Elettrodi;
    float Trapezio = 0.0f;
    std::vector<ScalaColori> Scale;
    std::int16_t ScalaAttiva = 0;
    float ValoreMancante = 0.0f;
    std::int16_t ModoPlot = 0;
    std::int16_t GridFrame = 0;
    std::int16_t PuntiPerCella = 0;
    bool Base10 = true;
    /// Set by the painting: the sub-divisions used and the cells painted.
    std::int16_t Suddivisioni = 0;
    std::vector<std::uint8_t> Dipinte;
};

/// Begins a drawing as DisegnaSezione does, in three steps for a full drawing of a
/// pseudosection or model grid: this one sets up the layout and the colour scale and returns
/// the cells, then DipingiCelleSezione paints them on a copy of PicBlock (on any thread) and
/// CompletaDisegnaSezione ends the drawing. PicBlock keeps what it shows meanwhile. Any other
/// drawing (interactive pseudosection, resize in progress, zoom hand-over) and a failure are
/// done here whole, as DisegnaSezione, and nothing is returned.
std::unique_ptr<CelleSezione> IniziaDisegnaSezione(SectionWindow& window);

/// Paints the cells into `picture`, a copy of PicBlock taken after IniziaDisegnaSezione;
/// reads and writes nothing but the two.
void DipingiCelleSezione(CelleSezione& celle, Picture& picture);

/// Whether the window's grid and what the painting read of the window are still as the
/// cells were taken: otherwise their picture is out of date.
bool CelleAttuali(const DataSet& ds, const CelleSezione& celle);

/// Ends the drawing of the painted cells, whose picture the caller has put into PicBlock: the
/// grid takes the drawn nodes, and the records, decorations, axes, contours, grid lines,
/// labels and status texts follow as in DisegnaSezione.
void CompletaDisegnaSezione(SectionWindow& window, CelleSezione& celle);

/// The colour limits the section is drawn with, as stored (logarithms for resistivity and
/// conductivity): those of the shown quantity, or a misfit pseudosection's own, from the
/// least to the greatest misfit its grid holds.
UpperLower LimitiMostrati(const DataSet& ds);

/// The colour-limit text of AStBar panel 8: "R(" ScalaAttiva "): " and LimitsPairText of the
/// limits of the shown quantity as stored.
std::string TestoLimitiColore(const DataSet& ds);

} // namespace resivo
