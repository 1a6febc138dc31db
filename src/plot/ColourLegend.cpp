// The drawing members of ScalaColori: the legend's colour bar, ticks, labels and titles.
#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "plot/ScalaColori.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace resivo
{

namespace
{

/// The x of the bar at fraction f of its width; the ends are the box edges exactly.
std::int32_t BarX(std::int32_t x1, std::int32_t x2, double f)
{
    return ToInt32(x1 + f * (static_cast<double>(x2) - x1));
}

/// base to the power e with a checked result (a negative base has no real power).
double Power(double base, double e)
{
    const double result = std::pow(base, e);
    if (std::isnan(result))
    {
        Raise(ErrorKind::InvalidArgument, "power of a negative number");
    }
    return CheckFinite(result, "legend value");
}

/// The text of a legend label: the value with the scale's digit pattern, or, where that would
/// read 0 for a value that is not 0 (0.0023 as "0." under "######0.#", as the labels of a
/// bar over several decades below 1 are), the value with two significant digits.
std::string LabelText(double value, const std::string& pattern)
{
    std::string text = FormatPattern(value, pattern);
    const bool readsZero = text.find_first_of("123456789") == std::string::npos;
    if (!readsZero || value == 0.0 || !std::isfinite(value))
    {
        return text;
    }
    // Beyond a dozen decimals a value is shown as the pattern gives it.
    const int decimals =
        std::min(static_cast<int>(std::floor(-std::log10(std::abs(value)))) + 2, 12);
    return FormatPattern(value, "0." + std::string(static_cast<std::size_t>(decimals), '#'));
}

/// The signed logarithm of the LogScaleN mapping: ln(1 + v) at or above 0, -ln(1 - v) below.
double SignedLog(double v)
{
    return v >= 0 ? Log(1 + v) : -Log(1 - v);
}

double InverseSignedLog(double s)
{
    return s >= 0 ? Exp(s) - 1 : 1 - Exp(-s);
}

/// The value label k (0..4) shows, as a value and as the logarithm LogLegend shows.
struct LabelValue
{
    double Value = 0;
    double Logarithm = 0;
};

} // namespace

Picture& ScalaColori::Container() const
{
    if (graphContainer_ == nullptr)
    {
        Raise(ErrorKind::InvalidArgument, "the colour scale has no picture to draw on");
    }
    return *graphContainer_;
}

void ScalaColori::Draw()
{
    DisegnaColorBar();
    DisegnaThicks();
    DisegnaLabels();
}

void ScalaColori::DisegnaColorBar()
{
    Picture& picture = Container();
    if (x1_ > x2_)
    {
        std::swap(x1_, x2_);
    }
    if (y1_ > y2_)
    {
        std::swap(y1_, y2_);
    }
    const std::int32_t saved = picture.ForeColor();
    const std::int32_t n = LastEntry();
    const float w = ToSingle((static_cast<double>(x2_) - x1_) / n);
    for (std::int32_t i = 1; i <= n; ++i)
    {
        // Cell i from (i - 1) w to i w right of x1, in single precision as the width.
        const std::int32_t xa = ToInt32(static_cast<double>(static_cast<float>(i - 1) * w) + x1_);
        const std::int32_t xb = ToInt32(static_cast<double>(static_cast<float>(i) * w) + x1_);
        picture.SetForeColor(paletteCorrente_[i].Packed);
        picture.PolygonPixels({{xa, y1_}, {xa, y2_}, {xb, y2_}, {xb, y1_}});
    }
    picture.SetForeColor(saved);
}

void ScalaColori::DisegnaThicks()
{
    Picture& picture = Container();
    const std::int32_t top = ToInt32(y1_ + 2.0 * (static_cast<double>(y2_) - y1_) / 3.0);
    for (int k = 0; k <= 4; ++k)
    {
        const std::int32_t x = BarX(x1_, x2_, k / 4.0);
        picture.LinePixels(x, y2_, x, top);
    }
}

void ScalaColori::DisegnaLabels()
{
    Picture& picture = Container();
    const double a = colmin_;
    const double b = colmax_;
    for (int k = 0; k <= 4; ++k)
    {
        const double f = k / 4.0;
        LabelValue label;
        if (logScaleR_)
        {
            label.Value = k == 0 ? a : k == 4 ? b : a + Power(b - a, f);
            label.Logarithm = Log(label.Value);
        }
        else if (logScaleV_)
        {
            const double la = Log(a);
            const double lb = Log(b);
            label.Logarithm = k == 0 ? la : k == 4 ? lb : la + f * (lb - la);
            label.Value = k == 0 ? a : k == 4 ? b : Exp(label.Logarithm);
        }
        else if (logScaleN_)
        {
            // The ends show the limits; between, the values the mapping sends to the
            // quarter points of the bar (indices 64, 128, 192). The logarithm is the one the
            // mapping takes: ln(1 - v) below 0, ln(1 + v) above.
            const double sa = SignedLog(a);
            const double sb = SignedLog(b);
            label.Value = k == 0 ? a : k == 4 ? b : InverseSignedLog(sa + f * (sb - sa));
            label.Logarithm = std::abs(SignedLog(label.Value));
        }
        else
        {
            label.Value = k == 0 ? a : k == 4 ? b : a + f * (b - a);
            label.Logarithm = label.Value;
        }
        const bool logarithmic = logScaleR_ || logScaleV_ || logScaleN_;
        const double shown =
            CheckFinite(logarithmic && logLegend_ ? label.Logarithm : label.Value, "legend value");
        const std::string text = LabelText(shown, nFormat_);
        const double width = picture.TextExtentPixels(text).Width;
        picture.TextOutPixels(ToInt32(BarX(x1_, x2_, f) - width / 2), AddInt32(y2_, 5), text);
    }

    const double widthL = picture.TextExtentPixels(legendL_).Width;
    const std::int32_t middle = ToInt32((static_cast<double>(y1_) + y2_) / 2);
    picture.TextOutPixels(ToInt32(x1_ - 1.1 * widthL), middle, legendL_);
    // The right title keeps the same gap as the left one: a tenth of the left title's width.
    picture.TextOutPixels(ToInt32(x2_ + 0.1 * widthL), middle, legendR_);
}

} // namespace resivo
