#pragma once

#include "common/BinaryStream.h"
#include "dataset/DataSet.h"
#include "import/LoadResult.h"
#include "platform/Prompts.h"
#include "support/TempFolder.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace resivo::test
{

/// The bytes of a file, "" when it is missing.
inline std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// The little-endian single at a byte offset.
inline float FloatAt(const std::string& bytes, std::size_t offset)
{
    ByteReader r(bytes);
    r.Seek(offset);
    return r.ReadFloat();
}

/// The little-endian 16-bit integer at a byte offset.
inline std::int16_t Int16At(const std::string& bytes, std::size_t offset)
{
    ByteReader r(bytes);
    r.Seek(offset);
    return r.ReadInt16();
}

/// One record of a Syscal binary fixture, written at the offsets the instrument uses.
struct FixtureRecord
{
    std::int16_t Code = 0;
    /// A, B, M, N; X of 999999 marks an absent electrode.
    std::array<float, 4> X{};
    std::array<float, 4> Y{};
    std::array<float, 4> Z{};
    float SP = 1.0f;
    float V = 10.0f;
    float I = 100.0f;
    float Rho = 50.0f;
    float M = 0.0f;
    float Q = 0.5f;
    float M1 = 0.0f;
    float M2 = 0.0f;
    float M3 = 0.0f;
    /// Longitude or easting (byte 268) and latitude or northing (byte 264).
    float XGeo = 0.0f;
    float YGeo = 0.0f;
};

/// A surface record of electrodes at X positions a, b, m, n (999999 for an absent one).
inline FixtureRecord SurfaceRecord(float a, float b, float m, float n)
{
    FixtureRecord r;
    r.X = {a, b, m, n};
    return r;
}

/// A Syscal binary file written byte by byte, independently of the program's layout code:
/// a header of 1030 bytes, then records of `length` bytes starting at byte 1029, the kind
/// word in bytes 2-3 of every record.
inline std::string SyscalFixture(const std::vector<FixtureRecord>& records,
                                 std::int16_t kindWord = 3, std::size_t length = 304)
{
    ByteWriter w;
    w.WriteBytes(std::string("\x02\x00\x00\x80\x08", 5));
    w.WriteBytes("fixture");
    w.Fill(1030 - w.Size(), 0);
    std::string file = w.Bytes();
    if (!records.empty())
    {
        file.resize(1029);
    }
    for (const FixtureRecord& r : records)
    {
        ByteWriter rec;
        rec.WriteInt16(r.Code);
        rec.WriteInt16(kindWord);
        rec.Fill(12, 0);
        for (const auto& coordinates : {r.X, r.Y, r.Z})
        {
            for (const float c : coordinates)
            {
                rec.WriteFloat(c);
            }
        }
        for (const float v : {r.SP, r.V, r.I, r.Rho, r.M, r.Q})
        {
            rec.WriteFloat(v);
        }
        rec.Fill(168 - rec.Size(), 0);
        for (const float m : {r.M1, r.M2, r.M3})
        {
            rec.WriteFloat(m);
        }
        rec.Fill(264 - rec.Size(), 0);
        rec.WriteFloat(r.YGeo);
        rec.WriteFloat(r.XGeo);
        rec.Fill(length > 272 ? length - 272 : 0, 0);
        file += rec.Bytes().substr(0, length);
    }
    return file;
}

/// Everything a reader may change, as text, so that "nothing changed" is one comparison.
/// InfoSBPanel1 and FirmaFile are left out: a failed load sets them.
inline std::string DataSnapshot(const DataSet& ds)
{
    std::string text;
    auto add = [&text](auto value)
    {
        using T = decltype(value);
        if constexpr (std::is_same_v<T, float>)
        {
            text += std::to_string(std::bit_cast<std::uint32_t>(value));
        }
        else if constexpr (std::is_same_v<T, double>)
        {
            text += std::to_string(std::bit_cast<std::uint64_t>(value));
        }
        else if constexpr (std::is_same_v<T, std::string>)
        {
            text += "[" + value + "]";
        }
        else
        {
            text += std::to_string(value);
        }
        text += ' ';
    };
    add(ds.NumMisure), add(ds.NumElettrodi), add(ds.PrimoElettrodo), add(ds.UltimoElettrodo);
    add(ds.PassoMedio), add(ds.PassoOriginale), add(ds.TipoAcquisizione), add(ds.NumColonne);
    add(int{ds.DatiSuperficie}), add(int{ds.DatiCrossHole}), add(ds.FormatoBin);
    add(ds.OrigineX), add(ds.OrigineY), add(ds.OrigineZ), add(ds.PotenzialeRemoto);
    add(ds.ElettrodiForo1), add(ds.ElettrodiForo2), add(ds.SyscalBinHeader);
    add(ds.InizioTabellaElectre);
    for (const BoreholeReference& h : {ds.Hole1Reference, ds.Hole2Reference})
    {
        add(h.X), add(h.Y), add(h.ZHighest), add(h.ZLowest);
    }
    const LineEnds& ends = ds.CoordinateEstremi;
    add(ends.E1), add(ends.X1), add(ends.Y1), add(ends.E2), add(ends.X2), add(ends.Y2);
    text += "\nelectrodes ";
    add(static_cast<long>(ds.Elettrodi.Upper())),
        add(static_cast<long>(ds.ElettrodiRilievo.Upper()));
    for (const DatiElettrodo& e : ds.Elettrodi)
    {
        add(e.Numero), add(e.X), add(e.Y), add(e.Z), add(e.ZTerreno), add(e.Mark), add(e.InForo);
        add(e.NodoElettrodo), add(e.NodoTopografia), add(e.ZB);
    }
    text += "\nmeasurements ";
    add(static_cast<long>(ds.Quadripoli.Upper())), add(static_cast<long>(ds.Misure.Upper()));
    add(static_cast<long>(ds.RecordPro.Upper())), add(static_cast<long>(ds.RecordStandard.Upper()));
    for (const DatiQuadripolo& q : ds.Quadripoli)
    {
        add(q.Numero), add(q.A), add(q.B), add(q.M), add(q.N), add(q.K), add(q.TipoArray);
    }
    for (const DatiMisura& m : ds.Misure)
    {
        add(m.Numero), add(m.V), add(m.I), add(m.Rho), add(m.Q), add(m.SP), add(m.M);
        add(m.M1), add(m.M2), add(m.M3), add(m.XGeo), add(m.YGeo), add(m.OrdineEsclusione);
    }
    for (const SyscalBinRecPro& r : ds.RecordPro)
    {
        add(r.Bytes);
    }
    text += "\npanels ";
    for (int i = 1; i <= 3; ++i)
    {
        add(ds.AStBarPanel(i));
    }
    for (const float limit : ds.LimitiDati)
    {
        add(limit);
    }
    add(int{ds.PseudoVisibile}), add(int{ds.DatiPseudoPronti});
    return text;
}

/// Checks a load that must fail: the status, a reason holding `reason`, the InfoSB text that
/// names the file, and a data set equal to `snapshot` (taken before the load).
inline void ExpectRefused(const LoadResult& result, const DataSet& ds, const std::string& snapshot,
                          const std::string& reason)
{
    EXPECT_EQ(result.Status, LoadStatus::Failed);
    EXPECT_NE(result.Reason.find(reason), std::string::npos) << result.Reason;
    EXPECT_EQ(ds.InfoSBPanel1, "Error Loading " + ds.FileDati + ": " + result.Reason);
    EXPECT_EQ(DataSnapshot(ds), snapshot);
}

/// A file that a reader must refuse: what it shows, its bytes, a part of the reason, and the
/// answer typed to a question (none queued when null).
struct RefusedFile
{
    const char* what;
    std::string bytes;
    const char* reason;
    const char* answer = nullptr;
};

/// Writes each file as `name` in a fresh folder, reads it into an empty data set with
/// `read(ds, prompts)` and checks that it is refused and changes nothing.
template <class Read>
void ExpectEachRefused(const std::vector<RefusedFile>& files, const std::string& name, Read read)
{
    TempFolder folder;
    for (const RefusedFile& f : files)
    {
        SCOPED_TRACE(f.what);
        DataSet ds(0);
        ds.FileDati = folder.Write(name, f.bytes);
        const std::string snapshot = DataSnapshot(ds);
        ScriptedPrompts prompts;
        if (f.answer != nullptr)
        {
            prompts.AnswerInput(f.answer);
        }
        ExpectRefused(read(ds, prompts), ds, snapshot, f.reason);
    }
}

} // namespace resivo::test
