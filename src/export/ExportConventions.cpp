#include "export/ExportConventions.h"

#include "common/Numeric.h"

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

double ValoreFinito(double value)
{
    return CheckFinite(value, "exported value");
}

} // namespace resivo
