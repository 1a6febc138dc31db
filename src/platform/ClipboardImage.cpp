/*
 * Copies a plain pixel image into a picture point by point, after checking its size and pixel
 * count. CopyTo fetches the image once through the virtual Image and hands it on.
 */
#include "platform/ClipboardImage.h"

#include "common/Error.h"

#include <cstddef>
#include <string>

namespace resivo
{

void CopyPixelImage(const PixelImage& image, Picture& into)
{
    // PictureSizeAllowed accepts a side of 0, so empty images are refused here separately.
    if (!PictureSizeAllowed(image.Width, image.Height) || image.Width < 1 || image.Height < 1)
    {
        Raise(ErrorKind::InvalidArgument, "an image of " + std::to_string(image.Width) + " x " +
                                              std::to_string(image.Height) +
                                              " pixels cannot be a picture");
    }
    const std::size_t count = static_cast<std::size_t>(image.Width) * image.Height;
    if (image.Pixels.size() != count)
    {
        Raise(ErrorKind::InvalidArgument, "the image holds " + std::to_string(image.Pixels.size()) +
                                              " pixels, not " + std::to_string(count));
    }
    // Both checks come before this first change, so a refused image leaves the picture untouched.
    into.Resize(image.Width, image.Height);
    into.SetPixelScale();
    const int width = into.DrawWidth();
    // With a wider pen each PSet would also cover neighbouring pixels; the caller's width is put
    // back after the loop.
    into.SetDrawWidth(1);
    std::size_t k = 0;
    for (int y = 0; y < image.Height; ++y)
    {
        for (int x = 0; x < image.Width; ++x)
        {
            into.PSet(x, y, image.Pixels[k++]);
        }
    }
    into.SetDrawWidth(width);
}

bool ClipboardImage::CopyTo(Picture& into)
{
    const std::optional<PixelImage> image = Image();
    if (!image)
    {
        return false;
    }
    CopyPixelImage(*image, into);
    return true;
}

std::optional<PixelImage> ScriptedClipboardImage::Image()
{
    ++reads_;
    return image_;
}

} // namespace resivo
