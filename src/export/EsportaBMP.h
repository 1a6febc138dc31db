#pragma once

#include "dataset/DataSet.h"
#include "export/ExportConventions.h"
#include "platform/Picture.h"
#include "shell/ProgramContext.h"

#include <string>
#include <vector>

namespace resivo
{

/// One point frame of the interactive pseudosection as the window shows it: its caption, the
/// top-left corner (Left, Top) in the section picture's user units, its size in those units
/// (both positive), its visibility and its background colour.
struct RiquadroPunto
{
    std::string Caption;
    float Left = 0.0f;
    float Top = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    bool Visible = false;
    Colour BackColor = 0;
};

/// Paints what lies over the section picture into it: with RisultatiPresenti, each visible
/// user label 1..UltimaEtichetta of rhoc centred at (Left + DirezioneVerticale x Width / 2,
/// Top - Height / 2), boxed when StileEtichette is 1; with PseudoInterattivaVisibile, each
/// visible frame PrimoPuntoPseudo..UltimoPuntoPseudo of `framePS` (indexed by point number) as
/// a box filled in its colour over its own rectangle, its caption centred without a box.
/// Labels and frames that do not exist are passed over. What is painted stays until the
/// picture is drawn again.
void DipingiEtichette(const DataSet& ds, Picture& picBlock,
                      const std::vector<RiquadroPunto>& framePS);

/// Saves the section picture as a bitmap: proposes CartellaDati & RadiceFile & ContatoreBMP
/// ("00") & ".BMP" with filter 13; a chosen name raises ContatoreBMP, paints the labels and
/// frames (DipingiEtichette) and saves. Nothing is shown on success; a failure shows "Error
/// Saving " & path and keeps the old file. Cancel changes nothing.
EsitoEsportazione EsportaBMP(DataSet& ds, ProgramContext& context, Picture& picBlock,
                             const std::vector<RiquadroPunto>& framePS);

} // namespace resivo
