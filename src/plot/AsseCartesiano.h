#pragma once

#include "platform/Picture.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

/// One entry of an axis list: a tick from (XInizio, YInizio) on the axis to its free end
/// (XFine, YFine), or a label anchored at (XInizio, YInizio) reading Valore.
struct SegmentoAsse
{
    double XInizio = 0;
    double YInizio = 0;
    double XFine = 0;
    double YFine = 0;
    /// A label's text value (linear axis) or the base-10 exponent of its decade (logarithmic).
    double Valore = 0;
};

/// One straight axis drawn into a picture in the picture's own user coordinates: the line,
/// major and minor ticks, labels and a unit text, linear or base-10 logarithmic.
///
/// On a linear axis the axis values are the coordinates along the axis; a logarithmic axis
/// maps values onto the segment between the end points. Label positions (where a label
/// stands) and label texts (what it reads) are separate sequences. Tick lengths and label
/// offsets follow the picture's text metrics of "|" and "_".
///
/// Draw rebuilds three lists (major ticks, minor ticks, labels); in each, element 0 holds
/// the count n (in XInizio on a horizontal axis, YInizio on a vertical one) and elements
/// 1..n the entries. A list whose computation fails (a zero step, a bound that is not
/// finite, a logarithm without a value, more than 32767 entries) is left empty and draws
/// nothing; Draw reports no failure and never waits on a walk of more than 32767 entries.
class AsseCartesiano
{
public:
    /// The picture Draw draws into; not owned, it must outlive the drawing calls.
    void SetContainer(Picture* picture) { container_ = picture; }

    /// End points of the axis line in user units, kept in single precision (a value beyond
    /// it raises the overflow error).
    float x1() const { return x1_; }
    void Setx1(double value);
    float y1() const { return y1_; }
    void Sety1(double value);
    float x2() const { return x2_; }
    void Setx2(double value);
    float Y2() const { return y2_; }
    void SetY2(double value);

    /// 1 horizontal, 2 vertical; clamped into 1..2.
    std::int16_t Orientation() const { return orientation_; }
    void SetOrientation(std::int16_t value);

    /// 1 linear, 2 logarithmic (base 10); a set value is rounded to 16 bits and clamped.
    std::int16_t ScaleType() const { return scaleType_; }
    void SetScaleType(double value);

    /// Pen width of the axis line in pixels: below 1 becomes 1, above 3 becomes 2.
    std::int16_t ThickNess() const { return thickNess_; }
    void SetThickNess(double value);

    /// Colour of line, ticks, labels and unit (packed, rounded to 32 bits).
    std::int32_t ForeColour() const { return foreColour_; }
    void SetForeColour(double value);

    /// Value range of the axis; only ticks and labels inside it are drawn. Draw exchanges
    /// them when AMin > AMax.
    double AMin() const { return aMin_; }
    void SetAMin(double value) { aMin_ = value; }
    double AMax() const { return aMax_; }
    void SetAMax(double value) { aMax_ = value; }

    /// Label placement: 1 or 2 (below 1 becomes 1, above 1 becomes 2).
    std::int16_t LabelInt() const { return labelInt_; }
    void SetLabelInt(double value);

    /// Text values of the labels: first value, last value (its side only), step. Draw gives
    /// LabelStep the sign that runs from LabelMin towards LabelMax.
    double LabelMin() const { return labelMin_; }
    void SetLabelMin(double value) { labelMin_ = value; }
    double LabelMax() const { return labelMax_; }
    void SetLabelMax(double value) { labelMax_ = value; }
    double LabelStep() const { return labelStep_; }
    void SetLabelStep(double value) { labelStep_ = value; }

    /// Side of ticks and labels: 1 towards decreasing coordinates, 2 towards increasing.
    std::int16_t ThickPosition() const { return thickPosition_; }
    void SetThickPosition(double value);

