/*
 * Checks the byte layout of Syscal binary files: a 1029-byte header followed by records whose
 * length depends on the kind word at byte 2 of a record. Small files are built in memory, measured
 * into a frame, cut into records and decoded to fields; the encoders are then checked the other
 * way, byte by byte at fixed offsets. MeasureSyscalFile has to come first, because SyscalRecordsOf
 * needs the frame it returns. Two tests repeat the reading on sample files against literal values.
 */
#include "import/SyscalBinLayout.h"

#include "common/BinaryStream.h"
#include "common/Clock.h"
#include "import/ImportTestSupport.h"
#include "support/Samples.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::FixtureRecord;
using test::FloatAt;
using test::Int16At;
using test::SyscalFixture;

TEST(SyscalBinLayoutTest, KindWordSelectsTheRecordLength)
{
    // Kinds 0, 2 and 3 have lengths of their own. The others here, negative and large ones
    // included, get 280, so a damaged kind word still yields a length and not an error.
    const std::vector<std::pair<std::int16_t, std::size_t>> cases = {
        {0, 248}, {2, 296}, {3, 304}, {1, 280}, {4, 280}, {5, 280}, {-1, 280}, {300, 280}};
    for (const auto& [kind, length] : cases)
    {
        EXPECT_EQ(SyscalRecordLength(kind), length) << kind;
    }
}

TEST(SyscalBinLayoutTest, ArrayCodesWrittenForEachType)
{
    const std::vector<std::pair<std::int16_t, std::int16_t>> cases = {
        {2, 2}, {3, 0}, {5, 1}, {6, 7}, {7, 11}, {0, 9}, {8, 9}, {1, 9}, {4, 9}};
    for (const auto& [tipo, code] : cases)
    {
        EXPECT_EQ(SyscalArrayCode(tipo), code) << tipo;
    }
}

TEST(SyscalBinLayoutTest, FrameAcceptsOnlyAHeaderAndWholeRecords)
{
    const std::string one = SyscalFixture({FixtureRecord{}}, 1, 280);
    ASSERT_EQ(one.size(), 1309u);
    SyscalBinFrame frame = MeasureSyscalFile(one);
    EXPECT_TRUE(frame.Fits()) << frame.Problem;
    EXPECT_EQ(frame.RecordLength, 280u);
    EXPECT_EQ(frame.RecordCount, 1);

    const std::string three = SyscalFixture({{}, {}, {}}, 0, 248);
    frame = MeasureSyscalFile(three);
    EXPECT_EQ(frame.RecordLength, 248u);
    EXPECT_EQ(frame.RecordCount, 3);

    struct Refused
    {
        const char* what;
        std::string file;
        const char* problem;
    };
    std::string longer = one + "x";
    std::string shorter = one.substr(0, one.size() - 100);
    // At 1047 bytes the file is long enough to have its record length read, 280, but the 18 bytes
    // after the header are no whole record, so the message differs from the one at 1046.
    std::string at1047 = one.substr(0, 1047);
    const std::vector<Refused> refused = {
        {"empty", "", "too short"},
        {"1046 bytes", one.substr(0, 1046), "too short"},
        {"1047 bytes", at1047, "not a header and whole records of 280"},
        {"one byte more", longer, "not a header and whole records"},
        {"cut short", shorter, "not a header and whole records"},
    };
    for (const Refused& r : refused)
    {
        frame = MeasureSyscalFile(r.file);
        EXPECT_FALSE(frame.Fits()) << r.what;
        EXPECT_NE(frame.Problem.find(r.problem), std::string::npos)
            << r.what << ": " << frame.Problem;
    }

    // 32768 records of 248 bytes: one more than a file may hold.
    std::string many = SyscalFixture({FixtureRecord{}}, 0, 248);
    // Growing the file with zero bytes keeps the kind word of the first record, 0, so the length
    // stays 248 and the file still consists of whole records; the count alone gets it refused.
    many.resize(1029 + 32768u * 248u, '\0');
    frame = MeasureSyscalFile(many);
    EXPECT_NE(frame.Problem.find("more than 32767 records"), std::string::npos) << frame.Problem;
    many.resize(1029 + 32767u * 248u);
    EXPECT_EQ(MeasureSyscalFile(many).RecordCount, 32767);

    // A caller may allow longer files, or fewer records.
    many.resize(1029 + 40000u * 248u);
    EXPECT_EQ(MeasureSyscalFile(many, 50000).RecordCount, 40000);
    frame = MeasureSyscalFile(three, 2);
    EXPECT_NE(frame.Problem.find("more than 2 records"), std::string::npos) << frame.Problem;
}

