/*
 * Draws the user labels and the pseudosection frames into the section picture and saves that
 * picture as a bitmap under a name the user picks. EsportaBMP asks for the file first, then has
 * DipingiEtichette paint, then saves, because the bitmap holds what the picture contains at that
 * moment. The data set supplies the labels, the ranges and the file counter, while the frames come
 * from the caller.
 */
#include "export/EsportaBMP.h"

#include "common/NumberText.h"
#include "common/Numeric.h"
#include "plot/ScriviEtichetta.h"

#include <algorithm>
#include <cstddef>

namespace resivo
{

void DipingiEtichette(const DataSet& ds, Picture& picBlock,
                      const std::vector<RiquadroPunto>& framePS)
{
    // The factor turns widths into the drawing direction: with Left 10, Width 4 and verso -1 the
    // centre falls at 8 instead of 12.
    const double verso = ds.DirezioneVerticale;
    if (ds.RisultatiPresenti)
    {
        // Label numbers start at 1 and rhoc at 0; the second bound stops a last number larger than
        // the vector.
        for (int k = 1; k <= ds.UltimaEtichetta && k <= static_cast<int>(ds.rhoc.size()); ++k)
        {
            const EtichettaUtente& label = ds.rhoc[static_cast<std::size_t>(k - 1)];
            if (label.Visible)
            {
                ScriviEtichetta(picBlock, label.Caption, label.Left + verso * label.Width / 2.0,
                                label.Top - label.Height / 2.0, ds.StileEtichette);
            }
        }
    }
    if (ds.PseudoInterattivaVisibile)
    {
        for (std::int32_t i = std::max<std::int32_t>(ds.PrimoPuntoPseudo, 0);
             i <= ds.UltimoPuntoPseudo && i < static_cast<std::int32_t>(framePS.size()); ++i)
        {
            const RiquadroPunto& frame = framePS[static_cast<std::size_t>(i)];
            if (!frame.Visible)
            {
                continue;
            }
            // The frame's own rectangle, whose centre is where its caption goes.
            const double x2 = frame.Left + verso * frame.Width;
            const double y2 = frame.Top - static_cast<double>(frame.Height);
            picBlock.Box(frame.Left, frame.Top, x2, y2, frame.BackColor, true);
            if (!frame.Caption.empty())
            {
                ScriviEtichetta(picBlock, frame.Caption, frame.Left + verso * frame.Width / 2.0,
                                frame.Top - frame.Height / 2.0, 0);
            }
        }
    }
}

EsitoEsportazione EsportaBMP(DataSet& ds, ProgramContext& context, Picture& picBlock,
                             const std::vector<RiquadroPunto>& framePS)
{
    const std::string path = ChiediFileEsportazione(
        context.DialogoFile,
        ds.CartellaDati + ds.RadiceFile + FormatPattern(ds.ContatoreBMP, "00") + ".BMP", kFiltroBMP,
        "Export Image as BitMap");
    if (path.empty())
    {
        return {};
    }
    try
    {
        // Raised before the save, so a failed save uses up its number too.
        ds.ContatoreBMP = AddInt16(ds.ContatoreBMP, 1);
        DipingiEtichette(ds, picBlock, framePS);
        picBlock.Save(path, ImageFormat::Bmp);
        return {path + " Saved"};
    }
    catch (const std::exception&)
    {
        return {ErroreSalvataggio(path)};
    }
}

} // namespace resivo
