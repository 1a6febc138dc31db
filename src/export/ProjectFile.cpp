#include "export/ProjectFile.h"

#include "common/Encoding.h"
#include "common/Error.h"
#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
#include "common/TextWriter.h"
#include "dataset/Topografia.h"
#include "export/ExportConventions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace resivo
{

namespace
{

constexpr std::string_view kCrLf = "\r\n";
/// The project entry of the main file-dialog list.
constexpr std::int16_t kFiltroRSVX = 3;
/// Room the contour levels always keep, whatever a project holds.
constexpr std::int16_t kContourRoom = 100;

/// The quantities whose colour limits a project keeps, in the order written.
constexpr std::array<int, 4> kSavedLimits = {kQuantityResistivity, 1, 2, 4};

constexpr std::string_view kElectrodesTag = "<ELECTRODES>";
constexpr std::string_view kQuantityTag = "<QUANTITY SHOWN>";

/// The shortest text that reads back as the same value ("." as decimal point).
template <class T> std::string ExactText(T x)
{
    std::array<char, 32> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), x);
    return error == std::errc() ? std::string(text.data(), end) : std::string("0");
}

bool HasElectrodes(const DataSet& ds)
{
    return ds.PrimoElettrodo >= ds.Elettrodi.Lower() && ds.UltimoElettrodo >= ds.PrimoElettrodo &&
           ds.UltimoElettrodo >= 1 && ds.UltimoElettrodo <= ds.Elettrodi.Upper();
}

/// Raised inside the reader where reading the project stops: a missing tag, a line beyond
/// the end, a value that does not convert.
struct StopReading
{
};

class ProjectLines
{
public:
    explicit ProjectLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    /// Index of the first line from the second one on that equals the tag once trimmed.
    std::size_t Find(std::string_view tag) const
    {
        for (std::size_t i = 1; i < lines_.size(); ++i)
        {
            if (TrimSpaces(lines_[i]) == tag)
            {
                return i;
            }
        }
        throw StopReading{};
    }

    const std::string& Line(std::size_t i) const
    {
        if (i >= lines_.size())
        {
            throw StopReading{};
        }
        return lines_[i];
    }

    /// Lines after line i, up to the end of the file.
    std::size_t After(std::size_t i) const
    {
        return i + 1 < lines_.size() ? lines_.size() - i - 1 : 0;
    }

private:
    std::vector<std::string> lines_;
};

/// A count read from a project, kept within the lines that can hold its items.
std::int32_t BoundedCount(double value, std::size_t available)
{
    const std::int32_t count = ToInt32(value);
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(count, static_cast<std::int64_t>(available)));
}

/// Field 6 of a label line as a truth value: TRUE or FALSE in any case, or a number (non-zero
/// is true). Anything else stops the reading.
bool TruthValue(const std::string& text)
{
    const std::string upper = AsciiUpper(text);
    if (upper == "TRUE")
    {
        return true;
    }
    if (upper == "FALSE")
    {
        return false;
    }
    const std::string_view trimmed = TrimSpaces(text);
    if (trimmed.empty() || trimmed.find_first_not_of("+-.0123456789Ee") != std::string_view::npos)
    {
        throw StopReading{};
    }
    return LeadingNumber(trimmed) != 0.0;
}

// A result file named from the project's folder, as the program writes it; a name that
// leads to no file from there (one written from the folder the program was started in, by
// an older version) is kept as read.
std::string FromProjectFolder(const std::string& name, const std::string& projectFolder)
{
    namespace fs = std::filesystem;
    const fs::path file(name);
    if (name.empty() || file.is_absolute() || projectFolder.empty())
    {
        return name;
    }
    std::error_code error;
    const fs::path there = fs::path(projectFolder) / file;
    return fs::exists(there, error) ? there.lexically_normal().string() : name;
}