TEST(SyscalBinLayoutTest, RealFilesFitTheirFrame)
{
    RESIVO_REQUIRE_SAMPLES();
    struct Sample
    {
        const char* file;
        std::size_t length;
        std::int32_t count;
    };
    const std::vector<Sample> samples = {
        {"syscal-bin/resipy-parser/syscal-bin.bin", 304, 68},
        {"syscal-bin/reda_testing-RB2_example/RB2_W3m_ab_raw.bin", 248, 636},
        {"syscal-bin/reda-02_data_normal_thinned/data.bin", 304, 16},
        {"syscal-bin/reda-07_tdip-data_syscal_ip/data_normal.bin", 304, 1249},
        {"syscal-bin/reda-data_syscal_rollalong/profile_1.bin", 304, 1460},
        {"syscal-bin/reda-data_syscal_rollalong/profile_2.bin", 304, 1460},
    };
    for (const Sample& s : samples)
    {
        const std::string bytes = test::Slurp((test::SamplesFolder() / s.file).string());
        EXPECT_EQ(bytes.size(), 1029 + s.count * s.length) << s.file;
        const SyscalBinFrame frame = MeasureSyscalFile(bytes);
        EXPECT_TRUE(frame.Fits()) << s.file << ": " << frame.Problem;
        EXPECT_EQ(frame.RecordLength, s.length) << s.file;
        EXPECT_EQ(frame.RecordCount, s.count) << s.file;
    }
}

TEST(SyscalBinLayoutTest, RecordsReadAtTheirOffsetsAndShortOnesHaveNoPosition)
{
    FixtureRecord r = test::SurfaceRecord(0.0f, 3.0f, 1.0f, 999999.0f);
    r.Y = {1.0f, 2.0f, 3.0f, 4.0f};
    r.Z = {-1.0f, -2.0f, -3.0f, -4.0f};
    r.SP = -59.5f;
    r.V = -1270.5f;
    r.I = 325.25f;
    r.Rho = 294.5f;
    r.M = 1.5f;
    r.Q = 0.25f;
    r.M1 = 2.75f;
    r.M2 = 2.5f;
    r.M3 = 2.25f;
    r.XGeo = 512000.5f;
    r.YGeo = 4980000.0f;
    r.Code = 10;
    FixtureRecord next = r;
    // The second record differs in its X alone, which is enough to show a wrong stride between
    // records or a read that runs past the end of the first.
    next.X = {7.0f, 8.0f, 9.0f, 10.0f};

    for (const auto& [kind, length] :
         std::vector<std::pair<std::int16_t, std::size_t>>{{3, 304}, {2, 296}, {1, 280}, {0, 248}})
    {
        SCOPED_TRACE(length);
        const std::string file = SyscalFixture({r, next}, kind, length);
        const SyscalBinFrame frame = MeasureSyscalFile(file);
        ASSERT_TRUE(frame.Fits());
        const std::vector<SyscalBinRecPro> records = SyscalRecordsOf(file, frame);
        ASSERT_EQ(records.size(), 2u);
        // A 248-byte record is held in 280 bytes with a tail of zeros, which is why its position
        // reads as 0; longer records keep their size.
        EXPECT_EQ(records[0].Bytes.size(), std::max<std::size_t>(length, 280));
        EXPECT_EQ(SyscalHeaderOf(file).substr(5, 7), "fixture");

        const SyscalRecordFields f = DecodeSyscalRecord(records[0]);
        EXPECT_EQ(f.ArrayCode, 10);
        EXPECT_EQ(f.KindWord, kind);
        EXPECT_EQ(f.X, r.X);
        EXPECT_EQ(f.Y, r.Y);
        EXPECT_EQ(f.Z, r.Z);
        EXPECT_TRUE(IsSyscalAbsent(f.X[kSyscalN]));
        EXPECT_FALSE(IsSyscalAbsent(f.X[kSyscalM]));
        EXPECT_EQ(f.SP, r.SP);
        EXPECT_EQ(f.V, r.V);
        EXPECT_EQ(f.I, r.I);
        EXPECT_EQ(f.Rho, r.Rho);
        EXPECT_EQ(f.M, r.M);
        EXPECT_EQ(f.Q, r.Q);
        EXPECT_EQ(f.M1, r.M1);
        EXPECT_EQ(f.M2, r.M2);
        EXPECT_EQ(f.M3, r.M3);
        // A 248-byte record ends before the position: it reads 0, not the next record's X.
        EXPECT_EQ(f.XGeo, length >= 272 ? r.XGeo : 0.0f);
        // The position takes bytes 264 to 271, northing first, so a record has to be at least 272
        // bytes long to hold it.
        EXPECT_EQ(f.YGeo, length >= 272 ? r.YGeo : 0.0f);
        EXPECT_EQ(DecodeSyscalRecord(records[1]).X, next.X);
    }
    // A record with no bytes at all decodes to zeros and no time instead of failing.
    const SyscalRecordFields empty = DecodeSyscalRecord(SyscalBinRecPro{});
    EXPECT_EQ(empty.V, 0.0f);
    EXPECT_EQ(empty.X[0], 0.0f);
    EXPECT_FALSE(empty.Time.has_value());
}

