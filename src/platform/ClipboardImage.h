#pragma once

#include "platform/Picture.h"

#include <optional>
#include <vector>

namespace resivo
{

/// An image as plain pixels: Width x Height packed colours, row by row from the top.
struct PixelImage
{
    int Width = 0;
    int Height = 0;
    std::vector<Colour> Pixels;
};

/// Replaces a picture by an image: the picture takes the image's pixel size and pixel scale,
/// and every pixel its colour. An image beyond the largest picture, or whose pixel count does
/// not match its size, raises the invalid-argument error and leaves the picture as it was.
void CopyPixelImage(const PixelImage& image, Picture& into);

/// The image held by the system clipboard. The program installs the windowed form; tests
/// install ScriptedClipboardImage.
class ClipboardImage
{
public:
    virtual ~ClipboardImage() = default;

    /// The clipboard's image, in whatever format it was put there; nothing when it holds no
    /// image.
    virtual std::optional<PixelImage> Image() = 0;

    /// Replaces `into` by the clipboard's image (CopyPixelImage). Returns false, leaving
    /// `into` as it was, when the clipboard holds no image.
    bool CopyTo(Picture& into);
};

/// A ClipboardImage for tests: holds the image put on it, and counts the reads.
class ScriptedClipboardImage : public ClipboardImage
{
public:
    /// Puts an image on the clipboard; nothing empties it.
    void Put(std::optional<PixelImage> image) { image_ = std::move(image); }
    std::optional<PixelImage> Image() override;
    /// How many times the image was asked for.
    int Reads() const { return reads_; }

private:
    std::optional<PixelImage> image_;
    int reads_ = 0;
};

} // namespace resivo
