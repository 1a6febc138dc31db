#pragma once

#include <cstdint>
#include <string>

namespace resivo
{

/// One box of the interactive pseudosection (an element of framePS): drawn on PicBlock as a
/// filled rectangle that stands for one pseudosection point. Place and size in PicBlock's user
/// units; a box is painted only while it is visible and has a size.
struct RiquadroPS
{
    float Left = 0.0f;
    float Top = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    /// Packed colour of the fill.
    std::int32_t BackColor = 0xFFFFFF;
    bool Visible = false;
    /// 0 no border, 1 a single line (a picked point).
    std::int16_t BorderStyle = 0;
    /// The electrode numbers A;B;M;N of the point (0 for a remote electrode).
    std::string Tag;
    /// The point's description shown when the pointer rests on the box.
    std::string ToolTipText;
    /// Empty, or the value the box shows.
    std::string Caption;
};

/// One level-line segment of the topography strip (an element of Lna), in PicTom's user units.
struct SegmentoLivello
{
    float X1 = 0.0f;
    float Y1 = 0.0f;
    float X2 = 0.0f;
    float Y2 = 0.0f;
    /// Pen width in pixels.
    std::int16_t BorderWidth = 1;
    bool Visible = false;
    /// Packed colour of the line; the level interpolation's preview curve is magenta.
    std::int32_t Colore = 1;
};

/// A text label of the topography strip (lblA, lblB, lblM, lblN and Label): its caption, its
/// top-left corner in PicTom's user units and whether it is shown.
struct EtichettaStriscia
{
    std::string Caption;
    float Left = 0.0f;
    float Top = 0.0f;
    bool Visible = false;
};

} // namespace resivo
