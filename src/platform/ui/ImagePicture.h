#pragma once

#include "platform/Picture.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <string>

namespace resivo
{

/// A Picture drawn into a QImage with QPainter, without antialiasing so that pixels read
/// back exactly. The image has 96 pixels per inch, the scale of font sizes.
class ImagePicture : public Picture
{
public:
    ImagePicture(int width, int height);

    PixelSize Size() const override { return {image_.width(), image_.height()}; }
    void Resize(int width, int height) override;
    void Save(const std::string& path, ImageFormat format) const override;
    void LoadImage(const std::string& path, ImageFit fit = ImageFit::Stretch) override;

    const QImage& Image() const { return image_; }
    /// Called after every change of the image (a widget showing it repaints).
    void SetChangedHandler(std::function<void()> handler) { changed_ = std::move(handler); }
    /// A copy of the image and of the whole drawing state (scale, pen, fill, font, current
    /// point) without the change handler, to be drawn on by another thread.
    ImagePicture Detached() const;
    /// Takes the image and the drawing state of `drawn` (a copy made by Detached and drawn
    /// on), keeping this picture's change handler, which is called.
    void TakeOver(const ImagePicture& drawn);

protected:
    void DoCls(Colour background) override;
    void DoLine(double x1, double y1, double x2, double y2, Colour colour) override;
    void DoBox(double x1, double y1, double x2, double y2, Colour colour, bool filled) override;
    void DoPSet(double x, double y, Colour colour) override;
    void DoCircle(double x, double y, double radius, Colour colour) override;
    void DoPolyline(const std::vector<UserPoint>& points) override;
    void DoPolygon(const std::vector<UserPoint>& points) override;
    void DoPrint(double x, double y, std::string_view text) override;
    PixelSize DoTextExtent(std::string_view text, const PictureFont& font) const override;
    Colour DoPoint(int px, int py) const override;
    void DoLinePixels(int x1, int y1, int x2, int y2) override;
    void DoPolygonPixels(const std::vector<PixelPoint>& points) override;
    void DoTextOutPixels(int x, int y, std::string_view text) override;
    void DoRotatedTextPixels(int x, int y, std::string_view text, int height, int escapement,
                             const std::string& faceName) override;
    void DoRefresh() override;

private:
    void Changed() const;

    QImage image_;
    std::function<void()> changed_;
};

/// Mouse buttons as a mask: 1 left, 2 right, 4 middle.
int ButtonCode(Qt::MouseButtons buttons);
/// Keys held as a mask: 1 Shift, 2 Ctrl, 4 Alt.
int ShiftCode(Qt::KeyboardModifiers modifiers);

/// A widget that shows an ImagePicture and keeps it as large as itself. Mouse events are
/// reported in the picture's user coordinates.
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    ImagePicture& Surface() { return picture_; }
    const ImagePicture& Surface() const { return picture_; }

    /// The tooltip shown for the point (x, y) in user coordinates; an empty text falls back
    /// to the widget's own tooltip.
    void SetToolTipAt(std::function<std::string(double x, double y)> toolTipAt)
    {
        toolTipAt_ = std::move(toolTipAt);
    }

signals:
    /// A mouse button went down, moved or came up at (x, y) in user coordinates; `button`
    /// is 1 left, 2 right, 4 middle (0 for a move with no button).
    void MouseDown(int button, double x, double y);
    void MouseMove(int button, double x, double y);
    void MouseUp(int button, double x, double y);
    /// The same press and release with the buttons as a mask (1 left, 2 right, 3 both: on a
    /// press the buttons held, on a release the one released) and the keys held (1 Shift,
    /// 2 Ctrl, 4 Alt, summed).
    void MouseDownShift(int button, int shift, double x, double y);
    void MouseUpShift(int button, int shift, double x, double y);
    /// A move with the buttons held as a mask (1 left, 2 right, 3 both) and the keys held.
    void MouseMoveShift(int button, int shift, double x, double y);
    /// The second press of a double-click, at (x, y) in user coordinates.
    void DoubleClick(double x, double y);
    /// A key pressed while the picture has the focus: its Qt key code and the keys held.
    void KeyDown(int key, int shift);

protected:
    bool event(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ImagePicture picture_;
    std::function<std::string(double x, double y)> toolTipAt_;
};

} // namespace resivo