    /// Major and minor tick sequences: the anchor Min, Max (its side only) and the step.
    /// Setting a step of 0 stores (AMax - AMin) / 2 of the range set at that time. Draw
    /// gives each step the sign that runs from its Min towards its Max.
    double MajorThickMin() const { return majorMin_; }
    void SetMajorThickMin(double value) { majorMin_ = value; }
    double MajorThickMax() const { return majorMax_; }
    void SetMajorThickMax(double value) { majorMax_ = value; }
    double MajorThickStep() const { return majorStep_; }
    void SetMajorThickStep(double value);
    double MinorThickMin() const { return minorMin_; }
    void SetMinorThickMin(double value) { minorMin_ = value; }
    double MinorThickMax() const { return minorMax_; }
    void SetMinorThickMax(double value) { minorMax_ = value; }
    double MinorThickStep() const { return minorStep_; }
    void SetMinorThickStep(double value);

    /// Label positions along the axis, in axis values. A step of 0 draws no labels.
    double LabelMinPos() const { return labelMinPos_; }
    void SetLabelMinPos(double value) { labelMinPos_ = value; }
    double LabelMaxPos() const { return labelMaxPos_; }
    void SetLabelMaxPos(double value) { labelMaxPos_ = value; }
    double LabelStepPos() const { return labelStepPos_; }
    void SetLabelStepPos(double value) { labelStepPos_ = value; }

    /// Unit text written beside the labels (rotated on a vertical axis).
    const std::string& Unit() const { return unit_; }
    void SetUnit(std::string text) { unit_ = std::move(text); }

    /// Draws the whole axis: the line in ForeColour and ThickNess, then ticks, labels and
    /// unit with a pen width of 1. The picture's pen width is left at 1 and its drawing
    /// colour restored. Without a picture it draws nothing.
    void Draw();

    /// The lists of the last Draw: major ticks, minor ticks, label anchors (empty when their
    /// computation failed).
    const std::vector<SegmentoAsse>& ListaTacchePrincipali() const { return major_; }
    const std::vector<SegmentoAsse>& ListaTaccheSecondarie() const { return minor_; }
    const std::vector<SegmentoAsse>& ListaEtichette() const { return labels_; }

private:
    bool Horizontal() const { return orientation_ == 1; }
    bool Logarithmic() const { return scaleType_ == 2; }
    Picture& Container() const;
    std::vector<SegmentoAsse> TickList(double min, double max, double& step, bool major);
    void CalcolaTacchePrincipali();
    void CalcolaTaccheSecondarie();
    void CalcolaEtichette();
    void DisegnaTacche();
    void DisegnaEtichette();
    /// Position along the line (x on a horizontal axis, y on a vertical one) of the i-th
    /// decade from d1 on a logarithmic axis.
    double DecadePosition(double d1, int i) const;
    /// The x of a vertical axis's unit moved, where needed, to the outer side of the label
    /// columns [labelsLeft, labelsRight] (pixels), so that the two never overlap.
    double ClearOfLabels(const Picture& picture, double x, int labelsLeft, int labelsRight) const;
    /// Writes text turned by `angle` degrees at (x, y) in a 10-point "Arial" character height.
    static void ScriviTestoRuotato(Picture& picture, std::string_view text, double angle, double x,
                                   double y);

    Picture* container_ = nullptr;
    float x1_ = 0;
    float y1_ = 0;
    float x2_ = 1;
    float y2_ = 0;
    std::int16_t orientation_ = 1;
    std::int16_t scaleType_ = 1;
    std::int16_t thickNess_ = 1;
    std::int32_t foreColour_ = 128 * 65536;
    double aMin_ = 0;
    double aMax_ = 1;
    std::int16_t labelInt_ = 1;
    double labelMin_ = 0;
    double labelMax_ = 1;
    double labelStep_ = 0.5;
    std::int16_t thickPosition_ = 1;
    double majorMin_ = 0;
    double majorMax_ = 1;
    double majorStep_ = 0.5;
    double minorMin_ = 0;
    double minorMax_ = 1;
    double minorStep_ = 0.5;
    double labelMinPos_ = 0;
    double labelMaxPos_ = 1;
    double labelStepPos_ = 0.5;
    std::string unit_;
    std::vector<SegmentoAsse> major_;
    std::vector<SegmentoAsse> minor_;
    std::vector<SegmentoAsse> labels_;
};

} // namespace resivo
