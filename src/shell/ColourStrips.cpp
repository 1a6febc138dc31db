/*
 * Makes, paints and loads colour strips of 256 columns and fills the colour table from them.
 * Built-in strips come from knot tables: strip 1 through bands shaped to given means, the others
 * by straight lines. CaricaTabellaColori copies four strips into rows 1 to 4 of the table and
 * averages strip 1 into row 0; DisegnaScalaRGB fills row 5 on its own. Columns count from 1 for
 * callers and in the table, from 0 inside the arrays.
 */
#include "shell/ColourStrips.h"

#include "common/Encoding.h"
#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"

#include <algorithm>
#include <cmath>

namespace resivo
{

namespace
{

// Eight bands of 32 make up the 256 columns exactly; the band loops rely on it to reach the last
// column and not pass it.
constexpr int kBands = 8;
constexpr int kBandWidth = 32;

struct Knot
{
    int Column;
    int Red;
    int Green;
    int Blue;

    int Component(int c) const { return c == 0 ? Red : c == 1 ? Green : Blue; }
};

// The colours the built-in strips pass through; between them the colours change smoothly.
// Strip 2 holds its first and last colours over its first 38 and last 18 columns.
const std::vector<Knot> kStrip1 = {
    {1, 120, 0, 254},  {33, 0, 20, 255},   {65, 0, 158, 254},  {97, 0, 254, 205}, {129, 0, 254, 62},
    {161, 82, 254, 0}, {193, 222, 255, 0}, {225, 255, 144, 0}, {256, 255, 5, 0},
};
const std::vector<Knot> kStrip2 = {
    {1, 124, 0, 255},   {33, 124, 0, 255},  {38, 124, 0, 255},  {65, 16, 0, 255},
    {97, 0, 119, 255},  {129, 0, 254, 255}, {161, 0, 254, 125}, {193, 91, 254, 0},
    {225, 254, 131, 0}, {239, 255, 5, 0},   {256, 255, 5, 0},
};
const std::vector<Knot> kStrip3 = {
    {1, 187, 0, 186},   {33, 122, 0, 214},   {65, 50, 0, 238},
    {97, 0, 60, 255},   {129, 0, 255, 255},  {161, 0, 255, 48},
    {193, 133, 255, 0}, {225, 255, 184, 28}, {256, 255, 0, 0},
};
const std::vector<Knot> kStrip4 = {
    {1, 15, 71, 198},     {33, 44, 110, 205},   {65, 128, 193, 224},
    {97, 226, 241, 242},  {129, 217, 245, 223}, {161, 228, 245, 188},
    {193, 245, 190, 158}, {225, 243, 120, 116}, {256, 240, 58, 56},
};

// The mean colours of the eight bands of strip 1, which scale 0 shows.
constexpr int kStrip1Bands[kBands][3] = {
    {55, 1, 254},  {0, 89, 254},  {0, 221, 246}, {0, 254, 135},
    {22, 254, 14}, {151, 254, 0}, {250, 213, 0}, {254, 74, 0},
};

// Rounds halves up and holds the result within a colour component's range: 154.5 gives 155, -3
// gives 0.
int Limit(double value)
{
    return static_cast<int>(std::clamp(std::floor(value + 0.5), 0.0, 255.0));
}

// Straight lines between the knots.
std::array<Colour, ColourStrip::kColumns> Interpolated(const std::vector<Knot>& knots)
{
    // Columns that no pair of knots spans would stay 0, so a table must start at column 1, end at
    // the last column and rise in between.
    std::array<Colour, ColourStrip::kColumns> columns{};
    for (std::size_t k = 0; k + 1 < knots.size(); ++k)
    {
        const Knot& a = knots[k];
        const Knot& b = knots[k + 1];
        // Both ends are included, so an inner knot is written twice, with the same colour: t is 1
        // in one stretch and 0 in the next.
        for (int column = a.Column; column <= b.Column; ++column)
        {
            // In strip 3, column 17 lies halfway between knots 1 and 33: t is 0.5 and red is 187 -
            // 65 * 0.5 = 154.5, stored as 155.
            const double t = static_cast<double>(column - a.Column) / (b.Column - a.Column);
            int rgb[3];
            for (int c = 0; c < 3; ++c)
            {
                rgb[c] = Limit(a.Component(c) + (b.Component(c) - a.Component(c)) * t);
            }
            columns[column - 1] = Rgb(rgb[0], rgb[1], rgb[2]);
        }
    }
    return columns;
}

// An easing curve from 0 at t = 0 to 1 at t = 1: concave for c > 0, convex for c < 0,
// straight for c = 0; its slope stays finite at both ends.
double Ease(double t, double c)
{
    // Near c = 0 the formula tends to 0 / 0, so the straight line stands in for it.
    return std::abs(c) < 1e-9 ? t : (1 - std::exp(-c * t)) / (1 - std::exp(-c));
}

// One component over one band of 32 columns: from `from` at the band's first column towards
// `to` at the first column after the band (or at the band's last column, for the last band),
// along an easing curve whose bend is chosen so that the band's mean, remainder dropped, is
// `mean`. A last nudge of single steps makes the mean exact where rounding misses it.
std::array<int, kBandWidth> ShapedBand(int from, int to, bool lastBand, int mean)
{
    const auto values = [&](double bend)
    {
        std::array<int, kBandWidth> v{};
        for (int k = 0; k < kBandWidth; ++k)
        {
            // Only the last band reaches `to` on its own last column; elsewhere `to` belongs to
            // the next band's first column and must not appear twice.
            const double t = static_cast<double>(k) / (lastBand ? kBandWidth - 1 : kBandWidth);
            v[k] = Limit(from + (to - from) * Ease(t, bend));
        }
        return v;
    };
    const auto sum = [](const std::array<int, kBandWidth>& v)
    {
        int s = 0;
        for (int x : v)
        {
            s += x;
        }
        return s;
    };
    // The mean drops its remainder, so any sum from `low` to `high` gives it. For a mean of 55
    // that is 1760 to 1791, and the search aims at the middle, 1775.5.
    const int low = mean * kBandWidth;
    const int high = low + kBandWidth - 1;
    const double middle = low + (kBandWidth - 1) / 2.0;

    // Starts from the straight line. Red in the first band, 120 towards 0, then sums to 1984, a
    // mean of 62 where 55 is wanted, so a positive bend is needed.
    std::array<int, kBandWidth> v = values(0.0);
    // In a flat band the bend changes nothing, so only the nudge below can correct the mean.
    if (from != to)
    {
        // A larger bend takes the band nearer to `to` sooner.
        double bendLow = -60.0;
        double bendHigh = 60.0;
        for (int iteration = 0; iteration < 80; ++iteration)
        {
            const double bend = (bendLow + bendHigh) / 2;
            // True when the band has not yet moved far enough towards `to`, whether it rises or
            // falls. The sum is whole and `middle` ends in .5, so they are never equal.
            if ((sum(values(bend)) < middle) == (to > from))
            {
                bendLow = bend;
            }
            else
            {
                bendHigh = bend;
            }
        }
        // Rounding makes the sum jump as the bend changes, so the two closing bounds may give
        // different sums; the nearer one is kept.
        const auto atLow = values(bendLow);
        const auto atHigh = values(bendHigh);
        v = std::abs(sum(atLow) - middle) <= std::abs(sum(atHigh) - middle) ? atLow : atHigh;
    }

    // Nudge the inner columns, from the middle of the band outwards; the end columns stay.
    std::vector<int> order;
    // The last band's final column holds the end knot itself and is left out; other bands may
    // change theirs.
    for (int k = 1; k < (lastBand ? kBandWidth - 1 : kBandWidth); ++k)
    {
        order.push_back(k);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](int a, int b) { return std::abs(a - 16) < std::abs(b - 16); });
    bool moved = true;
    // Each pass changes the sum by one, so it cannot jump over the accepted range; the loop also
    // ends when no column can move. Red in the last band is 255 throughout, a sum of 8160 for a
    // mean of 254: one step down in column 16 gives 8159, which fits.
    while (moved && (sum(v) < low || sum(v) > high))
    {
        const int step = sum(v) < low ? 1 : -1;
        moved = false;
        for (int k : order)
        {
            if (v[k] + step >= 0 && v[k] + step <= 255)
            {
                v[k] += step;
                moved = true;
                break;
            }
        }
    }
    return v;
}

std::array<Colour, ColourStrip::kColumns> RainbowStrip()
{
    std::array<Colour, ColourStrip::kColumns> columns{};
    for (int band = 0; band < kBands; ++band)
    {
        // Nine knots bound the eight bands. Their Column values are not read here; the band's
        // number gives the position.
        const Knot& a = kStrip1[band];
        const Knot& b = kStrip1[band + 1];
        std::array<std::array<int, kBandWidth>, 3> rgb;
        for (int c = 0; c < 3; ++c)
        {
            rgb[c] = ShapedBand(a.Component(c), b.Component(c), band == kBands - 1,
                                kStrip1Bands[band][c]);
        }
        for (int k = 0; k < kBandWidth; ++k)
        {
            columns[band * kBandWidth + k] = Rgb(rgb[0][k], rgb[1][k], rgb[2][k]);
        }
    }
    return columns;
}

} // namespace

