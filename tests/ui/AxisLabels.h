/*
 * Rebuilds the pixel rectangle of each label on an axis from the positions the axis keeps and the
 * text metrics of the picture, then uses the rectangles to check both section axes. The boxes come
 * back in the order of the axis's own list, and the overlap check relies on that, since it
 * compares each box only with the one before it. The axis must already have been drawn on the same
 * picture, or positions and metrics don't belong together.
 */
#pragma once

#include "common/NumberText.h"
#include "dataset/ui/ArrayEl.h"
#include "plot/AsseCartesiano.h"
#include "section/SectionWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace resivo::test
{

/// The pixel columns a vertical axis's labels take, as the axis writes them.
struct TextBox
{
    std::string Text;
    int Left;
    int Right;
    int Top;
    int Bottom;
};

/// Where the labels of `axis` stand in `picture`: the text boxes of the last drawing.
inline std::vector<TextBox> LabelBoxes(const AsseCartesiano& axis, const Picture& picture)
{
    const bool horizontal = axis.Orientation() == 1;
    const std::vector<SegmentoAsse>& labels = axis.ListaEtichette();
    std::vector<TextBox> boxes;
    if (labels.empty())
    {
        return boxes;
    }
    // Element 0 is no label: its start coordinate along the axis holds the number of labels. With
    // 5.0 there, the labels are elements 1 to 5, so the list must have at least six elements.
    const auto n =
        static_cast<std::size_t>(std::lround(horizontal ? labels[0].XInizio : labels[0].YInizio));
    const double h = picture.TextHeight("|");
    const double w1 = std::abs(picture.TextWidth("_"));
    for (std::size_t i = 1; i <= n; ++i)
    {
        const SegmentoAsse& label = labels[i];
        const std::string text =
            FormatPattern(label.Valore, horizontal ? "#####0.####" : "#####0.##");
        const double w = picture.TextWidth(text);
        double x = 0;
        double y = 0;
        if (horizontal)
        {
            x = label.XInizio - w / 2;
            y = label.YInizio - 0.5 * h;
        }
        else
        {
            // With LabelInt() at 2 the text starts w1 to the right of the anchor; otherwise it
            // ends half of w1 to the left of it.
            x = axis.LabelInt() == 2 ? label.XInizio + w1 : label.XInizio - w - w1 / 2;
            y = label.YInizio + std::abs(h) / 2;
        }
        // Only the corner is converted from drawing units; the size is measured in pixels
        // directly.
        const PixelSize extent = picture.TextExtentPixels(text);
        const int left = picture.ToPixelX(x);
        const int top = picture.ToPixelY(y);
        boxes.push_back({text, left, left + extent.Width, top, top + extent.Height});
    }
    return boxes;
}

/// Every label of both section axes inside the picture, whole, and no two over each other.
inline void ExpectAxisLabelsWhole(ArrayEl& w)
{
    const Picture& picture = w.PicBlock->Surface();
    for (const auto* axis : {w.Section().AsseZSezione().get(), w.Section().AsseXSezione().get()})
    {
        // A null axis ends this helper at once, so the axis after it goes unchecked, but the
        // calling test carries on.
        ASSERT_NE(axis, nullptr);
        const std::vector<TextBox> boxes = LabelBoxes(*axis, picture);
        EXPECT_FALSE(boxes.empty());
        for (std::size_t i = 0; i < boxes.size(); ++i)
        {
            const TextBox& b = boxes[i];
            EXPECT_GE(b.Left, 0) << b.Text;
            EXPECT_LE(b.Right, picture.PixelWidth()) << b.Text;
            EXPECT_GE(b.Top, 0) << b.Text;
            EXPECT_LE(b.Bottom, picture.PixelHeight()) << b.Text;
            if (i > 0 && axis->Orientation() == 1)
            {
                EXPECT_LE(boxes[i - 1].Right, b.Left)
                    << boxes[i - 1].Text << " runs into " << b.Text;
            }
            if (i > 0 && axis->Orientation() != 1)
            {
                // Vertical labels may run up or down the picture, so either one may be the upper;
                // touching edges are allowed.
                EXPECT_TRUE(boxes[i - 1].Bottom <= b.Top || b.Bottom <= boxes[i - 1].Top)
                    << boxes[i - 1].Text << " runs into " << b.Text;
            }
        }
    }
}

} // namespace resivo::test