TEST(SyscalBinLayoutTest, CounterAndTimeOfTheRecordsOfRealFiles)
{
    RESIVO_REQUIRE_SAMPLES();
    struct Expected
    {
        const char* file;
        std::int32_t record;
        const char* date;
        const char* time;
    };
    const std::vector<Expected> cases = {
        {"syscal-bin/reda-02_data_normal_thinned/data.bin", 1, "16/08/2011", "09:12:33"},
        {"syscal-bin/reda-02_data_normal_thinned/data.bin", 10, "16/08/2011", "10:03:59"},
        {"syscal-bin/reda-data_syscal_rollalong/profile_1.bin", 1, "30/11/2018", "12:03:12"},
        {"syscal-bin/reda-07_tdip-data_syscal_ip/data_normal.bin", 1249, "16/08/2011", "15:01:32"},
    };
    for (const Expected& e : cases)
    {
        SCOPED_TRACE(std::string(e.file) + " record " + std::to_string(e.record));
        const std::string bytes = test::Slurp((test::SamplesFolder() / e.file).string());
        const SyscalBinFrame frame = MeasureSyscalFile(bytes);
        ASSERT_TRUE(frame.Fits());
        const SyscalRecordFields f = DecodeSyscalRecord(
            SyscalRecordsOf(bytes, frame)[static_cast<std::size_t>(e.record - 1)]);
        ASSERT_TRUE(f.Time.has_value());
        const std::optional<LocalDateTime> moment = DateTimeFromDays(*f.Time);
        ASSERT_TRUE(moment.has_value());
        EXPECT_EQ(ShortDateText(*moment), e.date);
        EXPECT_EQ(TimeOfDayText(*moment), e.time);
    }
    // A 248-byte record has neither a time nor a position.
    const std::string standard = test::Slurp(
        (test::SamplesFolder() / "syscal-bin/reda_testing-RB2_example/RB2_W3m_ab_raw.bin")
            .string());
    const SyscalRecordFields f =
        DecodeSyscalRecord(SyscalRecordsOf(standard, MeasureSyscalFile(standard))[0]);
    EXPECT_FALSE(f.Time.has_value());
    EXPECT_EQ(f.YGeo, 0.0f);
}

// M1 is set, yet the encoders do not take the IP windows from the fields; a 99 turning up in bytes
// 88 to 247 would show that they did. N carries the absent mark.
SyscalRecordFields SomeFields()
{
    SyscalRecordFields f;
    f.ArrayCode = 7;
    f.X = {0.0f, 6.0f, 2.0f, kSyscalProAbsentX};
    f.Y = {1.0f, 1.0f, 1.0f, 1.0f};
    f.Z = {10.0f, 11.0f, 12.0f, 13.0f};
    f.SP = 12.5f;
    f.V = 3.0f;
    f.I = 4.0f;
    f.Rho = 5.0f;
    f.M = 6.0f;
    f.Q = 7.0f;
    f.M1 = 99.0f;
    f.XGeo = 100.5f;
    f.YGeo = 200.25f;
    return f;
}

// Bytes 248..279 of a record written from SomeFields: 600, the counter, the sequence name,
// the position with the northing (YGeo) first, 3.0 and four zeros.
void ExpectRecordTail(const std::string& bytes, std::int16_t counter, const std::string& name)
{
    EXPECT_EQ(Int16At(bytes, 248), 600);
    EXPECT_EQ(Int16At(bytes, 250), counter);
    // The expected names are 12 bytes long with a zero byte among them, so callers have to build
    // them with an explicit length; a plain literal would end at the zero.
    EXPECT_EQ(bytes.substr(252, 12), name);
    EXPECT_EQ(FloatAt(bytes, 264), 200.25f);
    EXPECT_EQ(FloatAt(bytes, 268), 100.5f);
    EXPECT_EQ(FloatAt(bytes, 272), 3.0f);
    EXPECT_EQ(bytes.substr(276, 4), std::string(4, '\0'));
}

