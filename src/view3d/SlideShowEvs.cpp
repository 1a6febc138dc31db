/*
 * Plays animations of the 3D view by running one view variable through a range, redrawing at each
 * value and saving frames as bitmaps on request. CreaSlideShow reads a script and hands each step
 * line to SlideShow, which parses it with LeggiPassoMovie and lets Ciclo drive the chosen
 * variable. The zoom and angles are passed by reference all the way down, so one step's final
 * values are the next step's starting view. The picture number is shared in the same way and keeps
 * rising from step to step.
 */
#include "view3d/SlideShowEvs.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
#include "shell/SaveOpen.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace resivo
{

namespace
{

float Numero(std::string_view testo)
{
    return ToSingle(LeadingNumber(testo));
}

bool Esiste(const std::string& path)
{
    // The error_code form does not throw for a path that cannot be examined; such a path counts as
    // absent.
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(path), error);
}

// Plays the values of one counting loop over `variabile` of type T; `disegna` draws one value
// and answers whether the show goes on.
template <class T>
int Ciclo(T& variabile, const PassoMovie& p, const std::function<bool()>& disegna)
{
    // The step's single values are converted to T, so angles add up in double but from rounded
    // inputs. For PHI;0:0.05:3.15 the 64th value, about 3.15000005, is still within the single
    // 3.15, about 3.15000010, so 64 values are drawn and the variable ends near 3.20.
    const T da = p.Da;
    const T passo = p.Passo;
    const T a = p.A;
    int disegnati = 0;
    // Set before the range test: a step whose range is empty draws nothing but still moves the
    // variable to FROM.
    variabile = da;
    // A negative step counts down, so the end test turns round with its sign.
    while (passo < 0 ? variabile >= a : variabile <= a)
    {
        const bool avanti = disegna();
        ++disegnati;
        // The variable advances before the stop is acted on, so it ends one step on even when the
        // show is halted.
        const T prossimo = variabile + passo;
        const bool fermo = prossimo == variabile;
        variabile = prossimo;
        // A step of 0, or one too small to move the variable, would never end.
        if (fermo || !avanti)
        {
            break;
        }
    }
    return disegnati;
}

} // namespace

std::optional<PassoMovie> LeggiPassoMovie(std::string_view testo)
{
    const std::size_t semicolon = testo.find(';');
    if (semicolon == std::string_view::npos)
    {
        return std::nullopt;
    }
    PassoMovie p;
    p.Chiave = AsciiUpper(TrimSpaces(testo.substr(0, semicolon)));
    const std::string_view resto = testo.substr(semicolon + 1);
    const std::size_t first = resto.find(':');
    const std::size_t last = resto.rfind(':');
    p.Da = Numero(resto.substr(0, first));
    if (first != std::string_view::npos)
    {
        // For "0:0.05:3.15" the colons are at 1 and 6, which gives the 4 characters "0.05". With a
        // single colon the length wraps to npos and the rest of the text serves as both STEP and
        // TO: "0:5" plays 0 and 5.
        p.Passo = Numero(resto.substr(first + 1, last - first - 1));
        p.A = Numero(resto.substr(last + 1));
    }
    else
    {
        // Without a colon the step stays 0 and the range is one value, so a single frame is drawn.
        p.A = p.Da;
    }
    return p;
}

