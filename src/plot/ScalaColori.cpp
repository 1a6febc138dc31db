/*
 * Holds a colour scale's palettes and turns values into colours. GetColour asks MappingIndex for
 * an index, linear or by one of three logarithmic mappings, and reads the current palette there. A
 * second palette, the base, is the source for stretching: through IsOver a grab stores one point,
 * a drag stores the other and recomputes the current palette from the base, and a commit copies
 * the result back into the base. SetColours and the reset replace both palettes together, which
 * keeps them the same size.
 */
#include "plot/ScalaColori.h"

#include "common/ColourTable.h"
#include "common/Error.h"
#include "common/Numeric.h"
#include "platform/MessagePump.h"
#include "plot/DefaultPalette.h"

#include <algorithm>
#include <cmath>

namespace resivo
{

namespace
{

VoceColore SplitEntry(std::int32_t packed)
{
    VoceColore entry;
    entry.Packed = packed;
    ScomponiRGB(packed, entry.Red, entry.Green, entry.Blue);
    return entry;
}

/// A mapping ratio in 0..1 (or beyond) as a palette index: 256 times it, to the nearest
/// whole number, which must fit 16 bits.
std::int32_t IndexOf(double ratio)
{
    return ToInt16(RoundHalfEven(CheckFinite(256.0 * ratio, "colour index")));
}

} // namespace

ScalaColori::ScalaColori()
{
    Initialise();
}

// Serves the constructor and the reset alike. A reset therefore drops colours loaded by SetColours
// and returns to the linear mapping, while the box, the value limits and the stretch points stay
// as they were.
void ScalaColori::Initialise()
{
    bkgColour_ = 16777215;
    logScaleR_ = false;
    logScaleV_ = false;
    logScaleN_ = false;
    logLegend_ = false;
    nFormat_ = "######.##";
    totalColours_ = 256;
    const auto& palette = DefaultPalette();
    paletteCorrente_.assign(palette.size(), VoceColore{});
    for (std::size_t i = 0; i < palette.size(); ++i)
    {
        paletteCorrente_[i] = SplitEntry(palette[i]);
    }
    paletteBase_ = paletteCorrente_;
}

void ScalaColori::ResetDefaults()
{
    Initialise();
}

void ScalaColori::Setx1(double value)
{
    x1_ = ToInt32(value);
}

void ScalaColori::Setx2(double value)
{
    x2_ = ToInt32(value);
}

void ScalaColori::Sety1(double value)
{
    y1_ = ToInt32(value);
}

void ScalaColori::SetY2(double value)
{
    y2_ = ToInt32(value);
}

void ScalaColori::SetGHandle(double value)
{
    gHandle_ = ToInt32(value);
}

void ScalaColori::SetBkgValue(double value)
{
    bkgValue_ = ToSingle(value);
}

// At most one logarithmic mapping is on, because switching one on clears the other two. Passing
// false clears this flag alone, so a mapping chosen through another setter stays in force.
void ScalaColori::SetLogScaleR(bool value)
{
    logScaleR_ = value;
    if (value)
    {
        logScaleV_ = false;
        logScaleN_ = false;
    }
}

void ScalaColori::SetLogScaleV(bool value)
{
    logScaleV_ = value;
    if (value)
    {
        logScaleR_ = false;
        logScaleN_ = false;
    }
}

void ScalaColori::SetLogScaleN(bool value)
{
    logScaleN_ = value;
    if (value)
    {
        logScaleR_ = false;
        logScaleV_ = false;
    }
}

std::int32_t ScalaColori::LastEntry() const
{
    const auto tableLast = static_cast<std::int32_t>(paletteCorrente_.size()) - 1;
    // Keeps the index inside both the colour count and the table: a count of 300 over 257 entries
    // gives 256. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp requires.
    return std::clamp(totalColours_, 1, std::max(tableLast, 1));
}

void ScalaColori::SetColours(std::int32_t n, std::span<const std::int32_t> colours)
{
    if (n < 1)
    {
        return;
    }
    if (colours.size() <= static_cast<std::size_t>(n))
    {
        Raise(ErrorKind::SubscriptOutOfRange, "colour list without element " + std::to_string(n));
    }
    // Both lists are complete before any member changes, so a failure on the way leaves the old
    // palettes in place.
    std::vector<VoceColore> corrente(static_cast<std::size_t>(n) + 1);
    for (std::int32_t i = 1; i <= n; ++i)
    {
        corrente[i] = SplitEntry(colours[i]);
    }
    std::vector<VoceColore> base = corrente;
    // GetColour reads entry 0 when the mapping yields index 0, so it repeats the first colour. The
    // base copy is taken before this and needs no entry 0, since stretching reads from index 1 up.
    corrente[0] = corrente[1];
    paletteCorrente_ = std::move(corrente);
    paletteBase_ = std::move(base);
    totalColours_ = n;
}

std::int32_t ScalaColori::Colour(std::int32_t i) const
{
    return paletteCorrente_[std::clamp(i, 1, LastEntry())].Packed;
}

std::int32_t ScalaColori::MappingIndex(double v) const
{
    const double a = colmin_;
    const double b = colmax_;
    if (logScaleR_)
    {
        if (v <= a)
        {
            return 1;
        }
        if (a < v && v < b)
        {
            // With limits 0 and 100 the value 10 gives ln 10 / ln 100 = 0.5, index 128. A value
            // less than 1 above the lower limit has a negative logarithm, and over a range wider
            // than 1 the clamp lifts its index to 1.
            const double ratio =
                Divide(Log(std::abs(CheckFinite(v - a))), Log(std::abs(CheckFinite(b - a))));
            return std::clamp(IndexOf(ratio), 1, 256);
        }
        return v >= b ? 256 : 0;
    }
    if (logScaleV_)
    {
        // Tested first because the logarithms below need positive arguments; a value of 0 or less
        // thus gives index 0, not the 1 of other values under the lower limit.
        if (a <= 0 || b <= 0 || v <= 0)
        {
            return 0;
        }
        if (v <= a)
        {
            return 1;
        }
        if (a < v && v < b)
        {
            const double ratio = Divide(Log(v) - Log(a), Log(b) - Log(a));
            return std::clamp(IndexOf(ratio), 1, 256);
        }
        return v >= b ? 256 : 0;
    }
    if (logScaleN_)
    {
        if (!(a < 0 && 0 < b))
        {
            return 0;
        }
        if (v <= a)
        {
            return 1;
        }
        if (a < v && v < b)
        {
            // The length of the whole range on a logarithmic axis that passes through 0. With
            // limits -9 and 99 it is ln 10 + ln 100, so 0 falls at one third (index 85) and 9 at
            // two thirds (index 171). Both branches of the ratio measure from the lower limit and
            // agree at 0.
            const double d = Log(1 - a) + Log(1 + b);
            const double ratio = v >= 0 ? Divide(Log(1 - a) + Log(1 + v), d)
                                        : Divide(std::abs(Log(1 - v) - Log(1 - a)), d);
            return std::clamp(IndexOf(ratio), 1, 256);
        }
        return v >= b ? 256 : 0;
    }
    if (v <= a)
    {
        return 1;
    }
    if (a < v && v < b)
    {
        // Unlike the logarithmic mappings this one can return 0 inside the range: with limits 0
        // and 1000 the value 1 gives 0.256, which rounds to 0.
        return IndexOf(Divide(CheckFinite(v - a), CheckFinite(b - a)));
    }
    // A NaN value compares as nothing: index 0.
    return v >= b ? 256 : 0;
}

std::optional<ColourResult> ScalaColori::GetColour(double value) const
{
    // Comes before the limits are examined, so the background value gets its colour even when they
    // are equal or reversed. Only the packed colour is filled in; the components stay 0.
    if (value == static_cast<double>(bkgValue_))
    {
        return ColourResult{0, bkgColour_, 0, 0, 0};
    }
    if (colmax_ <= colmin_)
    {
        return ColourResult{0, 0, 0, 0, 0};
    }
    std::int32_t k = 0;
    try
    {
        k = MappingIndex(value);
    }
    catch (const RuntimeError&)
    {
        // An arithmetic error in the mapping becomes an empty result, which callers must test; the
        // cell painter stops at such a value.
        return std::nullopt;
    }
    // The index range assumes 256 colours; a smaller palette is read up to its last colour.
    const VoceColore& entry = paletteCorrente_[std::clamp(k, 0, LastEntry())];
    return ColourResult{0, entry.Packed, entry.Red, entry.Green, entry.Blue};
}

double ScalaColori::Segment(double x, double xa, double ya, double xb, double yb)
{
    // Equal ends would divide by zero below. Outside the segment the result is 0, which the caller
    // clamps to 1.
    if (xa == xb)
    {
        return x == xa ? ya : 0.0;
    }
    if (x == xa)
    {
        return ya;
    }
    if (x == xb)
    {
        return yb;
    }
    if ((xa < x && x < xb) || (xb < x && x < xa))
    {
        return ya + (x - xa) * (yb - ya) / (xb - xa);
    }
    return 0.0;
}

void ScalaColori::CalcolaTabellaColori()
{
    // The base colour at index q moves to index p; both sides are stretched linearly.
    const std::int32_t n = LastEntry();
    const double p = puntoPresa_;
    const double q = puntoTrascinamento_;
    for (std::int32_t i = 0; i <= n; ++i)
    {
        // With n = 256, p = 100 and q = 50, entry 50 reads base 25, entry 100 base 50 and entry
        // 178 base 153; entry 256 keeps its own colour.
        const double k = i <= p ? Segment(i, 0, 0, p, q) : Segment(i, p, q, n, n);
        // Clamped before it becomes a whole number, so that a point far beyond the palette
        // cannot overflow the index.
        const auto source = static_cast<std::size_t>(RoundHalfEven(std::clamp(k, 1.0, 1.0 * n)));
        VoceColore& entry = paletteCorrente_[i];
        // Reading from the base and not from the current palette keeps successive drags from
        // adding up: each starts again from the last committed colours.
        const VoceColore& from = paletteBase_[source];
        entry.Red = from.Red;
        entry.Green = from.Green;
        entry.Blue = from.Blue;
        entry.Packed = entry.Red + 256 * entry.Green + 65536 * entry.Blue;
    }
}

void ScalaColori::UpdateColors()
{
    const std::int32_t n = LastEntry();
    for (std::int32_t i = 1; i <= n; ++i)
    {
        paletteBase_[i] = paletteCorrente_[i];
    }
}

void ScalaColori::RaiseScaleChange(ScaleChangeCode code)
{
    if (listener_ != nullptr)
    {
        listener_->ScaleChange(index_, code);
    }
    PumpMessages();
}

// Returns the mode when the action was carried out, or -1 for a point outside or an unknown mode.
// The edges count as inside. The box corners must be in ascending order, as DisegnaColorBar leaves
// them, or no point matches.
std::int16_t ScalaColori::IsOver(std::int32_t x, std::int32_t y, std::int16_t mode)
{
    const bool acrossBar = x1_ <= x && x <= x2_;
    const bool inBox = acrossBar && y1_ <= y && y <= y2_;
    switch (static_cast<StretchMode>(mode))
    {
    case StretchMode::Grab:
        if (!inBox)
        {
            return -1;
        }
        puntoPresa_ = SubInt32(x2_, x);
        RaiseScaleChange(ScaleChangeCode::Grab);
        return mode;
    case StretchMode::Drag:
        // Only x is tested, so a drag goes on while the point is above or below the bar.
        if (!acrossBar)
        {
            return -1;
        }
        puntoTrascinamento_ = SubInt32(x2_, x);
        CalcolaTabellaColori();
        RaiseScaleChange(ScaleChangeCode::Drag);
        return mode;
    case StretchMode::Commit:
        if (!inBox)
        {
            return -1;
        }
        // The base is updated before the listener is told, so a drag that follows stretches the
        // committed colours.
        UpdateColors();
        RaiseScaleChange(ScaleChangeCode::Commit);
        return mode;
    case StretchMode::Reset:
        if (!inBox)
        {
            return -1;
        }
        ResetDefaults();
        RaiseScaleChange(ScaleChangeCode::Reset);
        return mode;
    }
    return -1;
}

} // namespace resivo
