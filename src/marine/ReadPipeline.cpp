#include "marine/ReadPipeline.h"

#include "common/Error.h"
#include "marine/Cable.h"
#include "marine/MarineAnalysis.h"
#include "marine/ScalaColori3D.h"
#include "marine/Selection.h"
#include "marine/UtmZone.h"

#include <cmath>
#include <string>
#include <utility>

namespace resivo
{

namespace
{

constexpr const char* kConverterFormats[] = {"DMMSS", "DMM.MMM", "D.DDDD"};

void UseFormat(MarineState& state, int latLonIndex)
{
    if (latLonIndex >= 0 && latLonIndex <= 2)
    {
        state.ConvertitoreGeo->SetLatLonFormat(kConverterFormats[latLonIndex]);
    }
    else if (latLonIndex == 3)
    {
        state.PosizioniUTM = true;
    }
}

std::string ReportMessage(const MarineReadReport& report)
{
    std::string text;
    const auto line = [&text](const std::string& added)
    { text += (text.empty() ? "" : "\n") + added; };
    for (const MarineFileNotRead& file : report.NotRead)
    {
        line("Not read: " + file.Path + ": " + file.Reason);
    }
    for (const MarineFileCut& file : report.Cut)
    {
        line("Cut short: " + file.Path + ": the last " + std::to_string(file.BytesLeft) +
             " bytes make no whole record and were left");
    }
    return text;
}

// Why the positions read do not fit the coordinate format chosen, or "" when they may: in
// degrees and minutes (and seconds) run together, a position without a whole degree lies
// within one degree of 0 N 0 E; a file whose every fix does so holds decimal degrees.
std::string FormatMisfit(const MarineState& read, int latLonIndex)
{
    if (latLonIndex != 0 && latLonIndex != 1)
    {
        return {};
    }
    const double degree = latLonIndex == 0 ? 10000.0 : 100.0;
    bool fixes = false;
    for (std::int32_t i = 1; i <= read.NumDati; ++i)
    {
        const DatoMisura& d = read.Dati[i];
        if (d.Latitudine == 0.0 && d.Longitudine == 0.0)
        {
            continue;
        }
        fixes = true;
        if (!(std::fabs(d.Latitudine) < degree && std::fabs(d.Longitudine) < degree))
        {
            return {};
        }
    }
    if (!fixes)
    {
        return {};
    }
    return std::string("Not read: in the coordinate format ") + kLatLonItems[latLonIndex] +
           " no position read holds a whole degree (every latitude and longitude is below " +
           (latLonIndex == 0 ? "10000" : "100") +
           ", within one degree of 0 N 0 E): they are decimal degrees; choose DD.DDDDD";
}

} // namespace

void PassoCaricamento(MarineState& state)
{
    CreaScalaColore(state.ColoriScala);
    state.Theta = 3.14159265358979 / 2.0;
    state.Phi = 0.0;
    state.Gamma = 0.0;
    state.LogZoomIniziale = 0.0;
    state.Zoom = 1.0;
    state.MostraPannelloTraslazione = false;
    state.MostraGPS2 = false;
    state.MostraNord = false;
    state.MostraScalaColori = false;
    state.MostraProfondita = false;
    state.MostraElettrodi = true;
    state.PosizioniUTM = false;
    state.ZonaUTM = 32;
    state.InfoLbl.Caption = "WGS 84 - UTM 32";
}

ReadFileResult ConvertAsciiCmd_Click(MarineState& state, const std::vector<std::string>& paths,
                                     int latLonIndex, BadGpsOption option, Prompts& prompts,
                                     MarineScene& scene)
{
    ReadFileResult result;
    // The files are read aside first, so that a read that finds no datum leaves the data,
    // the selection and the view as they were.
    MarineState scratch(prompts);
    scratch.ConvertitoreGeo->SetLatLonFormat(state.ConvertitoreGeo->LatLonFormat());
    UseFormat(scratch, latLonIndex);
    const MarineReadReport report = BatOperation(scratch, paths, prompts);
    result.Message = ReportMessage(report);
    // A format that does not fit the positions would put every datum at one place.
    if (const std::string misfit = FormatMisfit(scratch, latLonIndex); !misfit.empty())
    {
        result.Message += (result.Message.empty() ? "" : "\n") + misfit;
        prompts.MessageBox(result.Message, "");
        return result;
    }
    if (scratch.NumDati == 0)
    {
        result.Message += (result.Message.empty() ? "" : "\n") + std::string("No data read");
        prompts.MessageBox(result.Message, "");
        return result;
    }
    if (!result.Message.empty())
    {
        prompts.MessageBox(result.Message, "");
    }

    PassoCaricamento(state);
    scene.CaselleVistaIniziali();
    state.NessunFiltroGPS = option == BadGpsOption::NoFilter;
    state.SaltaGPSErrati = option == BadGpsOption::Skip;
    state.InterpolaGPSErrati = option == BadGpsOption::Interpolate;
    UseFormat(state, latLonIndex);
    state.Dati = std::move(scratch.Dati);
    state.NumDati = scratch.NumDati;
    state.NumFileLetti = scratch.NumFileLetti;
    state.NomeFileDati = scratch.NomeFileDati;
    state.NumCanali = scratch.NumCanali;
    result.Read = true;
    result.Donelbl = report.Donelbl;

    CreaCavoDaMisure(state);
    // The zone of the data is known before the analysis converts with it.
    ZonaLettura(state);
    AnalisiFile(state, scene);
    ImpostaScalaColori(state, state.MinDati, state.MaxDati);
    scene.CreaFourArray();
    scene.DisegnaImmagineQ();
    AzzeraSelezione(state);
    return result;
}

} // namespace resivo
