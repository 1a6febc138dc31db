/*
 * Checks that a data set written as a Syscal BIN file has the expected bytes and survives being
 * read back, in the standard variant (248-byte records) and the Pro variant (280-byte records).
 * ScegliFormatoBin comes first: it fixes the variant and the header inside the data set, and
 * ScriviFileBin then writes from that state and refreshes the raw records. WriteAs joins the two
 * steps, while tests that look at one step call them separately. Clock and random source are
 * passed in, so the output is repeatable. The round-trip tests load files with ReadFile and
 * compare them with ExpectSameRecords.
 */
#include "import/SyscalBinWriter.h"

#include "common/BinaryStream.h"
#include "dataset/ArrayTypes.h"
#include "dataset/RecordSort.h"
#include "import/ImportTestSupport.h"
#include "import/SyscalBinLayout.h"
#include "import/SyscalBinReader.h"
#include "support/Samples.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::FloatAt;
using test::Int16At;
using test::Slurp;
using test::TempFolder;

// Year, month, day, hour, minute, second. Day and month differ and most fields have one digit, so
// the header text 07/03/2024 09:05:01 shows both the day-first order and the zero padding.
const FixedClock kClock({2024, 3, 7, 9, 5, 1});

// Offset of record k in a file of records of `length` bytes.
std::size_t RecordAt(std::int32_t k, std::size_t length)
{
    // The header takes 1029 bytes and k counts from 1, so record 1 starts at 1029 and record 2 of
    // a Pro file at 1029 + 280 = 1309. A k of 0 would wrap around in the unsigned arithmetic.
    return 1029 + static_cast<std::size_t>(k - 1) * length;
}

// Appends one measurement whose readings follow from its number k, so a test can compute what a
// record must hold: k = 2 gives V 20, I 102, Rho 51 and M 0.5. These values are exact in a float,
// which allows comparison with EXPECT_EQ.
void AddQuadrupole(DataSet& ds, std::int16_t a, std::int16_t b, std::int16_t m, std::int16_t n,
                   std::int16_t tipo)
{
    const std::int32_t k = ds.NumMisure + 1;
    // Keep preserves the measurements added by earlier calls; the new row must exist before it is
    // filled below.
    ds.ResizeMeasurements(k, Contents::Keep);
    ds.NumMisure = k;
    // The parameters come as A, B, M, N but the row stores M and N first; swapping them would
    // exchange the current and potential electrodes.
    ds.Quadripoli(k) = {k, m, n, a, b, 0.0f, tipo}; // Numero, M, N, A, B, K, TipoArray
    DatiMisura& d = ds.Misure(k);
    d.Numero = k;
    d.V = 10.0f * static_cast<float>(k);
    d.I = 100.0f + static_cast<float>(k);
    d.Rho = 50.0f + 0.5f * static_cast<float>(k);
    d.M = 0.25f * static_cast<float>(k);
    d.Q = 0.125f;
}

// Six electrodes at X = 0..10, every kind of quadrupole, measured and zero SP, with and
// without positions, and electrode numbers that name no electrode.
DataSet FixtureDataSet()
{
    DataSet ds(0);
    ds.CartellaDati = "/data/";
    ds.RadiceFile = "line";
    ds.ResizeElectrodes(6, Contents::Keep);
    ds.PrimoElettrodo = 1;
    ds.UltimoElettrodo = 6;
    ds.NumElettrodi = 6;
    // Entry 0 is no real electrode. Its Y and Z differ from those of entries 1 to 6, so a record
    // that takes them from here for an absent electrode can be recognised.
    ds.Elettrodi(0).Y = 7.0;
    ds.Elettrodi(0).Z = -7.0f;
    for (std::int16_t e = 1; e <= 6; ++e)
    {
        ds.Elettrodi(e).Numero = e;
        ds.Elettrodi(e).X = 2.0 * (e - 1);
        ds.Elettrodi(e).Y = 1.0;
        ds.Elettrodi(e).Z = 100.0f - 0.5f * e;
    }
    AddQuadrupole(ds, 1, 2, 3, 4, kArrayDipoleDipole);
    AddQuadrupole(ds, 1, 4, 2, 3, kArrayWenner);
    AddQuadrupole(ds, 1, 6, 3, 4, kArrayWennerSchlumberger);
    AddQuadrupole(ds, 1, 5, 2, 3, kArrayNestedDipoles);
    // The 0 for B, the -1000 for N in the next row and the 99 in the row after it are three
    // different ways to name no electrode; the table ends at 6.
    AddQuadrupole(ds, 2, 0, 3, 4, kArrayPoleDipole);
    AddQuadrupole(ds, 2, 0, 3, -1000, kArrayPolePole);
    AddQuadrupole(ds, 3, 99, 4, 5, kArrayGeneral);
    // Measurements 1 and 3 get an SP and the others stay at 0, which the writer treats
    // differently. Only measurement 2 gets a position; both of its coordinates are exact in a
    // float.
    ds.Misure(1).SP = -12.5f;
    ds.Misure(3).SP = 3.0f;
    ds.Misure(2).XGeo = 512345.5;
    ds.Misure(2).YGeo = 4981234.0;
    return ds;
}

