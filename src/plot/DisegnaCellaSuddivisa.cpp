#include "plot/DisegnaCellaSuddivisa.h"

#include "common/LogScale.h"

#include <cmath>
#include <optional>
#include <vector>

namespace resivo
{

namespace
{

// A node of the mosaic, held in single precision like the corners.
struct Node
{
    float X = 0.0f;
    float Z = 0.0f;
    float Valore = 0.0f;
};

bool IsFinite(const Node& node)
{
    return std::isfinite(node.X) && std::isfinite(node.Z) && std::isfinite(node.Valore);
}

bool IsFinite(const CellCorner& corner)
{
    return IsFinite(Node{corner.X, corner.Z, corner.Valore});
}

// The node at x on the edge from a to b, z and value linear in x; none when a and b share
// their x.
std::optional<Node> OnEdge(double x, const CellCorner& a, const CellCorner& b)
{
    const double run = static_cast<double>(b.X) - a.X;
    if (run == 0)
    {
        return std::nullopt;
    }
    const double t = (static_cast<float>(x) - static_cast<double>(a.X)) / run;
    return Node{static_cast<float>(x), static_cast<float>(a.Z + t * (b.Z - a.Z)),
                static_cast<float>(a.Valore + t * (b.Valore - a.Valore))};
}

// One column of the mosaic: its top and bottom nodes.
struct Column
{
    Node Top;
    Node Bottom;

    // The interior node of row r (1-based), linear in z between top and bottom.
    Node At(int r, float dz) const
    {
        const float z = static_cast<float>(Top.Z + (r - 0.5) * dz);
        const double slope = (static_cast<double>(Bottom.Valore) - Top.Valore) / (Bottom.Z - Top.Z);
        return {Top.X, z, static_cast<float>(Top.Valore + (z - Top.Z) * slope)};
    }
};

} // namespace

void DisegnaCellaSuddivisa(Picture& picture, const CellCorner& corner1, const CellCorner& corner2,
                           const CellCorner& corner3, const CellCorner& corner4, std::int16_t& n,
                           float w, float h, const ScalaColori& scala, bool base10,
                           std::int16_t planeCode)
{
    if (n < 3)
    {
        n = 2;
    }
    const int count = n;
    const float dx = w / count;
    const float dz = h / count;
    if (!std::isfinite(dx) || !std::isfinite(dz) || !IsFinite(corner1) || !IsFinite(corner2) ||
        !IsFinite(corner3) || !IsFinite(corner4))
    {
        return;
    }

    // Every node is formed and checked before the first box, so a cell that cannot be
    // interpolated stays unpainted as a whole.
    std::vector<Column> columns(static_cast<std::size_t>(count));
    for (int c = 1; c <= count; ++c)
    {
        const std::optional<Node> top = OnEdge(corner1.X + (c - 0.5) * dx, corner1, corner2);
        const std::optional<Node> bottom = OnEdge(corner4.X + (c - 0.5) * dx, corner4, corner3);
        if (!top || !bottom || top->Z == bottom->Z || !IsFinite(*top) || !IsFinite(*bottom))
        {
            return;
        }
        columns[c - 1] = {*top, *bottom};
    }
    for (const Column& column : columns)
    {
        for (int r = 1; r <= count; ++r)
        {
            if (!IsFinite(column.At(r, dz)))
            {
                return;
            }
        }
    }

    const bool antilog = planeCode == kPlaneCodeResistivity || planeCode == kPlaneCodeConductivity;
    for (int r = 1; r <= count; ++r)
    {
        for (const Column& column : columns)
        {
            const Node node = column.At(r, dz);
            // An antilogarithm that overflows is read as 0.
            const double value = antilog ? AntiLogScala(node.Valore, base10).value_or(0.0)
                                         : static_cast<double>(node.Valore);
            const std::optional<ColourResult> colour = scala.GetColour(value);
            if (!colour)
            {
                return;
            }
            picture.Box(node.X - dx / 2.0, node.Z - dz / 2.0, node.X + dx / 2.0, node.Z + dz / 2.0,
                        (*colour)[1], true);
        }
    }
}

} // namespace resivo
