/*
 * Turns the tables of a file reader into measurements and electrodes of a data set. LeggiMae,
 * LeggiPasi and LeggiRes2 each obtain a ReaderTables and pass it to CaricaTabelleLettore, which
 * checks it and lets Pour write into a copy. That copy replaces the data set once Pour has
 * returned; a RuntimeError on the way becomes a LoadResult instead. NumMisure decides between a
 * first load and an append.
 */
#include "import/ReaderClassLoading.h"

#include "common/Numeric.h"
#include "import/FileDAT.h"
#include "import/FileMAE.h"
#include "import/FilePASI.h"
#include "import/FormatRecognition.h"
#include "import/ReadGuard.h"
#include "import/Res2DInvFile.h"

namespace resivo
{

namespace
{

// Runs a reader class on FileDati and hands over what it read.
ReaderTables ReadWith(ReaderClass& reader, const DataSet& ds)
{
    ReaderTables tables;
    // ReadFile fills this too, but it is dropped: Pour places the electrodes from the step, Quote
    // and Ascisse.
    PosizioniElettrodi positions;
    reader.SetFileName(ds.FileDati);
    reader.ReadFile(tables.Quadripoli, tables.Valori, positions);
    tables.Nquadrupoles = reader.Nquadrupoles();
    tables.EleMin = reader.EleMin();
    tables.EleMax = reader.EleMax();
    tables.AVGstep = reader.AVGstep();
    return tables;
}

// With count 24, electrode 5 becomes 29, while 0, a pole without an electrode, must stay 0.
std::int16_t Shifted(std::int16_t e, std::int16_t count)
{
    return e == 0 ? std::int16_t{0} : AddInt16(e, count);
}

// An error can leave `work` half written, so the caller passes a copy.
void Pour(DataSet& work, const ReaderTables& t, const ReadOptions& options, bool chargeability,
          bool zeroStepToOne)
{
    const std::int16_t c = options.RollAlongCount;
    const std::int32_t before = work.NumMisure;
    const std::int32_t n = t.Nquadrupoles;
    if (before == 0)
    {
        work.PassoMedio = t.AVGstep;
        work.PassoOriginale = t.AVGstep;
        // Starting values for std::min and std::max below: electrodes 3 to 48 then give 3 and 48,
        // whatever was held before.
        work.PrimoElettrodo = 2048;
        work.UltimoElettrodo = 1;
    }
    work.ResizeMeasurements(AddInt32(before, n), Contents::Keep);
    for (std::int32_t i = 1; i <= n; ++i)
    {
        // Rows count from 1: after 100 measurements, the file's first goes to row 101.
        const std::int32_t j = before + i;
        DatiQuadripolo& q = work.Quadripoli.At(j);
        q.A = Shifted(t.Quadripoli.At(i, 1), c);
        q.B = Shifted(t.Quadripoli.At(i, 2), c);
        q.M = Shifted(t.Quadripoli.At(i, 3), c);
        q.N = Shifted(t.Quadripoli.At(i, 4), c);
        q.Numero = j;
        DatiMisura& m = work.Misure.At(j);
        m.Numero = j;
        m.V = t.Valori.At(i, 1);
        m.I = t.Valori.At(i, 2);
        m.Q = t.Valori.At(i, 3);
        m.ResistanceOnly = t.WithoutVoltages;
        if (chargeability)
        {
            m.M = t.Valori.At(i, 4);
        }
    }
    work.NumMisure = before + n;

    const std::int16_t first = AddInt16(t.EleMin, c);
    const std::int16_t last = AddInt16(t.EleMax, c);
    // Raised before the resize, because the table and the loop below both run up to it.
    work.UltimoElettrodo = std::max(work.UltimoElettrodo, last);
    work.ResizeElectrodes(work.UltimoElettrodo, Contents::Clear);
    // Must precede the loop: a step of 0 would put every electrode at X 0.
    if (zeroStepToOne && work.PassoMedio == 0.0f)
    {
        work.PassoMedio = 1.0f;
    }
    for (std::int32_t e = 1; e <= work.UltimoElettrodo; ++e)
    {
        DatiElettrodo& electrode = work.Elettrodi.At(e);
        electrode.Numero = static_cast<std::int16_t>(e);
        electrode.X = work.PassoMedio * static_cast<float>(e - 1);
        electrode.ZTerreno = 0.0f;
        electrode.ZB = 10.0f * work.PassoMedio;
    }
    if (t.Quote.Size() > 0)
    {
        // Quote is indexed by the file's own number, the table by the shifted one: with count 24,
        // electrode 1 fills row 25.
        for (std::int32_t e = t.EleMin; e <= t.EleMax; ++e)
        {
            DatiElettrodo& electrode = work.Elettrodi.At(AddInt16(static_cast<std::int16_t>(e), c));
            electrode.Z = t.Quote.At(e);
            electrode.ZTerreno = t.Quote.At(e);
            electrode.Mark = 2;
        }
    }
    if (t.Ascisse.Size() > 0)
    {
        // A first file stands where it says; an appended one follows the roll-along count.
        const double start = static_cast<double>(work.PassoMedio) * AddInt16(t.EleMin, c - 1) +
                             (before == 0 ? t.FirstPosition : 0.0);
        // With step 5, EleMin 1 and count 24, an appended file starts at 5 x 24 = 120, where even
        // spacing puts electrode 25.
        for (std::int32_t e = t.EleMin; e <= t.EleMax; ++e)
        {
            work.Elettrodi.At(AddInt16(static_cast<std::int16_t>(e), c)).X =
                start + t.Ascisse.At(e);
        }
    }
    // An appended file leaves the first file's choice in force.
    if (before == 0 && t.Distanze)
    {
        work.DistanzeFattore = *t.Distanze;
    }
    work.PrimoElettrodo = std::min(work.PrimoElettrodo, first);
    work.UltimoElettrodo = std::max(work.UltimoElettrodo, last);
    // Counts the whole span, unused electrodes included: 25 to 48 gives 24 electrodes and 46
    // columns.
    work.NumElettrodi = AddInt16(SubInt16(work.UltimoElettrodo, work.PrimoElettrodo), 1);
    work.NumColonne = SubInt16(MulInt16(2, work.NumElettrodi), 2);
    work.DatiSuperficie = true;
}

bool HasSignature(const std::string& path)
{
    const std::string signature = FirmaMaiuscola(LeggiFirmaFile(path));
    return signature == "RES2DINV" || signature == "FILEDAT ";
}

} // namespace

LoadResult CaricaTabelleLettore(DataSet& ds, const ReaderTables& tables, const ReadOptions& options,
                                bool chargeability, bool zeroStepToOne)
{
    if (tables.Nquadrupoles <= 0 || tables.EleMin > tables.EleMax)
    {
        return LoadFailed(ds, "no data");
    }
    // Tested on the file's own numbers, so a roll-along count cannot lift a 0 into range.
    if (tables.EleMin < 1)
    {
        return LoadFailed(ds, "electrode number " + std::to_string(tables.EleMin) + " is below 1");
    }
    // Summed in 64 bits, so the total cannot overflow before it is checked.
    if (std::string problem =
            MeasurementCountProblem(std::int64_t{ds.NumMisure} + tables.Nquadrupoles);
        !problem.empty())
    {
        return LoadFailed(ds, std::move(problem));
    }
    try
    {
        DataSet work = ds;
        Pour(work, tables, options, chargeability, zeroStepToOne);
        // Reached only when Pour succeeded; until here `ds` keeps its old contents.
        ds = std::move(work);
        return {};
    }
    catch (const RuntimeError& e)
    {
        return LoadFailed(ds, e);
    }
}

LoadResult LeggiMae(DataSet& ds, Prompts& /*prompts*/, const ReadOptions& options)
{
    try
    {
        FileMAE reader;
        return CaricaTabelleLettore(ds, ReadWith(reader, ds), options, true, false);
    }
    catch (const RuntimeError& e)
    {
        return LoadFailed(ds, e);
    }
}

LoadResult LeggiPasi(DataSet& ds, Prompts& prompts, const ReadOptions& options)
{
    try
    {
        FilePASI reader(prompts);
        ReaderTables tables = ReadWith(reader, ds);
        // Tested before the step, so that a cancel is not reported as a bad step.
        if (reader.StepAnswer().empty())
        {
            return {LoadStatus::Cancelled, {}};
        }
        // The negated comparison refuses NaN as well.
        if (ds.NumMisure == 0 && !(tables.AVGstep > 0.0f))
        {
            return LoadFailed(ds, "the average step must be above 0 (answer \"" +
                                      reader.StepAnswer() + "\")");
        }
        return CaricaTabelleLettore(ds, tables, options, false, false);
    }
    catch (const RuntimeError& e)
    {
        return LoadFailed(ds, e);
    }
}

LoadResult LeggiRes2(DataSet& ds, Prompts& /*prompts*/, const ReadOptions& options)
{
    try
    {
        // Both layouts hold apparent resistivities or resistances, never voltages.
        const bool signature = HasSignature(ds.FileDati);
        ReaderTables tables;
        if (signature)
        {
            fileDAT reader;
            tables = ReadWith(reader, ds);
        }
        else
        {
            tables = ReadRes2DInvLayout(ds.FileDati);
        }
        // Set after the branches, since each assigns the whole of `tables`.
        tables.WithoutVoltages = true;
        return CaricaTabelleLettore(ds, tables, options, !signature, true);
    }
    catch (const RuntimeError& e)
    {
        return LoadFailed(ds, e);
    }
}

} // namespace resivo
