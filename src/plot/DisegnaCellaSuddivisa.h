#pragma once

#include "platform/Picture.h"
#include "plot/ScalaColori.h"

#include <cstdint>

namespace resivo
{

/// One corner of a section cell: its position in the picture's user coordinates (x along
/// the line, z the elevation) and its value.
struct CellCorner
{
    float X = 0.0f;
    float Z = 0.0f;
    float Valore = 0.0f;
};

/// Value-plane codes of the cells handed to the painter: those whose values are logarithms
/// and are coloured by their antilogarithm.
inline constexpr std::int16_t kPlaneCodeResistivity = 0;
inline constexpr std::int16_t kPlaneCodeConductivity = -4;

/// Paints one cell as an n x n mosaic of filled boxes, each in the colour `scala` gives to
/// the value interpolated from the four corners: along the top edge (corner 1 to corner 2)
/// and the bottom edge (corner 4 to corner 3) linearly in x, then down each column linearly
/// in z. Corner 1 is the reference corner, 2 the one along x from it, 3 the opposite one,
/// 4 the one along z; w and h are the cell's width and height (h negative when rows go
/// down). An n below 3 becomes 2 and is written back. Values of the plane codes
/// kPlaneCodeResistivity and kPlaneCodeConductivity pass through AntiLogScala (base 10
/// when `base10`, else e; an overflow gives 0) before the colour lookup; other codes are
/// coloured as they are.
///
/// Nothing is painted when a corner is not finite, when the interpolation cannot be formed
/// (two corners of an edge at the same x, a column whose top and bottom share their z) or
/// when it gives a value or position that is not finite. A value without a colour stops the
/// painting at that box, keeping the boxes already painted.
void DisegnaCellaSuddivisa(Picture& picture, const CellCorner& corner1, const CellCorner& corner2,
                           const CellCorner& corner3, const CellCorner& corner4, std::int16_t& n,
                           float w, float h, const ScalaColori& scala, bool base10,
                           std::int16_t planeCode);

} // namespace resivo
