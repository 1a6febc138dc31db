#include "dataset/AnalisiFile.h"

#include "common/BinaryStream.h"
#include "dataset/ArrayTypes.h"
#include "import/FormatRecognition.h"
#include "support/Samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

// Offset of the apparent resistivity the instrument stored in each record.
constexpr std::size_t kStoredRhoOffset = 76;

struct RealFile
{
    const char* file;
    const char* spacing;
    float passoMedio;
    float lastDistance;
    const char* tipiArrayPresenti;
    std::int16_t tipoAcquisizione;
    const char* panel2;
};

// Loads a Syscal binary sample through the reader, answering the spacing question.
void Load(DataSet& ds, const std::string& file, const char* spacing)
{
    ds.FileDati = (test::SamplesFolder() / "syscal-bin" / file).string();
    ScriptedPrompts prompts;
    prompts.AnswerInput(spacing);
    const LoadResult result = LeggiFile(ds, prompts);
    ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
}

class AnalisiFileRealFilesTest : public ::testing::Test
{
protected:
    AnalisiFileRealFilesTest() { ImpostaValoriArray(tables); }

    FattoriProfondita tables;
};

TEST_F(AnalisiFileRealFilesTest, EveryApparentResistivityMatchesTheStoredOne)
{
    RESIVO_REQUIRE_SAMPLES();
    const std::vector<std::pair<const char*, const char*>> files = {
        {"resipy-parser/syscal-bin.bin", "1"},
        {"reda_testing-RB2_example/RB2_W3m_ab_raw.bin", "3"},
        {"reda-02_data_normal_thinned/data.bin", "1"},
        {"reda-07_tdip-data_syscal_ip/data_normal.bin", "1"},
        {"reda-data_syscal_rollalong/profile_1.bin", "1"},
    };
    for (const auto& [file, spacing] : files)
    {
        SCOPED_TRACE(file);
        DataSet ds(0);
        Load(ds, file, spacing);
        ASSERT_TRUE(AnalisiFile(ds, tables)) << ds.InfoSBPanel1;
        for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
        {
            ByteReader record(ds.RecordPro(i).Bytes);
            record.Seek(kStoredRhoOffset);
            const double stored = record.ReadFloat();
            const double rho = ds.Misure(i).Rho;
            ASSERT_LE(std::abs(rho - stored), 2e-4 * std::abs(stored)) << "measurement " << i;
        }
    }
}

TEST_F(AnalisiFileRealFilesTest, SpacingExtentsTypesAndReferences)
{
    RESIVO_REQUIRE_SAMPLES();
    const std::vector<RealFile> files = {
        {"resipy-parser/syscal-bin.bin", "1", 1.0f, 15.0f, "67", 12, "Ref. Electrodes: 1 - 12"},
        {"reda_testing-RB2_example/RB2_W3m_ab_raw.bin", "3", 3.0f, 213.0f, "6", 45,
         "Ref. Electrodes: 1 - 72"},
        {"reda-02_data_normal_thinned/data.bin", "1", 1.0f, 47.0f, "3", 10,
         "Ref. Electrodes: 1 - 45"},
    };
    for (const RealFile& f : files)
    {
        SCOPED_TRACE(f.file);
        DataSet ds(0);
        Load(ds, f.file, f.spacing);
        ASSERT_TRUE(AnalisiFile(ds, tables)) << ds.InfoSBPanel1;
        EXPECT_EQ(ds.PassoMedio, f.passoMedio);
        EXPECT_EQ(ds.LimitiDati(6), f.passoMedio);
        EXPECT_EQ(ds.LimitiDati(7), 0.0f);
        EXPECT_EQ(ds.LimitiDati(8), f.lastDistance);
        EXPECT_EQ(ds.TipiArrayPresenti, f.tipiArrayPresenti);
        EXPECT_EQ(ds.TipoAcquisizione, f.tipoAcquisizione);
        EXPECT_EQ(ds.InfoSBPanel2, f.panel2);
    }
}

TEST_F(AnalisiFileRealFilesTest, FirstQuadrupoleOfTheResipyFile)
{
    RESIVO_REQUIRE_SAMPLES();
    DataSet ds(0);
    Load(ds, "resipy-parser/syscal-bin.bin", "1");
    ASSERT_TRUE(AnalisiFile(ds, tables));
    const DatiQuadripolo& q = ds.Quadripoli(1);
    const DatiMisura& r = ds.Misure(1);
    EXPECT_EQ(q.TipoArray, kArrayWenner);
    EXPECT_FLOAT_EQ(q.K, 6.283185f);
    EXPECT_EQ(r.Livello, 1.0f);
    EXPECT_EQ(r.DipoloA, 1);
    EXPECT_EQ(r.XPseudo, 1.5f);
    EXPECT_FLOAT_EQ(r.ZPseudo, 0.52f);
    EXPECT_EQ(ds.PicBlockTag, "1 16 1 16");
    EXPECT_EQ(ds.TipoArrayCorrente, kArrayWenner);
    EXPECT_EQ(ds.RcmdTag, "6");
    EXPECT_EQ(ds.EL.Loaded.size(), 16u);
    EXPECT_EQ(ds.EL.Tag, "16");
}

} // namespace
} // namespace resivo