TEST(SyscalBinLayoutTest, ProRecordCarriesTheWriterConstantsAndKeptBytes)
{
    // The kept record is 304 bytes of one filler value, longer than the 280 the encoder returns.
    // The filler is expected in bytes 88 to 247 and at no other offset checked here.
    SyscalBinRecPro kept{std::string(304, '\x5A')};
    const std::string bytes = EncodeSyscalProRecord(kept, SomeFields(), 3);
    ASSERT_EQ(bytes.size(), 280u);
    EXPECT_EQ(Int16At(bytes, 0), 7);
    EXPECT_EQ(Int16At(bytes, 2), 1);
    EXPECT_EQ(FloatAt(bytes, 4), 500.0f);
    EXPECT_EQ(FloatAt(bytes, 8), 40.0f);
    EXPECT_EQ(Int16At(bytes, 12), 1);
    EXPECT_EQ(Int16At(bytes, 14), 0);
    // Four floats each for X, Y and Z start at bytes 16, 32 and 48 in the order A, B, M, N, so
    // byte 20 is the X of B and byte 28 that of N. SP, V, I, Rho, M and Q follow from 64 to 87.
    EXPECT_EQ(FloatAt(bytes, 20), 6.0f);
    EXPECT_EQ(FloatAt(bytes, 28), 999999.0f);
    EXPECT_EQ(FloatAt(bytes, 48), 10.0f);
    EXPECT_EQ(FloatAt(bytes, 64), 12.5f);
    EXPECT_EQ(FloatAt(bytes, 84), 7.0f);
    // Bytes 88..247 (the IP windows among them) are the kept record's, not the fields'.
    EXPECT_EQ(bytes.substr(88, 160), std::string(160, '\x5A'));
    // Record number 3 gets counter 2: the Pro encoder writes the number less one.
    ExpectRecordTail(bytes, 2, std::string("\0myseq      ", 12));

    const std::string fresh = EncodeSyscalProRecord(SyscalBinRecPro{}, SomeFields(), 1);
    EXPECT_EQ(fresh.substr(88, 160), std::string(160, '\0'));
    EXPECT_EQ(Int16At(fresh, 250), 0);
    // Record 32769 would need counter 32768, one more than a signed 16-bit field can hold, so the
    // encoder throws instead of wrapping to a negative counter.
    EXPECT_THROW(EncodeSyscalProRecord({}, SomeFields(), 32769), RuntimeError);
}

TEST(SyscalBinLayoutTest, MarineRecordCarriesItsConstantsCounterAndTime)
{
    SyscalRecordFields f = SomeFields();
    f.KindWord = 3;
    f.Counter = 12;
    // The fraction 36002 / 86400 stands for 10:00:02 and has no exact binary form, so reading it
    // back equal below shows that all eight bytes of the double are stored.
    f.Time = 44361.0 + 36002.0 / 86400.0;
    for (const auto& [kind, length] :
         std::vector<std::pair<std::int16_t, std::size_t>>{{3, 304}, {2, 296}, {1, 280}, {0, 248}})
    {
        SCOPED_TRACE(length);
        // The marine encoder takes the record length from the kind word in the fields, unlike the
        // Pro encoder, which returned 280 bytes for fields whose kind word was not set.
        f.KindWord = kind;
        const std::string bytes = EncodeSyscalMarineRecord(f);
        ASSERT_EQ(bytes.size(), length);
        EXPECT_EQ(Int16At(bytes, 0), 7);
        EXPECT_EQ(Int16At(bytes, 2), kind);
        EXPECT_EQ(FloatAt(bytes, 4), 500.0f);
        EXPECT_EQ(FloatAt(bytes, 8), 40.0f);
        EXPECT_EQ(Int16At(bytes, 12), 1);
        EXPECT_EQ(Int16At(bytes, 14), 0);
        EXPECT_EQ(FloatAt(bytes, 24), 2.0f);
        EXPECT_EQ(FloatAt(bytes, 68), 3.0f);
        EXPECT_EQ(FloatAt(bytes, 72), 4.0f);
        EXPECT_EQ(FloatAt(bytes, 76), 5.0f);
        EXPECT_EQ(bytes.substr(88, 160), std::string(160, '\0')) << "no IP windows";
        // A 248-byte record ends before the counter and the position.
        if (length < 280)
        {
            continue;
        }
        // The counter is written as it stands in the fields, 12, with nothing taken off as for a
        // Pro record.
        ExpectRecordTail(bytes, 12, std::string("myseq\0      ", 12));
        if (length >= 296)
        {
            EXPECT_EQ(bytes.substr(280, 16), std::string(16, '\0'));
        }
        // Read back through the layout: the same fields, the time only at 304 bytes.
        const SyscalRecordFields back = DecodeSyscalRecord({bytes});
        EXPECT_EQ(back.Counter, 12);
        EXPECT_EQ(back.YGeo, 200.25f);
        EXPECT_EQ(back.XGeo, 100.5f);
        // The time fills bytes 296 to 303, which a 296-byte record does not reach, so there it
        // reads back as absent.
        EXPECT_EQ(back.Time, length == 304 ? f.Time : std::nullopt);
    }
    f.KindWord = 3;
    f.Time.reset();
    EXPECT_EQ(EncodeSyscalMarineRecord(f).substr(296), std::string(8, '\0'));
}

