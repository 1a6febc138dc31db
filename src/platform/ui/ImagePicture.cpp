/*
 * Draws a picture's shapes, text and image files into a QImage held in memory, and shows that
 * image in a widget. User coordinates become pixels just before painting, while pen, brush and
 * width come from the picture's own drawing state. Painting ends by calling the change handler,
 * through which the widget schedules its repaint. Painters live in inner blocks so that they have
 * let go of the image before the handler runs. The widget resizes the image along with itself and
 * turns mouse positions back into user coordinates.
 */
#include "platform/ui/ImagePicture.h"

#include "common/BinaryStream.h"
#include "common/Error.h"
#include "common/FileSave.h"
#include "common/TextInput.h"
#include "platform/ui/QtText.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace resivo
{

namespace
{

// 96 pixels per inch, in the dots per metre that QImage keeps.
constexpr int kDotsPerMetre = 3780;

// Negative sides count as 0, and an image with a zero side is a null QImage.
QImage NewImage(int width, int height, Colour background)
{
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    image.setDotsPerMeterX(kDotsPerMetre);
    image.setDotsPerMeterY(kDotsPerMetre);
    // QImage leaves new pixels uninitialised, so they must be filled before anything reads them.
    image.fill(ToQColor(background));
    return image;
}

// Qt's reader hands back a BMP file that ends early, with its missing rows blank. The header
// of an uncompressed bitmap says how long its rows are, so such a file is told apart here.
// Other headers and compressions are left to Qt.
bool BmpEndsEarly(const std::string& bytes)
{
    // 54 bytes are the 14-byte file header and the 40-byte info header; anything shorter is not
    // judged here.
    if (bytes.size() < 54)
    {
        return false;
    }
    ByteReader header(std::string_view(bytes).substr(0, 54));
    header.Seek(10);
    const std::int64_t dataOffset = header.ReadInt32();
    const std::int32_t headerSize = header.ReadInt32();
    // Widened to 64 bits before abs, because the lowest 32-bit value has no positive counterpart.
    // A negative height only means that the rows are stored top down.
    const std::int64_t width = std::abs(static_cast<std::int64_t>(header.ReadInt32()));
    const std::int64_t height = std::abs(static_cast<std::int64_t>(header.ReadInt32()));
    header.Seek(28);
    const std::int64_t bitsPerPixel = header.ReadUInt16();
    const std::int32_t compression = header.ReadInt32();
    // BI_RGB and BI_BITFIELDS store plain rows.
    if (headerSize < 40 || (compression != 0 && compression != 3) || height == 0)
    {
        return false;
    }
    // Each row is padded to a multiple of 4 bytes.
    const std::int64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    // For 3 pixels of 24 bits, (72 + 31) / 32 * 4 gives 12 bytes a row; two such rows after an
    // offset of 54 need 78 bytes.
    return static_cast<std::int64_t>(bytes.size()) < dataOffset + rowBytes * height;
}

QFont ToQFont(const PictureFont& f)
{
    QFont font(ToQString(f.Name));
    font.setStyleHint(QFont::SansSerif);
    // Qt rejects point sizes of 0 or less, so these fall back to 8.25.
    font.setPointSizeF(f.Size > 0 ? f.Size : 8.25);
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    return font;
}

Qt::PenStyle ToPenStyle(DrawStyle style)
{
    switch (style)
    {
    case DrawStyle::Dash:
        return Qt::DashLine;
    case DrawStyle::Dot:
        return Qt::DotLine;
    case DrawStyle::DashDot:
        return Qt::DashDotLine;
    case DrawStyle::DashDotDot:
        return Qt::DashDotDotLine;
    case DrawStyle::Transparent:
        return Qt::NoPen;
    case DrawStyle::Solid:
    case DrawStyle::InsideSolid:
        break;
    }
    // InsideSolid is drawn as an ordinary solid line, centred on its path.
    return Qt::SolidLine;
}

Qt::BrushStyle ToBrushStyle(FillStyle style)
{
    switch (style)
    {
    case FillStyle::Solid:
        return Qt::SolidPattern;
    case FillStyle::Transparent:
        return Qt::NoBrush;
    case FillStyle::HorizontalLine:
        return Qt::HorPattern;
    case FillStyle::VerticalLine:
        return Qt::VerPattern;
    case FillStyle::UpwardDiagonal:
        return Qt::BDiagPattern;
    case FillStyle::DownwardDiagonal:
        return Qt::FDiagPattern;
    case FillStyle::Cross:
        return Qt::CrossPattern;
    case FillStyle::DiagonalCross:
        return Qt::DiagCrossPattern;
    }
    return Qt::NoBrush;
}

} // namespace

// The Picture base is constructed before image_, so BackColor() can already be asked here.
ImagePicture::ImagePicture(int width, int height)
    : image_(NewImage(width, height, PaintableColour(BackColor())))
{
}

ImagePicture ImagePicture::Detached() const
{
    ImagePicture copy(*this);
    // Without this, drawing on the copy would call the original's handler, possibly from another
    // thread.
    copy.changed_ = nullptr;
    // The pixels are the copy's own from the start: no buffer is shared across threads.
    copy.image_ = image_.copy();
    return copy;
}

void ImagePicture::TakeOver(const ImagePicture& drawn)
{
    // The assignment below replaces every member, including the handler, so it is moved aside
    // first and put back afterwards.
    std::function<void()> changed = std::move(changed_);
    *this = drawn;
    changed_ = std::move(changed);
    Changed();
}

void ImagePicture::Changed() const
{
    if (changed_)
    {
        changed_();
    }
}

// The old image stays unscaled at the top left. Going from 100 x 50 to 120 x 40 adds 20 background
// columns on the right and loses the bottom 10 rows for good.
void ImagePicture::Resize(int width, int height)
{
    if (width == image_.width() && height == image_.height())
    {
        return;
    }
    QImage resized = NewImage(width, height, PaintableColour(BackColor()));
    {
        // The painter must be finished before the image it paints on is moved.
        QPainter p(&resized);
        p.drawImage(0, 0, image_);
    }
    image_ = std::move(resized);
    Changed();
}

void ImagePicture::Save(const std::string& path, ImageFormat format) const
{
    // Encoded in memory, then saved as every file is, so that a failed save leaves an old
    // file whole.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const char* kind = format == ImageFormat::Bmp ? "BMP" : "JPG";
    // The quality of 90 matters to JPG only. The target file is not touched until the encoding has
    // succeeded.
    if (!image_.save(&buffer, kind, 90))
    {
        Raise(ErrorKind::CannotOpen, "the picture cannot be saved: cannot encode it", path);
    }
    WriteFileReplacing(path,
                       std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Every check comes before image_ is assigned, so a load that raises leaves the old picture as it
// was.
void ImagePicture::LoadImage(const std::string& path, ImageFit fit)
{
    // Read as every file is: only a plain file, and not beyond the readers' limit.
    const std::string bytes = ReadFileBytes(path);
    // fromRawData does not copy: bytes must stay alive and unchanged for as long as the buffer and
    // reader use it.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const bool bmp = reader.format() == "bmp";
    // A picture that takes the image's size never grows beyond the largest picture.
    const auto refuseSize = [&path, fit](QSize size)
    {
        // Stretch is exempt because its result takes the present picture's size. An invalid size
        // means that the reader cannot tell it before decoding.
        if (fit == ImageFit::Resize && size.isValid() &&
            !PictureSizeAllowed(size.width(), size.height()))
        {
            Raise(ErrorKind::CannotOpen,
                  "the image of " + std::to_string(size.width()) + " x " +
                      std::to_string(size.height()) + " pixels is larger than the largest picture",
                  path);
        }
    };
    // Checked from the header first, so that an oversized image is refused before its pixels are
    // decoded.
    refuseSize(reader.size());
    QImage loaded = reader.read();
    if (loaded.isNull())
    {
        Raise(ErrorKind::CannotOpen, "the image cannot be read: " + ToUtf8(reader.errorString()),
              path);
    }
    // Catches the formats whose size was not known before decoding.
    refuseSize(loaded.size());
    if (bmp && BmpEndsEarly(bytes))
    {
        Raise(ErrorKind::CannotOpen, "the image cannot be read: the file ends before its last row",
              path);
    }
    // The same format as NewImage gives, so later drawing and pixel reads work alike on loaded and
    // blank pictures.
    loaded = loaded.convertToFormat(QImage::Format_RGB32);
    if (fit == ImageFit::Stretch)
    {
        // The fast transformation picks existing pixels instead of blending neighbours, so no new
        // colours appear.
        loaded = loaded.scaled(image_.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    // A file may carry its own resolution, which would change the pixel size of fonts given in
    // points.
    loaded.setDotsPerMeterX(kDotsPerMetre);
    loaded.setDotsPerMeterY(kDotsPerMetre);
    image_ = std::move(loaded);
    Changed();
}

void ImagePicture::DoCls(Colour background)
{
    image_.fill(ToQColor(background));
    Changed();
}

namespace
{

/// A painter on the image with the picture's pen and brush.
class Painter : public QPainter
{
public:
    // The pen colour is passed in because a shape may have a colour other than the picture's
    // ForeColor.
    Painter(QImage& image, const Picture& picture, Colour penColour, bool withBrush)
        : QPainter(&image)
    {
        setRenderHint(QPainter::Antialiasing, false);
        // A dashed pen of width 3 therefore comes out solid, while a transparent one stays
        // invisible at any width.
        const int width = picture.DrawWidth();
        // Patterned pens are drawn one pixel wide, as the window system does.
        const DrawStyle style = width > 1 && picture.GetDrawStyle() != DrawStyle::Transparent
                                    ? DrawStyle::Solid
                                    : picture.GetDrawStyle();
        QPen pen(ToQColor(penColour));
        pen.setStyle(ToPenStyle(style));
        pen.setWidth(width);
        // Both caps cover the end point of a line, which a flat cap would leave out.
        pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::SquareCap);
        pen.setJoinStyle(Qt::RoundJoin);
        setPen(pen);
        if (withBrush)
        {
            setBrush(QBrush(ToQColor(picture.FillColor()), ToBrushStyle(picture.GetFillStyle())));
        }
        else
        {
            setBrush(Qt::NoBrush);
        }
    }
};

} // namespace

void ImagePicture::DoLine(double x1, double y1, double x2, double y2, Colour colour)
{
    {
        Painter p(image_, *this, colour, false);
        p.drawLine(ToPixelX(x1), ToPixelY(y1), ToPixelX(x2), ToPixelY(y2));
    }
    Changed();
}

void ImagePicture::DoBox(double x1, double y1, double x2, double y2, Colour colour, bool filled)
{
    // The corners may come in any order. Pixels (10, 20) and (4, 8) give a box from (4, 8) to (10,
    // 20), both included, so 7 wide and 13 high.
    const QRect box(
        QPoint(std::min(ToPixelX(x1), ToPixelX(x2)), std::min(ToPixelY(y1), ToPixelY(y2))),
        QPoint(std::max(ToPixelX(x1), ToPixelX(x2)), std::max(ToPixelY(y1), ToPixelY(y2))));
    {
        Painter p(image_, *this, colour, false);
        if (filled)
        {
            p.fillRect(box, ToQColor(colour));
        }
        else
        {
            const Qt::BrushStyle fill = ToBrushStyle(GetFillStyle());
            if (fill != Qt::NoBrush)
            {
                // The pattern goes down before the border, which would otherwise be painted over.
                p.fillRect(box, QBrush(ToQColor(FillColor()), fill));
            }
            // Four lines keep the border on the box's own edge pixels; drawRect would put the
            // right and bottom edges one pixel further out.
            p.drawLine(box.topLeft(), box.topRight());
            p.drawLine(box.topRight(), box.bottomRight());
            p.drawLine(box.bottomRight(), box.bottomLeft());
            p.drawLine(box.bottomLeft(), box.topLeft());
        }
    }
    Changed();
}

void ImagePicture::DoPSet(double x, double y, Colour colour)
{
    const int px = ToPixelX(x);
    const int py = ToPixelY(y);
    const int w = DrawWidth();
    if (w == 1)
    {
        // setPixel does not clip as a painter does, so points outside the image are skipped here.
        if (image_.valid(px, py))
        {
            image_.setPixel(px, py, ToQColor(colour).rgb());
        }
    }
    else
    {
        QPainter p(&image_);
        // The square is centred for odd widths and leans right and down for even ones: at px 10,
        // width 3 covers 9 to 11 and width 4 covers 9 to 12.
        p.fillRect(QRect(px - (w - 1) / 2, py - (w - 1) / 2, w, w), ToQColor(colour));
    }
    Changed();
}

void ImagePicture::DoCircle(double x, double y, double radius, Colour colour)
{
    // The radius is in horizontal user units: 10 on a scale 50 wide over 200 pixels gives 40.
    // Using it for both axes keeps the circle round when the vertical scale differs, and abs
    // allows for a scale that runs backwards.
    const double r = std::abs(radius * PixelWidth() / ScaleWidth());
    {
        Painter p(image_, *this, colour, true);
        p.drawEllipse(QPoint(ToPixelX(x), ToPixelY(y)), static_cast<int>(std::lround(r)),
                      static_cast<int>(std::lround(r)));
    }
    Changed();
}

void ImagePicture::DoPolyline(const std::vector<UserPoint>& points)
{
    QPolygon polygon;
    for (const UserPoint& pt : points)
    {
        polygon << QPoint(ToPixelX(pt.X), ToPixelY(pt.Y));
    }
    {
        Painter p(image_, *this, ForeColor(), false);
        // The line is left open, and fewer than two points draw nothing.
        p.drawPolyline(polygon);
    }
    Changed();
}

void ImagePicture::DoPolygon(const std::vector<UserPoint>& points)
{
    std::vector<PixelPoint> pixels;
    pixels.reserve(points.size());
    for (const UserPoint& pt : points)
    {
        pixels.push_back({ToPixelX(pt.X), ToPixelY(pt.Y)});
    }
    // The pixel version paints and calls the handler, so it is not called again here.
    DoPolygonPixels(pixels);
}

void ImagePicture::DoLinePixels(int x1, int y1, int x2, int y2)
{
    {
        Painter p(image_, *this, ForeColor(), false);
        p.drawLine(x1, y1, x2, y2);
    }
    Changed();
}

void ImagePicture::DoPolygonPixels(const std::vector<PixelPoint>& points)
{
    QPolygon polygon;
    for (const PixelPoint& pt : points)
    {
        polygon << QPoint(pt.X, pt.Y);
    }
    {
        Painter p(image_, *this, ForeColor(), true);
        // drawPolygon joins the last point to the first and fills by the odd-even rule, so a
        // doubly enclosed area stays empty.
        p.drawPolygon(polygon);
    }
    Changed();
}

void ImagePicture::DoPrint(double x, double y, std::string_view text)
{
    DoTextOutPixels(ToPixelX(x), ToPixelY(y), text);
}

void ImagePicture::DoTextOutPixels(int x, int y, std::string_view text)
{
    {
        QPainter p(&image_);
        const QFont font = ToQFont(Font());
        p.setFont(font);
        p.setPen(ToQColor(ForeColor()));
        // drawText wants the baseline, while y is the top of the text: with an ascent of 12, y =
        // 30 puts the baseline at 42. The metrics are taken for the image, whose resolution may
        // differ from the screen's.
        p.drawText(x, y + QFontMetrics(font, &image_).ascent(), ToQString(text));
    }
    Changed();
}

PixelSize ImagePicture::DoTextExtent(std::string_view text, const PictureFont& font) const
{
    // Built the same way as in DoTextOutPixels, so that measured and drawn text agree for the same
    // font.
    const QFontMetrics metrics(ToQFont(font), &image_);
    return {metrics.horizontalAdvance(ToQString(text)), metrics.height()};
}

Colour ImagePicture::DoPoint(int px, int py) const
{
    // The position must lie inside the image; QImage defines no result outside it.
    return FromQColor(QColor(image_.pixel(px, py)));
}

void ImagePicture::DoRotatedTextPixels(int x, int y, std::string_view text, int height,
                                       int escapement, const std::string& faceName)
{
    QFont font(ToQString(faceName));
    font.setStyleHint(QFont::SansSerif);
    if (height < 0)
    {
        // A negative height gives the character size itself: -12 means 12 pixels.
        font.setPixelSize(-height);
    }
    else if (height > 0)
    {
        // A positive height is the whole cell; scale the character size to fit it.
        font.setPixelSize(height);
        const int cell = QFontMetrics(font, &image_).height();
        if (cell > 0)
        {
            // If a size of 20 has a cell of 25, 20 * 20 / 25 gives 16, whose cell is about 20. Qt
            // rejects a pixel size of 0, hence the minimum of 1.
            font.setPixelSize(std::max(1, height * height / cell));
        }
    }
    else
    {
        font.setPointSizeF(Font().Size);
    }
    {
        QPainter p(&image_);
        p.setFont(font);
        p.setPen(ToQColor(ForeColor()));
        // Moving the origin before rotating makes the text turn about (x, y) and not about the
        // image's corner.
        p.translate(x, y);
        // The escapement is in tenths of a degree counter-clockwise and Qt turns clockwise, so 900
        // becomes -90 and the text runs upwards.
        p.rotate(-escapement / 10.0);
        p.drawText(0, QFontMetrics(font, &image_).ascent(), ToQString(text));
    }
    Changed();
}

void ImagePicture::DoRefresh()
{
    // The drawing is already in the image, so only the handler has to be told.
    Changed();
}

PictureBox::PictureBox(QWidget* parent) : QWidget(parent), picture_(1, 1)
{
    // update() only schedules a paint, so many drawing calls in a row can share one repaint.
    picture_.SetChangedHandler([this] { update(); });
    // Qt then skips clearing the background, which relies on the image covering the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, picture_.Image());
}

void PictureBox::resizeEvent(QResizeEvent*)
{
    picture_.Resize(width(), height());
}

int ButtonCode(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

int ShiftCode(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    // The image is painted unscaled at (0, 0), so widget positions are image pixels too.
    const QPointF at = event->position();
    const double x = picture_.FromPixelX(at.x());
    const double y = picture_.FromPixelY(at.y());
    emit MouseDown(ButtonCode(event->button()), x, y);
    // The mask with 3 drops the middle button. Pressing right while left is held sends 2 in
    // MouseDown but 3 here; middle alone sends 0.
    emit MouseDownShift(ButtonCode(event->buttons() | event->button()) & 3,
                        ShiftCode(event->modifiers()), x, y);
}

// The second press arrives here instead of in mousePressEvent, so it sends no MouseDown, though
// its release still sends MouseUp.
void PictureBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    emit DoubleClick(picture_.FromPixelX(at.x()), picture_.FromPixelY(at.y()));
}

void PictureBox::keyPressEvent(QKeyEvent* event)
{
    emit KeyDown(event->key(), ShiftCode(event->modifiers()));
    // The base class ignores keys it has no use for, which lets them travel on to the parent
    // widget.
    QWidget::keyPressEvent(event);
}

bool PictureBox::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && toolTipAt_)
    {
        const auto* help = static_cast<QHelpEvent*>(event);
        const std::string text =
            toolTipAt_(picture_.FromPixelX(help->pos().x()), picture_.FromPixelY(help->pos().y()));
        if (!text.empty())
        {
            QToolTip::showText(help->globalPos(), ToQString(text), this);
            // Stops here so that the widget's own tooltip does not replace this one.
            return true;
        }
    }
    return QWidget::event(event);
}

void PictureBox::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    const double x = picture_.FromPixelX(at.x());
    const double y = picture_.FromPixelY(at.y());
    // A move has no button of its own, so the held ones are reported. Without mouse tracking, Qt
    // sends moves only while a button is down.
    emit MouseMove(ButtonCode(event->buttons()), x, y);
    emit MouseMoveShift(ButtonCode(event->buttons()) & 3, ShiftCode(event->modifiers()), x, y);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    const double x = picture_.FromPixelX(at.x());
    const double y = picture_.FromPixelY(at.y());
    emit MouseUp(ButtonCode(event->button()), x, y);
    // The released button is no longer among buttons(), so button() is used for both signals.
    emit MouseUpShift(ButtonCode(event->button()) & 3, ShiftCode(event->modifiers()), x, y);
}

} // namespace resivo
