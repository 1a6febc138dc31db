#pragma once

#include "InversionFixtures.h"

#include "import/AppendFile.h"
#include "import/FormatRecognition.h"
#include "platform/FileDialog.h"
#include "pseudo/PuntiPseudo.h"
#include "support/Samples.h"

#include <ostream>
#include <string>
#include <vector>

namespace resivo::test
{

/// A line as the user opens it: the file and the answers to its questions, the file joined
/// to it (roll-along) and the answers of the join, and the electrode step set afterwards in
/// the status bar.
struct RealLine
{
    const char* name;
    const char* file;
    std::vector<std::string> answers;
    const char* joined = nullptr;
    std::vector<std::string> joinAnswers = {};
    float step = 0;
};

inline void PrintTo(const RealLine& line, std::ostream* out)
{
    *out << line.file;
}

/// Every file of the shared samples that opens as a line, with the answers a user gives.
inline const std::vector<RealLine>& RealLines()
{
    static const std::vector<RealLine> lines = {
        {"syscal-bin", "syscal-bin/resipy-parser/syscal-bin.bin", {"1"}},
        {"RB2", "syscal-bin/reda_testing-RB2_example/RB2_W3m_ab_raw.bin", {"3"}},
        {"thinned", "syscal-bin/reda-02_data_normal_thinned/data.bin", {"1"}},
        {"data_normal", "syscal-bin/reda-07_tdip-data_syscal_ip/data_normal.bin", {"1"}},
        // The roll-along pair's true step is 0.2 m (its Readme), set as the guide sets it.
        {"profile_1",
         "syscal-bin/reda-data_syscal_rollalong/profile_1.bin",
         {"1"},
         nullptr,
         {},
         0.2f},
        {"profile_2",
         "syscal-bin/reda-data_syscal_rollalong/profile_2.bin",
         {"1"},
         nullptr,
         {},
         0.2f},
        {"roll-along",
         "syscal-bin/reda-data_syscal_rollalong/profile_1.bin",
         {"1"},
         "syscal-bin/reda-data_syscal_rollalong/profile_2.bin",
         {"24", "24"},
         0.2f},
        {"sting", "supersting-stg/resipy-parser/sting_2D_noIP.stg", {}},
        {"dd", "res2dinv-dat/resipy-parser/res2dinv-dd.dat", {}},
        {"ga", "res2dinv-dat/resipy-parser/res2dinv-ga.dat", {}},
        {"ipgeneral", "res2dinv-dat/resipy-parser/res2dinv-ipgeneral.dat", {}},
        {"pole-pole", "res2dinv-dat/resipy-parser/res2dinv_PolePole.DAT", {}},
    };
    return lines;
}

/// Opens `line` from the shared samples into the harness's data set as a user does: read with
/// its answers, analysed, joined, its step set; then, when `pseudosection`, its pseudosection
/// drawn. Returns what went wrong, "" when the line is open.
inline std::string OpenRealLine(WriterHarness& h, const RealLine& line, bool pseudosection)
{
    h.ds.FileDati = (SamplesFolder() / line.file).string();
    ScriptedPrompts prompts;
    for (const std::string& answer : line.answers)
    {
        prompts.AnswerInput(answer);
    }
    const LoadResult result = LeggiFile(h.ds, prompts);
    if (result.Status != LoadStatus::Loaded)
    {
        return "not loaded: " + result.Reason;
    }
    FattoriProfondita tables;
    ImpostaValoriArray(tables);
    if (!AnalisiFile(h.ds, tables))
    {
        return "the analysis failed";
    }
    if (line.joined != nullptr)
    {
        ScriptedFileDialog dialog;
        SaveOpen dialogoFile{dialog};
        dialog.Choose({(SamplesFolder() / line.joined).string()});
        ScriptedPrompts join;
        for (const std::string& answer : line.joinAnswers)
        {
            join.AnswerInput(answer);
        }
        if (AppendiNuovoFileDati(h.ds, dialogoFile, join).Status != LoadStatus::Loaded)
        {
            return "not joined: " + h.ds.InfoSBPanel1;
        }
        if (!AnalisiFile(h.ds, tables))
        {
            return "the analysis after the join failed";
        }
    }
    if (line.step > 0)
    {
        // As "Set Average step" places the electrodes of a flat line.
        DataSet& ds = h.ds;
        ds.PassoMedio = line.step;
        ds.PassoOriginale = line.step;
        for (std::int32_t e = ds.PrimoElettrodo + 1; e <= ds.UltimoElettrodo; ++e)
        {
            ds.Elettrodi.At(static_cast<std::int16_t>(e)).X =
                ds.Elettrodi.At(static_cast<std::int16_t>(e - 1)).X + line.step;
        }
        ds.LimitiDati.At(6) = line.step;
        if (!AnalisiFile(ds, tables))
        {
            return "the analysis after the step failed";
        }
    }
    if (pseudosection && !CreaDatiPseudoSezione(h.ds, true))
    {
        return "the pseudosection was not built";
    }
    return "";
}

} // namespace resivo::test
