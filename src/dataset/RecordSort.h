#pragma once

#include "common/BoundedArray.h"
#include "dataset/DataSet.h"
#include "dataset/Records.h"

#include <cstdint>

namespace resivo
{

// The measurement sorts order records lo..hi by the heapsort steps of common/Heapsort.h
// (not stable: the order of equal keys is part of what later files inherit). Entry i of
// Misure moves whole, together with entry i of Quadripoli and entry i of every rider array
// given. Records outside lo..hi are never touched; an empty or reversed range does nothing;
// a range outside any of the arrays raises the subscript error before anything moves.
// The DataSet forms move the data set's raw Syscal records too, so that the IP windows and
// other bytes a later Syscal write keeps stay with their measurement: use them on a window's
// state.

/// Arrays whose entry i belongs to measurement i besides Quadripoli: the raw Syscal records.
/// A null pointer is an array that is not moved.
struct RecordRiders
{
    Array1<SyscalBinRecPro>* RecordPro = nullptr;
    Array1<SyscalBinRec>* RecordStandard = nullptr;
};

/// Sorts records lo..hi into ascending ZPseudo.
void OrdinaMisurePerZPseudo(Array1<DatiMisura>& misure, Array1<DatiQuadripolo>& quadripoli,
                            std::int32_t lo, std::int32_t hi, RecordRiders riders = {});
void OrdinaMisurePerZPseudo(DataSet& ds, std::int32_t lo, std::int32_t hi);

/// Sorts records lo..hi into ascending XPseudo.
void OrdinaMisurePerXPseudo(Array1<DatiMisura>& misure, Array1<DatiQuadripolo>& quadripoli,
                            std::int32_t lo, std::int32_t hi, RecordRiders riders = {});
void OrdinaMisurePerXPseudo(DataSet& ds, std::int32_t lo, std::int32_t hi);

/// Sorts records lo..hi into ascending DipoloA.
void OrdinaMisurePerDipolo(Array1<DatiMisura>& misure, Array1<DatiQuadripolo>& quadripoli,
                           std::int32_t lo, std::int32_t hi, RecordRiders riders = {});
void OrdinaMisurePerDipolo(DataSet& ds, std::int32_t lo, std::int32_t hi);

/// Regroups records 1..n by TipoArray, codes 0 to 9 ascending, keeping their order within a
/// code. A code outside 0..9, or n beyond any of the arrays, leaves every array as it was
/// and returns false.
bool OrdinaPerTipoArray(Array1<DatiQuadripolo>& quadripoli, Array1<DatiMisura>& misure,
                        std::int32_t n, RecordRiders riders = {});
bool OrdinaPerTipoArray(DataSet& ds, std::int32_t n);

/// Exchanges two whole records.
void ScambiaQuadripoli(DatiQuadripolo& a, DatiQuadripolo& b);
void ScambiaMisureRec(DatiMisura& a, DatiMisura& b);
void ScambiaElettrodi(DatiElettrodo& a, DatiElettrodo& b);

/// Copies a whole record onto another.
void CopiaQuadripolo(DatiQuadripolo& destination, const DatiQuadripolo& source);
void CopiaMisura(DatiMisura& destination, const DatiMisura& source);

} // namespace resivo
