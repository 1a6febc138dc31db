/*
 * Derives the folder, root name, extension and result path of a data set from the path and title a
 * window was given. A provisional root, from the title, the tag or a sub-file entry, serves to
 * find the folder; the name cut from the path itself then replaces it where that name has a dot.
 * The view returned repeats the values just stored, for display.
 */
#include "export/AggiornaNameSpace.h"

#include "common/Fields.h"

#include <string_view>

namespace resivo
{

namespace
{

constexpr std::string_view kProjectExtension = ".RSVX";
constexpr std::string_view kControlExtension = ".CTL";
constexpr std::string_view kResultExtension = ".IMA";
constexpr std::size_t kExtensionLength = 3;

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The folder before the last occurrence of `root` in `path` that begins a name (at the start
// or after a separator), when there is one: "x" in "x.rsvx" is the file's, not the last "x".
bool FolderBefore(const std::string& path, const std::string& root, std::string& folder)
{
    if (root.empty())
    {
        return false;
    }
    // At position 0 the search must end, since at - 1 would wrap to the largest index and start
    // again from the end.
    for (std::size_t at = path.rfind(root); at != std::string::npos;
         at = at == 0 ? std::string::npos : path.rfind(root, at - 1))
    {
        if (at == 0 || IsSeparator(path[at - 1]))
        {
            folder = path.substr(0, at);
            return true;
        }
    }
    return false;
}

} // namespace

NameSpaceView AggiornaNameSpace(DataSet& ds, const NameSpaceSource& source,
                                const SubFileRoots& radiciSottoFile)
{
    ds.FileDati = source.FileName;
    std::string root = source.FileTitle;
    const std::size_t project = AsciiUpper(source.FileTitle).find(kProjectExtension);
    if (project != std::string::npos)
    {
        root = source.FileTitle.substr(0, project);
    }
    else if (root.empty())
    {
        root = source.Tag;
    }

    if (!FolderBefore(ds.FileDati, root, ds.CartellaDati))
    {
        const std::vector<std::string>& roots = radiciSottoFile.Roots;
        const std::int16_t index = radiciSottoFile.Index;
        if (index >= 1 && static_cast<std::size_t>(index) < roots.size())
        {
            root = roots[static_cast<std::size_t>(index)] + std::string(kControlExtension);
            FolderBefore(ds.FileDati, root, ds.CartellaDati);
        }
    }

    const std::size_t dot = ds.FileDati.rfind('.');
    ds.EstensioneDati =
        dot == std::string::npos ? std::string() : ds.FileDati.substr(dot + 1, kExtensionLength);

    const std::size_t separator = ds.FileDati.find_last_of("/\\");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    // The dot must lie in the name: "/p/line.dat" gives "line" (start 3, dot 7), while in
    // "/a.b/data" the dot at 2 is before the start at 5 and the provisional root stays.
    if (dot != std::string::npos && dot >= nameStart)
    {
        root = ds.FileDati.substr(nameStart, dot - nameStart);
    }
    ds.RadiceFile = root;

    NameSpaceView view;
    view.Caption = ds.FileCTL.empty() ? source.FileName : ds.FileCTL;
    view.fnrootlbl = ds.RadiceFile;
    view.fnpathlbl = ds.CartellaDati;
    // Joined without a separator, because the folder found keeps its own as last character.
    ds.FileIMARho = ds.CartellaDati + ds.RadiceFile + std::string(kResultExtension);
    ds.FileIMAIP = ds.FileIMARho;
    return view;
}

} // namespace resivo
