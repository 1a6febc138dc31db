/*
 * Paints a section image as a mesh of four-cornered cells, from water rows above the ground down
 * to the model's base. Quantity and layout are fixed first, because the row loops depend on the
 * value plane, the electrode range and the first ground row. The two loops work out where a cell's
 * left and right edges lie and how high its row is there, then hand both to one shared step. That
 * step writes the corner positions back into the grid and, if the corner values allow it, has the
 * cell coloured. Water is drawn before ground, so on the nodes they share the ground positions are
 * the ones that remain.
 */
#include "section/DisegnaImmagineSezione.h"

#include "common/Statistics.h"
#include "plot/DisegnaCellaSuddivisa.h"
#include "section/SectionInputs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace resivo
{

namespace
{

constexpr Colour kWhite = 0xFFFFFF;
// Corner positions live in planes 1 and 2 and the values in planes 0 to -3, so storing geometry
// cannot overwrite a value.
constexpr std::int16_t kPlaneX = 1;
constexpr std::int16_t kPlaneZ = 2;

// One side of a column: an electrode, or the midpoint of two electrodes with their mean
// distance, terrain and base elevation.
struct Edge
{
    double X = 0;
    double Z = 0;
    double B = 0;
};

// The top and the height of one row at one edge.
struct RowAtEdge
{
    // H is negative because rows go down while elevations go up; the bottom of the row is Top + H.
    double Top = 0;
    double H = 0;
};

// The value plane of a quantity; none for a quantity without one.
std::optional<std::int16_t> ValuePlane(std::int16_t quantity)
{
    // Quantities 3 and 4 read the same plane -3; what tells them apart is the code PainterCode
    // gives.
    switch (quantity)
    {
    case 0:
    case 1:
    case 2:
        return static_cast<std::int16_t>(-quantity);
    case 3:
    case 4:
        return static_cast<std::int16_t>(-3);
    default:
        return std::nullopt;
    }
}

// The code the painter is given: resistivity and conductivity are held as logarithms and
// coloured by their antilogarithm; the parameter plane is coloured as stored, on the limits
// of its own units.
std::int16_t PainterCode(std::int16_t quantity)
{
    return quantity == 4 ? kPlaneCodeConductivity : static_cast<std::int16_t>(-quantity);
}

// Working state of one drawing. It keeps references to the picture, grid and electrodes and a
// pointer into the scales, so it must not outlive the caller's arguments. SetQuantity and
// SetLayout come before the drawing methods.
class ImageCore
{
public:
    // An active scale outside the list leaves scale_ null: Cell then still stores the corner
    // positions but paints nothing.
    ImageCore(Picture& picture, Array3<float>& grid, std::int16_t numColonne, std::int16_t numRighe,
              const Array1<DatiElettrodo>& elettrodi, std::span<const ScalaColori> scales,
              std::int16_t scalaAttiva, float valoreMancante, std::int16_t modoPlot, bool base10)
        : picture_(picture), grid_(grid), numColonne_(numColonne), numRighe_(numRighe),
          elettrodi_(elettrodi),
          scale_(scalaAttiva >= 0 && static_cast<std::size_t>(scalaAttiva) < scales.size()
                     ? &scales[static_cast<std::size_t>(scalaAttiva)]
                     : nullptr),
          valoreMancante_(valoreMancante), modoPlot_(modoPlot), base10_(base10)
    {
    }

    // False for a quantity without a value plane.
    bool SetQuantity(std::int16_t quantity)
    {
        plane_ = ValuePlane(quantity);
        code_ = PainterCode(quantity);
        return plane_.has_value();
    }

    // The tag's fields 1 and 2 have to be read before Electrode is called, since it uses them as
    // its bounds. The first drawn electrode (field 3) is looked up directly and so is not held to
    // that range.
    void SetLayout(std::string_view tag, const Array1<float>& limitiDati, std::int16_t gridFrame)
    {
        primo_ = TagInteger(tag, 1);
        ultimo_ = TagInteger(tag, 2);
        e0_ = TagInteger(tag, 3);
        const DatiElettrodo* first = ElettrodoIn(elettrodi_, e0_);
        // A row never set (as after a plain load) counts as the top row: no water layer.
        nt_ = first != nullptr ? std::max<int>(first->NodoTopografia, 1) : 1;
        nc_ = WholeInt16(ElementoLimiti(limitiDati, -4)).value_or(0);
        const DatiElettrodo* p = Electrode(primo_);
        const DatiElettrodo* u = Electrode(ultimo_);
        // Mean column width along the section: electrodes at 0 and 48 with 48 model columns give
        // 1. It stays 0 without a column count, which also avoids dividing by zero.
        w_ = nc_ != 0 && p != nullptr && u != nullptr
                 ? static_cast<float>((static_cast<double>(u->Progressiva) - p->Progressiva) / nc_)
                 : 0.0f;
        oneColumnPerSpacing_ = gridFrame;
        const float spacing = ElementoLimiti(limitiDati, 0);
        // A column about as wide as the electrode spacing means one column per spacing, whatever
        // gridFrame says. With spacing 1, a width of 0.95 differs by 0.05 and switches it on; a
        // width of 0.5 differs by 0.5 and leaves gridFrame in force.
        if (spacing != 0 && std::abs(w_ - spacing) / spacing < 0.1f)
        {
            oneColumnPerSpacing_ = 1;
        }
        highest_ = ElementoLimiti(limitiDati, 4);
    }

    // Marks every cell painted from now on in `cells` (1 + rows x columns items).
    void RecordPainted(std::vector<std::uint8_t>* cells) { dipinte_ = cells; }

    void Clear()
    {
        const double left = picture_.ScaleLeft();
        const double top = picture_.ScaleTop();
        picture_.Box(left, top, left + picture_.ScaleWidth(), top + picture_.ScaleHeight(), kWhite,
                     true);
    }

    // Takes the median of the value plane over the water rows as the one value for all water
    // cells. It needs nt_ and plane_, so it runs after SetLayout and SetQuantity. Positions the
    // grid does not hold count as 0.
    void FixWaterValue()
    {
        // With nt_ 4 the water rows are 1 to 3; with nt_ 1 there are none and count is 0.
        const int lastRow = std::min<int>(nt_ - 1, numRighe_);
        const int count = std::max(lastRow, 0) * std::max<int>(numColonne_, 0);
        Array1<float> values(1, count);
        int k = 0;
        for (int j = 1; j <= lastRow; ++j)
        {
            for (int i = 1; i <= numColonne_; ++i)
            {
                const float v = Value(i, j).value_or(0.0f);
                if (std::isnan(v))
                {
                    // No order holds a NaN: the water cells are left unpainted.
                    waterValue_ = v;
                    return;
                }
                values(++k) = v;
            }
        }
        waterValue_ = Mediana(values, 1, count, 2);
    }

    void DrawWaterRows(std::int16_t& suddivisioniCorrenti)
    {
        if (nt_ <= 1)
        {
            return;
        }
        const double rows = nt_ - 1;
        // A cell in row j also uses node row j + 1, so the last node row starts no cell.
        const int lastRow = std::min<int>(nt_ - 1, numRighe_ - 1);
        for (int j = 1; j <= lastRow; ++j)
        {
            for (int i = 1; i <= numColonne_ - 1; ++i)
            {
                const std::optional<std::array<Edge, 2>> edges = ColumnEdges(i);
                if (!edges)
                {
                    continue;
                }
                std::array<RowAtEdge, 2> at;
                for (int s = 0; s < 2; ++s)
                {
                    // The water depth at an edge is shared equally among the water rows. With
                    // highest_ 0, terrain at -6 and 3 rows, H is -2, the tops are 0, -2 and -4,
                    // and the last bottom is -6, where the ground begins.
                    at[s].H = -std::abs((*edges)[s].Z) / rows;
                    at[s].Top = highest_ + at[s].H * (j - 1);
                }
                Cell(j, i, *edges, at, true, suddivisioniCorrenti);
            }
        }
    }

    void DrawGroundRows(float fattoreTrapezio, std::int16_t& suddivisioniCorrenti)
    {
        for (int j = nt_; j <= numRighe_ - 1; ++j)
        {
            // Number of columns cut from both ends of this row, growing with depth to give the
            // trapezoid outline. With factor 1 and 20 node columns, row 1 draws columns 1 to 19
            // and row 3, with trim 2, draws 3 to 17.
            const std::optional<std::int16_t> trim =
                WholeInt16(static_cast<float>(fattoreTrapezio * static_cast<float>(j - 1)));
            if (!trim)
            {
                continue;
            }
            for (int i = *trim + 1; i <= numColonne_ - 1 - *trim; ++i)
            {
                const std::optional<std::array<Edge, 2>> edges = ColumnEdges(i);
                const std::optional<std::array<int, 2>> bottom = BottomRows(i);
                if (!edges || !bottom)
                {
                    continue;
                }
                std::array<RowAtEdge, 2> at;
                bool formed = true;
                for (int s = 0; s < 2; ++s)
                {
                    // Number of rows over which the ground between terrain and base is divided.
                    // Zero would divide by zero below, so such a column is left out of the row.
                    const int span = (*bottom)[s] - nt_;
                    if (span == 0)
                    {
                        formed = false;
                        break;
                    }
                    const Edge& e = (*edges)[s];
                    // Terrain 100, base 80, nt_ 1 and bottom row 11 give a span of 10 and H -2, so
                    // row 4 starts at 100 - 2 x 3 = 94. The two edges may have different heights,
                    // which makes the cell follow the relief.
                    at[s].H = -std::abs(e.B - e.Z) / span;
                    at[s].Top = e.Z + at[s].H * (j - nt_);
                }
                if (formed)
                {
                    Cell(j, i, *edges, at, false, suddivisioniCorrenti);
                }
            }
        }
    }

private:
    // An electrode of the section P..U that the array holds.
    const DatiElettrodo* Electrode(int number) const
    {
        return number >= primo_ && number <= ultimo_ ? ElettrodoIn(elettrodi_, number) : nullptr;
    }

    std::optional<Edge> ElectrodeEdge(int k) const
    {
        const DatiElettrodo* e = Electrode(k);
        if (e == nullptr)
        {
            return std::nullopt;
        }
        return Edge{e->Progressiva, e->ZTerreno, e->ZB};
    }

    std::optional<Edge> MidpointEdge(int k1, int k2) const
    {
        const std::optional<Edge> a = ElectrodeEdge(k1);
        const std::optional<Edge> b = ElectrodeEdge(k2);
        if (!a || !b)
        {
            return std::nullopt;
        }
        return Edge{(a->X + b->X) / 2, (a->Z + b->Z) / 2, (a->B + b->B) / 2};
    }

    // Left and right edge of column i: on electrodes with one column per spacing, else
    // alternately electrode to midpoint and midpoint to electrode.
    std::optional<std::array<Edge, 2>> ColumnEdges(int i) const
    {
        std::optional<Edge> left;
        std::optional<Edge> right;
        // Column 1 begins on electrode e0_ in both layouts. With e0_ 1 and two columns per
        // spacing, column 1 runs from electrode 1 to the midpoint of 1 and 2, column 2 from there
        // to electrode 2, and column 3 starts on electrode 2. Neighbouring columns therefore share
        // an edge.
        if (oneColumnPerSpacing_ == 1)
        {
            const int k = e0_ + i - 1;
            left = ElectrodeEdge(k);
            right = ElectrodeEdge(k + 1);
        }
        else if (i % 2 == 0)
        {
            const int k = e0_ + i / 2 - 1;
            left = MidpointEdge(k, k + 1);
            right = ElectrodeEdge(k + 1);
        }
        else
        {
            const int k = e0_ + (i - 1) / 2 - 1;
            left = ElectrodeEdge(k + 1);
            right = MidpointEdge(k + 1, k + 2);
        }
        // Near the end of the section an edge can need an electrode beyond P..U; the column is
        // then skipped.
        if (!left || !right)
        {
            return std::nullopt;
        }
        return std::array<Edge, 2>{*left, *right};
    }

    // The bottom row of each edge of ground column i, from the per-column bottom row that a
    // positive row-0 value gives.
    std::optional<std::array<int, 2>> BottomRows(int i) const
    {
        const std::optional<float> own = Value(i, 0);
        if (!own)
        {
            return std::nullopt;
        }
        // Without a positive entry in row 0 the ground rows are spread down to the grid's last
        // row.
        if (*own <= 0)
        {
            return std::array<int, 2>{numRighe_, numRighe_};
        }
        const std::optional<float> next = Value(i + 1, 0);
        const std::optional<std::int16_t> g0 = WholeInt16(*own);
        const std::optional<std::int16_t> g1 = next ? WholeInt16(*next) : std::nullopt;
        if (!g0 || !g1)
        {
            return std::nullopt;
        }
        // Both edges take the smaller entry so that they end at the same row: entries 12 and 10
        // with nt_ 1 give 10 for both.
        if (oneColumnPerSpacing_ == 1)
        {
            const int r = std::min(*g0, *g1) - nt_ + 1;
            return std::array<int, 2>{r, r};
        }
        if (i % 2 == 0)
        {
            return std::array<int, 2>{*g0 - nt_ + 1, *g1 - nt_ + 1};
        }
        return std::array<int, 2>{*g0, *g1};
    }

    bool InGrid(std::int16_t plane, int i, int j) const { return grid_.Contains({plane, i, j}); }

    // Gives none for a missing plane or an index outside the grid, so callers can ask for i + 1 or
    // j + 1 without checking bounds first.
    std::optional<float> Value(int i, int j) const
    {
        if (!plane_ || !InGrid(*plane_, i, j))
        {
            return std::nullopt;
        }
        return grid_(*plane_, i, j);
    }

    // Places, stores and paints cell (j, i) from its two edges and their rows.
    void Cell(int j, int i, const std::array<Edge, 2>& edges, const std::array<RowAtEdge, 2>& at,
              bool water, std::int16_t& suddivisioniCorrenti)
    {
        // The right edge of column i and the left edge of column i + 1 get the same drift, so
        // cells stay joined. With w_ 2 and nc_ 4 the drifts are 0, 0.5, 1, 1.5 and 2: one column
        // width over the whole model.
        const double leftX = edges[0].X + Drift(i - 1);
        const double rightX = edges[1].X + Drift(i);
        const std::array<CellCorner, 4> corners = {
            CellCorner{static_cast<float>(leftX), static_cast<float>(at[0].Top), 0.0f},
            CellCorner{static_cast<float>(rightX), static_cast<float>(at[1].Top), 0.0f},
            CellCorner{static_cast<float>(rightX), static_cast<float>(at[1].Top + at[1].H), 0.0f},
            CellCorner{static_cast<float>(leftX), static_cast<float>(at[0].Top + at[0].H), 0.0f}};
        // Grid nodes in the same order as the corners: top-left, top-right, bottom-right,
        // bottom-left. CornerValues keeps this order too, and the three must change together.
        const std::array<std::array<int, 2>, 4> nodes = {
            std::array<int, 2>{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
        // All four corners are checked before the first is written, so a cell is never half
        // stored.
        for (int c = 0; c < 4; ++c)
        {
            if (!std::isfinite(corners[c].X) || !std::isfinite(corners[c].Z) ||
                !InGrid(kPlaneX, nodes[c][0], nodes[c][1]) ||
                !InGrid(kPlaneZ, nodes[c][0], nodes[c][1]))
            {
                return;
            }
        }
        // Positions are stored before the values are looked at, so a cell left unpainted still has
        // its geometry in the grid. Adjacent cells write their common nodes again, and the last
        // write stays.
        for (int c = 0; c < 4; ++c)
        {
            grid_(kPlaneX, nodes[c][0], nodes[c][1]) = corners[c].X;
            grid_(kPlaneZ, nodes[c][0], nodes[c][1]) = corners[c].Z;
        }

        std::optional<std::array<float, 4>> values = CornerValues(j, i, water);
        if (!values || scale_ == nullptr)
        {
            return;
        }
        std::array<CellCorner, 4> painted = corners;
        for (int c = 0; c < 4; ++c)
        {
            // One missing corner drops the whole cell. The test sees the values after the plot
            // mode has chosen them, so for a coarse ground cell just the top-left node decides.
            if ((*values)[c] == valoreMancante_)
            {
                return;
            }
            painted[c].Valore = (*values)[c];
        }
        const float width = painted[1].X - painted[0].X;
        const auto height = static_cast<float>((at[0].H + at[1].H) / 2);
        // In coarse mode the painter works on a local 2, which leaves the caller's count
        // untouched; other modes hand it suddivisioniCorrenti itself, shared from cell to cell.
        std::int16_t coarse = 2;
        std::int16_t& n = modoPlot_ == kModoPlotCoarse ? coarse : suddivisioniCorrenti;
        DisegnaCellaSuddivisa(picture_, painted[0], painted[1], painted[2], painted[3], n, width,
                              height, *scale_, base10_, code_);
        if (dipinte_ != nullptr)
        {
            // Cells are numbered row by row from 1: with 10 columns, row 2 and column 3 give item
            // 13. Cells that returned earlier keep their 0.
            const auto index = static_cast<std::size_t>(j - 1) * numColonne_ + i;
            if (index < dipinte_->size())
            {
                (*dipinte_)[index] = 1;
            }
        }
    }

    // Top-left, top-right, bottom-right and bottom-left values of cell (j, i) in the plot
    // mode; none when the grid does not hold them.
    std::optional<std::array<float, 4>> CornerValues(int j, int i, bool water) const
    {
        if (water && modoPlot_ == kModoPlotFixedWater)
        {
            return std::array<float, 4>{waterValue_, waterValue_, waterValue_, waterValue_};
        }
        const std::optional<float> tl = Value(i, j);
        const std::optional<float> tr = Value(i + 1, j);
        const std::optional<float> br = Value(i + 1, j + 1);
        const std::optional<float> bl = Value(i, j + 1);
        // All four nodes must exist even in the modes that go on to use one or two of them.
        if (!tl || !tr || !br || !bl)
        {
            return std::nullopt;
        }
        // The top values are repeated at the bottom, so colour varies along the water layer but
        // not with depth, and the first ground row does not bleed into it.
        if (water && (modoPlot_ == kModoPlotCoarse || modoPlot_ == kModoPlotFloat))
        {
            return std::array<float, 4>{*tl, *tr, *tr, *tl};
        }
        if (!water && modoPlot_ == kModoPlotCoarse)
        {
            return std::array<float, 4>{*tl, *tl, *tl, *tl};
        }
        return std::array<float, 4>{*tl, *tr, *br, *bl};
    }

    // The drift w (n / NC) of the column edges; none without a model column count.
    double Drift(int n) const { return nc_ != 0 ? static_cast<double>(w_) * n / nc_ : 0.0; }

    Picture& picture_;
    Array3<float>& grid_;
    int numColonne_;
    int numRighe_;
    const Array1<DatiElettrodo>& elettrodi_;
    const ScalaColori* scale_;
    float valoreMancante_;
    std::int16_t modoPlot_;
    bool base10_;
    std::optional<std::int16_t> plane_;
    std::int16_t code_ = 0;
    int primo_ = 0;
    int ultimo_ = 0;
    // Electrode at the left edge of column 1.
    int e0_ = 0;
    // First ground row; the rows above it, 1 to nt_ - 1, are water.
    int nt_ = 1;
    // Model column count; 0 turns off both w_ and the drift.
    int nc_ = 0;
    float w_ = 0.0f;
    std::int16_t oneColumnPerSpacing_ = 0;
    float highest_ = 0.0f;
    float waterValue_ = 0.0f;
    std::vector<std::uint8_t>* dipinte_ = nullptr;
};

} // namespace

// Clears and refreshes the picture even when no cell can be drawn, so an unsupported quantity
// leaves a white image and not the previous one.
void DisegnaImmagineSezione(Picture& picBlock, std::string_view picBlockTag,
                            Array3<float>& grigliaSezione, std::int16_t grandezzaVisualizzata,
                            float /*limiteSuperiore*/, float /*limiteInferiore*/,
                            std::int16_t numColonne, std::int16_t numRighe,
                            const Array1<float>& limitiDati, const Array1<DatiElettrodo>& elettrodi,
                            float fattoreTrapezio, std::span<const ScalaColori> scaleColori,
                            std::int16_t scalaAttiva, float valoreMancante, std::int16_t modoPlot,
                            std::int16_t gridFrame, std::int16_t suddivisioniCella,
                            std::int16_t& suddivisioniCorrenti, bool interruttoreLog,
                            std::vector<std::uint8_t>* celleDipinte)
{
    ImageCore core(picBlock, grigliaSezione, numColonne, numRighe, elettrodi, scaleColori,
                   scalaAttiva, valoreMancante, modoPlot, interruttoreLog);
    if (celleDipinte != nullptr)
    {
        // Sized for the numbering from 1, and zeroed here so that marks of an earlier drawing do
        // not survive.
        celleDipinte->assign(
            static_cast<std::size_t>(std::max<int>(numRighe, 0)) * std::max<int>(numColonne, 0) + 1,
            0);
        core.RecordPainted(celleDipinte);
    }
    const bool hasPlane = core.SetQuantity(grandezzaVisualizzata);
    core.SetLayout(picBlockTag, limitiDati, gridFrame);
    // Reset before the first cell, because the row loops pass this same variable on to the
    // painter.
    suddivisioniCorrenti = suddivisioniCella;
    core.Clear();
    // A cell lies between two node columns and two node rows, so a smaller grid has none.
    if (hasPlane && numColonne >= 2 && numRighe >= 2)
    {
        if (modoPlot == kModoPlotFixedWater)
        {
            core.FixWaterValue();
        }
        core.DrawWaterRows(suddivisioniCorrenti);
        core.DrawGroundRows(fattoreTrapezio, suddivisioniCorrenti);
    }
    picBlock.Refresh();
}

} // namespace resivo