ColourStrip::ColourStrip(const std::array<Colour, kColumns>& columns)
{
    for (int i = 0; i < kColumns; ++i)
    {
        columns_[i] = PaintableColour(columns[i]);
    }
}

// A column outside the strip is ignored here, whereas Column raises for it.
void ColourStrip::PaintColumn(int i, Colour colour)
{
    if (i >= 1 && i <= kColumns)
    {
        columns_[i - 1] = PaintableColour(colour);
    }
}

Colour ColourStrip::Column(int i) const
{
    if (i < 1 || i > kColumns)
    {
        Raise(ErrorKind::SubscriptOutOfRange, "colour strip column " + std::to_string(i));
    }
    return columns_[i - 1];
}

// Takes one pixel for each column, along a single row a third of the way down. An empty picture
// leaves the strip as it was.
void ColourStrip::TakeImage(const Picture& picture)
{
    const int width = picture.PixelWidth();
    const int height = picture.PixelHeight();
    if (width <= 0 || height <= 0)
    {
        return;
    }
    const int py = height / 3;
    for (int i = 1; i <= kColumns; ++i)
    {
        // The middle of the column's share of the width: at 512 pixels, column 1 reads pixel 1 and
        // column 256 reads pixel 511. A narrower picture gives several columns the same pixel.
        const int px = std::min(width - 1, (2 * i - 1) * width / (2 * kColumns));
        columns_[i - 1] =
            PaintableColour(picture.Point(picture.FromPixelX(px), picture.FromPixelY(py)));
    }
}

