/*
 * Works out where the window's controls go without touching a widget. ComputeWindowLayout edits a
 * copy of the current places, chooses the table, unzoomed or zoomed arrangement, lets SizePicBlock
 * size the picture and its margin ratios, and returns the copy only if all of it passes the final
 * checks. AggiustaFinestra is the separate step that turns scroll bar positions into offsets in
 * the data set. The zoomed arrangement reads those offsets, so it must run first for a new scroll
 * position to count.
 */
#include "dataset/WindowLayout.h"

#include "platform/Picture.h"
#include "platform/Twips.h"

#include <cmath>

namespace resivo
{

namespace
{

// One metre at 1:1, in twips.
constexpr double kTwipsPerMetre = 56700.0;
// Margins of the section at F = 1: two sides of eight characters of 120 twips, one side of
// eight, six lines of 240 twips and one line.
constexpr double kSideMargins = 1920.0;
// One side only, half of kSideMargins: it gives the section's start in ratio item 2, while the
// total widens item 0.
constexpr double kLeftMargin = 960.0;
constexpr double kLineMargins = 1440.0;
constexpr double kTopMargin = 240.0;
// What a picture at a fixed scale adds to the section: seven characters a side, five lines.
constexpr double kFixedScaleWidth = 1680.0;
constexpr double kFixedScaleHeight = 1200.0;

bool Finite(const TwipsRect& r)
{
    return std::isfinite(r.Left) && std::isfinite(r.Top) && std::isfinite(r.Width) &&
           std::isfinite(r.Height);
}

// A control cannot take a negative or non-finite size.
bool Placeable(const ControlPlace& place)
{
    // Left and Top may be negative, as they are for a PicBlock scrolled away from its corner.
    return Finite(place.Box) && place.Box.Width >= 0.0 && place.Box.Height >= 0.0;
}

// Margin ratios of a section `length` twips long (across) and `depth` twips deep (down);
// false when either is 0 or less.
bool MarginRatios(double length, double depth, double f, std::array<float, 4>& ratios)
{
    // Written as a negated comparison so that NaN is refused along with 0 and negative lengths.
    if (!(length > 0.0) || !(depth > 0.0))
    {
        return false;
    }
    // With f = 1, a length of 9600 and a depth of 4800 the ratios are 1.2, 1.3, 0.1 and 0.05.
    ratios = {static_cast<float>(1.0 + kSideMargins * f / length),
              static_cast<float>(1.0 + kLineMargins * f / depth),
              static_cast<float>(kLeftMargin * f / length),
              static_cast<float>(kTopMargin * f / depth)};
    return true;
}

// The sizing rule of PicBlock inside a container of w x h twips; `zoomX` and `zoomZ` enlarge
// the fitted size (1 when unzoomed). The proportional case is left out for cross-hole data.
bool SizePicBlock(const DataSet& ds, double w, double h, double zoomX, double zoomZ,
                  bool considerProportional, TwipsRect& picBlock, std::array<float, 4>& ratios)
{
    const double x1 = ds.FinestraXZ.At(0);
    const double z1 = ds.FinestraXZ.At(1);
    const double f = ds.FattoreFont;
    // Both scales must be exactly 1; a single other value puts both axes at a fixed scale.
    const bool fitted = x1 == 1.0 && z1 == 1.0;
    if (considerProportional && ds.ScaleProporzionali)
    {
        if (!fitted)
        {
            // Proportional drawing with a fixed scale keeps PicBlock's present size and the ratios
            // already in force.
            return true;
        }
        picBlock.Width = w * zoomX;
        // Follows the zoomed width, so zoomX enlarges the height too: w = 10000, spans of 100
        // across and 10 down and no zoom give 2000. A zero AmpiezzaX gives a height that is not
        // finite, which Placeable refuses later.
        picBlock.Height = 2.0 * picBlock.Width * static_cast<double>(ds.AmpiezzaZ) /
                          static_cast<double>(ds.AmpiezzaX) * zoomZ;
        ratios = {1.5f, 3.0f, 0.2f, 0.1f};
        return true;
    }
    if (fitted)
    {
        picBlock.Width = w * zoomX;
        picBlock.Height = h * zoomZ;
        // Uses the unzoomed container, so zooming leaves the ratios alone. At f = 1 a width of
        // 11520 leaves 9600 for the section; 1920 or less fails.
        return MarginRatios(w - kSideMargins * f, h - kLineMargins * f, f, ratios);
    }
    // 100 m at 1:500 give 100 * 56700 / 500 = 11340 twips. Neither the container nor the zoom
    // plays a part at a fixed scale.
    const double lx = std::abs(static_cast<double>(ds.AmpiezzaX)) * kTwipsPerMetre / x1;
    const double lz = std::abs(static_cast<double>(ds.AmpiezzaZ)) * kTwipsPerMetre / z1;
    picBlock.Width = lx + kFixedScaleWidth * f;
    picBlock.Height = lz + kFixedScaleHeight * f;
    return MarginRatios(lx, lz, f, ratios);
}

} // namespace

std::optional<WindowLayoutResult> ComputeWindowLayout(const DataSet& ds, const LayoutWindow& window,
                                                      const ArrayElPlaces& current)
{
    WindowLayoutResult result;
    ArrayElPlaces& p = result.Places;
    // The branches below overwrite only some of the places; the rest, such as the width of
    // GridFrame, carry over from here.
    p = current;
    for (int i = 0; i < 4; ++i)
    {
        result.RapportiLayout[i] = ds.RapportiLayout.At(i);
    }
    const double s = window.ScaleWidth;
    const double h = window.ScaleHeight - window.AStBarHeight;

    // Tested first because the next condition is also true when both flags are set.
    if (ds.PannelloTabella && ds.TabellaElettrodi)
    {
        result.Kind = LayoutKind::FramesOnly;
    }
    else if (ds.PannelloTabella || ds.TabellaElettrodi)
    {
        result.Kind = ds.PannelloTabella ? LayoutKind::DataTable : LayoutKind::ElectrodeTable;
        p.PicTom.Visible = false;
        p.PicCont.Visible = false;
        p.Grid1 = {{window.ScaleLeft, window.ScaleTop, s, h}, true};
    }
    else if (ds.ZoomX + ds.ZoomZ == 2.0f)
    {
        result.Kind = LayoutKind::Section;
        if (ds.DatiSuperficie)
        {
            // With h = 10000 the strip covers 100 to 2100 and the container 2150 to 9850.
            p.PicTom = {{0.01 * s, 0.01 * h, 0.98 * s, 0.2 * h}, true};
            p.PicCont.Box = {0.01 * s, 0.215 * h, 0.98 * s, 0.77 * h};
            // Unzoomed, the picture starts at the container's corner whatever scroll offsets are
            // stored.
            p.PicBlock.Box.Left = 0.0;
            p.PicBlock.Box.Top = 0.0;
            if (!SizePicBlock(ds, p.PicCont.Box.Width, p.PicCont.Box.Height, 1.0, 1.0, true,
                              p.PicBlock.Box, result.RapportiLayout))
            {
                return std::nullopt;
            }
        }
        else if (ds.DatiCrossHole)
        {
            p.PicTom = {{0.01 * s, 0.01 * h, 0.98 * s, 0.975 * h}, true};
            // The container lies over the middle of the strip, which stays in view on both sides
            // of it.
            p.PicCont.Box = {0.1 * s, p.PicTom.Box.Top, 0.8 * s, p.PicTom.Box.Height};
            p.PicBlock.Box.Left = 0.0;
            p.PicBlock.Box.Top = 0.0;
            if (!SizePicBlock(ds, p.PicCont.Box.Width, p.PicCont.Box.Height, 1.0, 1.0, false,
                              p.PicBlock.Box, result.RapportiLayout))
            {
                return std::nullopt;
            }
        }
        // With neither data flag set only the visibility changes, and the boxes stay as they were.
        p.HSB.Visible = false;
        p.VSB.Visible = false;
        p.Rcmd.Visible = false;
        p.PicCont.Visible = true;
    }
    else
    {
        result.Kind = LayoutKind::Section;
        const double hsbHeight = window.ScaleHeight / 30.0;
        const double vsbWidth = s / 50.0;
        TwipsRect& cont = p.PicCont.Box;
        cont.Top = 0.215 * h;
        // The scroll bar's height is taken off first, leaving room for HSB directly below the
        // container.
        cont.Height = 0.77 * (h - hsbHeight);
        p.VSB.Box = {0.01 * s, cont.Top, vsbWidth, cont.Height};
        cont.Left = 0.01 * (s - vsbWidth) + vsbWidth;
        cont.Width = 0.98 * (s - vsbWidth);
        // The offsets count how far the view has moved right and down, so the picture moves the
        // opposite way.
        p.PicBlock.Box.Left = -ds.ScostamentoX;
        p.PicBlock.Box.Top = -ds.ScostamentoZ;
        if (!SizePicBlock(ds, cont.Width, cont.Height, ds.ZoomX, ds.ZoomZ, true, p.PicBlock.Box,
                          result.RapportiLayout))
        {
            return std::nullopt;
        }
        p.HSB.Box = {cont.Left, cont.Top + cont.Height, cont.Width, hsbHeight};
        // Fills the corner below VSB and to the left of HSB.
        p.Rcmd.Box = {p.VSB.Box.Left, p.HSB.Box.Top, p.VSB.Box.Width, p.HSB.Box.Height};
        p.HSB.Visible = true;
        p.VSB.Visible = true;
        p.Rcmd.Visible = true;
        // Shares the container's left edge and width, so the strip stays lined up with the visible
        // part of the section.
        p.PicTom = {{cont.Left, 0.01 * h, cont.Width, 0.2 * h}, true};
        p.PicCont.Visible = true;
    }
    if (result.Kind == LayoutKind::Section)
    {
        // Needed when coming back from a table, since the copied places may still show it.
        p.Grid1.Visible = false;
        p.grtxt.Visible = false;
    }

    // Runs for every kind of layout; the table kinds use the container box carried over from
    // before.
    const TwipsRect& cont = p.PicCont.Box;
    TwipsRect& grid = p.GridFrame.Box;
    grid.Top = cont.Top;
    grid.Height = cont.Height;
    // Right-aligned in the container: a right edge at 9900 and a width of 3000 put the frame at
    // 6900.
    grid.Left = cont.Left + cont.Width - grid.Width;
    p.MeshFrame.Box.Top = grid.Top;
    p.MeshFrame.Box.Height = grid.Height;
    p.MeshFrame.Box.Left = grid.Left;

    for (const ControlPlace* place : {&p.PicTom, &p.PicCont, &p.PicBlock, &p.HSB, &p.VSB, &p.Rcmd,
                                      &p.Grid1, &p.grtxt, &p.GridFrame, &p.MeshFrame})
    {
        // Hidden controls are tested as well, so one bad box refuses the whole layout.
        if (!Placeable(*place))
        {
            return std::nullopt;
        }
    }
    // Comes after the loop above, so the sizes rounded here are known to be finite and not
    // negative.
    if (!PictureSizeAllowed(std::round(p.PicBlock.Box.Width / kTwipsPerPixel),
                            std::round(p.PicBlock.Box.Height / kTwipsPerPixel)))
    {
        return std::nullopt;
    }
    for (float ratio : result.RapportiLayout)
    {
        if (!std::isfinite(ratio))
        {
            return std::nullopt;
        }
    }
    return result;
}

void AggiustaFinestra(DataSet& ds, const TwipsRect& picBlock, const TwipsRect& picCont,
                      int hsbValue, int vsbValue)
{
    // The bar's end brings the picture's far edge to the container's: sizes of 20000 and 10000
    // give 0 at position 0 and 10000 at 32767.
    ds.ScostamentoX = static_cast<float>((picBlock.Width - picCont.Width) * hsbValue /
                                         static_cast<double>(kScrollBarMaximum));
    ds.ScostamentoZ = static_cast<float>((picBlock.Height - picCont.Height) * vsbValue /
                                         static_cast<double>(kScrollBarMaximum));
    // Checked before At is called, so a first electrode outside the records gives 0 instead of a
    // failed access.
    const bool hasFirst =
        ds.PrimoElettrodo >= ds.Elettrodi.Lower() && ds.PrimoElettrodo <= ds.Elettrodi.Upper();
    const float x1 = hasFirst ? static_cast<float>(ds.Elettrodi.At(ds.PrimoElettrodo).X) : 0.0f;
    ds.FinestraPseudoIA.At(0) = x1;
    // A first electrode at 5 with an AmpiezzaX of 100 gives a range of 5 to 105.
    ds.FinestraPseudoIA.At(1) = x1 + ds.AmpiezzaX;
    ds.FinestraPseudoIA.At(2) = 0.0f;
    ds.FinestraPseudoIA.At(3) = ds.AmpiezzaZ;
}

} // namespace resivo
