/*
 * Checks the exports that write the section grid, the measurement table and the pseudosection
 * points as text in columns, and the dialogs of the EVS and bitmap exports. A test fills the data
 * set, queues an answer for the Save dialog, calls the export and then compares the returned
 * status text and the bytes written. The answer has to be queued before the call, because the
 * scripted dialog replies during it. Failing exports are aimed at an existing file to show that
 * its content survives.
 */
#include "common/NumberText.h"
#include "dataset/AnalisiFile.h"
#include "dataset/TableEditing.h"
#include "export/EsportaBMP.h"
#include "export/EsportaEVS.h"
#include "export/ExportFixture.h"
#include "export/GridTextExports.h"
#include "import/FormatRecognition.h"
#include "import/MeasurementGridReader.h"
#include "platform/RecordingPicture.h"
#include "support/Samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace resivo::test
{
namespace
{

using GridTextExportTest = ExportTest;

TEST_F(GridTextExportTest, DefaultNamesFiltersAndTitles)
{
    // Differs from the current folder on purpose, so the presets show which one an export
    // proposes: SalvaPSC uses PercorsoCorrente and the others CartellaDati. Nothing is written
    // there, since the dialogs that propose it are cancelled or answered with another path.
    ds_.CartellaDati = "/survey/";
    ds_.SezioneVisibile = true;
    LineOfElectrodes(ds_, 5, 10.0f);
    SectionGrid(ds_, 2, 2);
    RecordingPicture picture(20, 20);
    context_.DialogoFile.SetDialogTitle("Earlier title");
    // One export with the dialog it should show; filter counts from 1, so 1 is the entry at
    // Filters.at(0).
    struct Case
    {
        const char* name;
        std::function<EsitoEsportazione()> run;
        std::string preset;
        int filter;
        std::string title;
    };
    const std::string start = context_.PercorsoCorrente;
    // The least content that lets the GRM and PSC exports reach their dialogs: one measured cell
    // and a range of one point. Without it they would return before asking, and LastDialog would
    // show the request of another case.
    GridTable grid;
    grid.SetText(0, 0, "12.5");
    ds_.PuntiPseudo.Redim(0, 1);
    ds_.PrimoPuntoPseudo = 1;
    ds_.UltimoPuntoPseudo = 1;
    // Each dialog says what it saves, whatever the last user of the dialog left.
    const std::vector<Case> cases = {
        {"EVS", [&] { return EsportaEVS(ds_, context_); }, "/survey/L1.EVS", 7,
         "Export Image Results in EVS format"},
        {"EVS true coordinates", [&] { return EsportaEVS_Coordinate(ds_, context_); },
         "/survey/L1.EVS", 7, "Export Image Results in EVS Format (True Coord)"},
        {"HDF", [&] { return EsportaHDF(ds_, context_); }, "/survey/L1.HDF", 1,
         "Export Image Results as Matrix (hdf)"},
        {"GRM", [&] { return EsportaGM(ds_, grid, context_); }, "/survey/L1.GRM", 5,
         "Export Measurements Grid"},
        {"PSC", [&] { return SalvaPSC(ds_, context_); }, start + "L1.PSC", 8,
         "Pseudosection File Name"},
        {"BMP", [&] { return EsportaBMP(ds_, context_, picture, {}); }, "/survey/L100.BMP", 13,
         "Export Image as BitMap"},
        {"BMP again", [&] { return EsportaBMP(ds_, context_, picture, {}); }, "/survey/L100.BMP",
         13, "Export Image as BitMap"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One cancel for each run, as each run opens one dialog.
        platform_.FileDialogs.Cancel();
        const EsitoEsportazione result = c.run();
        const FileDialogRequest& shown = LastDialog();
        EXPECT_EQ(shown.DialogKind, FileDialogRequest::Kind::Save);
        EXPECT_EQ(shown.PresetName, c.preset);
        EXPECT_EQ(shown.FilterIndex, c.filter);
        EXPECT_EQ(shown.Title, c.title);
        // Cancel: nothing written, asked or shown.
        EXPECT_FALSE(result.InfoSBPanel1);
        EXPECT_FALSE(result.Beep);
    }
    EXPECT_TRUE(Inputs().empty());
    // Two cancelled bitmap exports have not used up a number, which is why both proposed L1
    // followed by 00.
    EXPECT_EQ(ds_.ContatoreBMP, 0);
    EXPECT_TRUE(FolderFiles().empty());

    // A chosen bitmap raises the number of the next default name.
    // The HDF dialog offers its own kind of file first; the main list is back afterwards.
    EXPECT_EQ(platform_.FileDialogs.Requests()[2].Filters.at(0).Pattern, "*.HDF");
    EXPECT_EQ(LastDialog().Filters.at(0).Pattern, "*.BIN");

    Choose(folder_.File("pic.BMP"));
    EXPECT_EQ(EsportaBMP(ds_, context_, picture, {}).InfoSBPanel1,
              folder_.File("pic.BMP") + " Saved");
    // The number rises although the chosen name is not the proposed one, so the next preset is L1
    // followed by 01.
    EXPECT_EQ(ds_.ContatoreBMP, 1);
    platform_.FileDialogs.Cancel();
    EsportaBMP(ds_, context_, picture, {});
    EXPECT_EQ(LastDialog().PresetName, "/survey/L101.BMP");
}

// Takes one section grid through the quantities that can be displayed. A row of the grid becomes a
// line of the file, and a cell starts every 14 characters. The displayed quantity decides which
// layer, the first index of GrigliaSezione, is read and whether the value is raised from its
// logarithm.
TEST_F(GridTextExportTest, HdfForms)
{
    SectionGrid(ds_, 3, 2);
    const std::string file = folder_.File("L1.HDF");
    // Exports over the same file again and returns its lines. It captures by reference, so changes
    // made to the data set or the context between calls take effect in the next one.
    const auto run = [&]
    {
        Choose(file);
        const EsitoEsportazione result = EsportaHDF(ds_, context_);
        EXPECT_EQ(result.InfoSBPanel1, file + " Saved");
        EXPECT_TRUE(result.Beep);
        return Lines(file);
    };
    // Nothing drawn: nothing asked, no file, and a word why.
    const EsitoEsportazione nothing = EsportaHDF(ds_, context_);
    EXPECT_EQ(nothing.InfoSBPanel1, std::string(kNessunaSezione));
    EXPECT_TRUE(platform_.FileDialogs.Requests().empty());
    EXPECT_FALSE(std::filesystem::exists(file));

    ds_.SezioneVisibile = true;
    // Resistivity as anti-logarithms in the general form, each item with its zone step.
    std::vector<std::string> lines = run();
    ASSERT_EQ(lines.size(), 2u);
    // Untouched cells hold 0, whose anti-logarithm is 1. The number with its sign place and
    // trailing blank takes 3 characters, and 11 blanks fill the zone of 14.
    EXPECT_EQ(lines[0], " 1 " + std::string(11, ' ') + " 1 " + std::string(11, ' ') + " 1 " +
                            std::string(11, ' '));
    context_.InterruttoreLog = true;
    ds_.GrigliaSezione.At(0, 2, 1) = 2.0f;
    EXPECT_EQ(Items(run()[0])[1], "100");
    context_.InterruttoreLog = false;

    ds_.GrandezzaVisualizzata = kQuantityChargeability;
    // Chargeability comes from layer -1 and is written as stored, with no anti-logarithm: 5
    // characters and 9 blanks make the zone of 14.
    ds_.GrigliaSezione.At(-1, 1, 2) = 1.5f;
    EXPECT_EQ(run()[1].substr(0, 14), " 1.5 " + std::string(9, ' '));

    ds_.GrandezzaVisualizzata = kQuantityConductivity;
    ds_.GrigliaSezione.At(-3, 3, 2) = 0.25f;
    EXPECT_EQ(Items(run()[1])[2], ".25");

    // An interpolated pseudosection: stored values, two decimals, no anti-logarithm.
    ds_.DatiInterpolati = true;
    ds_.GrandezzaVisualizzata = kQuantityResistivity;
    ds_.GrigliaSezione.At(0, 1, 1) = 123.456f;
    lines = run();
    // 123.456 is rounded to 123.46, and 8 blanks complete the 14 characters. This form has no sign
    // place in front, and a zero keeps its bare decimal point.
    EXPECT_EQ(lines[0].substr(0, 14), "123.46" + std::string(8, ' '));
    EXPECT_EQ(Items(lines[1])[0], "0.");

    // A value that is not finite: the old file stays and the error is shown.
    const std::string before = ReadBytes(file);
    ds_.GrigliaSezione.At(0, 2, 2) = std::numeric_limits<float>::infinity();
    Choose(file);
    const EsitoEsportazione failed = EsportaHDF(ds_, context_);
    EXPECT_EQ(failed.InfoSBPanel1, "Error Saving " + file);
    EXPECT_FALSE(failed.Beep);
    EXPECT_EQ(ReadBytes(file), before);
    // The listing covers regular files only, so the fixture's start folder is not in it; a
    // temporary file left by the failed export would be.
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{"L1.HDF"});
}

// Shows how the texts of the measurement table reach the file. The whole result is compared with a
// stored file, and the first three cells are spelled out below.
TEST_F(GridTextExportTest, GrmCells)
{
    GridTable grid;
    grid.Resize(2, 5);
    const std::vector<std::string> cells = {".", "rem", "  12 ", "", "Rem."};
    for (std::size_t c = 0; c < cells.size(); ++c)
    {
        grid.SetText(0, static_cast<std::int32_t>(c), cells[c]);
    }
    grid.SetText(1, 0, "A");
    grid.SetText(1, 4, "x.y");
    Choose(folder_.File("L1.GRM"));
    const EsitoEsportazione result = EsportaGM(ds_, grid, context_);
    EXPECT_EQ(result.InfoSBPanel1, folder_.File("L1.GRM") + " Saved");
    EXPECT_FALSE(result.Beep);
    EXPECT_EQ(ReadBytes(folder_.File("L1.GRM")),
              ReadBytes(FixturePath("export/cells.GRM").string()));
    const std::vector<std::string> lines = Lines(folder_.File("L1.GRM"));
    ASSERT_EQ(lines.size(), 2u);
    // A lone point and the word rem are both written as 0, while the text with 12 keeps its own
    // blanks. The widths are 1 + 13, 1 + 13 and 5 + 9, which makes the 42 characters compared.
    EXPECT_EQ(lines[0].substr(0, 42), "0" + std::string(13, ' ') + "0" + std::string(13, ' ') +
                                          "  12 " + std::string(9, ' '));

    // A grid without a measurement: nothing asked, no file, and a word why.
    GridTable empty;
    empty.Resize(2, 3);
    // A remark alone does not count as a measurement, so this grid is treated as empty although a
    // cell has text.
    empty.SetText(0, 1, "rem");
    // The first export of this test has already shown a dialog, so the count must stay the same
    // rather than be zero.
    const std::size_t dialogs = platform_.FileDialogs.Requests().size();
    const EsitoEsportazione none = EsportaGM(ds_, empty, context_);
    EXPECT_EQ(none.InfoSBPanel1, "No grid measurements to export: the measurement grid is empty");
    EXPECT_EQ(platform_.FileDialogs.Requests().size(), dialogs);
}

TEST_F(GridTextExportTest, PscWithoutAPseudosectionWritesNothingAndSaysSo)
{
    // The data set is as the fixture built it, without points, and no dialog answer is queued
    // because none should be needed.
    const EsitoEsportazione none = SalvaPSC(ds_, context_);
    EXPECT_EQ(none.InfoSBPanel1, "No pseudosection data to save: plot a pseudosection first");
    EXPECT_TRUE(platform_.FileDialogs.Requests().empty());
    EXPECT_TRUE(FolderFiles().empty());
}

// Sends a measured file through the table and the GRM text and loads it again, so the writer and
// the reader have to agree on columns and number texts.
TEST_F(GridTextExportTest, DataTableOfARealFileReadsBackAsAMeasurementGrid)
{
    RESIVO_REQUIRE_SAMPLES();
    ScriptedPrompts prompts;
    prompts.AnswerInput("1");
    ds_.FileDati = (SamplesFolder() / "syscal-bin/resipy-parser/syscal-bin.bin").string();
    // Asserted because the table below is filled from the loaded and analysed data; going on after
    // a failure would only compare empty content.
    ASSERT_EQ(LeggiFile(ds_, prompts).Status, LoadStatus::Loaded);
    ASSERT_TRUE(AnalisiFile(ds_, context_.FattoriProfondita));
    GridTable grid;
    ConfiguraEditData(grid);
    ScriviGrid(ds_, grid);
    const std::string file = folder_.File("L1.GRM");
    Choose(file);
    EXPECT_EQ(EsportaGM(ds_, grid, context_).InfoSBPanel1, file + " Saved");

    DataSet back(0);
    back.FileDati = file;
    ASSERT_EQ(CaricaDaGrigliaMIsure(back, prompts).Status, LoadStatus::Loaded);
    // Asserted since the loop indexes up to 68 in the data read back.
    ASSERT_EQ(back.NumMisure, 68);
    // Columns: Num., A, B, M, N, V, I, V/I, K, Rho, m, q, Array, Skip.
    const auto shown = [&grid](int row, int column)
    { return static_cast<float>(LeadingNumber(grid.Text(row, column))); };
    for (int i = 1; i <= 68; ++i)
    {
        SCOPED_TRACE(i);
        const DatiQuadripolo& q = back.Quadripoli.At(i);
        const DatiQuadripolo& original = ds_.Quadripoli.At(i);
        EXPECT_EQ(q.A, original.A);
        EXPECT_EQ(q.B, original.B);
        EXPECT_EQ(q.M, original.M);
        EXPECT_EQ(q.N, original.N);
        EXPECT_EQ(q.TipoArray, original.TipoArray);
        const DatiMisura& m = back.Misure.At(i);
        EXPECT_FLOAT_EQ(m.V, shown(i, 5));
        EXPECT_FLOAT_EQ(m.I, shown(i, 6));
        EXPECT_FLOAT_EQ(q.K, shown(i, 8));
        EXPECT_FLOAT_EQ(m.Rho, shown(i, 9));
        EXPECT_FLOAT_EQ(m.Q, shown(i, 11));
    }
}

TEST_F(GridTextExportTest, PscPoints)
{
    ds_.PuntiPseudo.Redim(0, 2);
    // Refers into the array, so it must not be used after the Redim further down.
    PuntoPseudo& p = ds_.PuntiPseudo.At(1);
    p.X = 10.0f;
    p.Z = -2.5f;
    p.Rho = 123.456f;
    p.Caricabilita = 1.5f;
    p.K = 6.2832f;
    ds_.PuntiPseudo.At(2).Escluso = -1;
    ds_.PrimoPuntoPseudo = 1;
    ds_.UltimoPuntoPseudo = 2;
    const std::string file = folder_.File("points.PSC");
    Choose(file);
    EXPECT_EQ(SalvaPSC(ds_, context_).InfoSBPanel1, "Pseudo Section Data Stored in File " + file);
    EXPECT_EQ(ReadBytes(file), ReadBytes(FixturePath("export/points.PSC").string()));
    const std::vector<std::string> lines = Lines(file);
    // A heading and two points: the excluded second point still takes a line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "X [m]         Z [m]         Rho [Ohm*m]   m [%]         K [m]");
    // Z is written with its sign turned, -2.5 as 2.5, while Rho and K are rounded to two decimals:
    // 123.456 to 123.46 and 6.2832 to 6.28.
    EXPECT_EQ(Items(lines[1]), (std::vector<std::string>{"10.0", "2.5", "123.46", "1.5", "6.28"}));

    // A point range beyond the points: the error text, the old file kept.
    const std::string written = ReadBytes(file);
    ds_.UltimoPuntoPseudo = 3;
    Choose(file);
    EXPECT_EQ(SalvaPSC(ds_, context_).InfoSBPanel1, "Error Saving Pseudo Section Data: " + file);
    EXPECT_EQ(ReadBytes(file), written);

    // Sets beyond 16-bit indices are written whole.
    ds_.PuntiPseudo.Redim(0, 40000);
    ds_.UltimoPuntoPseudo = 40000;
    ds_.PuntiPseudo.At(40000).X = 7.0f;
    Choose(file);
    SalvaPSC(ds_, context_);
    const std::string many = ReadBytes(file);
    // One heading and 40000 points, past the 32767 that a signed 16-bit index can reach.
    EXPECT_EQ(std::count(many.begin(), many.end(), '\n'), 40001);
    // The last CR LF begins at size - 2. Searching back from size - 3 passes over it and finds the
    // end of the line before, so the text after that is the last line.
    const std::size_t last = many.rfind("\r\n", many.size() - 3);
    EXPECT_EQ(Items(many.substr(last + 2))[0], "7.0");
}

} // namespace
} // namespace resivo::test
