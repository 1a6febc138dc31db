#include "dataset/DataSet.h"

#include "common/Error.h"
#include "common/NumberText.h"

#include <string>

namespace resivo
{

namespace
{

// Checks the bound before either array of a pair changes, so the two never differ.
void CheckLast(std::int32_t last, const char* what)
{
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

} // namespace resivo
