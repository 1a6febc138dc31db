#include "export/ExportConventions.h"

#include "common/NumberText.h"
#include "common/Numeric.h"
#include "dataset/DataSet.h"

namespace resivo
{

std::string ChiediFileEsportazione(SaveOpen& dialog, const std::string& defaultName,
                                   std::int16_t filter, const std::optional<std::string>& title)
{
    dialog.SetFilterN(filter);
    if (title)
    {
        dialog.SetDialogTitle(*title);
    }
    dialog.SetFileName(defaultName);
    dialog.FSave();
    return dialog.FileName();
}

std::string ErroreSalvataggio(const std::string& path)
{
    return "Error Saving " + path;
}

std::optional<Coppia> DueNumeri(std::string_view answer)
{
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
    return grandezza == kQuantityConductivity ? -3 : -grandezza;
}

double ValoreFinito(double value)
{
    return CheckFinite(value, "exported value");
}

} // namespace resivo
