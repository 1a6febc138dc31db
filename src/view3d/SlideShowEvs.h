#pragma once

#include "platform/Picture.h"
#include "view3d/VistaEvs.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace resivo
{

/// Preset text of the movie box Movetxt.
inline constexpr const char* kPassoMovie = "PHI;0:0.05:3.15";

/// The name of the slide-show script.
inline constexpr const char* kScriptMovie = "movie.txt";

/// One step of an animation, KEY;FROM:STEP:TO.
struct PassoMovie
{
    /// "ZOOM", "THETA", "GAMMA" or "PHI" (trimmed, upper case), or any other text.
    std::string Chiave;
    float Da = 0;
    float Passo = 0;
    float A = 0;
};

/// Splits a step: KEY before the first ";", FROM up to the first ":", STEP between the first
/// and the last ":", TO after the last ":", each its leading number (0 when none) in single
/// precision. None when the text holds no ";".
std::optional<PassoMovie> LeggiPassoMovie(std::string_view testo);

/// What a step needs of the window besides the view.
struct PassiMovie
{
    /// The full redraw of the picture (DisegnaImmagineQ).
    std::function<void()> DisegnaImmagineQ;
    /// The picture the frames are saved from.
    const Picture* TreDpic = nullptr;
    /// Folder the frames are written in, ending in "/".
    std::string CartellaFrame;
    /// Runs after every frame: it shows the frame and lets the window answer its messages.
    /// When it returns false the step ends there, and so does the script.
    std::function<bool()> Continua;
};

/// Plays one step (SlideShow): the variable chosen by the key runs FROM, FROM + STEP, ...
/// while it does not pass TO (the zoom in single precision, the angles in double); a STEP of
/// 0 plays FROM once, and a variable that adding the step no longer changes ends the step.
/// At each value the view takes th, ga, ph and zo, then AggiornaZoom and the redraw; with
/// `frames` 1 the picture is saved as "img" & N & ".bmp", N the next picture number whose
/// file does not exist yet; then Continua, and a false answer ends the step after that frame.
/// The variable ends one STEP past the last value drawn. Another
/// key, a text without ";" or a failure (a frame that cannot be written) ends the step.
/// Returns the number of values drawn.
int SlideShow(std::string_view passo, std::int16_t frames, double& th, double& ga, double& ph,
              float& zo, VistaEvs& vista, std::int32_t& numeroImmagine, std::string& nomeImmagine,
              const PassiMovie& passi);

/// Where the slide-show script is read from: "movie.txt" in the folder of the user's own
/// configuration file when it is there, else in the program's folder.
std::string PercorsoScriptMovie(const std::string& userConfigurationFile,
                                const std::string& percorsoProgramma);

/// Plays the script (CreaSlideShow): four header lines give the zoom, theta, gamma (into
/// `gammaIniziale`) and phi, each the leading number after the line's first "="; every
/// further line is a step played with frames saved, each step starting where the previous
/// left its variable. A missing file or one of fewer than four lines plays nothing; once
/// Continua has answered false no further step is played. Returns the number of steps played.
int CreaSlideShow(const std::string& script, double& gammaIniziale, VistaEvs& vista,
                  std::int32_t& numeroImmagine, std::string& nomeImmagine, const PassiMovie& passi);

} // namespace resivo
