#pragma once

#include "dataset/DataSet.h"
#include "import/LoadResult.h"
#include "import/ReaderClass.h"
#include "platform/Prompts.h"

namespace resivo
{

/// Pours what a reader class read into the data set: the quadrupoles and measurements go
/// after the NumMisure held, each electrode number other than 0 raised by the roll-along
/// count; V, I, Q (and M with `chargeability`) are copied; the electrode table is built
/// again, electrode e at X = PassoMedio x (e - 1) with ZB = 10 x PassoMedio (PassoMedio and
/// PassoOriginale take AVGstep when the data set was empty; with `zeroStepToOne` a step of
/// 0 becomes 1 m), and the elevations the reader gives go to Z and ZTerreno with Mark 2;
/// NumColonne = 2 x NumElettrodi - 2 and DatiSuperficie is set.
/// All or nothing: no datum or no electrode range is refused with "no data", an electrode
/// number below 1 or a count beyond 16 bits with its reason; a refusal sets only
/// InfoSBPanel1. The analysis is the caller's next step.
LoadResult CaricaTabelleLettore(DataSet& ds, const ReaderTables& tables, const ReadOptions& options,
                                bool chargeability, bool zeroStepToOne);

/// Reads the MAE file FileDati through FileMAE, with its chargeability, as above.
LoadResult LeggiMae(DataSet& ds, Prompts& prompts, const ReadOptions& options = {});

/// Reads the PASI file FileDati through FilePASI, which asks the average step. Cancel or an
/// empty answer cancels the load; a step that is not above 0 refuses it when the data set is
/// empty (the step is used only then).
LoadResult LeggiPasi(DataSet& ds, Prompts& prompts, const ReadOptions& options = {});

/// Reads the Res2DInv-style file FileDati: a file whose head is "RES2DINV" or "FILEDAT "
/// through fileDAT, any other as a published Res2DInv data file (elevations included).
/// A step of 0 becomes 1 m.
LoadResult LeggiRes2(DataSet& ds, Prompts& prompts, const ReadOptions& options = {});

} // namespace resivo