// Chooses the variant with the answer given and writes to `path`.
SaveResult WriteAs(DataSet& ds, MessageResult answer, const std::string& path,
                   std::uint64_t seed = 7, const Clock& clock = kClock)
{
    ScriptedPrompts prompts;
    prompts.AnswerMessage(answer);
    ScegliFormatoBin(ds, prompts, clock);
    SeededRandom random(seed);
    return ScriviFileBin(ds, path, random);
}

TEST(SyscalBinWriterTest, VariantIsAskedOnceWithNoAsTheDefault)
{
    DataSet ds = FixtureDataSet();
    ScriptedPrompts prompts;
    // No answer is scripted here, and the outcome expected below is the standard variant,
    // FormatoBin 1.
    ScegliFormatoBin(ds, prompts, kClock);
    ASSERT_EQ(prompts.History().size(), 1u);
    const auto& shown = prompts.History()[0];
    EXPECT_EQ(shown.text, "Syscal PRO format?");
    EXPECT_EQ(shown.title, "Select BIN format");
    EXPECT_EQ(shown.buttons, MessageButtons::YesNo);
    EXPECT_EQ(shown.defaultButton, 2);
    EXPECT_EQ(ds.FormatoBin, 1);
    EXPECT_EQ(ds.SyscalBinHeader.substr(5, 8), "MY_SEQ00");
    EXPECT_EQ(ds.RecordStandard.Upper(), ds.NumMisure);

    // The variant is now set, so a second call must not add to the question history.
    ScegliFormatoBin(ds, prompts, kClock);
    EXPECT_EQ(prompts.History().size(), 1u);

    DataSet pro = FixtureDataSet();
    // Fills a raw Pro record beforehand, so that its clearing by the choice of a variant can be
    // seen.
    pro.RecordPro(3).Bytes = std::string(280, '\x33');
    prompts.AnswerMessage(MessageResult::Yes);
    ScegliFormatoBin(pro, prompts, kClock);
    EXPECT_EQ(pro.FormatoBin, 2);
    EXPECT_EQ(pro.SyscalBinHeader.substr(5, 10), "SYSCAL PRO");
    EXPECT_EQ(pro.SyscalBinHeader.substr(20, 19), "07/03/2024 09:05:01");
    EXPECT_TRUE(pro.RecordPro(3).Bytes.empty()) << "a new variant starts from zero records";
    EXPECT_EQ(NomeFileBinProposto(pro), "/data/line_m.bin");
}

// Compares whole files byte for byte, which works only with the fixed clock and seed: the Pro
// header carries the date, and measurements with zero SP get random values. A deliberate change of
// the format needs new reference files, and the standard one is also the input of a later test.
TEST(SyscalBinWriterTest, FixtureEqualsItsReferenceInBothVariants)
{
    TempFolder folder;
    for (const auto& [answer, reference] : std::vector<std::pair<MessageResult, std::string>>{
             {MessageResult::Yes, "fixture_pro_m.bin"},
             {MessageResult::No, "fixture_standard_m.bin"}})
    {
        SCOPED_TRACE(reference);
        DataSet ds = FixtureDataSet();
        const std::string path = folder.File(reference);
        ASSERT_EQ(WriteAs(ds, answer, path).Status, SaveStatus::Saved);
        const std::string written = Slurp(path);
        const std::string expected = Slurp(test::FixturePath("syscal-bin/" + reference).string());
        // A plain comparison keeps the binary contents out of the failure message, where EXPECT_EQ
        // would print both strings. The copy goes outside the test's own folder.
        if (written != expected)
        {
            const std::string kept = ::testing::TempDir() + reference;
            std::ofstream(kept, std::ios::binary) << written;
            ADD_FAILURE() << "differs from its reference; the file written is kept in " << kept;
        }
    }
}

