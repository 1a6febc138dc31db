/*
 * Reads and writes the configuration file, whose values are known only by their line position, and
 * works out from the environment where that file and the batch list lie. Loading runs from
 * LeggiConfigurazione through ReadConfigurationText to ReadSettings and ReadColours; saving runs
 * from SalvaConfigurazione through ConfigurationLines to the file writer. The line numbers used in
 * reading and the order of the lines in writing state the same layout twice, so they must change
 * together. Loading passes over failures, whereas saving raises them.
 */
#include "shell/Configurazione.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
#include "common/TextWriter.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace resivo
{

namespace
{

namespace fs = std::filesystem;

// Line indexes count from 0. The unit lines start at 39 and take one line for each quantity, so
// the colours can start at 43 only while kGrandezzeConUnita is 4.
constexpr int kPrimaRigaColori = 43;
constexpr int kPrimaRigaUnita = 39;

// The error_code form of file_size makes a missing or unreachable file give false instead of an
// exception.
bool FileLengthKnown(const std::string& path)
{
    if (path.empty())
    {
        return false;
    }
    std::error_code ec;
    (void)fs::file_size(fs::path(path), ec);
    return !ec;
}

std::string NumberLine(float x)
{
    return ListText(x);
}

std::string NumberLine(std::int16_t x)
{
    return ListText(x);
}

std::string FlagLine(bool flag)
{
    return ListText(flag ? 1 : 0);
}

// The lines of the file, read one after the other; a missing line ends the reading. The
// empty piece after a final line end is no line of its own.
class SettingsLines
{
public:
    // The list must hold at least one piece, because back() is called on it, and must outlive this
    // object, which keeps only a reference. With a final line end, 299 lines arrive as 300 pieces
    // and count as 299.
    explicit SettingsLines(const std::vector<std::string>& pieces)
        : pieces_(pieces), count_(pieces.size() - (pieces.back().empty() ? 1 : 0))
    {
    }

    const std::string& Line(int k) const
    {
        if (k < 0 || static_cast<std::size_t>(k) >= count_)
        {
            // This error is how a short file ends the reading: it leaves ReadSettings or
            // ReadColours and is absorbed by PassOver in ReadConfigurationText.
            Raise(ErrorKind::InputPastEndOfFile, "line " + std::to_string(k) + " is missing");
        }
        return pieces_[k];
    }
    float Single(int k) const { return ToSingle(LeadingNumber(Line(k))); }
    std::int16_t Integer(int k) const { return ToInt16(LeadingNumber(Line(k))); }
    // Any non-zero number counts as true, so a line holding -1 reads the same as the 1 that
    // FlagLine writes.
    bool Flag(int k) const { return Integer(k) != 0; }

private:
    const std::vector<std::string>& pieces_;
    std::size_t count_;
};

void ReadSettings(const SettingsLines& in, SharedSettings& settings)
{
    for (int k = 0; k < static_cast<int>(kFilterLimitOrder.size()); ++k)
    {
        settings.LimitiFiltro.*kFilterLimitOrder[k] = in.Single(k);
    }

    DefaultInversione& d = settings.DefaultInversione;
    d.UserModel = in.Flag(12);
    d.NCellXSpace = in.Integer(13);
    d.CellsBkgLft = in.Integer(14);
    d.CellsBkgRgt = in.Integer(15);
    d.RemoteLftPos = in.Single(16);
    d.RemoteRgtPos = in.Single(17);
    d.RemNodeLeft = in.Integer(18);
    d.RemNodeRgt = in.Integer(19);
    d.RemoteLft = in.Flag(20);
    d.RemoteRgt = in.Flag(21);
    d.ExpDepth = in.Single(22);
    d.CellZForeg = in.Integer(23);
    d.CellZBkg = in.Integer(24);
    d.HCelleZ = in.Single(25);
    d.Flat = in.Flag(26);
    d.InvertIP = in.Flag(27);
    d.BkgModel = in.Flag(28);
    d.BkgRho = in.Single(29);
    d.BkgIP = in.Single(30);
    d.ErrRho = in.Single(31);
    d.ErrIP = in.Single(32);
    // The chargeability floor follows on the same line after a ";" (the number reading takes
    // no blanks as an end); older files have none.
    const float floor = ToSingle(CampoNumerico(in.Line(32), ";", 2));
    // Only a positive finite floor is taken. Zero, a negative number and NaN fail the first test
    // and infinity fails the second; all of them give the default.
    d.ErrIPFloor = floor > 0 && std::isfinite(floor) ? floor : kDefaultChargeabilityFloor;

    settings.PuntiPerCella = in.Integer(33);
    settings.TestoContour = in.Line(34);
    for (int c = 0; c < 3; ++c)
    {
        // Two numbers in print zones; the separator is found in the line itself.
        const std::string& line = in.Line(35 + c);
        settings.ValoriScalaRGB[2 * c] = ToInt16(CampoNumerico(line, "", 1));
        settings.ValoriScalaRGB[2 * c + 1] = ToInt16(CampoNumerico(line, "", 2));
    }
    settings.ScalaColoriCorrente = in.Integer(38);
    for (int q = 0; q < kGrandezzeConUnita; ++q)
    {
        const std::string& line = in.Line(kPrimaRigaUnita + q);
        settings.UnitaGrandezze[q].Nome = CampoTesto(line, ";", 1);
        settings.UnitaGrandezze[q].Unita = CampoTesto(line, ";", 2);
    }
}

void ReadColours(const SettingsLines& in, ColourStrips& strips)
{
    for (int i = 1; i <= ColourStrip::kColumns; ++i)
    {
        const std::string& line = in.Line(kPrimaRigaColori - 1 + i);
        for (int s = 1; s <= 4; ++s)
        {
            // Fields on the line count from 1 and strips from 0. Columns are painted as they are
            // read, so a failure leaves the earlier ones painted.
            strips[s - 1].PaintColumn(i, ToInt32(CampoNumerico(line, "", s)));
        }
    }
}

} // namespace

// Gives the program's file even when that one is missing too, so LeggiConfigurazione asks
// EsisteFileConfigurazione first. The reference points into this object and lasts no longer than
// it.
const std::string& ConfigurationFiles::ReadPath() const
{
    return FileLengthKnown(UserFile) ? UserFile : ProgramFile;
}

ConfigurationFiles LocateConfiguration(const std::string& percorsoProgramma,
                                       const std::string& userFile)
{
    // The parts are simply joined: a folder given as "/opt/app" without its final "/" would yield
    // "/opt/appResivo.cnf".
    return {userFile, percorsoProgramma + kNomeFileConfigurazione};
}

std::string UserConfigurationFolder()
{
    std::string folder;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative or empty XDG_CONFIG_HOME is passed over, and HOME is tried as if it were unset.
    if (xdg != nullptr && xdg[0] == '/')
    {
        folder = xdg;
    }
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
    {
        folder = std::string(home) + "/.config";
    }
    else
    {
        return {};
    }
    // The folder cannot be empty here, so back() is valid. Both "/cfg" and "/cfg/" end up as
    // "/cfg/resivo/".
    if (folder.back() != '/')
    {
        folder += '/';
    }
    return folder + "resivo/";
}

std::string UserConfigurationPath()
{
    const std::string folder = UserConfigurationFolder();
    // An empty folder must stay empty; adding the name would give a bare file name that is taken
    // from the current folder.
    return folder.empty() ? folder : folder + kNomeFileConfigurazione;
}

std::string BatchListPath()
{
    if (const char* named = std::getenv("RESIVO_BATCH_LIST"); named != nullptr && named[0] != '\0')
    {
        return named;
    }
    const std::string folder = UserConfigurationFolder();
    return folder.empty() ? folder : folder + "batch.ent";
}

// The place of each push is the line index that the reading uses: 12 limits, 21 inversion lines, 6
// general lines and 4 unit lines make up the 43 before the colours. A line left out or added moves
// all those after it.
std::vector<std::string> ConfigurationLines(const SharedSettings& settings,
                                            const ColourStrips& strips)
{
    std::vector<std::string> lines;
    lines.reserve(kRigheConfigurazione);
    for (float LimitiFiltro::*limit : kFilterLimitOrder)
    {
        lines.push_back(NumberLine(settings.LimitiFiltro.*limit));
    }

    const DefaultInversione& d = settings.DefaultInversione;
    lines.push_back(FlagLine(d.UserModel));
    lines.push_back(NumberLine(d.NCellXSpace));
    lines.push_back(NumberLine(d.CellsBkgLft));
    lines.push_back(NumberLine(d.CellsBkgRgt));
    lines.push_back(NumberLine(d.RemoteLftPos));
    lines.push_back(NumberLine(d.RemoteRgtPos));
    lines.push_back(NumberLine(d.RemNodeLeft));
    lines.push_back(NumberLine(d.RemNodeRgt));
    lines.push_back(FlagLine(d.RemoteLft));
    lines.push_back(FlagLine(d.RemoteRgt));
    lines.push_back(NumberLine(d.ExpDepth));
    lines.push_back(NumberLine(d.CellZForeg));
    lines.push_back(NumberLine(d.CellZBkg));
    lines.push_back(NumberLine(d.HCelleZ));
    lines.push_back(FlagLine(d.Flat));
    lines.push_back(FlagLine(d.InvertIP));
    lines.push_back(FlagLine(d.BkgModel));
    lines.push_back(NumberLine(d.BkgRho));
    lines.push_back(NumberLine(d.BkgIP));
    lines.push_back(NumberLine(d.ErrRho));
    lines.push_back(NumberLine(d.ErrIP) + ";" + NumberLine(d.ErrIPFloor));

    lines.push_back(NumberLine(settings.PuntiPerCella));
    lines.push_back(settings.TestoContour);
    for (int c = 0; c < 3; ++c)
    {
        lines.push_back(PrintLine()
                            .Number(settings.ValoriScalaRGB[2 * c])
                            .Zone()
                            .Number(settings.ValoriScalaRGB[2 * c + 1])
                            .Str());
    }
    lines.push_back(NumberLine(settings.ScalaColoriCorrente));
    for (const UnitaGrandezza& q : settings.UnitaGrandezze)
    {
        lines.push_back(q.Nome + " ; " + q.Unita);
    }

    for (int i = 1; i <= ColourStrip::kColumns; ++i)
    {
        PrintLine line;
        for (int s = 0; s < 4; ++s)
        {
            if (s > 0)
            {
                line.Zone();
            }
            line.Number(strips[s].Column(i));
        }
        lines.push_back(line.Str());
    }
    return lines;
}

void ReadConfigurationText(std::string_view text, SharedSettings& settings, ColourStrips& strips)
{
    const std::vector<std::string> pieces = SplitFileLines(text);
    const SettingsLines in(pieces);
    // One PassOver covers both steps, so a failure in the settings also leaves the colours unread.
    PassOver(
        [&]
        {
            ReadSettings(in, settings);
            // 299 lines closed by a final line end split into 300 pieces. Without that last line
            // end there are 299, and the settings are read but the strips stay as they are.
            if (pieces.size() >= kRigheConfigurazione + 1)
            {
                ReadColours(in, strips);
            }
        });
}

bool EsisteFileConfigurazione(const ConfigurationFiles& files)
{
    return FileLengthKnown(files.UserFile) || FileLengthKnown(files.ProgramFile);
}

void LeggiConfigurazione(const ConfigurationFiles& files, SharedSettings& settings,
                         ColourStrips& strips)
{
    if (!EsisteFileConfigurazione(files))
    {
        return;
    }
    std::string text;
    // The file can still disappear or prove unreadable after the test above; the settings are then
    // untouched, as nothing has been parsed yet.
    if (!PassOver([&] { text = ReadTextFile(files.ReadPath()); }))
    {
        return;
    }
    ReadConfigurationText(text, settings, strips);
}

void SalvaConfigurazione(const std::string& path, const SharedSettings& settings,
                         const ColourStrips& strips)
{
    if (path.empty())
    {
        Raise(ErrorKind::CannotOpen,
              "there is no folder for the user's settings (neither XDG_CONFIG_HOME nor HOME "
              "is set)",
              kNomeFileConfigurazione);
    }
    // The lines are composed before the disk is touched, so a failure here creates neither folder
    // nor file.
    const std::vector<std::string> lines = ConfigurationLines(settings, strips);
    const fs::path folder = fs::path(path).parent_path();
    // A bare file name has no parent folder, and there is then nothing to create. For a folder
    // that already exists, create_directories reports no error.
    if (!folder.empty())
    {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec)
        {
            Raise(ErrorKind::CannotOpen, "cannot create the folder: " + ec.message(), path);
        }
    }
    TextFileWriter out(path, TextFileWriter::Mode::Replace);
    for (const std::string& line : lines)
    {
        out.WriteLine(line);
    }
    // Puts the finished file in the place of the old one; an exception during the writing skips
    // this call.
    out.Commit();
}

} // namespace resivo
