// The data-set window's KML export and its project file.
#include "dataset/ui/ArrayEl.h"
#include "export/KmlExport.h"
#include "export/ProjectFile.h"
#include "platform/MessagePump.h"

namespace resivo
{

namespace
{

/// The window as the project reader restores it.
class ArrayElProject : public ProjectWindow
{
public:
    explicit ArrayElProject(ArrayEl& window) : window_(window) {}

    void CaricaRisultatoIMA(const std::string& mode) override
    {
        if (window_.Offers("CaricaRisultatoIMA"))
        {
            window_.Call("CaricaRisultatoIMA", {mode});
        }
    }
    void CaricaIterazione(std::int16_t& iterazione) override
    {
        if (window_.Offers("CaricaIterazione"))
        {
            window_.Call("CaricaIterazione", {std::to_string(iterazione)});
        }
    }
    void DisegnaSezione() override { window_.DisegnaSezione(); }
    void ProcessEvents() override { PumpMessages(); }

private:
    ArrayEl& window_;
};

} // namespace

void ArrayEl::EsportaKML()
{
    if (context_.ConvertitoreGeo == nullptr || context_.ScrittoreKml == nullptr ||
        ds_.ScalaAttiva < 0 || static_cast<std::size_t>(ds_.ScalaAttiva) >= ScaleColori.size())
    {
        return;
    }
    const std::string status =
        resivo::EsportaKML(ds_, context_, *context_.ConvertitoreGeo, *context_.ScrittoreKml,
                           ScaleColori[static_cast<std::size_t>(ds_.ScalaAttiva)]);
    if (!status.empty() && infoSB_)
    {
        infoSB_->SetText(1, status);
    }
}

void ArrayEl::SalvaFile_rsvx()
{
    if (ds_.ScalaAttiva < 0 || static_cast<std::size_t>(ds_.ScalaAttiva) >= ScaleColori.size())
    {
        return;
    }
    const std::string status = resivo::SalvaFile_rsvx(
        ds_, Caption(), ScaleColori[static_cast<std::size_t>(ds_.ScalaAttiva)]);
    if (!status.empty() && infoSB_)
    {
        infoSB_->SetText(1, status);
    }
}

void ArrayEl::CaricaFile_rsvx(const std::string& path)
{
    ArrayElProject window(*this);
    resivo::CaricaFile_rsvx(path, ds_, ScaleColori, window);
}

} // namespace resivo