int SlideShow(std::string_view passo, std::int16_t frames, double& th, double& ga, double& ph,
              float& zo, VistaEvs& vista, std::int32_t& numeroImmagine, std::string& nomeImmagine,
              const PassiMovie& passi)
{
    int disegnati = 0;
    try
    {
        const std::optional<PassoMovie> p = LeggiPassoMovie(passo);
        if (!p)
        {
            return 0;
        }
        // Captures by reference: Ciclo changes one of th, ga, ph or zo, and each call here reads
        // the new value.
        const std::function<bool()> disegna = [&]
        {
            vista.Theta = th;
            vista.Gamma = ga;
            vista.Phi = ph;
            vista.Zoom = zo;
            AggiornaZoom(vista);
            if (passi.DisegnaImmagineQ)
            {
                passi.DisegnaImmagineQ();
            }
            if (frames == 1 && passi.TreDpic != nullptr)
            {
                // A frame never replaces a file: numbers already taken are passed over.
                std::string path;
                do
                {
                    // The number rises before the name is tried, so a start of 0 gives img1 first,
                    // and the caller is left with the last number used.
                    numeroImmagine = AddInt32(numeroImmagine, 1);
                    nomeImmagine = "img" + std::to_string(numeroImmagine);
                    path = passi.CartellaFrame + nomeImmagine + ".bmp";
                } while (Esiste(path));
                passi.TreDpic->Save(path, ImageFormat::Bmp);
            }
            // Counted here rather than taken from Ciclo's result, which is lost when a frame
            // raises; the frames finished before it are still reported.
            ++disegnati;
            return !passi.Continua || passi.Continua();
        };
        if (p->Chiave == "ZOOM")
        {
            Ciclo(zo, *p, disegna);
        }
        else if (p->Chiave == "THETA")
        {
            Ciclo(th, *p, disegna);
        }
        else if (p->Chiave == "GAMMA")
        {
            Ciclo(ga, *p, disegna);
        }
        else if (p->Chiave == "PHI")
        {
            Ciclo(ph, *p, disegna);
        }
    }
    catch (const RuntimeError&)
    {
        // The step ends at the failing frame; a script goes on with its next line.
    }
    return disegnati;
}

std::string PercorsoScriptMovie(const std::string& userConfigurationFile,
                                const std::string& percorsoProgramma)
{
    if (!userConfigurationFile.empty())
    {
        const std::string user = FolderOf(userConfigurationFile) + kScriptMovie;
        if (Esiste(user))
        {
            return user;
        }
    }
    // Returned without a check that it exists; CreaSlideShow plays nothing when it cannot be read.
    // The program path is joined as it stands, so it must end in a separator.
    return percorsoProgramma + kScriptMovie;
}

int CreaSlideShow(const std::string& script, double& gammaIniziale, VistaEvs& vista,
                  std::int32_t& numeroImmagine, std::string& nomeImmagine, const PassiMovie& passi)
{
    std::string text;
    try
    {
        text = ReadTextFile(script);
    }
    catch (const RuntimeError&)
    {
        return 0;
    }
    LineReader reader(text);
    // All four lines are read before any value is used, so a file that is too short leaves
    // gammaIniziale unchanged. They are told apart by position; the text before "=" is not
    // examined.
    std::vector<std::string> header(4);
    for (std::string& line : header)
    {
        if (!reader.Next(line))
        {
            return 0;
        }
    }
    const auto valore = [](const std::string& line)
    {
        const std::size_t equals = line.find('=');
        const std::string_view v = equals == std::string::npos
                                       ? std::string_view(line)
                                       : std::string_view(line).substr(equals + 1);
        return LeadingNumber(v);
    };
    int giocati = 0;
    try
    {
        float zoom = ToSingle(valore(header[0]));
        double theta = valore(header[1]);
        gammaIniziale = valore(header[2]);
        double phi = valore(header[3]);
        std::string line;
        while (reader.Next(line))
        {
            // SlideShow's count does not tell whether the user stopped it, so Continua is asked
            // again between steps. Before the first step it is not asked.
            if (giocati > 0 && passi.Continua && !passi.Continua())
            {
                break;
            }
            SlideShow(line, 1, theta, gammaIniziale, phi, zoom, vista, numeroImmagine, nomeImmagine,
                      passi);
            // Counts lines handed over, including blank ones and unknown keys that draw nothing.
            ++giocati;
        }
    }
    catch (const RuntimeError&)
    {
    }
    return giocati;
}

} // namespace resivo
