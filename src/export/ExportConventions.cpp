/*
 * Holds the steps that the exports share: asking for a file, protecting the open data file,
 * writing through a replaceable writer, and turning numbers into checked text. An export with a
 * dialog runs ChiediFileEsportazione and then ScriviEsportazione; one with a fixed name goes
 * through DestinazioneFissa first, which opens the dialog when the name is the data file's. An
 * empty path means cancelled throughout and ends the export with an empty result.
 */
#include "export/ExportConventions.h"

#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "dataset/DataSet.h"

#include <exception>
#include <filesystem>
#include <system_error>

namespace resivo
{

std::string ChiediFileEsportazione(SaveOpen& dialog, const std::string& defaultName,
                                   std::int16_t filter, const std::string& title,
                                   std::string_view ownFilter)
{
    dialog.SetDialogTitle(title);
    dialog.SetFileName(defaultName);
    if (ownFilter.empty())
    {
        dialog.SetFilterN(filter);
        dialog.FSave();
        return dialog.FileName();
    }
    // The dialog is shared, so its list and selected entry are kept here before the export's own
    // list replaces them.
    const std::string mainList = FilterEntries(dialog.Filters());
    const std::int16_t mainIndex = dialog.FilterN();
    dialog.SetFilter(ownFilter);
    dialog.SetFilterN(filter);
    dialog.FSave();
    // The list goes back before the index, because the index counts entries of the list in force.
    dialog.SetFilter(mainList);
    dialog.SetFilterN(mainIndex);
    return dialog.FileName();
}

namespace
{

// Two names of one file: the same file on disk when both exist, else the same path once
// "." and ".." and links are resolved.
bool StessoFile(const std::string& a, const std::string& b)
{
    // Without a name on one side there is nothing to protect, so the target is used as it is.
    if (a.empty() || b.empty())
    {
        return false;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    // The error_code forms report trouble through the variable instead of throwing.
    if (fs::exists(a, error) && fs::exists(b, error))
    {
        // Compares the files themselves, so two different spellings or a link to the same file
        // still match.
        const bool same = fs::equivalent(a, b, error);
        return !error && same;
    }
    // Accepts a path whose last parts do not exist yet; if resolving fails, the plain texts are
    // compared.
    const fs::path left = fs::weakly_canonical(a, error);
    if (error)
    {
        return a == b;
    }
    const fs::path right = fs::weakly_canonical(b, error);
    return error ? a == b : left == right;
}

} // namespace

std::string DestinazioneFissa(const DataSet& ds, SaveOpen& dialog, const std::string& target)
{
    if (!StessoFile(target, ds.FileDati))
    {
        return target;
    }
    const std::string extension = std::filesystem::path(target).extension().string();
    // The extension is compared in capitals, so ".dat" selects the same entry as ".DAT".
    const std::int16_t filter = AsciiUpper(extension) == ".DAT" ? kFiltroDAT : kFiltroTutti;
    return ChiediFileEsportazione(dialog, target, filter,
                                  "Save the Export (the name is the data file's)");
}

EsitoEsportazione ScriviEsportazione(const std::string& path, std::optional<std::string> success,
                                     const std::function<void(TextFileWriter&)>& write)
{
    try
    {
        TextFileWriter out(path, TextFileWriter::Mode::Replace);
        write(out);
        // An exception from the callback skips this call, and with it the replacement of the old
        // file.
        out.Commit();
        EsitoEsportazione esito{std::move(success)};
        // Set after the commit, so a true flag means that the file is in place.
        esito.Scritto = true;
        return esito;
    }
    catch (const std::exception&)
    {
        return {ErroreSalvataggio(path)};
    }
}

EsitoEsportazione EsportaConDialogo(SaveOpen& dialog, const std::string& defaultName,
                                    std::int16_t filter, const std::string& title,
                                    const std::function<void(TextFileWriter&)>& write)
{
    const std::string path = ChiediFileEsportazione(dialog, defaultName, filter, title);
    if (path.empty())
    {
        return {};
    }
    return ScriviEsportazione(path, path + " Saved", write);
}

EsitoEsportazione EsportaNomeFisso(const DataSet& ds, SaveOpen& dialog, const std::string& target,
                                   bool salvato, const std::function<void(TextFileWriter&)>& write)
{
    const std::string path = DestinazioneFissa(ds, dialog, target);
    if (path.empty())
    {
        return {};
    }
    return ScriviEsportazione(path, salvato ? std::optional(path + " Saved") : std::nullopt, write);
}

std::string SchemaFinito(double value, std::string_view pattern)
{
    return FormatPattern(ValoreFinito(value), pattern);
}

std::string SchemaFinito(float value, std::string_view pattern)
{
    // The check works in double, and the cast brings the number back to single precision before
    // the pattern is applied.
    return FormatPattern(static_cast<float>(ValoreFinito(value)), pattern);
}

std::string ErroreSalvataggio(const std::string& path)
{
    return "Error Saving " + path;
}

std::optional<Coppia> DueNumeri(std::string_view answer)
{
    // The semicolon is looked for first, so "1,5; 2,5" is split between the two numbers and not at
    // the first comma, while "3,4" gives 3 and 4.
    std::size_t at = answer.find(';');
    if (at == std::string_view::npos)
    {
        at = answer.find(',');
    }
    if (at == std::string_view::npos)
    {
        return std::nullopt;
    }
    return Coppia{LeadingNumber(answer.substr(0, at)), LeadingNumber(answer.substr(at + 1))};
}

int PianoEsportato(std::int16_t grandezza)
{
    // Quantity 2 gives plane -2, while conductivity, 4, gives -3, the plane that quantity 3 gives
    // too.
    return grandezza == kQuantityConductivity ? -3 : -grandezza;
}

double ValoreFinito(double value)
{
    return CheckFinite(value, "exported value");
}

} // namespace resivo