TEST(SyscalBinWriterTest, RecordFieldsInBothVariants)
{
    TempFolder folder;
    struct Variant
    {
        MessageResult answer;
        std::size_t length;
        std::int16_t kind;
        float absentX;
    };
    // The two variants mark an absent X differently. 99999.9921875 is 100000 - 1/128, the largest
    // float below 100000, so the literal must keep its digits to compare equal.
    for (const Variant& v : {Variant{MessageResult::Yes, 280, 1, 999999.0f},
                             Variant{MessageResult::No, 248, 0, 99999.9921875f}})
    {
        SCOPED_TRACE(v.length);
        DataSet ds = FixtureDataSet();
        const std::string path = folder.File("fields.bin");
        ASSERT_EQ(WriteAs(ds, v.answer, path).Status, SaveStatus::Saved);
        const std::string file = Slurp(path);
        ASSERT_EQ(file.size(), 1029 + 7 * v.length);
        // 1031 is 1029 + 2, the second field of record 1, which the loop below checks again for
        // each record.
        EXPECT_EQ(Int16At(file, 1031), v.kind);
        // Array codes in the order in which FixtureDataSet adds its quadrupoles. Nested dipoles
        // and the general array share code 9.
        const std::vector<std::int16_t> codes = {0, 7, 11, 9, 1, 2, 9};
        for (std::int32_t k = 1; k <= 7; ++k)
        {
            const std::size_t at = RecordAt(k, v.length);
            EXPECT_EQ(Int16At(file, at), codes[static_cast<std::size_t>(k - 1)]) << k;
            EXPECT_EQ(Int16At(file, at + 2), v.kind) << k;
            EXPECT_EQ(FloatAt(file, at + 68), 10.0f * k) << k;
            EXPECT_EQ(FloatAt(file, at + 72), 100.0f + k) << k;
        }
        // Pole-dipole: B absent, its Y and Z from entry 0 of the table.
        const std::size_t poleDipole = RecordAt(5, v.length);
        // The coordinates lie in groups of four floats in the order A, B, M, N: X from 16, Y from
        // 32, Z from 48. So B has its X at 20, Y at 36 and Z at 52. M is electrode 3, with X 2 x
        // (3 - 1) = 4 and Z 100 - 1.5 = 98.5.
        EXPECT_EQ(FloatAt(file, poleDipole + 16), 2.0f);
        EXPECT_EQ(FloatAt(file, poleDipole + 20), v.absentX);
        EXPECT_EQ(FloatAt(file, poleDipole + 36), 7.0f);
        EXPECT_EQ(FloatAt(file, poleDipole + 52), -7.0f);
        EXPECT_EQ(FloatAt(file, poleDipole + 24), 4.0f);
        EXPECT_EQ(FloatAt(file, poleDipole + 56), 98.5f);
        // The remote marker -1000 and a number beyond the table are written as absent.
        EXPECT_EQ(FloatAt(file, RecordAt(6, v.length) + 28), v.absentX);
        EXPECT_EQ(FloatAt(file, RecordAt(7, v.length) + 20), v.absentX);
        // A measured SP is written; an SP of 0 gets 10 + 10 x a random fraction.
        EXPECT_EQ(FloatAt(file, RecordAt(1, v.length) + 64), -12.5f);
        EXPECT_EQ(FloatAt(file, RecordAt(3, v.length) + 64), 3.0f);
        const float jitter = FloatAt(file, RecordAt(2, v.length) + 64);
        EXPECT_GE(jitter, 10.0f);
        EXPECT_LT(jitter, 20.0f);
        EXPECT_EQ(ds.Misure(2).SP, 0.0f) << "the data set keeps its SP";
    }

    DataSet ds = FixtureDataSet();
    const std::string path = folder.File("pro.bin");
    ASSERT_EQ(WriteAs(ds, MessageResult::Yes, path).Status, SaveStatus::Saved);
    const std::string file = Slurp(path);
    // The bytes from 248 on exist only in the Pro record. The number at 250 counts from 0, unlike
    // k.
    for (std::int32_t k = 1; k <= 7; ++k)
    {
        const std::size_t at = RecordAt(k, 280);
        EXPECT_EQ(Int16At(file, at + 248), 600);
        EXPECT_EQ(Int16At(file, at + 250), k - 1);
        // The explicit length is needed because the text starts with a zero byte, which would
        // otherwise end the literal at once. The 12 bytes are that zero, five letters and six
        // spaces.
        EXPECT_EQ(file.substr(at + 252, 12), std::string("\0myseq      ", 12));
        EXPECT_EQ(FloatAt(file, at + 272), 3.0f);
    }
    // The measurement's position is written, not 0: the northing (YGeo) at 264, the easting
    // (XGeo) at 268.
    EXPECT_EQ(FloatAt(file, RecordAt(2, 280) + 264), 4981234.0f);
    EXPECT_EQ(FloatAt(file, RecordAt(2, 280) + 268), 512345.5f);
    EXPECT_EQ(FloatAt(file, RecordAt(1, 280) + 264), 0.0f);
    // The raw records now hold what was written.
    EXPECT_EQ(ds.RecordPro(4).Bytes, file.substr(RecordAt(4, 280), 280));
}

