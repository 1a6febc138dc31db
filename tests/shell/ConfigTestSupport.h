/*
 * Gives the configuration tests their common data and checks: settings unlike the defaults, strips
 * whose colours tell their position, a field-by-field comparison, and helpers that write raw files
 * or provoke a failed save. A round trip saves SampleSettings with PatternStrips, reads them into
 * other objects and passes the settings to ExpectSameSettings. The functions are inline because
 * several test sources include them.
 */
#pragma once

#include "shell/ColourStrips.h"
#include "shell/SharedSettings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace resivo::test
{

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    // An output stream does not create folders, so they are made first. Binary mode keeps CR LF as
    // given, and the temporary stream closes at the end of the statement, so the file can be read
    // on return.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

/// Makes a folder refuse new files and its file refuse a save: the folder read-only, and,
/// since the superuser writes through permissions, the file marked read-only, which no save
/// replaces.
inline void MakeUnwritable(const std::filesystem::path& folder, const std::string& fileName)
{
    std::filesystem::permissions(folder / fileName, std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    // The execute permission stays so that the file inside can still be reached and read after the
    // failed save; without write permission no entry can be added or renamed.
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec,
        std::filesystem::perm_options::replace);
}

/// Settings that differ from the defaults and from each other in every field, with texts
/// that need Windows-1252.
inline SharedSettings SampleSettings()
{
    SharedSettings s;
    ImpostaUnitaDefault(s);
    s.LimitiFiltro.VMin = 0.5f;
    s.LimitiFiltro.KMax = 12345.67f;
    s.DefaultInversione.UserModel = true;
    // A negative count, a fraction and a value as small as 1e-8 put the sign, the decimals and the
    // exponent of the text form to the test.
    s.DefaultInversione.NCellXSpace = -3;
    s.DefaultInversione.RemoteRgt = true;
    s.DefaultInversione.BkgIP = 0.015f;
    s.DefaultInversione.ErrIP = 1e-8f;
    s.DefaultInversione.Flat = true;
    s.PuntiPerCella = 7;
    s.TestoContour = "10 ; 20 ; 50";
    s.ValoriScalaRGB = {40, 128, 0, 255, 200, 50};
    s.ScalaColoriCorrente = 3;
    // The literal is split because C is a hex digit and would otherwise be taken into the escape
    // before it. The two bytes are the degree sign in UTF-8.
    s.UnitaGrandezze[3] = {"[Temperatura]", "[\xC2\xB0"
                                            "C]"};
    return s;
}

// The expectations are non-fatal, so one run lists every compared field that differs. Floats are
// compared exactly, which means the text between save and read must carry enough digits.
inline void ExpectSameSettings(const SharedSettings& a, const SharedSettings& b)
{
    const auto& fa = a.LimitiFiltro;
    const auto& fb = b.LimitiFiltro;
    EXPECT_EQ(fa.VMin, fb.VMin);
    EXPECT_EQ(fa.VMax, fb.VMax);
    EXPECT_EQ(fa.IMin, fb.IMin);
    EXPECT_EQ(fa.IMax, fb.IMax);
    EXPECT_EQ(fa.QMin, fb.QMin);
    EXPECT_EQ(fa.QMax, fb.QMax);
    EXPECT_EQ(fa.MMin, fb.MMin);
    EXPECT_EQ(fa.MMax, fb.MMax);
    EXPECT_EQ(fa.RhoMin, fb.RhoMin);
    EXPECT_EQ(fa.RhoMax, fb.RhoMax);
    EXPECT_EQ(fa.KMin, fb.KMin);
    EXPECT_EQ(fa.KMax, fb.KMax);
    const auto& da = a.DefaultInversione;
    const auto& db = b.DefaultInversione;
    EXPECT_EQ(da.UserModel, db.UserModel);
    EXPECT_EQ(da.NCellXSpace, db.NCellXSpace);
    EXPECT_EQ(da.CellsBkgLft, db.CellsBkgLft);
    EXPECT_EQ(da.CellsBkgRgt, db.CellsBkgRgt);
    EXPECT_EQ(da.RemoteLftPos, db.RemoteLftPos);
    EXPECT_EQ(da.RemoteRgtPos, db.RemoteRgtPos);
    EXPECT_EQ(da.RemNodeLeft, db.RemNodeLeft);
    EXPECT_EQ(da.RemNodeRgt, db.RemNodeRgt);
    EXPECT_EQ(da.RemoteLft, db.RemoteLft);
    EXPECT_EQ(da.RemoteRgt, db.RemoteRgt);
    EXPECT_EQ(da.ExpDepth, db.ExpDepth);
    EXPECT_EQ(da.CellZForeg, db.CellZForeg);
    EXPECT_EQ(da.CellZBkg, db.CellZBkg);
    EXPECT_EQ(da.HCelleZ, db.HCelleZ);
    EXPECT_EQ(da.Flat, db.Flat);
    EXPECT_EQ(da.InvertIP, db.InvertIP);
    EXPECT_EQ(da.BkgModel, db.BkgModel);
    EXPECT_EQ(da.BkgRho, db.BkgRho);
    EXPECT_EQ(da.BkgIP, db.BkgIP);
    EXPECT_EQ(da.ErrRho, db.ErrRho);
    EXPECT_EQ(da.ErrIP, db.ErrIP);
    EXPECT_EQ(a.PuntiPerCella, b.PuntiPerCella);
    EXPECT_EQ(a.TestoContour, b.TestoContour);
    EXPECT_EQ(a.ValoriScalaRGB, b.ValoriScalaRGB);
    EXPECT_EQ(a.ScalaColoriCorrente, b.ScalaColoriCorrente);
    for (int q = 0; q < kGrandezzeConUnita; ++q)
    {
        EXPECT_EQ(a.UnitaGrandezze[q].Nome, b.UnitaGrandezze[q].Nome) << q;
        EXPECT_EQ(a.UnitaGrandezze[q].Unita, b.UnitaGrandezze[q].Unita) << q;
    }
}

/// Strips with a different colour in every column of every strip.
inline ColourStrips PatternStrips()
{
    ColourStrips strips;
    for (int s = 0; s < 4; ++s)
    {
        for (int i = 1; i <= ColourStrip::kColumns; ++i)
        {
            // Columns count from 1, hence i - 1. Red and green give the column and blue gives the
            // strip: column 1 of strip 2 is Rgb(0, 255, 120), so a swapped strip or shifted column
            // is noticed.
            strips[s].PaintColumn(i, Rgb(i - 1, 255 - (i - 1), 60 * s));
        }
    }
    return strips;
}

} // namespace resivo::test
