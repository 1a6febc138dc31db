/*
 * Sizes the parallel arrays of a data set and answers how the section grid now shown is laid out.
 * Everything about the grid rests on one test of the view flags, which tells a pseudosection from
 * a model. Bottom elevation and cell shape follow from that test alone. Electrode count and line
 * extent also depend on whether a model covers a valid run of control-file electrodes, and fall
 * back to the whole data set's values otherwise.
 */
#include "dataset/DataSet.h"

#include "common/Error.h"
#include "common/NumberText.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace resivo
{

namespace
{

// Checks the bound before either array of a pair changes, so the two never differ.
void CheckLast(std::int32_t last, const char* what)
{
    // A last index of -1 is accepted because it describes the empty range 0..-1.
    if (last < -1)
    {
        Raise(ErrorKind::InvalidArgument,
              std::string("negative count for ") + what + ": last index " + std::to_string(last));
    }
}

template <class T> void Resize(Array1<T>& array, std::int32_t last, Contents contents)
{
    if (contents == Contents::Keep)
    {
        array.RedimPreserve(0, last);
    }
    else
    {
        array.Redim(0, last);
    }
}

} // namespace

DataSet::DataSet(std::int16_t scalaColoriCorrente) : ScalaAttiva(scalaColoriCorrente)
{
    // Items 2 and 3 are divisors, so they must not start at zero; 1 in items 0 and 1 fits the
    // window.
    FinestraXZ.Fill(1.0f);
}

void DataSet::ResizeMeasurements(std::int32_t last, Contents contents)
{
    CheckLast(last, "Quadripoli and Misure");
    Resize(Quadripoli, last, contents);
    Resize(Misure, last, contents);
    Resize(RecordPro, last, contents);
    Resize(RecordStandard, last, contents);
}

void DataSet::ResizeElectrodes(std::int32_t last, Contents contents)
{
    CheckLast(last, "Elettrodi and ElettrodiRilievo");
    Resize(Elettrodi, last, contents);
    Resize(ElettrodiRilievo, last, contents);
}

bool GridHoldsPseudosection(const DataSet& ds)
{
    // Loaded results take precedence: with both flags set, the grid counts as a model.
    return ds.PseudoVisibile && !ds.RisultatiPresenti;
}

bool GridHoldsMisfit(const DataSet& ds)
{
    return GridHoldsPseudosection(ds) && ds.PseudoMisfit;
}

bool GridHoldsEchoPseudosection(const DataSet& ds)
{
    return GridHoldsPseudosection(ds) && ds.PseudoDaEco;
}

std::string TestoCoefficienteErrore(float coefficiente)
{
    return "ErC. " + FormatPattern(coefficiente, "##0.0###");
}

std::string LimitsPairText(float lower, float upper)
{
    return FormatPattern(lower, "#####0.##") + " ; " + FormatPattern(upper, "#####0.##");
}

float SectionBottom(const DataSet& ds, const DatiElettrodo& e)
{
    if (GridHoldsPseudosection(ds))
    {
        return static_cast<float>(static_cast<double>(e.Z) - ds.PseudoDepth);
    }
    return e.ZB;
}

float SectionTrapezium(const DataSet& ds)
{
    return GridHoldsPseudosection(ds) ? ds.PseudoTrapezium : ds.FattoreTrapezio;
}

namespace
{

// Whether the grid shown is a model made for the electrodes of its control file, a run of the
// data set's own.
bool ModelOfControlFileWindow(const DataSet& ds)
{
    const std::int32_t first = ds.ElettrodoInizialeCTL;
    const std::int32_t last = ds.ElettrodoFinaleCTL;
    // The array bounds tested here are what let SectionDistances index Elettrodi over the run. The
    // strict first < last also rejects the initial 0, 0 pair and a single electrode.
    return ds.RisultatiPresenti && !GridHoldsPseudosection(ds) && first >= ds.Elettrodi.Lower() &&
           last <= ds.Elettrodi.Upper() && first < last && first >= ds.PrimoElettrodo &&
           last <= ds.UltimoElettrodo;
}

} // namespace

void SetControlFileElectrodesTag(DataSet& ds)
{
    std::istringstream fields(ds.PicBlockTag);
    std::string first;
    std::string last;
    // A tag with fewer than two fields has both replaced, even if one was read. With control-file
    // electrodes 5 and 20, "1 48 1 48" becomes "1 48 5 20".
    if (!(fields >> first >> last))
    {
        first = std::to_string(ds.PrimoElettrodo);
        last = std::to_string(ds.UltimoElettrodo);
    }
    ds.PicBlockTag = first + " " + last + " " + std::to_string(ds.ElettrodoInizialeCTL) + " " +
                     std::to_string(ds.ElettrodoFinaleCTL);
}

std::int32_t SectionElectrodeCount(const DataSet& ds)
{
    // Both ends count, so electrodes 5 to 20 give 16.
    return ModelOfControlFileWindow(ds)
               ? static_cast<std::int32_t>(ds.ElettrodoFinaleCTL) - ds.ElettrodoInizialeCTL + 1
               : ds.NumElettrodi;
}

std::pair<float, float> SectionDistances(const DataSet& ds)
{
    const std::pair<float, float> data{ds.LimitiDati.At(7), ds.LimitiDati.At(8)};
    const std::int32_t first = ds.ElettrodoInizialeCTL;
    const std::int32_t last = ds.ElettrodoFinaleCTL;
    if (!ModelOfControlFileWindow(ds))
    {
        return data;
    }
    // Every electrode of the run is scanned, so the distances need not increase with the electrode
    // number.
    float least = ds.Elettrodi.At(first).Progressiva;
    float greatest = least;
    for (std::int32_t e = first + 1; e <= last; ++e)
    {
        least = std::min(least, ds.Elettrodi.At(e).Progressiva);
        greatest = std::max(greatest, ds.Elettrodi.At(e).Progressiva);
    }
    // A NaN at the first electrode survives the comparisons and is caught here, while a later NaN
    // is passed over by min and max. An infinite distance or a run of zero length also yields the
    // data's extent.
    return std::isfinite(least) && std::isfinite(greatest) && least < greatest
               ? std::pair<float, float>{least, greatest}
               : data;
}

} // namespace resivo