TEST(SyscalBinWriterTest, FileLengthsAndTheEmptyDataSet)
{
    TempFolder folder;
    DataSet hundred(0);
    for (int k = 0; k < 100; ++k)
    {
        AddQuadrupole(hundred, 1, 2, 3, 4, kArrayDipoleDipole);
    }
    hundred.ResizeElectrodes(4, Contents::Keep);
    // The copy must be taken before the first write. Afterwards the data set holds the Pro
    // variant, and the answer No would no longer be asked for.
    DataSet standard = hundred;
    ASSERT_EQ(WriteAs(hundred, MessageResult::Yes, folder.File("pro.bin")).Status,
              SaveStatus::Saved);
    // 1029 + 100 x 280 = 29029 for Pro; the standard file below has 1029 + 100 x 248 = 25829.
    EXPECT_EQ(std::filesystem::file_size(folder.File("pro.bin")), 29029u);
    ASSERT_EQ(WriteAs(standard, MessageResult::No, folder.File("std.bin")).Status,
              SaveStatus::Saved);
    EXPECT_EQ(std::filesystem::file_size(folder.File("std.bin")), 25829u);

    DataSet empty(0);
    ASSERT_EQ(WriteAs(empty, MessageResult::Yes, folder.File("empty.bin")).Status,
              SaveStatus::Saved);
    const std::string header = Slurp(folder.File("empty.bin"));
    // With no measurements the file is the 1029-byte header and a single byte 1 where the first
    // record would start.
    ASSERT_EQ(header.size(), 1030u);
    EXPECT_EQ(header[1029], '\x01');
    EXPECT_EQ(header.substr(5, 10), "SYSCAL PRO");
}

TEST(SyscalBinWriterTest, SecondWriteAsksNothingAndKeepsTheHeaderDate)
{
    TempFolder folder;
    DataSet ds = FixtureDataSet();
    ASSERT_EQ(WriteAs(ds, MessageResult::Yes, folder.File("first.bin")).Status, SaveStatus::Saved);
    // A different clock shows that the date comes from the header stored at the first choice and
    // not from the time of writing.
    const FixedClock later({2025, 12, 31, 23, 59, 59});
    ScriptedPrompts prompts;
    ScegliFormatoBin(ds, prompts, later);
    EXPECT_TRUE(prompts.History().empty());
    // The same seed as in WriteAs is needed, because measurements with zero SP draw random values
    // again and the files must match byte for byte.
    SeededRandom random(7);
    ASSERT_EQ(ScriviFileBin(ds, folder.File("second.bin"), random).Status, SaveStatus::Saved);
    EXPECT_EQ(Slurp(folder.File("second.bin")).substr(20, 19), "07/03/2024 09:05:01");
    EXPECT_EQ(Slurp(folder.File("second.bin")), Slurp(folder.File("first.bin")));
}