void RestoreResults(const ProjectLines& lines, DataSet& ds, ProjectWindow& window,
                    const std::string& projectFolder)
{
    const std::string& line = lines.Line(lines.Find("<RESULTS FILES>") + 1);
    ds.FileIMARho = FromProjectFolder(CampoTesto(line, "", 1), projectFolder);
    ds.FileIMAIP = FromProjectFolder(CampoTesto(line, "", 2), projectFolder);
    ds.FileEVSRisultato = FromProjectFolder(CampoTesto(line, "", 3), projectFolder);
    window.CaricaRisultatoIMA("");
    window.ProcessEvents();
}

void RestoreIteration(const ProjectLines& lines, DataSet& ds, ProjectWindow& window)
{
    const std::string& line = lines.Line(lines.Find("<ITERATION>") + 1);
    ds.IterazioneRho = ToInt16(CampoNumerico(line, "", 1));
    ds.IterazioneIP = ToInt16(CampoNumerico(line, "", 2));
    window.CaricaIterazione(ds.IterazioneRho);
    window.ProcessEvents();
}

void RestoreContours(const ProjectLines& lines, DataSet& ds, ProjectWindow& window)
{
    const std::size_t next = lines.Find("<CONTOURING>") + 1;
    const auto n = static_cast<std::int16_t>(
        BoundedCount(CampoNumerico(lines.Line(next), "", 1), lines.After(next)));
    ds.NumLivelliContour = n;
    if (n <= 0)
    {
        return;
    }
    std::vector<float> levels;
    for (std::int16_t k = 1; k <= n; ++k)
    {
        levels.push_back(ToSingle(LeadingNumber(lines.Line(next + k))));
    }
    ds.ContourAttivo = true;
    ds.ContourAutomatico = false;
    ds.LivelliContour.Redim(0, std::max(n, kContourRoom));
    for (std::int16_t k = 1; k <= n; ++k)
    {
        ds.LivelliContour[k] = levels[static_cast<std::size_t>(k) - 1];
    }
    window.ProcessEvents();
}

void RestoreLabels(const ProjectLines& lines, DataSet& ds, ProjectWindow& window)
{
    const std::size_t next = lines.Find("<LABELS>") + 1;
    const std::string_view count = TrimSpaces(lines.Line(next));
    if (count.empty())
    {
        return;
    }
    const std::int32_t m = BoundedCount(LeadingNumber(count), lines.After(next));
    for (std::int32_t k = 1; k <= m; ++k)
    {
        const std::string tag(TrimSpaces(lines.Line(next + static_cast<std::size_t>(k))));
        EtichettaUtente label;
        label.Tag = tag;
        label.Caption = CampoTesto(tag, "", 1);
        label.Visible = TruthValue(CampoTesto(tag, "", 6));
        ds.rhoc.push_back(std::move(label));
    }
    // The restored labels are the window's labels: the picture export paints 1..UltimaEtichetta.
    ds.UltimaEtichetta = static_cast<std::int16_t>(
        std::min<std::size_t>(ds.rhoc.size(), std::numeric_limits<std::int16_t>::max()));
    window.ProcessEvents();
}

void RestoreLimits(const ProjectLines& lines, DataSet& ds)
{
    const std::string& line = lines.Line(lines.Find("<COLOUR LIMITS>") + 1);
    int field = 1;
    for (const int quantity : kSavedLimits)
    {
        const float first = ToSingle(CampoNumerico(line, ";", field++));
        const float second = ToSingle(CampoNumerico(line, ";", field++));
        // A pair of two 0 is limits never set (a quantity not shown before the save): the
        // limits the loaded results gave stay, rather than a scale of one value.
        if (first != 0.0f || second != 0.0f)
        {
            ds.LimitiScala[quantity] = {first, second};
        }
    }
}

