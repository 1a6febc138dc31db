// A line handed on: its project copied with its files to another folder, and the batch command
// in a home that never ran the program.
#include "common/TextInput.h"
#include "dataset/ui/ArrayEl.h"
#include "shell/ui/Resy.h"
#include "support/ScopedEnvironment.h"
#include "ui/InvertedWindow.h"
#include "ui/ProgramWindow.h"
#include "ui/UiTestSupport.h"

#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

class HandOverTest : public test::ProgramWindowTest
{
protected:
    HandOverTest() : ProgramWindowTest("handover") {}

    /// The bundled sample copied into `folder` as `name` and opened.
    ArrayEl& OpenIn(const fs::path& folder, const std::string& name)
    {
        fs::create_directories(folder);
        fs::copy_file(fs::path(RESIVO_EXAMPLES) / "two-layer-line_m.bin", folder / name,
                      fs::copy_options::overwrite_existing);
        return Open(folder / name);
    }

    /// The project opened with "Open Resivo Project", its window.
    ArrayEl& OpenProject(const fs::path& project)
    {
        platform_.FileDialogs.Choose({project.string()});
        window_->MenuAction("OpenRsvx")->trigger();
        return *test::DataSetWindows(*window_).back();
    }

    static void Close(ArrayEl& w)
    {
        qobject_cast<QMdiSubWindow*>(w.parentWidget())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(HandOverTest, AProjectCopiedWithItsFilesToAnotherFolderOpensWithItsResults)
{
    const fs::path site = root_ / "site";
    ArrayEl& w = OpenIn(site, "L1.bin");
    test::MakeControlFile(*window_, w);
    test::LimitIterations(site / "L1.CTL", 2);
    test::InvertActiveWindow(*window_);
    ASSERT_TRUE(window_->InvSB->Text(8).starts_with("Inv. Done")) << window_->InvSB->Text(8);
    const DataSet saved = w.Data();
    ASSERT_TRUE(saved.RisultatiPresenti);
    window_->MenuAction("SaveRsvx")->trigger();
    const std::vector<std::string> lines =
        SplitFileLines(ReadTextFile((site / "L1.RSVX").string()));
    ASSERT_GT(lines.size(), 2u);
    // The data file is named from the project's folder.
    EXPECT_EQ(lines[1], "L1.bin");
    Close(w);

    // The folder handed on whole; where it was is gone. A project of an older version, handed
    // on the same way, names the data by the path it had on the first machine.
    const fs::path handed = root_ / "elsewhere" / "handed";
    const fs::path older = root_ / "elsewhere" / "older";
    fs::create_directories(handed.parent_path());
    fs::copy(site, handed, fs::copy_options::recursive);
    fs::copy(site, older, fs::copy_options::recursive);
    fs::remove_all(site);
    std::string old = ReadFileBytes((older / "L1.RSVX").string());
    old.replace(old.find("\r\nL1.bin\r\n"), 10, "\r\n" + (site / "L1.bin").string() + "\r\n");
    std::ofstream(older / "L1.RSVX", std::ios::binary) << old;

    for (const fs::path& folder : {handed, older})
    {
        SCOPED_TRACE(folder.filename().string());
        ArrayEl& back = OpenProject(folder / "L1.RSVX");
        const DataSet& ds = back.Data();
        EXPECT_EQ(fs::path(ds.CartellaDati), fs::path(folder.string() + "/"));
        EXPECT_TRUE(ds.RisultatiPresenti) << window_->InfoSB->Text(1);
        EXPECT_TRUE(ds.SezioneVisibile);
        EXPECT_EQ(ds.IterazioneRho, saved.IterazioneRho);
        EXPECT_EQ(ds.NumRighe, saved.NumRighe);
        EXPECT_EQ(ds.NumColonne, saved.NumColonne);
        EXPECT_EQ(ds.NumMisure, saved.NumMisure);
        test::SavePng(back, "handover-project-" + folder.filename().string() + ".png");
        Close(back);
    }
}

TEST_F(HandOverTest, TheBatchCommandFromAFreshHomeStartsTheBuiltBatchProgram)
{
    // A home that never ran the program, and the program folder laid out as the build lays it
    // out: each program in a folder of its own beside the other's.
    const fs::path home = root_ / "home";
    fs::create_directories(home);
    test::ScopedEnvironment env;
    env.Set("HOME", home.c_str());
    env.Set("XDG_CONFIG_HOME", nullptr);
    env.Set("RESIVO_BATCH_LIST", nullptr);
    env.Set("PATH", "/usr/bin:/bin");
    fs::create_directories(root_ / "orvinta");
    fs::create_symlink(ORVINTA_PROGRAM, root_ / "orvinta" / "orvinta");
    ASSERT_EQ(context_.PercorsoProgramma, (root_ / "program").string() + "/");

    for (const char* name : {"p1", "q2"})
    {
        OpenSample(std::string(name) + ".bin");
        // The hand-over lists the lines whose control file exists.
        std::ofstream(root_ / (std::string(name) + ".CTL")) << "a control file\r\n";
    }
    window_->MenuAction("EseguiInversione")->trigger();

    for (const ScriptedPrompts::Shown& shown : platform_.Ask.History())
    {
        EXPECT_NE(shown.text, "Error creating list file");
    }
    const fs::path written = home / ".config" / "resivo" / "batch.ent";
    ASSERT_TRUE(fs::exists(written));
    EXPECT_EQ(SplitFileLines(ReadTextFile(written.string())).front(), " 2 ");
    ASSERT_EQ(platform_.Processes.Requests().size(), 1u);
    const ProcessRequest& started = platform_.Processes.Requests()[0];
    EXPECT_EQ(started.Program, (root_ / "orvinta" / "orvinta").string());
    EXPECT_TRUE(started.Arguments.empty());
    EXPECT_TRUE(fs::equivalent(started.Program, ORVINTA_PROGRAM));
}

} // namespace
} // namespace resivo
