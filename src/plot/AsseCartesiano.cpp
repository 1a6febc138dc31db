#include "plot/AsseCartesiano.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "platform/Twips.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace resivo
{

namespace
{

/// Counts are 16-bit: a list of more entries fails.
constexpr int kMostEntries = 32767;
/// Beyond this many steps start + j step is no longer exact in j.
constexpr double kLongestWalk = 4503599627370496.0; // 2^52
/// The decade searches stay between 10^-20 and 10^20.
constexpr int kDecadeLimit = 20;
/// The character height of a vertical axis's unit: 10 points in pixels.
constexpr int kUnitPixels = (200 + kTwipsPerPixel / 2) / kTwipsPerPixel;

/// What a walk over start, start + step, ... (while not past `end`) finds in [lo, hi].
struct WalkResult
{
    int Count = 0;
    double First = 0;
    double Last = 0;
};

/// The walk is worked out from its indices, not run value by value, so that a tiny step or
/// a far anchor cannot make it endless. Each value is start + j step rather than a running
/// sum, so no drift drops the last value. Raises on a zero step, a bound that is not
/// finite, or more than 32767 values inside [lo, hi].
WalkResult Walk(double start, double end, double step, double lo, double hi)
{
    for (double v : {start, end, step, lo, hi})
    {
        CheckFinite(v, "axis bound");
    }
    if (step == 0)
    {
        Raise(ErrorKind::DivisionByZero, "an axis step of 0");
    }
    WalkResult found;
    const double span = CheckFinite((end - start) / step, "axis walk");
    if (span < 0)
    {
        return found;
    }
    if (span > kLongestWalk)
    {
        Raise(ErrorKind::Overflow, "an axis walk of too many steps");
    }
    double from = (lo - start) / step;
    double to = (hi - start) / step;
    if (step < 0)
    {
        std::swap(from, to);
    }
    // Candidate indices from the division, one wider on each side for its rounding.
    const auto first = static_cast<std::int64_t>(std::ceil(std::clamp(from, 0.0, span + 1))) - 1;
    const auto last = static_cast<std::int64_t>(std::floor(std::clamp(to, -1.0, span + 1))) + 1;
    if (last - first + 1 > kMostEntries + 4)
    {
        Raise(ErrorKind::Overflow, "more than 32767 axis entries");
    }
    for (std::int64_t j = std::max<std::int64_t>(first, 0); j <= last; ++j)
    {
        const double v = start + static_cast<double>(j) * step;
        if (step > 0 ? v > end : v < end)
        {
            break;
        }
        if (lo <= v && v <= hi)
        {
            if (found.Count == kMostEntries)
            {
                Raise(ErrorKind::Overflow, "more than 32767 axis entries");
            }
            if (found.Count == 0)
            {
                found.First = v;
            }
            found.Last = v;
            ++found.Count;
        }
    }
    return found;
}

/// Base-10 logarithm as the natural logarithm divided by that of 10.
double Log10(double x)
{
    return Divide(Log(x), Log(10.0));
}

/// 10 to the power x; raises the overflow error beyond the double range.
double Pow10(double x)
{
    return CheckFinite(std::pow(10.0, x), "power of ten");
}

/// The largest power of ten strictly below x (at most 10^20).
double DecadeBelow(double x)
{
    const double lx = Log10(x);
    for (int k = kDecadeLimit; k >= -kDecadeLimit; --k)
    {
        const double d = Pow10(k);
        if (Log10(d) < lx)
        {
            return d;
        }
    }
    Raise(ErrorKind::Overflow, "no decade of the axis below the value");
}

/// The smallest power of ten strictly above x (at least 10^-20).
double DecadeAbove(double x)
{
    const double lx = Log10(x);
    for (int k = -kDecadeLimit; k <= kDecadeLimit; ++k)
    {
        const double d = Pow10(k);
        if (Log10(d) > lx)
        {
            return d;
        }
    }
    Raise(ErrorKind::Overflow, "no decade of the axis above the value");
}

/// The decades a logarithmic list marks: from the largest power of ten below the first
/// value of its walk, one per decade, up to the smallest power of ten above the last.
struct Decades
{
    double D1 = 0;
    std::int16_t Count = 0;
};

Decades FindDecades(const WalkResult& walk)
{
    Decades decades;
    decades.D1 = DecadeBelow(walk.First);
    const double d2 = DecadeAbove(walk.Last);
    decades.Count = ToInt16(std::abs(Log10(d2) - Log10(decades.D1)));
    return decades;
}

/// A list of n entries after its count element.
std::vector<SegmentoAsse> NewList(bool horizontal, std::size_t n)
{
    std::vector<SegmentoAsse> list(n + 1);
    (horizontal ? list[0].XInizio : list[0].YInizio) = static_cast<double>(n);
    return list;
}

/// The count an element 0 carries.
std::size_t CountOf(const std::vector<SegmentoAsse>& list, bool horizontal)
{
    const double n = RoundHalfEven(horizontal ? list[0].XInizio : list[0].YInizio);
    return static_cast<std::size_t>(std::clamp(n, 0.0, static_cast<double>(list.size() - 1)));
}

} // namespace

void AsseCartesiano::Setx1(double value)
{
    x1_ = ToSingle(value);
}

void AsseCartesiano::Sety1(double value)
{
    y1_ = ToSingle(value);
}

void AsseCartesiano::Setx2(double value)
{
    x2_ = ToSingle(value);
}

void AsseCartesiano::SetY2(double value)
{
    y2_ = ToSingle(value);
}

void AsseCartesiano::SetOrientation(std::int16_t value)
{
    orientation_ = std::clamp<std::int16_t>(value, 1, 2);
}

void AsseCartesiano::SetScaleType(double value)
{
    scaleType_ = std::clamp<std::int16_t>(ToInt16(value), 1, 2);
}

void AsseCartesiano::SetThickNess(double value)
{
    const std::int16_t t = ToInt16(value);
    thickNess_ = t < 1 ? 1 : t > 3 ? 2 : t;
}

void AsseCartesiano::SetForeColour(double value)
{
    foreColour_ = ToInt32(value);
}

void AsseCartesiano::SetLabelInt(double value)
{
    labelInt_ = ToInt16(value) <= 1 ? 1 : 2;
}

void AsseCartesiano::SetThickPosition(double value)
{
    thickPosition_ = std::clamp<std::int16_t>(ToInt16(value), 1, 2);
}

void AsseCartesiano::SetMajorThickStep(double value)
{
    majorStep_ = value == 0 ? (aMax_ - aMin_) / 2 : value;
}

void AsseCartesiano::SetMinorThickStep(double value)
{
    minorStep_ = value == 0 ? (aMax_ - aMin_) / 2 : value;
}

Picture& AsseCartesiano::Container() const
{
    if (container_ == nullptr)
    {
        Raise(ErrorKind::InvalidArgument, "the axis has no picture to draw on");
    }
    return *container_;
}

double AsseCartesiano::DecadePosition(double d1, int i) const
{
    const double s1 = Horizontal() ? x1_ : y1_;
    const double s2 = Horizontal() ? x2_ : y2_;
    const double lMin = Log10(aMin_);
    const double share = Divide((Log10(d1) - lMin) + (i - 1), Log10(aMax_) - lMin);
    return CheckFinite(s1 + (s2 - s1) * share, "axis position");
}

std::vector<SegmentoAsse> AsseCartesiano::TickList(double min, double max, double& step, bool major)
{
    Picture& picture = Container();
    // The pattern reaches the axis length beyond Min and Max, so that an anchor inside the
    // range still covers the whole axis.
    const std::int32_t e = std::max(ToInt32(std::abs(Divide(aMax_ - aMin_, step))), 1);
    if (min > max)
    {
        step = -std::abs(step);
    }
    const WalkResult walk = Walk(min - e * step, max + e * step, step, aMin_, aMax_);

    double length = 0;
    if (Horizontal())
    {
        const double h = std::abs(picture.TextHeight("|"));
        length = major || Logarithmic() ? h / 2 : h / 4;
    }
    else
    {
        const double w = std::abs(picture.TextWidth("_"));
        length = major ? w : w / 2;
    }
    const double freeEnd = (Horizontal() ? y1_ : x1_) + (thickPosition_ == 1 ? -length : length);

    std::vector<double> positions;
    if (Logarithmic())
    {
        const Decades decades = FindDecades(walk);
        for (int i = 1; i <= decades.Count; ++i)
        {
            positions.push_back(DecadePosition(decades.D1, i));
        }
    }
    else
    {
        for (int i = 1; i <= walk.Count; ++i)
        {
            positions.push_back(CheckFinite(walk.First + (i - 1) * step, "tick value"));
        }
    }

    std::vector<SegmentoAsse> list = NewList(Horizontal(), positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i)
    {
        SegmentoAsse& tick = list[i + 1];
        if (Horizontal())
        {
            tick.XInizio = tick.XFine = positions[i];
            tick.YInizio = y1_;
            tick.YFine = freeEnd;
        }
        else
        {
            tick.YInizio = tick.YFine = positions[i];
            tick.XInizio = x1_;
            tick.XFine = freeEnd;
        }
    }
    return list;
}

void AsseCartesiano::CalcolaTacchePrincipali()
{
    major_.clear();
    PassOver([&] { major_ = TickList(majorMin_, majorMax_, majorStep_, true); });
}

void AsseCartesiano::CalcolaTaccheSecondarie()
{
    minor_.clear();
    PassOver([&] { minor_ = TickList(minorMin_, minorMax_, minorStep_, false); });
}

void AsseCartesiano::CalcolaEtichette()
{
    labels_.clear();
    PassOver(
        [&]
        {
            Picture& picture = Container();
            if (labelMaxPos_ < labelMinPos_)
            {
                labelStepPos_ = -std::abs(labelStepPos_);
            }
            if (labelMax_ < labelMin_)
            {
                labelStep_ = -std::abs(labelStep_);
            }
            const WalkResult walk = Walk(labelMinPos_, labelMaxPos_, labelStepPos_, aMin_, aMax_);

            std::vector<std::pair<double, double>> entries; // position, value
            if (Logarithmic())
            {
                const Decades decades = FindDecades(walk);
                for (int i = 1; i <= decades.Count; ++i)
                {
                    entries.emplace_back(DecadePosition(decades.D1, i),
                                         Log10(decades.D1) + (i - 1));
                }
            }
            else
            {
                for (int i = 1; i <= walk.Count; ++i)
                {
                    entries.emplace_back(
                        CheckFinite(walk.First + (i - 1) * labelStepPos_, "label position"),
                        CheckFinite(labelMin_ + (i - 1) * labelStep_, "label value"));
                }
            }

            const double offset = Horizontal() ? std::abs(picture.TextHeight("|"))
                                               : std::abs(picture.TextWidth("_")) / 2;
            const double across =
                (Horizontal() ? y1_ : x1_) + (thickPosition_ == 1 ? -offset : offset);
            std::vector<SegmentoAsse> list = NewList(Horizontal(), entries.size());
            for (std::size_t i = 0; i < entries.size(); ++i)
            {
                SegmentoAsse& label = list[i + 1];
                label.XInizio = Horizontal() ? entries[i].first : across;
                label.YInizio = Horizontal() ? across : entries[i].first;
                label.Valore = entries[i].second;
            }
            labels_ = std::move(list);
        });
}

void AsseCartesiano::DisegnaTacche()
{
    Picture& picture = Container();
    for (const std::vector<SegmentoAsse>* list : {&major_, &minor_})
    {
        if (list->empty())
        {
            continue;
        }
        const std::size_t n = CountOf(*list, Horizontal());
        for (std::size_t i = 1; i <= n; ++i)
        {
            const SegmentoAsse& t = (*list)[i];
            picture.Line(t.XInizio, t.YInizio, t.XFine, t.YFine);
        }
    }
}

void AsseCartesiano::DisegnaEtichette()
{
    Picture& picture = Container();
    if (labels_.empty())
    {
        return;
    }
    const std::string_view pattern = !Logarithmic() && !Horizontal() ? "#####0.##" : "#####0.####";
    const double h = picture.TextHeight("|");
    const double bigH = std::abs(h);
    const double w1 = std::abs(picture.TextWidth("_"));
    const bool inside = labelInt_ == 2;

    // Without labels the unit is placed as if the last label stood at the origin.
    double xn = 0;
    double yn = 0;
    std::string sn;
    // The pixel columns the labels take, so that a vertical axis's unit keeps clear of them.
    int labelsLeft = std::numeric_limits<int>::max();
    int labelsRight = std::numeric_limits<int>::min();
    const std::size_t n = CountOf(labels_, Horizontal());
    for (std::size_t i = 1; i <= n; ++i)
    {
        const SegmentoAsse& label = labels_[i];
        const double shown = Logarithmic() ? Pow10(label.Valore) : label.Valore;
        const std::string text = FormatPattern(shown, pattern);
        const double w = picture.TextWidth(text);
        const double x0 = label.XInizio;
        const double y0 = label.YInizio;
        double x = 0;
        double y = 0;
        if (Horizontal())
        {
            x = x0 - w / 2;
            y = y0 - (inside ? 0.4 : 0.5) * h;
        }
        else if (!Logarithmic())
        {
            x = inside ? x0 + w1 : x0 - w - w1 / 2;
            y = y0 + bigH / 2;
        }
        else
        {
            x = inside ? x0 + w1 / 2 : x0 - w - w1 / 2;
            y = y0;
        }
        picture.SetCurrentX(x);
        picture.SetCurrentY(y);
        picture.Print(text);
        const int left = picture.ToPixelX(x);
        labelsLeft = std::min(labelsLeft, left);
        labelsRight = std::max(labelsRight, left + picture.TextExtentPixels(text).Width);
        xn = x0;
        yn = y0;
        sn = text;
    }

    const double wn = picture.TextWidth(sn);
    if (Horizontal())
    {
        picture.SetCurrentX(Logarithmic() ? xn + wn : xn - wn / 2);
        picture.SetCurrentY(yn + 0.5 * h);
        picture.Print(unit_);
        return;
    }
    const double w4 = std::abs(picture.TextWidth("____"));
    double x = 0;
    double y = 0;
    if (!Logarithmic())
    {
        x = inside ? xn + w4 + 1.5 * w1 : xn - w4 - 3.5 * w1;
        y = CheckFinite((aMin_ + aMax_) / 2, "axis middle") - 4 * bigH;
    }
    else
    {
        // The middle of the axis line: on a logarithmic axis the values are not coordinates.
        x = inside ? xn + wn + 2 * w1 : xn - wn - 3 * w1;
        y = (static_cast<double>(y1_) + y2_) / 2;
    }
    if (n > 0)
    {
        x = ClearOfLabels(picture, x, labelsLeft, labelsRight);
    }
    PassOver([&] { ScriviTestoRuotato(picture, unit_, 90, x, y); });
}

double AsseCartesiano::ClearOfLabels(const Picture& picture, double x, int labelsLeft,
                                     int labelsRight) const
{
    // The rotated unit takes a text line's height to the right of its point; wide labels
    // (a sign, three digits and decimals) would otherwise run under it.
    const int cell = static_cast<int>(std::ceil(kUnitPixels * 1.25));
    const int gap = std::max(2, picture.TextExtentPixels("_").Width / 2);
    const int axis = picture.ToPixelX(x1_);
    const int at = picture.ToPixelX(x);
    if (labelsLeft + labelsRight < 2 * axis)
    {
        return picture.FromPixelX(std::min(at, labelsLeft - gap - cell));
    }
    return picture.FromPixelX(std::max(at, labelsRight + gap));
}

void AsseCartesiano::ScriviTestoRuotato(Picture& picture, std::string_view text, double angle,
                                        double x, double y)
{
    // A 10-point character height in pixels; negative, so it is the character's height.
    const std::int32_t height = -kUnitPixels;
    const std::int32_t escapement = ToInt32(angle * 10);
    picture.SetCurrentX(x);
    picture.SetCurrentY(y);
    picture.RotatedTextPixels(picture.ToPixelX(x), picture.ToPixelY(y), text, height, escapement,
                              "Arial");
}

void AsseCartesiano::Draw()
{
    if (aMin_ > aMax_)
    {
        std::swap(aMin_, aMax_);
    }
    CalcolaTacchePrincipali();
    CalcolaTaccheSecondarie();
    CalcolaEtichette();
    if (container_ == nullptr)
    {
        return;
    }
    Picture& picture = *container_;
    const std::int32_t saved = picture.ForeColor();
    picture.SetForeColor(foreColour_);
    picture.SetDrawWidth(thickNess_);
    picture.Line(x1_, y1_, x2_, y2_);
    picture.SetDrawWidth(1);
    PassOver([&] { DisegnaTacche(); });
    PassOver([&] { DisegnaEtichette(); });
    picture.SetForeColor(saved);
}

} // namespace resivo
