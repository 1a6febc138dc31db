/*
 * Builds the echo file's text in memory from the run state, then hands it whole to
 * WriteFileReplacing. EchoText sets the section order and line ends; the two line functions return
 * bare fields, so either can be used alone. The state is only read.
 */
#include "engine/EchoFile.h"

#include "common/FileSave.h"
#include "common/NumberText.h"
#include "common/TextWriter.h"
#include "engine/Parameters.h"

#include <cmath>

namespace resivo
{
namespace
{

/// An apparent resistivity as the echo file prints it.
std::string Rho(double value)
{
    return FormatPattern(value, "######0.0#");
}

} // namespace

std::string EchoElectrodeLine(const RunState& s, std::int32_t e)
{
    const std::int32_t node = s.NodoElettrodo(e);
    return ListText(e) + "\t" + FormatPattern(s.XNodo(node), "####0.00") + "\t" +
           FormatPattern(s.ZNodo(node), "###0.00");
}

std::string EchoQuadrupoleLine(const RunState& s, std::int32_t i, double K)
{
    std::string line = ListText(i) + "\t";
    // The order M, N, A, B must match the RM, RN, TA, TB columns of the heading in EchoText.
    for (const std::int16_t electrode :
         {s.ElettrodoM(i), s.ElettrodoN(i), s.ElettrodoA(i), s.ElettrodoB(i)})
    {
        line += ListText(s.GruppoElettrodo(electrode)) + "\t" +
                ListText(s.IndiceNelGruppo(electrode)) + "\t";
    }
    line += Rho(K * s.Dati(i));
    // Before the first iteration the counter is 0 and no model column appears, so the error
    // directly follows the field value.
    for (std::int32_t j = 1; j <= s.ContatoreIterazioni; ++j)
    {
        line += '\t';
        line += Rho(K * s.StoriaRisposte(i, j));
    }
    line += '\t';
    // A weight of 25 gives an error of 0.2 in the datum's unit; K = 10 makes it 2.0.
    line += Rho(std::sqrt(1 / s.Pesi(i)) * K);
    return line;
}

std::string EchoText(const RunState& s)
{
    std::string text;
    const auto line = [&text](const std::string& content = {})
    {
        text += content;
        text += "\r\n";
    };
    line("< Electrodes >");
    line("N.     X(m)        Z(m)");
    for (std::int32_t e = 1; e <= s.NumElettrodi; ++e)
    {
        line(EchoElectrodeLine(s, e));
    }
    line();
    line("< Quadrupoles >");
    line("N.\tC.\tRM\tC.\tRN\tC.\tTA\tC.\tTB\tField Rho\tMod. Rho");
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        line(EchoQuadrupoleLine(s, i, FattoreGeometrico(s, i)));
    }
    return text;
}

void ScriviEco(const RunState& s, const std::string& path)
{
    WriteFileReplacing(path, EchoText(s));
}

} // namespace resivo
