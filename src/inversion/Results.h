#pragma once

#include "common/UniformRandom.h"
#include "dataset/DataSet.h"
#include "platform/Prompts.h"
#include "shell/SaveOpen.h"

#include <cstdint>
#include <string>

namespace resivo
{

/// The data-set window as the result loaders see it: its data set, the shared values they
/// use, the status texts they write and the window operations they call.
class ResultsWindow
{
public:
    virtual ~ResultsWindow() = default;

    virtual DataSet& Data() = 0;
    /// True: logarithms in base 10 (the shared InterruttoreLog).
    virtual bool InterruttoreLog() const = 0;
    /// Warnings and beeps.
    virtual Prompts& Ask() = 0;
    /// The program's one generator of the jitter added to loaded values.
    virtual UniformRandom& Random() = 0;
    /// The main window's file dialog (DialogoFile).
    virtual SaveOpen& DialogoFile() = 0;

    /// Panel `panel` of the window's status bar AStBar (the window keeps the text in
    /// AStBarPanel too).
    virtual void SetAStBarPanel(int panel, const std::string& text) = 0;
    /// Bevel of AStBar panel `panel`: inset or raised.
    virtual void SetAStBarInset(int panel, bool inset) = 0;
    /// Panel 1 of the main window's general status bar InfoSB.
    virtual void SetInfoSBPanel1(const std::string& text) = 0;

    virtual void DisegnaSezione() = 0;
    virtual void FrameNonVisibili(std::int32_t n) = 0;
    virtual void ImpostaFinestreGrafiche() = 0;
    virtual void ScaricaCaricaFrame(long n) = 0;
};

/// Reads the whole result file of the quantity shown (FileIMARho for resistivity, else
/// FileIMAIP) into RisultatiIterazioni, with the iteration ranges, and the modelled values
/// of the echo file beside it ("ECH" or "ech" in place of the extension ".IMA", matched
/// without regard to case) into the pseudosection points. Each echo line goes to the next
/// unfilled measurement with its electrodes. The model region is ModFNX..ModTNX by
/// 1..ModTNZ of an inversion mesh of NumNodiXInversione node columns; a data set without a
/// mesh (a window opened from its data file) first takes the mesh of the control file written
/// for it (MeshFromControlFile), and one without such a file fails, saying why. A failure writes
/// "Error Loading Results File" & the file & why, keeps what was loaded before and returns false;
/// the echo warnings leave the iterations loaded (true).
bool CaricaRisultati(ResultsWindow& w);

/// Copies iteration n of the quantity shown from RisultatiIterazioni into the section grid
/// and shows its figures in AStBar. n is brought into the range present (-1: the last) and
/// returned. Without iterations of the quantity nothing is loaded (chargeability returns to
/// resistivity).
void CaricaIterazione(ResultsWindow& w, std::int16_t& n);

/// The "load results" command: kind "Rho" or "IP" asks for the file, "JOIN" keeps the
/// names, any other text takes folder & root & ".IMA"; then the colour limits are cleared,
/// the file loaded, its last iteration shown and the section drawn. A result file that
/// does not load leaves its message ("Error Loading Results File" & the file & why) in view.
void CaricaRisultatoIMA(ResultsWindow& w, const std::string& kind);

/// Reads one iteration block of the quantity shown straight from the result file into the
/// section grid: iteration n, or the first block when n is 20 (n then takes its number). A
/// file without a block to take loads nothing. A failure writes "Error Loading " & title &
/// "Iteration " & n.
void CaricaRisultatoNuovo(ResultsWindow& w, std::int16_t& n);

/// Plane -2 = chargeability / resistivity (plane -1 / AntiLogScala(plane 0)), 0 where
/// plane 0 is negative; sets the found range and, when unset, the colour limits;
/// GrandezzaVisualizzata becomes 2.
void CalcolaNormIP(DataSet& ds, bool base10);

/// Plane -3 = -plane 0 (the logarithm of the conductivity), 0 where plane 0 is 0; sets the
/// found range and, when unset, the colour limits; GrandezzaVisualizzata becomes 4.
void CalcolaConducibilità(DataSet& ds);

/// The echo file of a result file: its extension ".IMA" (any case) replaced by "ECH", or by
/// "ech" when only that exists; "" when the name has no ".IMA" or neither file exists.
std::string FileEco(const std::string& fileIMA);

/// Clears the colour limits of resistivity and chargeability that the user did not set
/// (LimitiScala unlike UserScaleLimits), so that the next CaricaIterazione takes them from
/// the iteration shown.
void LimitsFromIteration(DataSet& ds);

} // namespace resivo
