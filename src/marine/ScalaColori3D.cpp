#include "marine/ScalaColori3D.h"

#include "common/ColourTable.h"
#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"

#include <algorithm>
#include <array>
#include <string>

namespace resivo
{

namespace
{

constexpr Colour kBluScuro = 128 * 65536;

// Entries that repeat the colour before them.
constexpr std::array kRipetute = {2,   9,   16,  23,  30,  44,  58,  65,  79,  100, 114,
                                  129, 138, 157, 171, 185, 197, 213, 227, 241, 256};

bool Ripetuta(int i)
{
    return std::find(kRipetute.begin(), kRipetute.end(), i) != kRipetute.end();
}

// An entry whose moving channel is fixed: the ramps run straight between these.
struct Ancora
{
    int Indice;
    int Valore;
};

// The moving channel at entry i between two anchors, counting only the entries that move.
int Tra(const Ancora& a, const Ancora& b, int i)
{
    int k = 0;
    int total = 0;
    for (int e = a.Indice + 1; e <= b.Indice; ++e)
    {
        if (!Ripetuta(e))
        {
            ++total;
            if (e <= i)
            {
                ++k;
            }
        }
    }
    return static_cast<int>(
        RoundHalfEven(a.Valore + (b.Valore - a.Valore) * static_cast<double>(k) / total));
}

// The moving channel at entry i of a ramp given by its anchors.
template <std::size_t N> int Rampa(const std::array<Ancora, N>& anchors, int i)
{
    for (std::size_t s = 0; s + 1 < N; ++s)
    {
        if (i <= anchors[s + 1].Indice)
        {
            return Tra(anchors[s], anchors[s + 1], i);
        }
    }
    return anchors[N - 1].Valore;
}

} // namespace

void CreaScalaColore(ColoriScalaMarine& colori)
{
    const std::array<Ancora, 2> violaBlu{{{1, 120}, {28, 3}}};
    const std::array<Ancora, 3> bluCiano{{{29, 6}, {64, 158}, {85, 249}}};
    const std::array<Ancora, 3> cianoVerde{{{86, 250}, {128, 62}, {142, 4}}};
    const std::array<Ancora, 3> verdeGiallo{{{143, 5}, {192, 222}, {199, 249}}};
    const std::array<Ancora, 2> gialloRosso{{{200, 252}, {256, 9}}};
    colori[0] = 0;
    for (int i = 1; i <= 256; ++i)
    {
        if (i <= 28)
        {
            colori[i] = Rgb(Rampa(violaBlu, i), 0, 254);
        }
        else if (i <= 85)
        {
            colori[i] = Rgb(0, Rampa(bluCiano, i), 254);
        }
        else if (i <= 142)
        {
            colori[i] = Rgb(0, i <= 135 ? 254 : 255, Rampa(cianoVerde, i));
        }
        else if (i <= 199)
        {
            colori[i] = Rgb(Rampa(verdeGiallo, i), 255, 0);
        }
        else
        {
            colori[i] = Rgb(255, Rampa(gialloRosso, i), 0);
        }
    }
}

std::int32_t CreaColore(const ColoriScalaMarine& colori, float max, float min, float value)
{
    const int index = IndiceColore(max, min, value);
    return index == 0 ? 0 : colori[static_cast<std::size_t>(index)];
}

void ImpostaScalaColori(MarineState& state, float low, float high)
{
    state.MinScala = low;
    state.MaxScala = high;
}

bool SetRange_Click(MarineState& state, Prompts& prompts)
{
    const std::string proposal = FormatPattern(state.MinScala, "#####0.0#") + ";" +
                                 FormatPattern(state.MaxScala, "#####0.0#");
    const std::string answer =
        prompts.InputBox("Scale (Min; Max)", "Set Colour Scale Range", proposal);
    const std::size_t p = answer.find(';');
    if (answer.empty() || p == std::string::npos)
    {
        return false;
    }
    try
    {
        state.MinScala = ToSingle(LeadingNumber(std::string_view(answer).substr(0, p)));
        state.MaxScala = ToSingle(LeadingNumber(std::string_view(answer).substr(p + 1)));
    }
    catch (const RuntimeError&)
    {
        return false;
    }
    return true;
}

void DisegnaScalaColori3D(Picture& picture, const MarineState& state, float h, float w)
{
    PassOver(
        [&]
        {
            const double xc = w / 2.0;
            const auto x = [&](int t) { return xc + w * (0.3 * t / 256.0 - 0.15); };
            for (int i = 1; i <= 255; ++i)
            {
                picture.Box(x(i), 0.91 * h, x(i + 1), 0.95 * h, state.ColoriScala[i], true);
            }
            for (int t : {1, 65, 129, 193, 256})
            {
                picture.Line(x(t), 0.93 * h, x(t), 0.95 * h, kBluScuro);
            }
            picture.SetForeColor(kBluScuro);
            const float min = state.MinScala;
            const float max = state.MaxScala;
            const std::array<std::pair<double, int>, 5> labels{{
                {min, 1},
                {min + 0.25 * (static_cast<double>(max) - min), 64},
                {(static_cast<double>(min) + max) * 0.5, 128},
                {min + 0.75 * (static_cast<double>(max) - min), 192},
                {max, 256},
            }};
            const auto print = [&](double left, const std::string& text)
            {
                picture.SetCurrentX(left);
                picture.SetCurrentY(0.95 * h);
                picture.Print(text);
            };
            for (const auto& [value, t] : labels)
            {
                const std::string text = FormatPattern(CheckFinite(value), "######0.#");
                print(x(t) - picture.TextWidth(text) / 2.0, text);
            }
            const std::string unit = "[Ohm * m]";
            print(x(1) - 1.5 * picture.TextWidth(unit), unit);
            const std::string title = "Resistivity";
            print(x(256) + picture.TextWidth(title), title);
        });
}

} // namespace resivo
