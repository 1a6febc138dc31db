#pragma once

#include "dataset/DataSet.h"
#include "export/ExportConventions.h"
#include "platform/PlatformServices.h"
#include "shell/ProgramContext.h"
#include "shell/StartUp.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace resivo::test
{

/// A program context on scripted services with the main filter list, a window named after
/// "L1.bin" in a fresh folder, and helpers to read what was written.
class ExportTest : public ::testing::Test
{
protected:
    ExportTest()
    {
        context_.DialogoFile.SetFilter(kFiltroPrincipale);
        context_.PercorsoCorrente = folder_.File("start") + "/";
        std::filesystem::create_directories(context_.PercorsoCorrente);
        ds_.CartellaDati = folder_.Path().string() + "/";
        ds_.RadiceFile = "L1";
        ImpostaMessaggi(context_.Messaggi);
    }

    /// Queues the choice of `path` in the next Save dialog.
    void Choose(const std::string& path) { platform_.FileDialogs.Choose({path}); }

    /// The last Save dialog shown.
    const FileDialogRequest& LastDialog() const { return platform_.FileDialogs.Requests().back(); }

    /// The input boxes shown, oldest first.
    std::vector<ScriptedPrompts::Shown> Inputs() const
    {
        std::vector<ScriptedPrompts::Shown> shown;
        for (const auto& s : platform_.Ask.History())
        {
            if (s.kind == ScriptedPrompts::Kind::Input)
            {
                shown.push_back(s);
            }
        }
        return shown;
    }

    static std::string ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    /// The lines of a CR LF file, without their ends.
    static std::vector<std::string> Lines(const std::string& path)
    {
        const std::string bytes = ReadBytes(path);
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < bytes.size())
        {
            const std::size_t end = bytes.find("\r\n", start);
            EXPECT_NE(end, std::string::npos) << "line without CR LF in " << path;
            if (end == std::string::npos)
            {
                break;
            }
            lines.push_back(bytes.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }

    /// The blank-separated items of a line.
    static std::vector<std::string> Items(const std::string& line)
    {
        std::vector<std::string> items;
        std::size_t at = 0;
        while ((at = line.find_first_not_of(' ', at)) != std::string::npos)
        {
            const std::size_t end = line.find(' ', at);
            items.push_back(line.substr(at, end - at));
            at = end == std::string::npos ? line.size() : end;
        }
        return items;
    }

    /// Files left in the data folder (no temporary ones).
    std::vector<std::string> FolderFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
        {
            if (entry.is_regular_file())
            {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder_;
    ScriptedPlatform platform_;
    ProgramContext context_{platform_.Services()};
    DataSet ds_{0};
};

/// Electrodes 1..count at X 0, spacing, 2 spacing... and Z `z`, with quadrupole 1 of `tipo`.
inline void LineOfElectrodes(DataSet& ds, int count, float spacing, int tipo = 3)
{
    ds.ResizeElectrodes(count, Contents::Clear);
    for (int e = 1; e <= count; ++e)
    {
        ds.Elettrodi.At(e).X = (e - 1) * static_cast<double>(spacing);
    }
    ds.PrimoElettrodo = 1;
    ds.UltimoElettrodo = static_cast<std::int16_t>(count);
    ds.NumElettrodi = static_cast<std::int16_t>(count);
    ds.PassoMedio = spacing;
    ds.ResizeMeasurements(1, Contents::Clear);
    ds.Quadripoli.At(1).TipoArray = static_cast<std::int16_t>(tipo);
}

/// A section grid of `columns` x `rows` cells.
inline void SectionGrid(DataSet& ds, int columns, int rows)
{
    ds.NumColonne = static_cast<std::int16_t>(columns);
    ds.NumRighe = static_cast<std::int16_t>(rows);
    ds.GrigliaSezione.Redim(-3, 2, 0, columns, 0, rows);
}

} // namespace resivo::test
