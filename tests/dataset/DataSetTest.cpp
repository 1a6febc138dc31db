/*
 * Pins down the state of a new DataSet and the rules for resizing its arrays. ResizeMeasurements
 * moves the quadrupoles, the measurements and both kinds of raw record together, and
 * ResizeElectrodes does the same for the electrodes and their survey copies. Contents::Keep
 * preserves the entries that still fit and Contents::Clear resets them. A refused size throws and
 * must leave the arrays as they were.
 */
#include "dataset/DataSet.h"

#include "common/Error.h"
#include "dataset/ArrayTypes.h"

#include <gtest/gtest.h>

namespace resivo
{
namespace
{

TEST(DataSetTest, NewDataSetHoldsTheCreationValues)
{
    const DataSet d(3);
    EXPECT_EQ(d.ScalaAttiva, 3);
    EXPECT_EQ(d.IterazioneRho, -1);
    EXPECT_EQ(d.IterazioneIP, -1);
    EXPECT_EQ(d.GrandezzaVisualizzata, kQuantityResistivity);
    EXPECT_EQ(d.FattoreZPseudo, 0.5f);
    EXPECT_EQ(d.NumBandeColori, 15);
    EXPECT_EQ(d.CoefficienteErrore, 0.01f);
    EXPECT_EQ(d.ListaDipoliA, "1 2 3 4");
    EXPECT_EQ(d.ListaLivelliN, "1 2 3 4 5 6 7 8 9 10");
    EXPECT_EQ(d.ListaLivelliCTL, "2 3 4 5 6 7 8 9 10 11");
    EXPECT_EQ(d.FormatoScala, "######0.#");
    EXPECT_EQ(d.FormatoValoriBassi, "0.0");
    EXPECT_EQ(d.FormatoValoriAlti, "######00");
    EXPECT_TRUE(d.DatiSuperficie);
    EXPECT_FALSE(d.DatiCrossHole);
    EXPECT_TRUE(d.ContourAutomatico);
    EXPECT_FALSE(d.ContourAttivo);
    EXPECT_EQ(d.PassoPseudoIA, 1);
    EXPECT_EQ(d.CelleXPasso, 2);
    EXPECT_EQ(d.NodoElettrodi, 1);
    EXPECT_EQ(d.NodoTopografiaZ, 1);
    EXPECT_EQ(d.DirezioneVerticale, 1);
    EXPECT_EQ(d.ZoomX, 1.0f);
    EXPECT_EQ(d.FattoreFont, 1.0f);
    for (int i = 0; i <= 3; ++i)
    {
        EXPECT_EQ(d.FinestraXZ.At(i), 1.0f);
        EXPECT_EQ(d.RapportiLayout.At(i), 0.0f);
    }
    // At checks its bounds, so index 4 throws; these arrays end at 3.
    EXPECT_THROW(d.FinestraXZ.At(4), RuntimeError);
}

TEST(DataSetTest, ArraysHaveTheirBoundsAtCreation)
{
    const DataSet d(0);
    // An upper bound of 0 still means one element, the one at index 0.
    EXPECT_EQ(d.Quadripoli.Lower(), 0);
    EXPECT_EQ(d.Quadripoli.Upper(), 0);
    EXPECT_EQ(d.Misure.Upper(), 0);
    EXPECT_EQ(d.Elettrodi.Upper(), 0);
    EXPECT_EQ(d.ElettrodiRilievo.Upper(), 0);
    EXPECT_EQ(d.Topografia.Upper(0), 1);
    EXPECT_EQ(d.Topografia.Upper(1), 1);
    EXPECT_EQ(d.GrigliaBkg.Upper(1), 1);
    EXPECT_EQ(d.LivelliContour.Upper(), 100);
    EXPECT_EQ(d.LimitiDati.Upper(), 16);
    EXPECT_EQ(d.LimitiScala.Upper(), 4);
    EXPECT_EQ(d.IntervalloValori.Upper(), 4);

    // Plane, column, row.
    EXPECT_EQ(d.GrigliaSezione.At(-3, 0, 0), 0.0f);
    EXPECT_EQ(d.GrigliaSezioneCopia.At(2, 0, 0), 0.0f);
    EXPECT_THROW(d.GrigliaSezione.At(3, 0, 0), RuntimeError);
    EXPECT_THROW(d.GrigliaSezione.At(0, 1, 0), RuntimeError);
    // The exception is caught by hand because its kind has to be checked as well as its type.
    try
    {
        d.GrigliaSezione.At(-4, 0, 0);
        FAIL();
    }
    catch (const RuntimeError& e)
    {
        EXPECT_EQ(e.Kind(), ErrorKind::SubscriptOutOfRange);
    }
}

TEST(DataSetTest, MeasurementPairGrowsKeepingOrClearing)
{
    DataSet d(0);
    // Record 0 is data too: it must outlast growing and shrinking with Keep and be reset by Clear.
    d.Quadripoli(0).TipoArray = kArrayDipoleDipole;
    d.ResizeMeasurements(5, Contents::Keep);
    EXPECT_EQ(d.Quadripoli.Upper(), 5);
    EXPECT_EQ(d.Misure.Upper(), 5);
    EXPECT_EQ(d.Quadripoli(0).TipoArray, kArrayDipoleDipole);
    d.Misure(5).Rho = 12.5f;

    d.ResizeMeasurements(7, Contents::Keep);
    EXPECT_EQ(d.Misure(5).Rho, 12.5f);
    d.ResizeMeasurements(2, Contents::Keep);
    EXPECT_EQ(d.Quadripoli(0).TipoArray, kArrayDipoleDipole);
    EXPECT_THROW(d.Misure.At(3), RuntimeError);

    d.ResizeMeasurements(4, Contents::Clear);
    EXPECT_EQ(d.Quadripoli(0).TipoArray, 0);
    EXPECT_EQ(d.Misure.Upper(), 4);

    // A negative count is refused and leaves both arrays as they were.
    d.Misure(4).V = 1.0f;
    // -2 is the first count refused. -1 is valid and gives empty arrays, without even an element
    // 0, as the end of this test shows.
    EXPECT_THROW(d.ResizeMeasurements(-2, Contents::Keep), RuntimeError);
    EXPECT_EQ(d.Quadripoli.Upper(), 4);
    EXPECT_EQ(d.Misure.At(4).V, 1.0f);
    d.ResizeMeasurements(-1, Contents::Clear);
    EXPECT_EQ(d.Misure.Size(), 0u);
    EXPECT_EQ(d.Quadripoli.Size(), 0u);
}

TEST(DataSetTest, RawSyscalRecordsFollowTheMeasurements)
{
    DataSet d(0);
    EXPECT_EQ(d.FormatoBin, 0);
    // The header starts at its full length of 1030 zero bytes, not as an empty string.
    EXPECT_EQ(d.SyscalBinHeader, std::string(1030, '\0'));
    d.ResizeMeasurements(3, Contents::Keep);
    EXPECT_EQ(d.RecordPro.Upper(), 3);
    EXPECT_EQ(d.RecordStandard.Upper(), 3);
    d.RecordPro(2).Bytes = "kept";
    d.ResizeMeasurements(5, Contents::Keep);
    EXPECT_EQ(d.RecordPro(2).Bytes, "kept");
    // Measurements added later get zero records.
    EXPECT_TRUE(d.RecordPro(5).Bytes.empty());
    EXPECT_TRUE(d.RecordStandard(5).Bytes.empty());
    EXPECT_THROW(d.ResizeMeasurements(-3, Contents::Keep), RuntimeError);
    EXPECT_EQ(d.RecordPro.Upper(), 5);
    // The size does not change here, so it is Clear alone that empties the records.
    d.ResizeMeasurements(5, Contents::Clear);
    EXPECT_TRUE(d.RecordPro(2).Bytes.empty());
}

TEST(DataSetTest, ElectrodePairMovesTogether)
{
    DataSet d(0);
    d.ResizeElectrodes(4096, Contents::Keep);
    d.Elettrodi(3).X = 2.0;
    d.ElettrodiRilievo(3).Z = 7.0f;
    // Shrinks from 4096 with Keep: electrode 3 is the new upper bound, and its values must survive
    // in both arrays.
    d.ResizeElectrodes(3, Contents::Keep);
    EXPECT_EQ(d.Elettrodi.Upper(), 3);
    EXPECT_EQ(d.ElettrodiRilievo.Upper(), 3);
    EXPECT_EQ(d.Elettrodi(3).X, 2.0);
    EXPECT_EQ(d.ElettrodiRilievo(3).Z, 7.0f);
    EXPECT_THROW(d.ResizeElectrodes(-5, Contents::Clear), RuntimeError);
    // Read after the refused resize: Clear must not have wiped anything before the size was
    // rejected.
    EXPECT_EQ(d.ElettrodiRilievo.At(3).Z, 7.0f);
    d.ResizeElectrodes(3, Contents::Clear);
    EXPECT_EQ(d.Elettrodi(3).X, 0.0);
}

} // namespace
} // namespace resivo
