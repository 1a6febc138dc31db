#pragma once

#include "platform/Picture.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace resivo
{

/// One palette entry: components 0..255 and the packed colour red + 256 green + 65536 blue.
struct VoceColore
{
    std::int16_t Red = 0;
    std::int16_t Green = 0;
    std::int16_t Blue = 0;
    std::int32_t Packed = 0;
};

/// GetColour's result: element 0 is always 0, element 1 the packed colour, 2..4 its red,
/// green and blue.
using ColourResult = std::array<std::int32_t, 5>;

/// The action codes of ScaleChange.
enum class ScaleChangeCode : std::int16_t
{
    Drag = 0,
    Commit = 1,
    Reset = 2,
    Grab = 3,
};

/// The modes of IsOver.
enum class StretchMode : std::int16_t
{
    Grab = 1,
    Drag = 2,
    Commit = 3,
    Reset = 4,
};

/// Receives a colour scale's ScaleChange; the default does nothing.
class ScalaColoriEvents
{
public:
    virtual ~ScalaColoriEvents() = default;
    /// A palette-stretch step has happened on the scale numbered `index` (its Index).
    virtual void ScaleChange(std::int16_t /*index*/, ScaleChangeCode /*action*/) {}
};

/// A colour scale: a palette of colours (entries 1..TotalColours, entry 0 the colour of
/// index 0 of the mapping), the mapping of a value between colmin and colmax onto it
/// (linear or one of three logarithmic mappings), a background value with a colour of its
/// own, a legend drawn on a picture (a horizontal colour bar in device pixels with ticks,
/// five labels and two titles) and a palette stretch by dragging on that bar.
///
/// Palette indices are kept inside the tables: TotalColours is used clamped to the colours
/// the tables hold (at least 1).
class ScalaColori
{
public:
    /// A new scale: the built-in palette of 256 colours, linear, white background colour.
    ScalaColori();

    /// Number of palette colours; setting it stores the number only (the tables keep their
    /// size until SetColours).
    std::int32_t TotalColours() const { return totalColours_; }
    void SetTotalColours(std::int32_t count) { totalColours_ = count; }

    /// Legend box in device pixels (x1..x2 the bar's width, y1..Y2 its height). A set value
    /// is rounded to the nearest whole number, halves to even; beyond 32 bits it raises the
    /// overflow error.
    std::int32_t x1() const { return x1_; }
    void Setx1(double value);
    std::int32_t x2() const { return x2_; }
    void Setx2(double value);
    std::int32_t y1() const { return y1_; }
    void Sety1(double value);
    std::int32_t Y2() const { return y2_; }
    void SetY2(double value);

    /// Mapping limits: colmin maps to the first colour, colmax to the last.
    double colmin() const { return colmin_; }
    void Setcolmin(double value) { colmin_ = value; }
    double colmax() const { return colmax_; }
    void Setcolmax(double value) { colmax_ = value; }

    /// Colour of a value (a NaN value counts as a null value: index 0). Returns no colour
    /// when the mapping fails (a logarithm without a value, a division by zero, an index
    /// beyond 16 bits); callers must test for it.
    std::optional<ColourResult> GetColour(double value) const;

    /// Mapping choice; setting one true clears the other two, all false is linear.
    bool LogScaleR() const { return logScaleR_; }
    void SetLogScaleR(bool value);
    bool LogScaleV() const { return logScaleV_; }
    void SetLogScaleV(bool value);
    bool LogScaleN() const { return logScaleN_; }
    void SetLogScaleN(bool value);

    /// Draws the legend on GraphContainer: DisegnaColorBar, DisegnaThicks, DisegnaLabels.
    /// A failing label value raises its error after the bar and the ticks are drawn.
    void Draw();

    /// Device-context handle of the legend's picture: stored only, drawing goes through
    /// GraphContainer. Set values are rounded as the box edges.
    std::int32_t GHandle() const { return gHandle_; }
    void SetGHandle(double value);

    /// Left title of the legend.
    const std::string& LegendL() const { return legendL_; }
    void SetLegendL(std::string text) { legendL_ = std::move(text); }

    /// Loads a palette of n colours from colours[1..n] (colours[0] is not read): both
    /// tables become entries 0..n, entry 0 of the working table repeating entry 1. n below
    /// 1 changes nothing; a list without element n raises the subscript error.
    void SetColours(std::int32_t n, std::span<const std::int32_t> colours);

    /// The picture the legend is drawn on; not owned, it must outlive the drawing calls.
    void SetGraphContainer(Picture* picture) { graphContainer_ = picture; }
    Picture* GraphContainer() const { return graphContainer_; }

    /// Right title (unit) of the legend.
    const std::string& LegendR() const { return legendR_; }
    void SetLegendR(std::string text) { legendR_ = std::move(text); }

    /// Digit pattern of the legend labels (an empty one gives the plain number form).
    const std::string& NFormat() const { return nFormat_; }
    void SetNFormat(std::string pattern) { nFormat_ = std::move(pattern); }

    /// Legend labels as natural logarithms (logarithmic mappings only).
    bool LogLegend() const { return logLegend_; }
    void SetLogLegend(bool value) { logLegend_ = value; }

    /// Hit test and palette-stretch step at (x, y) device pixels. Mode 1 grabs, 2 drags
    /// (x only tested), 3 commits, 4 resets; each raises ScaleChange, then pumps messages,
    /// and returns its mode. A point outside the box (inclusive) or another mode returns -1
    /// and does nothing. Handlers run inside the pump may call IsOver again.
    std::int16_t IsOver(std::int32_t x, std::int32_t y, std::int16_t mode);

    /// Commits the working palette: base entries 1..TotalColours take the working ones.
    void UpdateColors();

    /// Five ticks over the lower third of the bar, in the picture's current pen.
    void DisegnaThicks();

    /// The owner's number of the scale, passed back in every ScaleChange.
    std::int16_t Index() const { return index_; }
    void SetIndex(std::int16_t value) { index_ = value; }

    /// The value at x on the segment from (xa, ya) to (xb, yb): ya at xa, yb at xb, linear
    /// strictly between, 0 outside (and ya or 0 when xa = xb).
    static double Segment(double x, double xa, double ya, double xb, double yb);

    /// The colour bar, one cell per colour from the left edge; normalises the box first
    /// and restores the picture's drawing colour.
    void DisegnaColorBar();

    /// Five value labels under the bar and the two titles beside it.
    void DisegnaLabels();

    /// Back to the built-in palette, linear mapping, no logarithmic labels, white
    /// background colour, "######.##" and 256 colours; nothing else changes.
    void ResetDefaults();

    /// Packed colour of working entry i, with i clamped into 1..TotalColours.
    std::int32_t Colour(std::int32_t i) const;

    /// Colour given to the background value.
    std::int32_t BkgColour() const { return bkgColour_; }
    void SetBkgColour(std::int32_t colour) { bkgColour_ = colour; }

    /// Value drawn in BkgColour, kept in single precision (beyond it raises overflow).
    float BkgValue() const { return bkgValue_; }
    void SetBkgValue(double value);

    /// Who receives ScaleChange; not owned, none by default.
    void SetListener(ScalaColoriEvents* listener) { listener_ = listener; }

    /// The working and the committed palettes, entries 0..n.
    const std::vector<VoceColore>& PaletteCorrente() const { return paletteCorrente_; }
    const std::vector<VoceColore>& PaletteBase() const { return paletteBase_; }
    /// Grab and drag points of a stretch, as distances in pixels from x2.
    std::int32_t PuntoPresa() const { return puntoPresa_; }
    std::int32_t PuntoTrascinamento() const { return puntoTrascinamento_; }

private:
    void Initialise();
    void CalcolaTabellaColori();
    void RaiseScaleChange(ScaleChangeCode code);
    /// TotalColours clamped to the entries the tables hold, at least 1.
    std::int32_t LastEntry() const;
    Picture& Container() const;
    /// The mapping's index for a value, 0..256 before the clamp to the tables.
    std::int32_t MappingIndex(double value) const;

    std::vector<VoceColore> paletteCorrente_;
    std::vector<VoceColore> paletteBase_;
    std::int32_t totalColours_ = 0;
    double colmin_ = 0;
    double colmax_ = 0;
    bool logScaleR_ = false;
    bool logScaleV_ = false;
    bool logScaleN_ = false;
    bool logLegend_ = false;
    float bkgValue_ = 0;
    std::int32_t bkgColour_ = 0;
    std::int32_t x1_ = 0;
    std::int32_t y1_ = 0;
    std::int32_t x2_ = 0;
    std::int32_t y2_ = 0;
    std::int32_t gHandle_ = 0;
    Picture* graphContainer_ = nullptr;
    std::string legendL_;
    std::string legendR_;
    std::string nFormat_;
    std::int16_t index_ = 0;
    std::int32_t puntoPresa_ = 0;
    std::int32_t puntoTrascinamento_ = 0;
    ScalaColoriEvents* listener_ = nullptr;
};

} // namespace resivo
