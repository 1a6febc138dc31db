#pragma once

#include "common/BoundedArray.h"
#include "dataset/Records.h"
#include "platform/Picture.h"
#include "plot/ScalaColori.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace resivo
{

/// Values of ModoPlot, how the section's cells are coloured.
inline constexpr std::int16_t kModoPlotFine = 0;
/// Ground cells in the colour of their top-left node, two sub-divisions a side.
inline constexpr std::int16_t kModoPlotCoarse = 1;
/// Water cells vary along the row only.
inline constexpr std::int16_t kModoPlotFloat = 2;
/// Water cells in the one colour of the median of the water values.
inline constexpr std::int16_t kModoPlotFixedWater = 3;

/// Paints the section grid into the section picture and stores where every node is drawn.
///
/// The picture is cleared to white over its user area, each cell of `grigliaSezione`
/// (addressed plane, column, row; rows 1..numRighe from the top, columns 1..numColonne) is
/// placed on the electrodes named by `picBlockTag` ("P U e0 ..." as the analysis writes it):
/// columns on the electrodes' Progressiva (one per spacing when `gridFrame` is 1 or the
/// model's column width is within 10 % of the spacing, else two), water rows (above the
/// NodoTopografia of electrode e0) down to ZTerreno, ground rows from ZTerreno to ZB, the
/// lower ground rows trimmed by `fattoreTrapezio`. The drawn X and Z of each placed cell's
/// nodes go into planes 1 and 2, and the cell is painted by DisegnaCellaSuddivisa with the
/// scale `scaleColori`[`scalaAttiva`] unless a corner holds `valoreMancante`. Quantity 0
/// reads plane 0, 1 plane -1, 2 plane -2, 3 and 4 plane -3; resistivity and conductivity
/// are coloured by their antilogarithm (base 10 when `interruttoreLog`), the others as
/// stored. `limitiDati` holds elements -6..10 at items 0..16; elements -4 (model columns),
/// 0 (spacing) and 4 (highest elevation) are read. The two colour limits are not used by
/// the painting. `suddivisioniCorrenti` is set to `suddivisioniCella` and may be raised to 2
/// by the painter. The picture is refreshed at the end.
///
/// A cell that cannot be placed (an edge electrode outside P..U or the array, a zero row
/// span, a position that is not finite, a node outside the grid array) is skipped: it stays
/// white and its nodes keep their values. A grid below 2 x 2, or a quantity outside 0..4,
/// places and paints nothing on the cleared picture. Nothing is raised.
///
/// When `celleDipinte` is given it is made 1 + numRighe x numColonne long, all 0, and item
/// (j - 1) x numColonne + i is set to 1 for every cell (j, i) painted by this drawing: nodes
/// of the cells skipped keep whatever an earlier drawing or the grid's fill left in planes 1
/// and 2, so only these cells stand where the picture shows them.
void DisegnaImmagineSezione(Picture& picBlock, std::string_view picBlockTag,
                            Array3<float>& grigliaSezione, std::int16_t grandezzaVisualizzata,
                            float limiteSuperiore, float limiteInferiore, std::int16_t numColonne,
                            std::int16_t numRighe, const Array1<float>& limitiDati,
                            const Array1<DatiElettrodo>& elettrodi, float fattoreTrapezio,
                            std::span<const ScalaColori> scaleColori, std::int16_t scalaAttiva,
                            float valoreMancante, std::int16_t modoPlot, std::int16_t gridFrame,
                            std::int16_t suddivisioniCella, std::int16_t& suddivisioniCorrenti,
                            bool interruttoreLog,
                            std::vector<std::uint8_t>* celleDipinte = nullptr);

} // namespace resivo