TEST(SyscalBinWriterTest, MeasurementsAddedLaterGetZeroRecords)
{
    TempFolder folder;
    DataSet ds = FixtureDataSet();
    ASSERT_EQ(WriteAs(ds, MessageResult::Yes, folder.File("first.bin")).Status, SaveStatus::Saved);
    // Changes only the raw record of measurement 1. The 4.0 found at offset 172 after the next
    // write shows that the writer keeps window bytes already in a record instead of rebuilding
    // them.
    StoreSyscalIPWindows(ds.RecordPro(1), 5.0f, 4.0f, 3.0f);
    // The variant is not chosen again, so the eighth measurement has no earlier raw record: its
    // 160 window bytes from 88 on must be zero, while its V is written as 10 x 8 = 80.
    AddQuadrupole(ds, 2, 3, 4, 5, kArrayDipoleDipole);
    SeededRandom random(7);
    ASSERT_EQ(ScriviFileBin(ds, folder.File("more.bin"), random).Status, SaveStatus::Saved);
    const std::string file = Slurp(folder.File("more.bin"));
    ASSERT_EQ(file.size(), 1029u + 8u * 280u);
    EXPECT_EQ(FloatAt(file, RecordAt(1, 280) + 172), 4.0f);
    EXPECT_EQ(file.substr(RecordAt(8, 280) + 88, 160), std::string(160, '\0'));
    EXPECT_EQ(FloatAt(file, RecordAt(8, 280) + 68), 80.0f);
}

TEST(SyscalBinWriterTest, AFailedWriteLeavesTheOldFile)
{
    TempFolder folder;
    const std::string path = folder.Write("old_m.bin", "the old file");
    DataSet ds = FixtureDataSet();
    // Electrode 3 is M of the first measurement, so its X is needed as soon as records are built.
    ds.Elettrodi(3).X = 1e300; // no single holds it
    const SaveResult result = WriteAs(ds, MessageResult::Yes, path);
    EXPECT_EQ(result.Status, SaveStatus::Failed);
    EXPECT_NE(result.Reason.find("Overflow"), std::string::npos) << result.Reason;
    EXPECT_EQ(ds.InfoSBPanel1, "Error Saving " + path);
    EXPECT_EQ(Slurp(path), "the old file");

    // A target that cannot be replaced (a folder) stays, and no partial file is left.
    DataSet fine = FixtureDataSet();
    const std::string taken = folder.File("taken_m.bin");
    std::filesystem::create_directory(taken);
    // A file inside makes the folder non-empty, so it cannot simply be removed to make way for the
    // new file.
    folder.Write("taken_m.bin/inside", "x");
    EXPECT_EQ(WriteAs(fine, MessageResult::Yes, taken).Status, SaveStatus::Failed);
    EXPECT_EQ(fine.InfoSBPanel1, "Error Saving " + taken);
    EXPECT_TRUE(std::filesystem::is_directory(taken));
    // The iterator does not descend, so the two entries are old_m.bin and the folder taken_m.bin.
    // A partial file left by either failed write would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.File("")),
                            std::filesystem::directory_iterator()),
              2);
}

