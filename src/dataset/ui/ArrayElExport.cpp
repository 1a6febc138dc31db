// The data-set window's exports: each runs its procedure over the window's data and shows
// what the procedure leaves for the window.
#include "dataset/ui/ArrayEl.h"

#include "export/EsportaEVS.h"
#include "export/GridTextExports.h"
#include "export/MeasurementExports.h"
#include "export/ModelTableExports.h"
#include "export/TransForm.h"
#include "import/SyscalBinWriter.h"
#include "platform/ui/QtText.h"

#include <QPalette>

#include <cmath>

namespace resivo
{

// Shows what an export left to say. A missing message keeps the panel's previous text, while a
// message that is present but empty would blank it; without a status bar the text is dropped, but
// the beep still sounds.
void ArrayEl::MostraEsito(const EsitoEsportazione& esito)
{
    if (esito.InfoSBPanel1 && infoSB_ != nullptr)
    {
        infoSB_->SetText(1, *esito.InfoSBPanel1);
    }
    if (esito.Beep)
    {
        context_.Platform.Ask.Beep();
    }
}

// For exports whose file counts as saving the data: DataWritten runs only when a file was really
// written, so a cancelled or failed export leaves the data marked as before.
void ArrayEl::MostraEsitoDati(const EsitoEsportazione& esito)
{
    if (esito.Scritto)
    {
        DataWritten();
    }
    MostraEsito(esito);
}

void ArrayEl::EsportaEVS()
{
    MostraEsito(resivo::EsportaEVS(ds_, context_));
}

void ArrayEl::EsportaEVS_Coordinate()
{
    MostraEsito(resivo::EsportaEVS_Coordinate(ds_, context_));
}

void ArrayEl::EsportaHDF()
{
    MostraEsito(resivo::EsportaHDF(ds_, context_));
}

void ArrayEl::EsportaGM()
{
    MostraEsito(resivo::EsportaGM(ds_, grid1Table_, context_));
}

void ArrayEl::SalvaPSC()
{
    MostraEsito(resivo::SalvaPSC(ds_, context_));
}

void ArrayEl::EsportaBMP()
{
    MostraEsito(resivo::EsportaBMP(ds_, context_, PicBlock->Surface(), FramePSValues()));
    // The export is handed the live drawing surface, so the picture is refreshed afterwards
    // whatever the outcome.
    PicBlock->Surface().Refresh();
}

void ArrayEl::EspDT()
{
    // This export and the next two work from the context alone and never receive the data set.
    MostraEsito(resivo::EspDT(context_));
}

void ArrayEl::EspPS()
{
    MostraEsito(resivo::EspPS(context_));
}

void ArrayEl::CreaMacroPS()
{
    MostraEsito(resivo::CreaMacroPS(context_));
}

void ArrayEl::EsportaRS2DInv()
{
    MostraEsitoDati(resivo::EsportaRS2DInv(ds_, context_));
}

void ArrayEl::EsportaTopografiaEZ()
{
    MostraEsitoDati(resivo::EsportaTopografiaEZ(ds_, context_));
}

void ArrayEl::EsportaTopografiaEXYZ()
{
    MostraEsitoDati(resivo::EsportaTopografiaEXYZ(ds_, context_));
}

void ArrayEl::EsportaURF()
{
    MostraEsitoDati(resivo::EsportaURF(ds_, context_));
}

void ArrayEl::EsportaSTG()
{
    MostraEsitoDati(resivo::EsportaSTG(ds_, context_));
}

void ArrayEl::EsportaMesh()
{
    MostraEsito(resivo::EsportaMesh(ds_, context_));
}

void ArrayEl::EsportaMatriceColonne()
{
    MostraEsito(resivo::EsportaMatriceColonne(ds_, context_));
}

void ArrayEl::SalvaStrativData()
{
    MostraEsitoDati(resivo::SalvaStrativData(ds_, context_, clock_));
}

// The writer returns a SaveResult, which is translated here into the outcome the other exports
// return, so that one path shows them all.
void ArrayEl::SalvaBinPro()
{
    // Random is dereferenced without a test, so the context must have it set before this command
    // runs.
    const SaveResult result = resivo::SalvaBinPro(ds_, context_.Platform.Ask, context_.DialogoFile,
                                                  clock_, *context_.Random);
    EsitoEsportazione esito;
    switch (result.Status)
    {
    case SaveStatus::Saved:
        // Built after the save, so it shows the name FileCTL holds by then: "line1.bin" gives
        // "line1.bin Saved".
        esito.InfoSBPanel1 = ds_.FileCTL + " Saved";
        esito.Scritto = true;
        break;
    case SaveStatus::Failed:
        // Scritto is left untouched, so DataWritten is not called and the reason is all the user
        // sees.
        esito.InfoSBPanel1 = ErroreSalvataggio(ds_.FileCTL) + ": " + result.Reason;
        break;
    case SaveStatus::Cancelled:
        // The outcome stays empty: no message, and the data is not marked as written.
        break;
    }
    MostraEsitoDati(esito);
}

// Copies the boxes by value in the order of framePS, so an index means the same box in both lists.
std::vector<RiquadroPunto> ArrayEl::FramePSValues() const
{
    std::vector<RiquadroPunto> frames;
    frames.reserve(ds_.framePS.size());
    for (const RiquadroPS& box : ds_.framePS)
    {
        RiquadroPunto frame;
        frame.Caption = box.Caption;
        frame.Left = box.Left;
        frame.Top = box.Top;
        // Sizes go out without a sign, a width of -200 as 200; Left and Top are copied unchanged.
        frame.Width = std::abs(box.Width);
        frame.Height = std::abs(box.Height);
        frame.Visible = box.Visible;
        frame.BackColor = box.BackColor;
        frames.push_back(frame);
    }
    return frames;
}

} // namespace resivo
