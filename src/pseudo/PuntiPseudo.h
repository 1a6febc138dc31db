#pragma once

#include "dataset/DataSet.h"
#include "dataset/PuntoPseudo.h"

#include <cstdint>

namespace resivo
{

/// Stores the array type requested for the pseudosection (TipoArrayRichiesto): the code when
/// it is 2, 3, 5, 6, 7 or 8, else 0. Raises the subscript error when Quadripoli has no entry 0.
void ImpostaArray(DataSet& ds, std::int16_t code);

/// Builds the pseudosection points of the requested array type: orders the measurements once
/// per data set (by type, then depth, then abscissa, Quadripoli and the raw records moving
/// along), selects the run of the requested type, fills PuntiPseudo with the chosen
/// quantity (CodiceGrandezzaPseudo) and the copies, the lists of apertures and orders, the
/// colour limits and ranges, the depth levels with their medians (surface data), the
/// electrodes' ZB once per data set, and sets DatiPseudoPronti. `base10` is the shared
/// InterruttoreLog. A run-time fault (a value that is not finite, a zero spacing, an array
/// code outside 0..9) ends the build there: what was written stays, DatiPseudoPronti stays
/// false, and false is returned.
bool CreaDatiPseudoSezione(DataSet& ds, bool base10);

/// True when no measurement of the data set holds a value (every V is 0, as in a control
/// file of a planned survey): there is no pseudosection to draw.
bool DatiSenzaValori(const DataSet& ds);

/// What the pseudosection commands say instead of drawing a data set without values.
inline constexpr const char* kMessaggioSenzaValori =
    "The data hold no values (V is 0 in every measurement): there is no pseudosection to draw.";

/// What the modelled and misfit pseudosection commands say when no echo file was loaded.
inline constexpr const char* kMessaggioSenzaEco =
    "No modelled data: the results shown were loaded without their echo file (.ECH), which "
    "holds the modelled apparent resistivities.";

/// Exchanges two point records.
void ScambiaPuntiPseudo(PuntoPseudo& a, PuntoPseudo& b);

} // namespace resivo
