/*
 * Writes a data set's electrodes and measurements as text for other programs: topography lists,
 * Res2DInv, URF, STING and Strativ files. Each export builds a default path and hands it, with a
 * lambda that produces the lines, to a shared routine that supplies the TextFileWriter. Small
 * helpers look up electrodes, compute distances and resistances and format numbers, so that remote
 * electrodes and zero currents still give a value in each field. Electrodes run from
 * PrimoElettrodo, measurements from 1 to NumMisure, with Quadripoli and Misure read at the same
 * index. Only SalvaStrativData changes the data set, by recording the path in FileCTL.
 */
#include "export/MeasurementExports.h"

#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextWriter.h"
#include "dataset/ArrayGeometry.h"
#include "dataset/ArrayTypes.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace resivo
{

namespace
{

constexpr std::string_view kTab = "\t";

// The electrode record of a quadrupole's electrode number, or none for an absent or remote
// electrode (0 or less) and for a number outside Elettrodi.
const DatiElettrodo* Registro(const DataSet& ds, std::int16_t numero)
{
    // The sign is tested first, so a remote electrode's number is not looked up in the table.
    // Callers must handle the null result.
    if (numero <= 0 || !ds.Elettrodi.Contains({numero}))
    {
        return nullptr;
    }
    return &ds.Elettrodi(numero);
}

// The distance between two electrodes of a quadrupole; 0 when either has no record.
float Distanza(const DataSet& ds, std::int16_t p, std::int16_t q)
{
    const DatiElettrodo* a = Registro(ds, p);
    const DatiElettrodo* b = Registro(ds, q);
    // A remote electrode therefore contributes a length of 0, not a large one. ValoriSTG relies on
    // this to fill its size fields for pole arrays without a special case.
    return a != nullptr && b != nullptr ? DistanzaElettrodi(*a, *b) : 0.0f;
}

// V / I in single precision; 0 where the current is 0.
float Resistenza(const DatiMisura& m)
{
    return m.I == 0.0f ? 0.0f : static_cast<float>(ValoreFinito(m.V / m.I));
}

std::string Esponenziale(float value)
{
    return FormatPattern(static_cast<float>(ValoreFinito(value)), "0.000E+00");
}

// Selects the arrays that EsportaRS2DInv can write. That export reads the records of A, B, M and N
// directly, without the null check of Registro, so a type that may have a remote electrode must
// not be added here.
bool QuattroElettrodi(std::int16_t tipo)
{
    return tipo == kArrayDipoleDipole || tipo == kArrayWenner || tipo == kArrayWennerSchlumberger ||
           tipo == kArrayNestedDipoles;
}

// The array label of a STING record and the values that follow its resistivity.
std::string ValoriSTG(const DataSet& ds, const DatiQuadripolo& q, const DatiMisura& m)
{
    // DipoloA counts electrode spacings and PassoMedio is the spacing, so their product is the
    // dipole length. With DipoloA 2, PassoMedio 5 and Livello 3, the dipole-dipole case gets 10
    // for the length and 30 for the second value.
    const float livello = static_cast<float>(m.DipoloA);
    const float apertura = livello * ds.PassoMedio;
    // The result is the label followed by values that each bring their own leading comma.
    // EsportaSTG splits it at the first comma, so labels must not contain one and each list needs
    // at least one value.
    const auto join = [](std::string_view label, std::initializer_list<float> values)
    {
        std::string text(label);
        for (const float v : values)
        {
            text += ", " + Esponenziale(v);
        }
        return text;
    };
    switch (q.TipoArray)
    {
    case kArrayPolePole:
        return join("POL-POL",
                    {Distanza(ds, q.A, q.N), Distanza(ds, q.A, q.M), Distanza(ds, q.A, q.B)});
    case kArrayDipoleDipole:
        return join("DIP-DIP", {apertura, apertura * m.Livello, m.XPseudo});
    case kArrayPoleDipole:
        return join("POL-DIP", {apertura, apertura * m.Livello, Distanza(ds, q.A, q.B)});
    case kArrayWenner:
        return join("WENNER", {apertura});
    case kArrayWennerSchlumberger:
        // Half lengths are written here: M and N 10 apart inside A and B 30 apart give 5 and 15.
        return join("SCHLUMB", {Distanza(ds, q.M, q.N) / 2.0f, Distanza(ds, q.A, q.B) / 2.0f});
    default:
    {
        // Types without a case of their own, nested dipoles among them, are described by the X of
        // their four electrodes, with 0 for one that has no record.
        const auto x = [&](std::int16_t e)
        {
            const DatiElettrodo* record = Registro(ds, e);
            return record != nullptr ? static_cast<float>(record->X) : 0.0f;
        };
        return join("USER", {x(q.A), x(q.B), x(q.M), x(q.N)});
    }
    }
}

// A remote electrode without a place in the data set stands this far out along X [m], so
// that it counts as far away in a geometric factor computed from the coordinates.
constexpr double kRemotoLontano = 999999.0;

// The x, y and z of electrode `numero` in role `ruolo` (0 A, 1 B, 2 M, 3 N), as the STING
// reader takes them: the electrode record; for a remote electrode the place the data set
// holds for it, or a point far away.
std::string CoordinateSTG(const DataSet& ds, std::int16_t numero, std::size_t ruolo)
{
    double x = kRemotoLontano;
    double y = 0.0;
    double z = 0.0;
    // The order of the tests matters: a real record wins, then the stored remote place, and only
    // then do the far-away defaults remain. The index ruolo must follow the order A, B, M, N of
    // RemotePositions.
    if (const DatiElettrodo* e = Registro(ds, numero))
    {
        x = e->X;
        y = e->Y;
        z = e->Z;
    }
    else if (const std::optional<RemotePoint>& p = ds.RemotePositions[ruolo])
    {
        x = p->X;
        y = p->Y;
        z = p->Z;
    }
    std::string text;
    for (const double v : {x, y, z})
    {
        // Each value starts with a comma, so the text can be appended to a record as it is. The
        // pattern keeps six significant digits, enough to write 999999 without rounding.
        text += ", " + SchemaFinito(static_cast<float>(v), "0.00000E+00");
    }
    return text;
}

EsitoEsportazione EsportaTopografia(const DataSet& ds, ProgramContext& context, bool xyz)
{
    const std::string path = ChiediFileEsportazione(
        context.DialogoFile, ds.CartellaDati + ds.RadiceFile + ".txt", kFiltroTXT,
        xyz ? "Export Topography Coordinate File (El, X, Y, Z)"
            : "Export Topography Coordinate File (El, Z)");
    // An empty path means no file was chosen; the default result is returned and nothing is
    // written.
    if (path.empty())
    {
        return {};
    }
    return ScriviEsportazione(
        path, path + " Saved",
        [&](TextFileWriter& out)
        {
            // The running distance lives outside the loop because each electrode adds its step to
            // the sum. It starts at 0 for the first electrode and is used only with map
            // coordinates.
            double distanza = 0.0;
            for (std::int32_t n = ds.PrimoElettrodo; n <= ds.UltimoElettrodo; ++n)
            {
                PrintLine line;
                line.Number(n).Zone();
                if (!xyz)
                {
                    const float z = ds.Elettrodi.At(n).Z;
                    line.Number(static_cast<float>(ValoreFinito(z)));
                }
                else if (!ds.CoordinateGeo)
                {
                    const DatiElettrodo& e = ds.Elettrodi.At(n);
                    line.Text(SchemaFinito(e.X, "######0.0#")).Zone();
                    line.Text(SchemaFinito(e.Y, "######0.0#")).Zone();
                    line.Text(SchemaFinito(e.Z, "######0.0#"));
                }
                else
                {
                    const DatiElettrodo& e = ds.ElettrodiRilievo.At(n);
                    if (n > ds.PrimoElettrodo)
                    {
                        const DatiElettrodo& prima = ds.ElettrodiRilievo.At(n - 1);
                        // Only the two map coordinates enter, so this is a horizontal distance
                        // that ignores relief. Steps of (3, 4) and then (6, 8) give 0, 5 and 15
                        // for three electrodes.
                        distanza += std::hypot(e.XGeo - prima.XGeo, e.YGeo - prima.YGeo);
                    }
                    line.Text(SchemaFinito(e.XGeo, "#######0.00")).Zone();
                    line.Text(SchemaFinito(e.YGeo, "#######0.00")).Zone();
                    // The electrode's own elevation, as its table shows it: the surveyed
                    // copy's is drawn straight between the electrodes given map positions.
                    line.Text(SchemaFinito(ds.Elettrodi.At(n).Z, "######0.00")).Zone();
                    line.Text(SchemaFinito(distanza, "#####0.00"));
                }
                out.WriteLine(line);
            }
        });
}

} // namespace

EsitoEsportazione EsportaRS2DInv(const DataSet& ds, ProgramContext& context)
{
    return EsportaConDialogo(
        context.DialogoFile, ds.CartellaDati + ds.RadiceFile + ".DAT", kFiltroDAT,
        "Export Measurements for Res2DInv (.dat)",
        [&](TextFileWriter& out)
        {
            // The title names the survey line, not the folders of this machine; its first
            // eight characters are never another format's signature (a line named "filename"
            // would otherwise open as an AMP file).
            out.WriteLine("Line " + std::filesystem::path(out.Path()).stem().string());
            out.WriteLine(ListText(ds.PassoMedio));
            out.WriteLine("11");
            out.WriteLine("0");
            out.WriteLine("Type of measurement (0=app. resistivity,1=resistance)");
            out.WriteLine("0");
            // The number of data lines has to stand before the data, so the measurements are
            // counted in a pass of their own. The writing loop below uses the same test; if the
            // two differed, the declared count would not match the lines.
            std::int32_t d = 0;
            for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
            {
                d += QuattroElettrodi(ds.Quadripoli.At(i).TipoArray) ? 1 : 0;
            }
            out.WriteLine(ListText(d));
            out.WriteLine("1");
            out.WriteLine("0");
            for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
            {
                const DatiQuadripolo& q = ds.Quadripoli.At(i);
                if (!QuattroElettrodi(q.TipoArray))
                {
                    continue;
                }
                PrintLine line;
                line.Text("4");
                for (const std::int16_t e : {q.A, q.B, q.M, q.N})
                {
                    const DatiElettrodo& record = ds.Elettrodi.At(e);
                    line.Zone().Text(SchemaFinito(record.X, "####0.##"));
                    line.Zone().Text(SchemaFinito(record.Z, "####0.##"));
                }
                // The apparent resistivity is written, not V / I, because the measurement type
                // declared in the header is 0. Changing one means changing the other.
                line.Zone().Text(SchemaFinito(ds.Misure.At(i).Rho, "######0.##"));
                out.WriteLine(line);
            }
            // Flag 1: the list's x, as the data's, are horizontal distances (2 would make
            // them distances along the ground).
            out.WriteLine("Topography in separate list");
            out.WriteLine("1");
            out.WriteLine(ListText(ds.NumElettrodi));
            // The electrodes of the line, numbered from PrimoElettrodo.
            for (std::int32_t k = 0; k < ds.NumElettrodi; ++k)
            {
                const DatiElettrodo& e = ds.Elettrodi.At(ds.PrimoElettrodo + k);
                PrintLine line;
                line.Number(ValoreFinito(e.X)).Zone().Number(static_cast<float>(ValoreFinito(e.Z)));
                out.WriteLine(line);
            }
            out.WriteLine("1");
            for (int k = 0; k < 4; ++k)
            {
                out.WriteLine("0");
            }
        });
}

EsitoEsportazione EsportaTopografiaEZ(const DataSet& ds, ProgramContext& context)
{
    return EsportaTopografia(ds, context, false);
}

EsitoEsportazione EsportaTopografiaEXYZ(const DataSet& ds, ProgramContext& context)
{
    return EsportaTopografia(ds, context, true);
}

EsitoEsportazione EsportaURF(const DataSet& ds, ProgramContext& context)
{
    return EsportaNomeFisso(
        ds, context.DialogoFile, ds.CartellaDati + ds.RadiceFile + ".URF", true,
        [&](TextFileWriter& out)
        {
            // These lines are fixed text apart from the data set. The third one declares the
            // length unit and the last two open the geometry section, so their order is part of
            // the format.
            for (const char* header : {
                     "A 2D sample Universal Resistivity data File (URF)",
                     "Top two lines are comments and the third line defines the length unit.",
                     "Unit: meters",
                     ";This file is used for illustration of URF file format only.",
                     ";Any line starting with a semicolon (;) is a comment line",
                     ";A line starting with a colon (:) defines a section header.",
                     ";A section header is required and must be spelled correctly.",
                     ";A blank line will be ignored",
                     ";Data entries are comma-separated.",
                     ";Electrode locations are defined with XYZ coordinates.",
                     ";Z = 0 on the surface and negative downwards",
                     "",
                     ": Geometry",
                     ";ID, X, Y, Z",
                 })
            {
                out.WriteLine(header);
            }
            for (std::int32_t n = ds.PrimoElettrodo; n <= ds.UltimoElettrodo; ++n)
            {
                const DatiElettrodo& e = ds.Elettrodi.At(n);
                out.WriteLine(ListText(static_cast<std::int16_t>(n)) + ", " +
                              SchemaFinito(e.X, "###0.00") + ", " + SchemaFinito(e.Y, "###0.00") +
                              ", " + SchemaFinito(e.Z, "###0.00"));
            }
            out.WriteLine();
            out.WriteLine(": measurements");
            out.WriteLine(";A, B, M, N, V/I(ohm), I(mA), Error(%), Chargeability(mV/V)");
            // Every measurement, skipped ones included, with a 32-bit index.
            for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
            {
                const DatiQuadripolo& q = ds.Quadripoli.At(i);
                const DatiMisura& m = ds.Misure.At(i);
                // Electrode numbers go out as stored, so a remote electrode appears with its own
                // number of 0 or less although the geometry section has no line for it.
                std::string line = ListText(q.A) + ", " + ListText(q.B) + ", " + ListText(q.M) +
                                   ", " + ListText(q.N) + ", ";
                if (m.I == 0.0f)
                {
                    line += "0.0, 0.0";
                }
                else
                {
                    line += SchemaFinito(Resistenza(m), "#####0.0########") + ", " +
                            SchemaFinito(m.I, "###0.0###");
                }
                line +=
                    ", " + SchemaFinito(m.Q, "####0.0###") + ", " + SchemaFinito(m.M, "####0.0###");
                out.WriteLine(line);
            }
        });
}

EsitoEsportazione EsportaSTG(const DataSet& ds, ProgramContext& context)
{
    // The default folder is PercorsoCorrente, not the CartellaDati used for the URF and Res2DInv
    // files.
    return EsportaNomeFisso(
        ds, context.DialogoFile, context.PercorsoCorrente + ds.RadiceFile + ".STG", true,
        [&](TextFileWriter& out)
        {
            out.WriteLine(
                "Advanced; Geosciences, Inc.STING; r1; Resistivity; meter.s / N: S49036029");
            // The record count can be NumMisure itself because the loop below skips no
            // measurement.
            out.WriteLine("Software version: 1.2.7betaA Survey period: 941029-941029 Records: " +
                          ListText(ds.NumMisure));
            out.WriteLine("meter");
            // Every measurement, skipped ones included, with a 32-bit index.
            for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
            {
                const DatiQuadripolo& q = ds.Quadripoli.At(i);
                const DatiMisura& m = ds.Misure.At(i);
                std::string record = ListText(i) + ", ";
                // The label and the sizes are built together but end up apart. For a Wenner array
                // the text "WENNER" before the first comma becomes field 2, and the rest, comma
                // included, is appended after the coordinates.
                const std::string valori = ValoriSTG(ds, q, m);
                const std::size_t comma = valori.find(',');
                // All records carry the same fixed date and time, as fields 3 and 4. The comma
                // that ends this part, followed by the one that begins the text of CoordinateSTG,
                // leaves field 9 empty. Dropping either comma would shift the coordinates away
                // from fields 10 to 21.
                record += valori.substr(0, comma) + ", 05-01-15,12:30:00, " +
                          Esponenziale(Resistenza(m)) + ", " + Esponenziale(m.Q) + ", " +
                          Esponenziale(m.I) + ", " + Esponenziale(m.Rho) + ", ";
                // Fields 10 to 21 place A, B, M and N as a STING file does, which is what its
                // reader numbers the electrodes by; the array's sizes follow them.
                std::size_t ruolo = 0;
                // The list order A, B, M, N and the counter together give CoordinateSTG the role
                // number of each electrode, 0 to 3, so neither may be reordered alone.
                for (const std::int16_t e : {q.A, q.B, q.M, q.N})
                {
                    record += CoordinateSTG(ds, e, ruolo++);
                }
                record += valori.substr(comma);
                out.WriteLine(record);
            }
            out.WriteLine("END");
        });
}

// Asks for a cable number, then writes one file whose first part declares which column holds what
// and whose second part holds the electrode and data rows. The data set is not const because
// FileCTL takes the path of the file.
EsitoEsportazione SalvaStrativData(DataSet& ds, ProgramContext& context, const Clock& clock)
{
    const std::string target = context.PercorsoCorrente + ds.RadiceFile + "_m.data";
    const std::string answer =
        context.Platform.Ask.InputBox("Cable Number", "Set Cable Number", "1");
    // An empty answer keeps cable 1. Otherwise the leading number is rounded and its sign dropped,
    // so "-3" gives 3.
    std::int16_t cavo = 1;
    if (!answer.empty())
    {
        try
        {
            cavo = ToInt16(std::fabs(RoundHalfEven(LeadingNumber(answer))));
        }
        catch (const std::exception&)
        {
            // An answer that cannot be converted ends the export here, before FileCTL is changed
            // and before a file is opened.
            return {ErroreSalvataggio(target)};
        }
    }
    ds.FileCTL = target;
    // The cable text and the date are prepared once, outside the lambda, so that all rows and the
    // header use the same values.
    const std::string testoCavo = SignedText(cavo);
    const std::string data = ShortDateText(clock.Now());
    return EsportaNomeFisso(
        ds, context.DialogoFile, target, true,
        [&](TextFileWriter& out)
        {
            // Writes a title and its keys with an empty line after each, and one more empty line
            // to set the block apart from the next.
            const auto blocco =
                [&](std::string_view title, std::initializer_list<std::string_view> keys)
            {
                out.WriteLine(title);
                out.WriteLine();
                for (const std::string_view key : keys)
                {
                    out.WriteLine(key);
                    out.WriteLine();
                }
                out.WriteLine();
            };
            // The file written, should the user have chosen another name for it.
            ds.FileCTL = out.Path();
            out.WriteLine("#Strativ_Solver");
            out.WriteLine("#version_number = 1.0.0");
            out.WriteLine("#date=" + data);
            // The column numbers describe the electrode rows written below: cable 1, number 2, X
            // 3, Y 4, Z 5, terrain elevation 6 and type 7. A column moved in the rows must be
            // renumbered here.
            blocco("!Electrodes input format",
                   {"#elec_no_cable= 1", "#elec_cable_col= 1", "#elec_id_col= 2", "#elec_x_col= 3",
                    "#elec_y_col= 4", "#elec_z_col= 5", "#elec_elev_col= 6", "#elec_type_col= 7"});
            // The data rows have ten columns: the number, a cable and electrode pair for A, B, M
            // and N in 2 to 9, and V/I in 10. Quantities marked -1 have no column in the rows.
            blocco("!Data input format",
                   {"#data_id_col= 1", "#data_a_cable_col= 2", "#data_a_elec_col= 3",
                    "#data_b_cable_col= 4", "#data_b_elec_col= 5", "#data_m_cable_col= 6",
                    "#data_m_elec_col= 7", "#data_n_cable_col= 8", "#data_n_elec_col= 9",
                    "#data_res_col= 10", "#data_ip_wind_col= -1", "#data_std_res_col= -1",
                    "#data_std_ip_col= -1", "#data_calc_res_col= -1", "#data_calc_ip_col= -1",
                    "#data_calc_std_res_col= -1", "#data_calc_std_ip_col= -1", "#data_appres= 1",
                    "#data_ip_scale= 1000"});
            blocco("!Topography input format",
                   {"#topo_x_col= 1", "#topo_y_col= 2", "#topo_z_col= 3"});
            out.WriteLine("#elec_start");
            out.WriteLine("!   Cable   ID  X(m)    Y(m)    Z(m)    Terr. Elev.(m)  Elec. Type");
            for (std::int32_t n = ds.PrimoElettrodo; n <= ds.UltimoElettrodo; ++n)
            {
                const DatiElettrodo& e = ds.Elettrodi.At(n);
                std::string line = testoCavo;
                line.append(kTab).append(ListText(n)).append(kTab);
                line.append(SchemaFinito(e.X, "#####0.00")).append(kTab);
                line.append(SchemaFinito(e.Y, "#####0.00")).append(kTab);
                line.append(SchemaFinito(e.Z, "#####0.00")).append(kTab);
                // The type is the same fixed value for all electrodes; it fills the seventh column
                // declared above.
                line.append(SchemaFinito(e.ZTerreno, "#####0.##")).append(kTab).append("2");
                out.WriteLine(line);
            }
            out.WriteLine("#elec_end");
            out.WriteLine("#data_start");
            out.WriteLine("!   ID  Cable_A Elec_A  Cable_B Elec_B  Cable_M Elec_M  Cable_N Elec_N  "
                          "V/I (ohm)");
            for (std::int32_t k = 1; k <= ds.NumMisure; ++k)
            {
                const DatiQuadripolo& q = ds.Quadripoli.At(k);
                std::string line = ListText(k);
                // Each electrode is preceded by the cable number, the same for all four. With
                // cable 1, measurement 7 on electrodes 3, 4, 5 and 6 begins 7, 1, 3, 1, 4, 1, 5,
                // 1, 6, which brings the resistance to column 10.
                for (const std::int16_t e : {q.A, q.B, q.M, q.N})
                {
                    line.append(kTab).append(testoCavo).append(kTab).append(ListText(e));
                }
                const DatiMisura& m = ds.Misure.At(k);
                // Without current a plain zero is written instead of leaving the measurement out,
                // so the row keeps its ten columns and the numbering stays continuous.
                line.append(kTab).append(m.I == 0.0f
                                             ? std::string("0.0")
                                             : SchemaFinito(Resistenza(m), "#####0.0#####"));
                out.WriteLine(line);
            }
            out.WriteLine("#data_end");
        });
}

} // namespace resivo