ColourStrip BuiltInStrip(int strip)
{
    switch (strip)
    {
    case 1:
        return ColourStrip(RainbowStrip());
    case 2:
        return ColourStrip(Interpolated(kStrip2));
    case 3:
        return ColourStrip(Interpolated(kStrip3));
    case 4:
        return ColourStrip(Interpolated(kStrip4));
    default:
        Raise(ErrorKind::SubscriptOutOfRange, "colour strip " + std::to_string(strip));
    }
}

ColourStrips BuiltInStrips()
{
    // Strip n stands at index n - 1, as CaricaTabellaColori expects.
    return {BuiltInStrip(1), BuiltInStrip(2), BuiltInStrip(3), BuiltInStrip(4)};
}

// Stretches or shrinks the strip to the picture's width and puts the pen's colour and width back
// afterwards.
void PaintStrip(const ColourStrip& strip, Picture& picture)
{
    const int width = picture.PixelWidth();
    const int height = picture.PixelHeight();
    const Colour fore = picture.ForeColor();
    const int drawWidth = picture.DrawWidth();
    // A wider pen would spill over the neighbouring pixel columns.
    picture.SetDrawWidth(1);
    for (int px = 0; px < width; ++px)
    {
        // At 512 pixels wide, pixels 0 and 1 show column 1 and pixel 511 shows column 256. With a
        // width of 0 the loop does not run, so nothing is divided by it.
        picture.SetForeColor(strip.Column(px * ColourStrip::kColumns / width + 1));
        picture.LinePixels(px, 0, px, height - 1);
    }
    picture.SetForeColor(fore);
    picture.SetDrawWidth(drawWidth);
}

