#pragma once

#include "common/BoundedArray.h"
#include "common/UniformRandom.h"
#include "dataset/PuntoPseudo.h"
#include "pseudo/InterpolaCella.h"
#include "pseudo/PseudoInterattiva.h"
#include "shell/FattoriProfondita.h"
#include "shell/Messaggi.h"

namespace resivo
{

/// The work state of the smoothing and the interpolated pseudosection, kept by the data-set
/// window between calls: the level-by-column grids of cells, the level table and the currents
/// of the current electrodes.
struct GriglieLavoro
{
    /// Cells (level 0..L, column 0..NumElettrodi); level 0 and column 0 hold nothing.
    Array2<PuntoPseudo> GrigliaPseudo{0, 0, 0, 1};
    /// The interpolated values of the same cells.
    Array2<PuntoPseudo> GrigliaPseudoCopia{0, 0, 0, 1};
    /// Statistics per level 1..L.
    Array1<DatiLivello> TabellaLivelli{0, 0};
    /// Per electrode e (column): row 0 the count of measurements whose only current electrode
    /// is e, rows 1.. their absolute currents, -1 their median, -2 their mean.
    Array2<float> CorrentiElettrodi{-2, 0, 0, 0};
};

/// The data-set window as the smoothing, the interpolated pseudosection and the level
/// interpolation see it.
class PseudoToolWindow
{
public:
    virtual ~PseudoToolWindow() = default;

    /// The interactive pseudosection, and through it the section, the data set, the prompts,
    /// the colour tables and the logarithm switch.
    virtual InteractiveWindow& Interactive() = 0;
    DataSet& Data() { return Interactive().Section().Data(); }
    Prompts& Ask() { return Interactive().Section().Ask(); }
    bool InterruttoreLog() { return Interactive().Section().InterruttoreLog(); }
    /// The program's one generator of the synthetic values.
    virtual UniformRandom& Random() = 0;
    virtual const FattoriProfondita& Fattori() const = 0;
    /// The program's prompt texts, 1..43.
    virtual const TabellaMessaggi& Messaggi() const = 0;
    virtual GriglieLavoro& Lavoro() = 0;
    /// The analysis of the data set with the window's labels after it; false when it failed.
    virtual bool AnalisiFile() = 0;
    /// The topography strip; true skips the layout first.
    virtual void DisegnaTopografia(bool flag) = 0;
    /// Draws the section grid (or the interactive pseudosection when it is shown).
    virtual void DisegnaSezione() = 0;
};

} // namespace resivo
