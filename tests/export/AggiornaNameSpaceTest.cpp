#include "export/AggiornaNameSpace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resivo
{
namespace
{

struct NameCase
{
    NameSpaceSource source;
    std::string folder;
    std::string root;
    std::string extension;
};

TEST(AggiornaNameSpaceTest, NamesFromThePathTitleAndTag)
{
    const std::vector<std::string> noRoots;
    const std::vector<NameCase> cases = {
        {{"/survey/L1.bin", "L1.bin", ""}, "/survey/", "L1", "bin"},
        {{"/L1/L1.RSVX", "L1.RSVX", ""}, "/L1/", "L1", "RSV"},
        {{"/L1/L1.rsvx", "L1.rsvx", ""}, "/L1/", "L1", "rsv"},
        {{"/data/data.bin", "data.bin", ""}, "/data/", "data", "bin"},
        // Opened from the command line: no dialog title, the tag names the file.
        {{"/d/L 1.bin", "", "L 1.bin"}, "/d/", "L 1", "bin"},
        {{"C:\\Survey\\L1.bin", "L1.bin", ""}, "C:\\Survey\\", "L1", "bin"},
        {{"/a.b/c", "c", ""}, "/a.b/", "c", "b/c"},
        {{"x.rsvx", "x.rsvx", ""}, "", "x", "rsv"},
        {{"/p/data.rsvx", "data.rsvx", ""}, "/p/", "data", "rsv"},
        // A title left by an earlier dialog that the path holds only inside a name.
        {{"/data/xa/b.bin", "a", ""}, "", "b", "bin"},
        {{"/d/noextension", "noextension", ""}, "/d/", "noextension", ""},
        {{"/d/L1.asc", "L1.asc", ""}, "/d/", "L1", "asc"},
        {{"/dati/Línea ñ.bin", "Línea ñ.bin", ""}, "/dati/", "Línea ñ", "bin"},
        // Nothing names the file: nothing is found, nothing fails.
        {{"", "", ""}, "", "", ""},
        {{"/d/", "", ""}, "", "", ""},
    };
    for (const NameCase& c : cases)
    {
        SCOPED_TRACE(c.source.FileName);
        DataSet ds(0);
        const NameSpaceView view = AggiornaNameSpace(ds, c.source, {noRoots, 0});
        EXPECT_EQ(ds.FileDati, c.source.FileName);
        EXPECT_EQ(ds.CartellaDati, c.folder);
        EXPECT_EQ(ds.RadiceFile, c.root);
        EXPECT_EQ(ds.EstensioneDati, c.extension);
        EXPECT_EQ(ds.FileIMARho, c.folder + c.root + ".IMA");
        EXPECT_EQ(ds.FileIMAIP, ds.FileIMARho);
        EXPECT_EQ(view.Caption, c.source.FileName);
        EXPECT_EQ(view.fnrootlbl, c.root);
        EXPECT_EQ(view.fnpathlbl, c.folder);
    }
}

TEST(AggiornaNameSpaceTest, ASetControlFileIsTheCaption)
{
    DataSet ds(0);
    ds.FileCTL = "/inv/Test.CTL";
    const std::vector<std::string> noRoots;
    const NameSpaceView view =
        AggiornaNameSpace(ds, {"/survey/L1.bin", "L1.bin", ""}, {noRoots, 0});
    EXPECT_EQ(view.Caption, "/inv/Test.CTL");
    EXPECT_EQ(ds.RadiceFile, "L1");
}

TEST(AggiornaNameSpaceTest, SubFileWindowTakesItsFolderFromTheSubFileRoot)
{
    // The dialog's title is that of another file; the path is the sub-file's control file.
    const std::vector<std::string> roots = {"", "L1_1", "L1_2"};
    DataSet ds(0);
    ds.CartellaDati = "kept/";
    AggiornaNameSpace(ds, {"/s/L1_2.CTL", "other.bin", ""}, {roots, 2});
    EXPECT_EQ(ds.CartellaDati, "/s/");
    EXPECT_EQ(ds.RadiceFile, "L1_2");

    // No table, or an index outside it: not found, the folder kept.
    for (const std::int16_t index : {std::int16_t{0}, std::int16_t{3}, std::int16_t{-1}})
    {
        SCOPED_TRACE(index);
        DataSet other(0);
        other.CartellaDati = "kept/";
        AggiornaNameSpace(other, {"/s/L1_2.CTL", "other.bin", ""}, {roots, index});
        EXPECT_EQ(other.CartellaDati, "kept/");
        EXPECT_EQ(other.RadiceFile, "L1_2");
    }
    const std::vector<std::string> empty;
    DataSet none(0);
    AggiornaNameSpace(none, {"/s/L1_2.CTL", "other.bin", ""}, {empty, 1});
    EXPECT_EQ(none.CartellaDati, "");
}

} // namespace
} // namespace resivo
