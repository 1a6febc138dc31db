#include "plot/DefaultPalette.h"

#include "common/Numeric.h"

#include <algorithm>

namespace resivo
{

namespace
{

enum Component
{
    kRed = 0,
    kGreen = 1,
    kBlue = 2,
};

/// One linear piece of the sweep: over entries First..Last the moving component runs from
/// From to To, the full component is 254 or 255 and the third is 0.
struct Piece
{
    int First;
    int Last;
    Component Moving;
    Component Full;
    int From;
    int To;
};

constexpr Piece kPieces[] = {
    {0, 28, kRed, kBlue, 120, 3},     // violet to blue: red falls
    {29, 85, kGreen, kBlue, 6, 249},  // blue to cyan: green rises
    {86, 142, kBlue, kGreen, 250, 4}, // cyan to green: blue falls
    {143, 199, kRed, kGreen, 5, 249}, // green to yellow: red rises
    {200, 256, kGreen, kRed, 252, 9}, // yellow to red: green falls
};

// The 257 entries sample a finer sweep whose steps are a little smaller than one entry.
// Where an entry samples the same point as its predecessor it repeats it, and the entry
// after catches up with a double step (a step of 8 or 9 beside the repeat). Entries 1 and
// 2 repeat the start of the sweep, which has nothing before it to catch up with. Each of
// the other four pieces has five repeats, at these offsets from its first entry.
constexpr int kRepeatOffsets[] = {6, 17, 28, 39, 50};
// The last repeat of the cyan-to-green piece has no catch-up: that piece spans one sweep
// step less, so its full green ends on 255 like the green of the next piece.
constexpr int kRepeatWithoutCatchUp = 86 + 50;

bool IsRepeat(int entry)
{
    if (entry == 1 || entry == 2)
    {
        return true;
    }
    for (const Piece& piece : kPieces)
    {
        if (piece.First == 0)
        {
            continue;
        }
        for (int offset : kRepeatOffsets)
        {
            if (entry == piece.First + offset)
            {
                return true;
            }
        }
    }
    return false;
}

bool IsPieceStart(int entry)
{
    return std::any_of(std::begin(kPieces), std::end(kPieces),
                       [entry](const Piece& p) { return p.First == entry; });
}

/// The point of the finer sweep that each entry samples. The pure colour where two pieces
/// meet (blue, cyan, green, yellow) lies between two entries and is passed over.
std::array<int, kDefaultPaletteEntries> SweepPoints()
{
    std::array<int, kDefaultPaletteEntries> sweep{};
    for (int j = 1; j < kDefaultPaletteEntries; ++j)
    {
        int step = 1;
        if (IsRepeat(j))
        {
            step = 0;
        }
        else if (IsPieceStart(j))
        {
            step = 2;
        }
        else if (j > 3 && IsRepeat(j - 1) && j - 1 != kRepeatWithoutCatchUp)
        {
            step = 2;
        }
        sweep[j] = sweep[j - 1] + step;
    }
    return sweep;
}

std::array<std::int32_t, kDefaultPaletteEntries> MakePalette()
{
    const std::array<int, kDefaultPaletteEntries> sweep = SweepPoints();
    std::array<std::int32_t, kDefaultPaletteEntries> palette{};
    for (const Piece& piece : kPieces)
    {
        const double span = sweep[piece.Last] - sweep[piece.First];
        for (int j = piece.First; j <= piece.Last; ++j)
        {
            int rgb[3] = {0, 0, 0};
            const double t = (sweep[j] - sweep[piece.First]) / span;
            rgb[piece.Moving] =
                static_cast<int>(RoundHalfEven(piece.From + (piece.To - piece.From) * t));
            // The full component alternates with the sweep point.
            rgb[piece.Full] = 254 + sweep[j] % 2;
            palette[j] = rgb[kRed] + 256 * rgb[kGreen] + 65536 * rgb[kBlue];
        }
    }
    return palette;
}

} // namespace

const std::array<std::int32_t, kDefaultPaletteEntries>& DefaultPalette()
{
    static const std::array<std::int32_t, kDefaultPaletteEntries> palette = MakePalette();
    return palette;
}

} // namespace resivo