TEST(SyscalBinWriterTest, ExportProposesTheDataSetNameAndKeepsThePathChosen)
{
    TempFolder folder;
    DataSet ds = FixtureDataSet();
    ds.CartellaDati = folder.File("");
    ScriptedPrompts prompts;
    prompts.AnswerMessage(MessageResult::Yes);
    ScriptedFileDialog dialog;
    const std::string chosen = folder.File("export_m.bin");
    dialog.Choose({chosen});
    SaveOpen dialogoFile(dialog);
    dialogoFile.SetFilter("Binary ; *.BIN ; Control ; *.CTL ; Any ; *.*");
    // Selects the third filter beforehand, so the index 1 expected in the request shows that the
    // export sets the filter itself.
    dialogoFile.SetFilterN(3);
    SeededRandom random(7);
    ASSERT_EQ(SalvaBinPro(ds, prompts, dialogoFile, kClock, random).Status, SaveStatus::Saved);
    ASSERT_EQ(dialog.Requests().size(), 1u);
    const FileDialogRequest& request = dialog.Requests()[0];
    EXPECT_EQ(request.DialogKind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(request.FilterIndex, 1);
    EXPECT_EQ(request.PresetName, folder.File("line_m.bin"));
    EXPECT_EQ(ds.FileCTL, chosen);
    EXPECT_EQ(Slurp(chosen).size(), 1029u + 7u * 280u);

    // A cancelled dialog writes nothing and leaves FileCTL empty; the variant stays chosen.
    dialog.Cancel();
    const std::string before = Slurp(chosen);
    EXPECT_EQ(SalvaBinPro(ds, prompts, dialogoFile, kClock, random).Status, SaveStatus::Cancelled);
    EXPECT_TRUE(ds.FileCTL.empty());
    EXPECT_EQ(Slurp(chosen), before);
    EXPECT_EQ(prompts.History().size(), 1u);
}

// Reads `path` as a first file with the spacing answer given.
DataSet ReadFile(const std::string& path, const std::string& answer)
{
    DataSet ds(0);
    ds.FileDati = path;
    ScriptedPrompts prompts;
    prompts.AnswerInput(answer);
    const LoadResult result = LeggiSyscalPro3(ds, prompts);
    EXPECT_EQ(result.Status, LoadStatus::Loaded) << path << ": " << result.Reason;
    return ds;
}

// Compares two loaded data sets measurement by measurement, in the same order. No SP may be 0 in
// the source, since the writer replaces a zero by a random value. A failed ASSERT leaves this
// function only, not the calling test.
void ExpectSameRecords(const DataSet& a, const DataSet& b)
{
    ASSERT_EQ(a.NumMisure, b.NumMisure);
    for (std::int32_t i = 1; i <= a.NumMisure; ++i)
    {
        const DatiQuadripolo& qa = a.Quadripoli(i);
        const DatiQuadripolo& qb = b.Quadripoli(i);
        const std::array<std::int16_t, 4> na = {qa.A, qa.B, qa.M, qa.N};
        const std::array<std::int16_t, 4> nb = {qb.A, qb.B, qb.M, qb.N};
        ASSERT_EQ(na, nb) << i;
        for (const std::int16_t e : na)
        {
            // 0 and negative numbers stand for absent electrodes and must not be used as an index
            // into the table.
            if (e > 0)
            {
                ASSERT_EQ(a.Elettrodi(e).X, b.Elettrodi(e).X) << i;
                ASSERT_EQ(a.Elettrodi(e).Y, b.Elettrodi(e).Y) << i;
                ASSERT_EQ(a.Elettrodi(e).Z, b.Elettrodi(e).Z) << i;
            }
        }
        const DatiMisura& ma = a.Misure(i);
        const DatiMisura& mb = b.Misure(i);
        for (const auto field :
             {&DatiMisura::V, &DatiMisura::I, &DatiMisura::Rho, &DatiMisura::M, &DatiMisura::Q,
              &DatiMisura::SP, &DatiMisura::M1, &DatiMisura::M2, &DatiMisura::M3})
        {
            ASSERT_EQ(ma.*field, mb.*field) << i;
        }
        ASSERT_EQ(ma.XGeo, mb.XGeo) << i;
        ASSERT_EQ(ma.YGeo, mb.YGeo) << i;
        // Compares bytes 88 to 247, the IP windows. Standard files are compared through RecordPro
        // too, so reading must fill it for both variants: substr throws if Bytes is shorter than
        // 88.
        ASSERT_EQ(a.RecordPro(i).Bytes.substr(88, 160), b.RecordPro(i).Bytes.substr(88, 160)) << i;
    }
}

TEST(SyscalBinWriterTest, RealFilesSurviveAWriteAndAReadBack)
{
    RESIVO_REQUIRE_SAMPLES();
    const std::vector<std::pair<const char*, const char*>> files = {
        {"resipy-parser/syscal-bin.bin", "1"},
        {"reda_testing-RB2_example/RB2_W3m_ab_raw.bin", "3"},
        {"reda-02_data_normal_thinned/data.bin", "1"},
        {"reda-07_tdip-data_syscal_ip/data_normal.bin", "1"},
        {"reda-data_syscal_rollalong/profile_1.bin", "1"},
    };
    TempFolder folder;
    for (const auto& [file, answer] : files)
    {
        SCOPED_TRACE(file);
        DataSet original = ReadFile((test::SamplesFolder() / "syscal-bin" / file).string(), answer);
        // The write updates raw records in the data set, so it works on a copy and the original
        // stays as it was read.
        DataSet written = original;
        ScriptedPrompts prompts;
        ScegliFormatoBin(written, prompts, kClock);
        // Reading the file has already set the variant, so nothing is asked.
        EXPECT_TRUE(prompts.History().empty());
        SeededRandom random(1);
        const std::string path = folder.File("again_m.bin");
        ASSERT_EQ(ScriviFileBin(written, path, random).Status, SaveStatus::Saved);
        // A standard file is written back standard, a Pro file Pro.
        const std::uintmax_t length = original.FormatoBin == 1 ? 248u : 280u;
        EXPECT_EQ(std::filesystem::file_size(path), 1029u + length * original.NumMisure);
        // Both reads get the same spacing answer, so their electrode numbers can be compared.
        ExpectSameRecords(original, ReadFile(path, answer));
    }
}

TEST(SyscalBinWriterTest, StandardFileIsRecordedStandardAndWrittenBackSo)
{
    const std::string fixture = test::FixturePath("syscal-bin/fixture_standard_m.bin").string();
    DataSet ds = ReadFile(fixture, "2");
    EXPECT_EQ(ds.FormatoBin, 1);
    const std::string file = Slurp(fixture);
    ASSERT_EQ(ds.RecordStandard.Upper(), ds.NumMisure);
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        const std::size_t at = 1029 + 248 * static_cast<std::size_t>(i - 1);
        // The raw record must equal the bytes of the file, including fields that are not decoded.
        EXPECT_EQ(ds.RecordStandard(i).Bytes, file.substr(at, 248)) << i;
    }
    TempFolder folder;
    ScriptedPrompts prompts;
    ScegliFormatoBin(ds, prompts, kClock);
    EXPECT_TRUE(prompts.History().empty());
    SeededRandom random(1);
    const std::string path = folder.File("again_m.bin");
    ASSERT_EQ(ScriviFileBin(ds, path, random).Status, SaveStatus::Saved);
    EXPECT_EQ(std::filesystem::file_size(path), 1029u + 248u * ds.NumMisure);
    ExpectSameRecords(ds, ReadFile(path, "2"));
}

