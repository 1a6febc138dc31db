/*
 * Proposes a numbered file name in the Save dialog, writes the picture under the name that comes
 * back, and runs the caller's redraw step last.
 */
#include "view3d/EsportaImmagine3D.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"

namespace resivo
{

namespace
{

// "BitMap File [BMP] ; *.BMP;" in the program's filter list.
constexpr std::int16_t kFiltroBitmap = 13;

} // namespace

std::string NomeImmagine3D(std::int32_t n)
{
    return "3DIMG" + FormatPattern(n, "00") + ".BMP";
}

std::optional<std::string> EsportaBMP(std::int32_t& numeroImmagine, SaveOpen& dialogo,
                                      const Picture& treDpic,
                                      const std::function<void()>& cancellaERidisegna)
{
    numeroImmagine = AddInt32(numeroImmagine, 1);
    dialogo.SetFilterN(kFiltroBitmap);
    dialogo.SetFileName(NomeImmagine3D(numeroImmagine));
    dialogo.FSave();
    const std::string path = dialogo.FileName();
    // Keeps the failure text until the redraw below has run, because returning from the catch
    // block would skip that step. Only a RuntimeError is turned into text here.
    std::optional<std::string> failure;
    if (!path.empty())
    {
        try
        {
            treDpic.Save(path, ImageFormat::Bmp);
        }
        catch (const RuntimeError&)
        {
            failure = "Error Saving " + path;
        }
    }
    if (cancellaERidisegna)
    {
        cancellaERidisegna();
    }
    return failure;
}

} // namespace resivo