void CaricaTabellaColori(const ColourStrips& strips, TabellaColori& tabella)
{
    for (int i = 1; i <= ColourStrip::kColumns; ++i)
    {
        for (int s = 1; s <= 4; ++s)
        {
            tabella.At(s, i) = strips[s - 1].Column(i);
        }
    }
    // Row 0 is computed from row 1, so the copy above has to come first.
    for (int band = 0; band < kBands; ++band)
    {
        int sums[3] = {0, 0, 0};
        for (int i = band * kBandWidth + 1; i <= (band + 1) * kBandWidth; ++i)
        {
            std::int16_t r = 0;
            std::int16_t g = 0;
            std::int16_t b = 0;
            ScomponiRGB(tabella.At(1, i), r, g, b);
            sums[0] += r;
            sums[1] += g;
            sums[2] += b;
        }
        // Whole-number division drops the remainder, the same rule by which ShapedBand fits its
        // means.
        const Colour mean = Rgb(sums[0] / kBandWidth, sums[1] / kBandWidth, sums[2] / kBandWidth);
        for (int i = band * kBandWidth + 1; i <= (band + 1) * kBandWidth; ++i)
        {
            tabella.At(0, i) = mean;
        }
    }
}

// Height at `k` of a tent that climbs by 4 a step from `a` and falls by 4 a step to `b`, cut off
// at 255. With a = 0 and b = 255, k = 50 gives 200 and k = 100 gives 255. Outside the tent the
// value is negative and becomes 0.
int TentValue(int a, int b, int k)
{
    int value = 0;
    if (a <= b)
    {
        if (k <= (a + b) / 2)
        {
            value = 4 * (k - a);
        }
        else if (k <= b)
        {
            value = 4 * (b - k);
        }
    }
    else if (k >= a)
    {
        // With `a` above `b` the tent wraps round the ends of the scale: for a = 200 and b = 40, k
        // = 210 and k = 30 both give 40, and k = 100 between them gives 0.
        value = 4 * (k - a);
    }
    else if (k <= b)
    {
        value = 4 * (b - k);
    }
    return std::clamp(value, 0, 255);
}

// `valori` holds the start and end of the red, green and blue tents, in that order. The table row
// is filled even without a preview.
void DisegnaScalaRGB(const ValoriRGB& valori, TabellaColori& tabella, Picture* preview)
{
    if (preview != nullptr)
    {
        // The negative height makes values grow upwards, with 0 at the bottom edge.
        preview->SetScale(0, 255, 256, -255);
        preview->Cls();
    }
    for (int k = 0; k <= 255; ++k)
    {
        const int red = TentValue(valori[0], valori[1], k);
        const int green = TentValue(valori[2], valori[3], k);
        const int blue = TentValue(valori[4], valori[5], k);
        const Colour colour = Rgb(red, green, blue);
        tabella.At(5, k + 1) = colour;
        if (preview != nullptr)
        {
            // The bar is drawn before the three curves so that they stay visible across it; where
            // curves meet, red is drawn last and covers the others.
            preview->Line(k, 100, k, 150, colour);
            preview->PSet(k, blue, Rgb(0, 0, 255));
            preview->PSet(k, green, Rgb(0, 255, 0));
            preview->PSet(k, red, Rgb(255, 0, 0));
        }
    }
}

std::vector<Colour> ParseColourList(std::string_view text)
{
    std::vector<Colour> colours;
    for (const std::string& piece : SplitFileLines(text))
    {
        Colour colour = 0;
        // A line whose number cannot be converted keeps colour 0 but still takes its place, so the
        // later colours stay in their columns.
        PassOver([&] { colour = ToInt32(LeadingNumber(piece)); });
        colours.push_back(colour);
    }
    return colours;
}

// Tries the file as a text list of colours first and as an image otherwise. A file that is empty
// or could not be read also goes on to the image attempt.
void LoadColourFile(ColourStrip& strip, const std::string& path, Picture& imageSurface)
{
    std::string bytes;
    PassOver([&] { bytes = ReadFileBytes(path); });
    // An image file holds NUL bytes in its header and cannot be taken as a colour list.
    if (!bytes.empty() && bytes.find('\0') == std::string::npos)
    {
        const std::vector<Colour> colours = ParseColourList(DecodeWindows1252(bytes));
        // A short list leaves the remaining columns as they were; entries past the last column are
        // dropped.
        for (std::size_t j = 0; j < colours.size() && j < ColourStrip::kColumns; ++j)
        {
            strip.PaintColumn(static_cast<int>(j) + 1, colours[j]);
        }
        return;
    }
    PassOver(
        [&]
        {
            // Stretched over the whole surface, the image is sampled across its full width. If
            // loading raises, TakeImage is not reached and the strip keeps its colours.
            imageSurface.LoadImage(path, ImageFit::Stretch);
            strip.TakeImage(imageSurface);
        });
}

} // namespace resivo
