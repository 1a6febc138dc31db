#pragma once

#include "common/ColourTable.h"
#include "common/UniformRandom.h"
#include "platform/KeySender.h"
#include "platform/PlatformServices.h"
#include "shell/FattoriProfondita.h"
#include "shell/Messaggi.h"
#include "shell/SaveOpen.h"
#include "shell/SharedSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace resivo
{

class GeoGeo;
class InversionBar;
class KmlGoogle;

/// The survey line picked in the coordinate list, which the EVS exports offer as defaults.
struct ProfiloScelto
{
    /// Set when a line has been picked and not yet used.
    bool Scelta = false;
    /// Its two ends in map coordinates and its reference height [m].
    double X1 = 0.0;
    double Y1 = 0.0;
    double X2 = 0.0;
    double Y2 = 0.0;
    double Z = 0.0;
};

/// The program-wide values of the main program, built once at start-up and passed to
/// whoever needs them: the folders, the instrument kind of the next data-set window, the
/// main window's file dialog, the message, depth-factor and colour tables, the logarithm
/// switch, the settings of "Resivo.cnf" (the inherited SharedSettings) and the platform
/// services.
struct ProgramContext : SharedSettings
{
    /// Seed of the program-wide generator.
    static constexpr std::uint64_t kProgramSeed = 1;

    explicit ProgramContext(PlatformServices services);
    ProgramContext(const ProgramContext&) = delete;
    ProgramContext& operator=(const ProgramContext&) = delete;

    PlatformServices Platform;

    /// The current folder at start-up, ending in "/"; never changes afterwards.
    std::string PercorsoCorrente;
    /// The program's own folder, ending in "/": where the shipped "Resivo.cnf" lies. The batch
    /// list lies where BatchListPath() says, shared with the batch program.
    std::string PercorsoProgramma;
    /// The user's own "Resivo.cnf", read before the program's and the only one saved; "" when
    /// the user has no configuration folder. The program sets it from the environment.
    std::string UserConfigurationFile;
    /// Instrument kind chosen for the next data-set window: "", "MAE" or "PASI".
    std::string TipoStrumento;
    /// The main window's file dialog; it also carries the chosen file to a new data-set
    /// window (FileName, FileTitle, and Tag when the title is empty).
    SaveOpen DialogoFile;
    /// Prompts and titles, 1..43.
    TabellaMessaggi Messaggi;
    /// Depth-of-investigation factors per level 0..200; 0 until start-up fills them.
    resivo::FattoriProfondita FattoriProfondita;
    /// Six colour scales of 257 entries; all black until the configuration fills them.
    resivo::TabellaColori TabellaColori;
    /// True: logarithms in base 10; false: natural logarithms.
    bool InterruttoreLog = false;
    /// The program's one pseudo-random sequence (contour nudges, jittered values): the same
    /// from every start, never re-seeded. Tests may put their own generator here.
    std::unique_ptr<UniformRandom> Random = std::make_unique<SeededRandom>(kProgramSeed);
    /// Roots of the sub-files made by the last split of a data set, from index 1 (entry 0
    /// unused); empty until a split fills it.
    std::vector<std::string> RadiciSottoFile;
    /// The entry of RadiciSottoFile that the next sub-file window takes its name from.
    std::int16_t IndiceRadiciSottoFile = 0;
    /// The main window's inversion bar, shared by every data-set window's run; null until
    /// the main window exists (a run then shows nothing in it).
    InversionBar* RunBar = nullptr;
    /// "Load a control file (CTL)" of the main window (the argument is not used), handed to
    /// core code that opens control files; empty until the main window sets it.
    std::function<void(bool)> CaricaUnCTL;
    /// Pops up a hidden menu of the main window by its name ("ElecTools") at the pointer, as
    /// a context menu; empty until the main window sets it.
    std::function<void(const std::string& menu)> PopupMenu;
    /// The picked survey line; nothing is picked at start.
    ProfiloScelto CoordProfilo;
    /// Sends keystrokes to the plotting tool that the program started; the default cannot
    /// send any (tests put their own here).
    std::unique_ptr<KeySender> Keys = std::make_unique<UnavailableKeySender>();
    /// The program's geographic converter and KML writer, shared by every data-set window's
    /// KML export so that their settings carry over; null until the program sets them.
    GeoGeo* ConvertitoreGeo = nullptr;
    KmlGoogle* ScrittoreKml = nullptr;
};

/// A folder as the program keeps it: "\" turned to "/", ending in one "/".
std::string FolderWithSlash(std::string folder);

} // namespace resivo
