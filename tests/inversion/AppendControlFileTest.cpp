/*
 * Writes a control file with the program's own writer, then appends it to a second DataSet through
 * the reader registered for it. File choice and answers are scripted, so the append runs without a
 * user.
 */
#include "InversionFixtures.h"

#include "import/AppendFile.h"
#include "inversion/ControlFileReader.h"
#include "platform/FileDialog.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace resivo::test
{
namespace
{

TEST(AppendControlFileTest, AControlFileIsAppendedThroughTheRegisteredReader)
{
    TempFolder folder;
    WriterHarness h;
    h.ds.CartellaDati = folder.Path().string() + "/";
    h.ds.RadiceFile = "line";
    FlatLine(h.ds, 48);
    Measure(h.ds, DipoleDipole(48, 6));
    h.ds.TipoAcquisizione = 12;
    h.ConfirmWith();
    h.writer.CreaCtlArray();
    const std::string ctl = h.ds.CartellaDati + "line.CTL";

    DataSet ds(0);
    FlatLine(ds, 48);
    Measure(ds, DipoleDipole(48, 1));
    ds.PassoOriginale = 1.0f;
    const std::int32_t before = ds.NumMisure;
    RegistraCaricatoreCTL();
    ScriptedFileDialog files;
    SaveOpen dialogoFile(files);
    files.Choose({ctl});
    ScriptedPrompts prompts;
    prompts.AnswerInput("24");
    // Answers are queued in the order of the questions; the first shifts the electrode numbers by
    // 24.
    prompts.AnswerInput(" 60");
    const LoadResult r = AppendiNuovoFileDati(ds, dialogoFile, prompts);
    // The registration outlives this test, so it is removed before the first ASSERT, which would
    // leave the function on failure.
    RegistraLettoreAccodamento("FILE ", nullptr);
    ASSERT_EQ(r.Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
    EXPECT_EQ(ds.NumMisure, before + h.ds.NumMisure);
    // The 48 appended electrodes shifted by 24 end at 72.
    EXPECT_EQ(ds.UltimoElettrodo, 72);
    EXPECT_EQ(ds.Quadripoli.At(before + 1).A, h.ds.Quadripoli.At(1).A + 24);
    EXPECT_EQ(ds.FileDati, ctl);
    EXPECT_TRUE(ds.FileAccodato);
    EXPECT_EQ(ds.AStBarPanel(1), "Elec. 72");
}

} // namespace
} // namespace resivo::test