void RestoreScale(const ProjectLines& lines, DataSet& ds, std::span<ScalaColori> scales,
                  ProjectWindow& window)
{
    const std::size_t next = lines.Find("<COLOUR SCALE>") + 1;
    const std::int16_t active = ToInt16(LeadingNumber(TrimSpaces(lines.Line(next))));
    if (active < 0 || static_cast<std::size_t>(active) >= scales.size())
    {
        throw StopReading{};
    }
    ds.ScalaAttiva = active;
    const std::int32_t announced = ToInt32(LeadingNumber(lines.Line(next + 1)));
    // A palette whose colours are not all there stops the reading before it changes.
    if (announced > 0 && static_cast<std::size_t>(announced) > lines.After(next + 1))
    {
        throw StopReading{};
    }
    std::vector<std::int32_t> colours(1, 0);
    for (std::int32_t i = 1; i <= announced; ++i)
    {
        colours.push_back(ToInt32(LeadingNumber(lines.Line(next + 1 + i))));
    }
    ScalaColori& scale = scales[static_cast<std::size_t>(active)];
    scale.SetTotalColours(announced);
    scale.SetColours(scale.TotalColours(), colours);
    window.ProcessEvents();
}

// The quantity the window showed when it was saved; a project without it (an older one)
// shows what its results loaded.
void RestoreQuantity(const ProjectLines& lines, DataSet& ds, ProjectWindow& window)
{
    std::size_t at = 0;
    try
    {
        at = lines.Find(kQuantityTag);
    }
    catch (const StopReading&)
    {
        return;
    }
    const std::int16_t quantity = ToInt16(LeadingNumber(TrimSpaces(lines.Line(at + 1))));
    if (quantity != ds.GrandezzaVisualizzata)
    {
        window.MostraGrandezza(quantity);
    }
}

} // namespace

std::string ProjectFilePath(const DataSet& ds)
{
    return ds.CartellaDati + ds.RadiceFile + ".RSVX";
}

std::string ProjectDataLine(const std::string& caption, const std::string& projectFolder)
{
    namespace fs = std::filesystem;
    if (caption.empty())
    {
        return caption;
    }
    std::error_code error;
    const fs::path data = fs::absolute(fs::path(caption), error).lexically_normal();
    if (error)
    {
        return caption;
    }
    const fs::path folder =
        fs::absolute(fs::path(projectFolder.empty() ? "." : projectFolder), error)
            .lexically_normal();
    if (error)
    {
        return caption;
    }
    const fs::path relative = data.lexically_relative(folder);
    return relative.empty() ? caption : relative.string();
}

