// The data-set window's KML export and its project file.
#include "common/NumberText.h"
#include "dataset/StatusBarCommands.h"
#include "dataset/ui/ArrayEl.h"
#include "export/KmlExport.h"
#include "export/ProjectFile.h"
#include "inversion/ControlFileReader.h"
#include "platform/MessagePump.h"

#include <array>

namespace resivo
{

namespace
{

/// The window as the project reader restores it.
class ArrayElProject : public ProjectWindow
{
public:
    /// `results`: whether the project's results may be drawn on the line as it stands.
    ArrayElProject(ArrayEl& window, bool results) : window_(window), results_(results) {}

    void CaricaRisultatoIMA(const std::string& mode) override
    {
        // Results made on other electrodes are not drawn on these; the project says why.
        if (results_)
        {
            window_.CaricaRisultatoIMA(mode);
        }
    }
    void CaricaIterazione(std::int16_t& iterazione) override
    {
        iterazione = window_.CaricaIterazione(iterazione);
    }
    void DisegnaSezione() override { window_.DisegnaSezione(); }
    void ProcessEvents() override { PumpMessages(); }
    void MostraGrandezza(std::int16_t quantity) override
    {
        // The quantity panels 13 to 16: resistivity, chargeability, normalised IP and
        // conductivity; the parameter has none.
        static constexpr std::array<int, 5> kPanels = {13, 14, 15, 0, 16};
        if (results_ && quantity >= 0 && quantity < static_cast<std::int16_t>(kPanels.size()) &&
            kPanels[static_cast<std::size_t>(quantity)] != 0)
        {
            window_.AStBar_PanelClick(kPanels[static_cast<std::size_t>(quantity)]);
        }
    }

private:
    ArrayEl& window_;
    bool results_;
};

/// The window's active colour scale; null when ScalaAttiva names none of the six.
const ScalaColori* ScalaAttiva(const ArrayEl& window)
{
    const std::int16_t index = window.Data().ScalaAttiva;
    if (index < 0 || static_cast<std::size_t>(index) >= window.ScaleColori.size())
    {
        return nullptr;
    }
    return &window.ScaleColori[static_cast<std::size_t>(index)];
}

} // namespace

void ArrayEl::EsportaKML()
{
    const ScalaColori* scale = ScalaAttiva(*this);
    if (context_.ConvertitoreGeo == nullptr || context_.ScrittoreKml == nullptr || scale == nullptr)
    {
        return;
    }
    const std::string status = resivo::EsportaKML(ds_, context_, *context_.ConvertitoreGeo,
                                                  *context_.ScrittoreKml, *scale);
    if (!status.empty() && infoSB_)
    {
        infoSB_->SetText(1, status);
    }
}

void ArrayEl::SalvaFile_rsvx()
{
    const ScalaColori* scale = ScalaAttiva(*this);
    if (scale == nullptr)
    {
        return;
    }
    const std::string path = DestinazioneProgetto(ds_, progetto_, context_.DialogoFile);
    if (path.empty())
    {
        return;
    }
    const std::string status = resivo::SalvaFile_rsvx(path, ds_, Caption(), *scale);
    if (status.empty())
    {
        progetto_ = RecordProjectFile(ProjectFilePath(ds_), path);
    }
    if (infoSB_)
    {
        infoSB_->SetText(1, status.empty() ? path + " Saved" : status);
    }
}

void ArrayEl::CaricaFile_rsvx(const std::string& path)
{
    // The electrodes first: the line as the window showed it (its step, its topography) is
    // where the mesh and the results of the project were made.
    const ElectrodesRestored electrodes = RestoreElectrodes(path, ds_);
    // A project written before it kept the electrodes: those of the control file made for
    // the data file, when they are not where the data file puts them.
    const bool moved =
        electrodes.Restored || (electrodes.Why.empty() && ElectrodesFromControlFile(ds_));
    if (moved)
    {
        AnalyseData();
        ImpostaPassiEtichette(ds_);
        ds_.AStBarPanel.At(3) = "Step. " + FormatPattern(ds_.PassoMedio, "##0.0#");
        ShowStatusPanels();
        DisegnaTopografia(false);
    }
    // A window opened from a data file has no mesh of its own: the control file written for
    // it gives the mesh its results were computed on.
    std::string why = electrodes.Why;
    if (why.empty() && ds_.NumNodiXInversione < 2)
    {
        why = MeshFromControlFile(ds_);
    }
    ArrayElProject window(*this, why.empty());
    resivo::CaricaFile_rsvx(path, ds_, ScaleColori, window);
    // The section drawn on the line as it was kept takes the line's own length: the strip
    // placed before it took the data file's, and is placed again at the section's scale.
    if (moved && ds_.RisultatiPresenti)
    {
        DisegnaTopografia(false);
    }
    // The project opened is this window's own: saving writes it again without a question.
    progetto_ = RecordProjectFile(ProjectFilePath(ds_), path);
    // The electrodes it put back are those a file holds: nothing is left to save.
    DataWritten();
    if (!ds_.RisultatiPresenti && infoSB_)
    {
        infoSB_->SetText(
            1,
            "Results not loaded: " +
                (why.empty() ? "the result file " + ds_.FileIMARho + " could not be read" : why));
    }
}

} // namespace resivo
