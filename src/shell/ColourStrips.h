#pragma once

#include "common/ColourTable.h"
#include "platform/Picture.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

/// One of the four editable colour scales: 256 colour columns, numbered 1 to 256 from the
/// left, each of one colour over the strip's full height. The configuration form shows the
/// strips; "Resivo.cnf" keeps their colours; the colour tables are built from them.
class ColourStrip
{
public:
    static constexpr int kColumns = 256;

    /// A strip of black columns.
    ColourStrip() = default;
    /// A strip with these colours, column 1 first.
    explicit ColourStrip(const std::array<Colour, kColumns>& columns);

    /// Paints column i (1..256) with a colour; a colour outside 0..16777215 paints black.
    /// A column outside 1..256 lies outside the strip and nothing is painted.
    void PaintColumn(int i, Colour colour);
    /// The colour of column i (1..256), as read at the point (i, 2) of the strip, one third
    /// of the way down; raises the subscript error outside 1..256.
    Colour Column(int i) const;
    /// Makes an image the strip's content: the image on `picture` is taken as scaled to the
    /// strip's 256 columns, and column i takes the pixel one third of the way down.
    void TakeImage(const Picture& picture);

    bool operator==(const ColourStrip&) const = default;

private:
    std::array<Colour, kColumns> columns_{};
};

/// The four strips, strip 1 first (the form's RainbowPic, RainBowPic2, RainBowPic3,
/// RainBowPic4).
using ColourStrips = std::array<ColourStrip, 4>;

/// The built-in image of strip 1..4, shown until colours are painted. Strip 1 is a rainbow
/// from violet-blue to red whose eight bands of 32 columns average to the colours of scale 0;
/// strip 2 a rainbow held at violet for 38 columns and at red for 18; strip 3 magenta to pure
/// red; strip 4 a pale scale from blue through near-white to salmon red.
ColourStrip BuiltInStrip(int strip);
/// The four built-in strips.
ColourStrips BuiltInStrips();

/// Draws a strip on a picture: column i fills the picture's pixel columns that fall in
/// (i - 1) / 256 .. i / 256 of its width, over its full height.
void PaintStrip(const ColourStrip& strip, Picture& picture);

/// Builds scales 1 to 4 of the table from the four strips (entry i of scale s is column i
/// of strip s), then scale 0: eight bands of 32 entries, each the mean colour of the same
/// entries of scale 1 (component sums divided by 32, the remainder dropped). Entry 0 of
/// every scale is left as it is (black).
void CaricaTabellaColori(const ColourStrips& strips, TabellaColori& tabella);

/// The six end values of the custom RGB scale as the form's scroll bars hold them: red a,
/// red b, green a, green b, blue a, blue b, each 0..255.
using ValoriRGB = std::array<int, 6>;

/// One component of the custom RGB scale at k (0..255) for the pair (a, b), by the tent rule:
/// rising 4 per step from a to the middle of a..b and falling 4 per step to b, wrapping over
/// the ends of the scale when a > b; limited to 0..255.
int TentValue(int a, int b, int k);

/// Computes the custom RGB scale from the six values into entries 1..256 of scale 5, and,
/// when `preview` is given, draws it there: cleared, with x from 0 to 256 and y the
/// component value (255 at the top), a band of the scale's colours from y = 100 to 150 and
/// the red, green and blue curves over it.
void DisegnaScalaRGB(const ValoriRGB& valori, TabellaColori& tabella, Picture* preview);

/// The colours of a colour list, one per line: the text split at every line end (a final
/// line end gives a last, empty piece), each piece read leniently and rounded to 32 bits
/// (an empty piece, or a number too large, gives 0).
std::vector<Colour> ParseColourList(std::string_view text);

/// Loads a colour file into a strip. A file of text paints column j with colour j of its
/// colour list (columns beyond 256 are not seen; the rest keep their colours). A file that
/// holds no text (empty, unreadable, or binary: it holds a NUL byte) is loaded as an image
/// on `imageSurface` and the strip takes it. When that fails too, nothing changes.
void LoadColourFile(ColourStrip& strip, const std::string& path, Picture& imageSurface);

} // namespace resivo