TEST(SyscalBinLayoutTest, StandardRecordIsTheFirst248BytesWithKindZero)
{
    SyscalBinRec kept{std::string(248, '\x11')};
    const std::string bytes = EncodeSyscalStandardRecord(kept, SomeFields());
    ASSERT_EQ(bytes.size(), 248u);
    EXPECT_EQ(Int16At(bytes, 2), 0);
    EXPECT_EQ(bytes.substr(88), std::string(160, '\x11'));
    const std::string pro = EncodeSyscalProRecord({}, SomeFields(), 1);
    // Bytes 0 to 3 are left out because the kind words differ, 0 against 1. From byte 4 to 87 both
    // encoders write the same, the X of the absent N included.
    EXPECT_EQ(bytes.substr(4, 84), pro.substr(4, 84));
    // Floats near 100000 are 1/128 apart, so this is the last one below 100000 and the nearest to
    // 99999.99.
    EXPECT_EQ(kSyscalStandardAbsentX, 99999.9921875f);
}

TEST(SyscalBinLayoutTest, IPWindowsStoredInTheirBytes)
{
    SyscalBinRecPro record;
    StoreSyscalIPWindows(record, 3.5f, 2.5f, 1.5f);
    ASSERT_EQ(record.Bytes.size(), 280u);
    const SyscalRecordFields f = DecodeSyscalRecord(record);
    EXPECT_EQ(f.M1, 3.5f);
    EXPECT_EQ(f.M2, 2.5f);
    EXPECT_EQ(f.M3, 1.5f);
    // M2 lies at byte 172, inside the bytes 88 to 247 that the Pro encoder copies from the kept
    // record, which is how stored windows reach a written record.
    EXPECT_EQ(FloatAt(EncodeSyscalProRecord(record, SomeFields(), 1), 172), 2.5f);
}

TEST(SyscalBinLayoutTest, HeadersByteByByte)
{
    const std::string pro = SyscalProHeader(std::string(1030, '\x7F'), "07/03/2024", "09:05:01");
    ASSERT_EQ(pro.size(), 1030u);
    EXPECT_EQ(pro.substr(0, 39), std::string("\x02\x00\x00\x80\x08SYSCAL PRO\x00 at 07/03/2024 "
                                             "09:05:01",
                                             39));
    EXPECT_EQ(pro.substr(39, 990), std::string(990, '\0'));
    EXPECT_EQ(pro[1029], '\x01');
    // A shorter date leaves the rest of its field as it was.
    const std::string shortDate = SyscalProHeader(pro, "1/2/24", "10:00:00");
    // The date field starts at byte 20. "1/2/24" covers six of the ten characters of "07/03/2024",
    // and the last four, "2024", stay.
    EXPECT_EQ(shortDate.substr(20, 10), "1/2/242024");

    const std::string standard = SyscalStandardHeader();
    ASSERT_EQ(standard.size(), 1030u);
    // The text has 68 bytes and 961 zeros bring it to 1029, so the final 1 lies at index 1029 as
    // in the Pro header.
    EXPECT_EQ(standard.substr(0, 68),
              std::string("\x02\x00\x00\x80\x05MY_SEQ00\r\nArea : 0\r\nLine : 0\r\n"
                          "Stack min/Max : 2 / 5\r\nQmax : 5\r\n",
                          68));
    EXPECT_EQ(standard.substr(68, 961), std::string(961, '\0'));
    EXPECT_EQ(standard[1029], '\x01');
}

} // namespace
} // namespace resivo