std::string TestoProgetto(const DataSet& ds, const std::string& caption,
                          const ScalaColori& activeScale,
                          const std::optional<std::string>& projectFolder)
{
    const auto from = [&projectFolder](const std::string& file)
    { return projectFolder ? ProjectDataLine(file, *projectFolder) : file; };
    std::string text;
    const auto line = [&text](std::string_view item)
    {
        text += item;
        text += kCrLf;
    };
    line("<DATA FILE>");
    line(caption);
    line("<RESULTS FILES>");
    line(from(ds.FileIMARho) + ";" + from(ds.FileIMAIP) + ";" + from(ds.FileEVSRisultato));
    line("<ITERATION>");
    line(ListText(ds.IterazioneRho) + ";" + ListText(ds.IterazioneIP));
    line("<CONTOURING>");
    line(ListText(ds.NumLivelliContour));
    for (std::int16_t k = 1; k <= ds.NumLivelliContour; ++k)
    {
        line(ListText(ds.LivelliContour.At(k)));
    }
    line("<LABELS>");
    line(ds.rhoc.empty() ? std::string() : std::to_string(ds.rhoc.size()));
    for (const EtichettaUtente& label : ds.rhoc)
    {
        line(label.Tag);
    }
    line("<COLOUR LIMITS>");
    std::string limits;
    for (const int quantity : kSavedLimits)
    {
        const UpperLower& pair = ds.LimitiScala[quantity];
        limits +=
            (limits.empty() ? "" : " ; ") + ListText(pair.Upper) + " ; " + ListText(pair.Lower);
    }
    line(limits);
    line("<COLOUR SCALE>");
    line(ListText(ds.ScalaAttiva));
    const std::int32_t total = activeScale.TotalColours();
    line(ListText(total));
    for (std::int32_t i = 1; i <= total; ++i)
    {
        line(ListText(activeScale.Colour(i)));
    }
    line(kQuantityTag);
    line(ListText(ds.GrandezzaVisualizzata));
    // The data file gives the electrodes as measured; the window may have moved them (the
    // step, a topography), and its results were computed where it shows them.
    if (HasElectrodes(ds))
    {
        line(kElectrodesTag);
        line(ListText(ds.UltimoElettrodo - ds.PrimoElettrodo + 1));
        for (std::int32_t e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
        {
            const DatiElettrodo& el = ds.Elettrodi.At(e);
            line(std::to_string(e) + ";" + ExactText(el.X) + ";" + ExactText(el.Y) + ";" +
                 ExactText(el.Z) + ";" + ExactText(el.ZTerreno) + ";" + ExactText(el.ZB));
        }
    }
    return text;
}

std::string SalvaFile_rsvx(const DataSet& ds, const std::string& caption,
                           const ScalaColori& activeScale)
{
    return SalvaFile_rsvx(ProjectFilePath(ds), ds, caption, activeScale);
}

ProjectFileRecord RecordProjectFile(const std::string& target, const std::string& path)
{
    std::error_code error;
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(path, error);
    return {target, path, error ? std::filesystem::file_time_type{} : written};
}

std::string DestinazioneProgetto(const DataSet& ds, const ProjectFileRecord& own, SaveOpen& dialog)
{
    const std::string target = ProjectFilePath(ds);
    const bool ownName = !own.Path.empty() && own.Target == target;
    const std::string path = ownName ? own.Path : target;
    std::error_code error;
    if (!std::filesystem::exists(path, error) && !error)
    {
        return path;
    }
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(path, error);
    if (ownName && !error && written == own.Written)
    {
        return path;
    }
    // Another window of the same line, or another program, wrote this file: it is replaced
    // only when the user says so.
    return ChiediFileEsportazione(dialog, path, kFiltroRSVX, "Save Resivo Project");
}

std::string SalvaFile_rsvx(const std::string& path, const DataSet& ds, const std::string& caption,
                           const ScalaColori& activeScale)
{
    try
    {
        // From the folder the project is written to, which the Save dialog may have moved.
        const std::string folder = std::filesystem::path(path).parent_path().string();
        const std::string dataLine = ProjectDataLine(caption, folder);
        WriteFileReplacing(path,
                           EncodeWindows1252(TestoProgetto(ds, dataLine, activeScale, folder)));
    }
    catch (const RuntimeError&)
    {
        return ErroreSalvataggio(path);
    }
    return {};
}

namespace
{

// Field k of a project's electrode line: the number the program wrote, whole. A word, a lone
// sign, "nan", "inf" or a number beyond the double range would put the electrode at 0 m
// unseen: it raises the typed error naming the electrode line and the field.
double ElectrodeField(const std::string& line, int k, const char* name, std::int32_t lineNumber)
{
    const std::string text(TrimSpaces(CampoTesto(line, ";", k)));
    const std::string where = "electrode line " + std::to_string(lineNumber) + ", " + name;
    if (!IsNumberField(text))
    {
        const std::string shown = text.size() > 24 ? text.substr(0, 24) + "..." : text;
        Raise(ErrorKind::InvalidArgument, where + " \"" + shown + "\" is not a number");
    }
    double value = 0.0;
    try
    {
        value = LeadingNumber(text);
    }
    catch (const RuntimeError&)
    {
        Raise(ErrorKind::Overflow, where + " is beyond the range of a number");
    }
    return CheckFinite(value, where.c_str());
}

} // namespace

ElectrodesRestored RestoreElectrodes(const std::string& path, DataSet& ds)
{
    std::vector<std::string> lines;
    try
    {
        lines = SplitFileLines(ReadTextFile(path));
    }
    catch (const RuntimeError&)
    {
        return {};
    }
    const auto tag =
        std::find_if(lines.begin() + (lines.empty() ? 0 : 1), lines.end(),
                     [](const std::string& l) { return TrimSpaces(l) == kElectrodesTag; });
    if (tag == lines.end())
    {
        return {};
    }
    const std::size_t next = static_cast<std::size_t>(tag - lines.begin()) + 1;
    const std::string shown = HasElectrodes(ds)
                                  ? " the data set's " + std::to_string(ds.PrimoElettrodo) + ".." +
                                        std::to_string(ds.UltimoElettrodo)
                                  : " a data set without electrodes";
    try
    {
        const ProjectLines all(lines);
        const std::int32_t n = ToInt32(LeadingNumber(all.Line(next)));
        if (n < 0 || static_cast<std::size_t>(n) > all.After(next))
        {
            throw StopReading{};
        }
        if (!HasElectrodes(ds) || n != ds.UltimoElettrodo - ds.PrimoElettrodo + 1)
        {
            return {false, "the project's " + std::to_string(n) + " electrodes are not" + shown};
        }
        Array1<DatiElettrodo> electrodes = ds.Elettrodi;
        for (std::int32_t k = 1; k <= n; ++k)
        {
            const std::string& line = all.Line(next + static_cast<std::size_t>(k));
            const std::int32_t e = ds.PrimoElettrodo + k - 1;
            if (ToInt32(CampoNumerico(line, ";", 1)) != e || ContaCampi(line, ";") != 6)
            {
                return {false, "the project's electrode line " + std::to_string(k) +
                                   " does not name electrode " + std::to_string(e) + " of" + shown};
            }
            DatiElettrodo& el = electrodes.At(e);
            el.X = ElectrodeField(line, 2, "X", k);
            // The line's extents take X at single precision: one beyond it does not read, and
            // nothing has changed yet.
            static_cast<void>(ToSingle(el.X));
            el.Y = ElectrodeField(line, 3, "Y", k);
            el.Z = ToSingle(ElectrodeField(line, 4, "Z", k));
            el.ZTerreno = ToSingle(ElectrodeField(line, 5, "Z(t)", k));
            el.ZB = ToSingle(ElectrodeField(line, 6, "Z(b)", k));
        }
        ds.Elettrodi = std::move(electrodes);
        // The extents of the line (LimitiDati items 7..10) follow its electrodes.
        SetElectrodeExtents(ds);
        ds.QuotaMassima = ds.LimitiDati.At(10);
    }
    catch (const StopReading&)
    {
        return {false, "the project's electrodes end early"};
    }
    catch (const RuntimeError& e)
    {
        return {false, "the project's electrodes do not read: " + e.Description()};
    }
    return {true, {}};
}

void CaricaFile_rsvx(const std::string& path, DataSet& ds, std::span<ScalaColori> scales,
                     ProjectWindow& window)
{
    std::optional<ProjectLines> lines;
    try
    {
        lines.emplace(SplitFileLines(ReadTextFile(path)));
    }
    catch (const RuntimeError&)
    {
        return;
    }
    try
    {
        RestoreResults(*lines, ds, window, std::filesystem::path(path).parent_path().string());
        RestoreIteration(*lines, ds, window);
        RestoreContours(*lines, ds, window);
        RestoreLabels(*lines, ds, window);
        RestoreLimits(*lines, ds);
        RestoreScale(*lines, ds, scales, window);
        RestoreQuantity(*lines, ds, window);
        window.DisegnaSezione();
    }
    catch (const StopReading&)
    {
    }
    catch (const RuntimeError&)
    {
    }
}

} // namespace resivo