TEST(SyscalBinWriterTest, PositionsAndIPWindowsStayWithTheirMeasurement)
{
    TempFolder folder;
    std::vector<test::FixtureRecord> records;
    // Each value that varies is derived from k, so V alone tells which measurement a record came
    // from after reordering.
    for (int k = 0; k < 6; ++k)
    {
        const float x = 2.0f * static_cast<float>(k);
        test::FixtureRecord r = test::SurfaceRecord(x, x + 2.0f, x + 4.0f, x + 6.0f);
        r.V = static_cast<float>(k + 1);
        r.M1 = 10.0f + static_cast<float>(k);
        r.M3 = 30.0f + static_cast<float>(k);
        r.XGeo = 600000.0f + 2.0f * static_cast<float>(k);
        r.YGeo = 5000000.0f;
        records.push_back(r);
    }
    DataSet ds = ReadFile(folder.Write("ip.bin", test::SyscalFixture(records)), "2");
    // Reverse the measurements by a sort on keys set for the purpose.
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        // Negative keys turn an ascending sort into a reversal: measurement 6 has key -6 and comes
        // first, which the check of V = 6 confirms.
        ds.Misure(i).XPseudo = static_cast<float>(-i);
    }
    OrdinaMisurePerXPseudo(ds, 1, ds.NumMisure);
    ASSERT_EQ(ds.Misure(1).V, 6.0f);
    SeededRandom random(3);
    const std::string path = folder.File("sorted_m.bin");
    ASSERT_EQ(ScriviFileBin(ds, path, random).Status, SaveStatus::Saved);
    const DataSet back = ReadFile(path, "2");
    for (std::int32_t i = 1; i <= back.NumMisure; ++i)
    {
        // Recovers the original k from V, whatever the order. The first sorted record has V 6, so
        // k is 5 and it must carry M1 15, M3 35 and XGeo 600010; raw records left behind by the
        // sort would give the values of another measurement.
        const float k = back.Misure(i).V - 1.0f;
        EXPECT_EQ(back.Misure(i).M1, 10.0f + k) << i;
        EXPECT_EQ(back.Misure(i).M3, 30.0f + k) << i;
        EXPECT_EQ(back.Misure(i).XGeo, 600000.0 + 2.0 * k) << i;
        EXPECT_EQ(back.Misure(i).YGeo, 5000000.0) << i;
    }
}

} // namespace
} // namespace resivo
