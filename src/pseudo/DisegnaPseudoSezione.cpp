#include "pseudo/DisegnaPseudoSezione.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/LogScale.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "dataset/ArrayTypes.h"
#include "platform/BusyCursor.h"
#include "pseudo/PuntiPseudo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace resivo
{

namespace
{

// The index of the misfit words of the point blocks.
constexpr std::int16_t kIterazioneScarto = 11;

// Level of a point by its depth (types 0 and 2): the first level within 0.01 m, compared in
// single precision, else the deepest.
std::int32_t LevelByDepth(const DataSet& ds, float z)
{
    for (std::int32_t k = 1; k <= ds.NumLivelli; ++k)
    {
        const float difference =
            static_cast<float>(std::fabs(static_cast<double>(z) - ds.ProfonditaLivelli.At(k, 1)));
        if (difference < 0.01f)
        {
            return k;
        }
    }
    return ds.NumLivelli;
}

void WriteCells(Array3<float>& grid, int plane, std::int32_t column, std::int32_t row, float value)
{
    grid(plane, column - 1, row - 1) = value;
    grid(plane, column, row - 1) = value;
    grid(plane, column - 1, row) = value;
    grid(plane, column, row) = value;
}

void Fill(DataSet& ds, std::int16_t k, bool base10)
{
    const std::int32_t columns = ds.NumColonnePseudo + 1;
    const std::int32_t rows = 2 * (ds.NumLivelli + 1);
    ds.GrigliaSezione.Redim(-3, 2, 0, columns, 0, rows);
    ds.GrigliaSezioneCopia.Redim(-3, 2, 0, columns, 0, rows);
    ds.CelleDisegnate.assign(static_cast<std::size_t>(std::max(ds.UltimoPuntoPseudo, 0)) + 1,
                             CellaDisegnata{});
    // Word -1 of a block is the measured value, as is the iteration index 0.
    const int word = k == 0 ? -1 : k;
    const std::int16_t requested = ds.TipoArrayRichiesto();
    const double x0 = ds.Elettrodi.At(ds.PrimoElettrodo).X;
    for (std::int32_t i = ds.PrimoPuntoPseudo; i <= ds.UltimoPuntoPseudo; ++i)
    {
        const PuntoPseudo& p = ds.PuntiPseudo.At(i);
        const float rho = ParolaRho(p, word);
        const float ip = ParolaIP(p, word);
        std::int32_t column =
            2 * ToInt32(Int(Divide(static_cast<double>(p.X) - x0, ds.PassoMedio) + 1.01));
        const std::int32_t level =
            requested >= kArrayDipoleDipole ? p.IndiceLivello : LevelByDepth(ds, p.Z);
        if (level % 2 == 0)
        {
            --column;
        }
        const std::int32_t row = 2 * level;
        if (column < 1 || column > columns || row < 1 || row > rows)
        {
            continue;
        }
        if (p.Rho > 0.0f)
        {
            WriteCells(ds.GrigliaSezione, 0, column, row,
                       static_cast<float>(LogScala(rho, base10).value_or(0.0)));
        }
        WriteCells(ds.GrigliaSezione, -1, column, row, ip);
        WriteCells(ds.GrigliaSezione, 1, column, row, p.X);
        WriteCells(ds.GrigliaSezione, 2, column, row, p.Z);
    }

    ds.NumColonne = ds.NumColonnePseudo;
    switch (requested)
    {
    case kArrayPolePole:
        ds.NumRighe = ToInt16(2.0 * (ds.NumLivelli + 1));
        ds.PseudoTrapezium = 0.5f;
        break;
    case kArrayDipoleDipole:
    case kArrayPoleDipole:
    case kArrayWenner:
    case kArrayWennerSchlumberger:
    case kArrayNestedDipoles:
        ds.NumRighe = ToInt16(2.0 * ds.NumLivelli);
        ds.PseudoTrapezium = 0.5f;
        break;
    default:
        break;
    }

    Array1<float>& limiti = ds.LimitiDati;
    limiti(6) = ds.PassoMedio;
    const double labelStep =
        10.0 * RoundHalfEven((static_cast<double>(limiti(8)) - limiti(7)) / 200.0);
    limiti(5) = labelStep > 0.0 ? static_cast<float>(labelStep) : 2.0f * ds.PassoMedio;
    limiti(4) = 2.0f * ds.PassoMedio;
    limiti(1) = limiti(5);
    limiti(0) = limiti(4);
    limiti(2) = 2.0f * ds.NumElettrodi - 2.0f;
    limiti(3) = ds.NumRighe;

    // The rows reach the deepest level below each electrode. The depth is the grid's own:
    // the electrodes' ZB keep the bottoms of the model's mesh.
    const float depth = ds.ProfonditaLivelli.At(ds.NumLivelli, 1);
    ds.PseudoDepth = depth;
    limiti(11) = depth;

    ds.PseudoMisfit = k == kIterazioneScarto;
    ds.PseudoDaEco = word != -1;
    ds.ContourAttivo = true;
    ds.ContourAutomatico = false;
    ds.DatiPseudoPronti = true;
    ds.SezioneVisibile = true;
    ds.PseudoVisibile = true;
    ds.RisultatiPresenti = false;
}

void DrawIteration(PseudoWindow& window, bool misfit)
{
    DataSet& ds = window.Data();
    const char* refused = nullptr;
    if (DatiSenzaValori(ds))
    {
        refused = kMessaggioSenzaValori;
    }
    else if (!ds.EcoCaricato)
    {
        refused = kMessaggioSenzaEco;
    }
    else if (ds.GrandezzaVisualizzata != kQuantityResistivity)
    {
        // The echo file carries the modelled apparent resistivities only.
        refused = kMessaggioEcoSoloRho;
    }
    if (refused != nullptr)
    {
        window.Ask().MessageBox(refused, "Pseudosection", MessageButtons::Ok,
                                MessageIcon::Information);
        return;
    }
    std::string answer =
        window.Ask().InputBox("2 pp, 3 dd, 5 pd, 6 w, 7 ws, 8 wm. (" + ds.TipiArrayPresenti + ")",
                              "Select Array Type", std::to_string(ds.TipoArrayDati));
    if (answer.empty())
    {
        return;
    }
    BusyCursor busy;
    const auto slash = answer.find('/');
    if (slash != std::string::npos)
    {
        ds.CodiceGrandezzaPseudo =
            AsciiUpper(TrimSpaces(std::string_view(answer).substr(slash + 1)));
        answer.erase(slash);
    }
    else
    {
        ds.CodiceGrandezzaPseudo.clear();
    }
    ImpostaArray(ds, ToInt16(LeadingNumber(answer)));
    if (!ds.DatiPseudoPronti)
    {
        CreaDatiPseudoSezione(ds, window.InterruttoreLog());
    }
    window.FrameNonVisibili(ds.NumMisure);
    ds.PseudoInterattivaVisibile = false;
    DisegnaPseudoSezione(window, misfit ? kIterazioneScarto : ds.IterazioneRho);
}

} // namespace

bool RiempiGrigliaPseudo(DataSet& ds, std::int16_t k, bool base10)
{
    return PassOver([&] { Fill(ds, k, base10); });
}

namespace
{

// Why the points shown have no resistivity to draw: none above 0 while the resistivity (or
// the conductivity, its inverse) is shown; empty when they have.
std::string SenzaResistivitaPositive(const DataSet& ds)
{
    if (ds.GrandezzaVisualizzata != kQuantityResistivity &&
        ds.GrandezzaVisualizzata != kQuantityConductivity)
    {
        return {};
    }
    if (DatiSenzaValori(ds))
    {
        return kMessaggioSenzaValori;
    }
    float least = std::numeric_limits<float>::infinity();
    float greatest = -least;
    std::int32_t count = 0;
    for (std::int32_t i = ds.PrimoPuntoPseudo; i <= ds.UltimoPuntoPseudo; ++i)
    {
        const float rho = ds.PuntiPseudo.At(i).Rho;
        if (rho > 0.0f)
        {
            return {};
        }
        least = std::min(least, rho);
        greatest = std::max(greatest, rho);
        ++count;
    }
    if (count == 0)
    {
        return {};
    }
    return "None of the " + std::to_string(count) +
           " data of this array has an apparent resistivity above 0 (they run from " +
           FormatPattern(least, "#####0.##") + " to " + FormatPattern(greatest, "#####0.##") +
           " ohm*m): there is no resistivity pseudosection to draw, and the data filters "
           "leave them out of a control file.";
}

} // namespace

void DisegnaPseudoSezione(PseudoWindow& window, std::int16_t k)
{
    // The grid drawing takes the place of an interactive pseudosection: its point labels go
    // and the section drawing no longer hands over to it.
    DataSet& ds = window.Data();
    // Cells are drawn on the logarithm of the apparent resistivity: without one above 0 the
    // picture would hold no cell under "Plot OK".
    if (const std::string none = SenzaResistivitaPositive(ds); !none.empty())
    {
        window.SetInfoSBPanel1(none);
        return;
    }
    if (ds.PseudoInterattivaVisibile)
    {
        window.FrameNonVisibili(ds.NumMisure);
        ds.PseudoInterattivaVisibile = false;
    }
    if (RiempiGrigliaPseudo(window.Data(), k, window.InterruttoreLog()))
    {
        window.DisegnaSezione();
    }
}

void DisegnaPseudoMod(PseudoWindow& window)
{
    DrawIteration(window, false);
}

void DisegnaPseudoError(PseudoWindow& window)
{
    DrawIteration(window, true);
}

float XdiJ(std::int16_t j, float x0, float dx)
{
    return static_cast<float>(j - 1) * dx + x0;
}

float YdiI(std::int16_t i, float y0, float dy)
{
    return static_cast<float>(i - 1) * dy + y0;
}

} // namespace resivo
