#pragma once

#include "support/TempFolder.h"
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace resivo::test
{

/// Saves an image as `name` (a PNG) in the test output folder, for a person to look at.
/// The file is written beside and renamed, so processes running at once never leave half
/// a picture.
inline void SaveImagePng(const QImage& image, const std::string& name)
{
    const std::filesystem::path folder(RESIVO_TEST_OUTPUT);
    std::filesystem::create_directories(folder);
    const std::filesystem::path partial = folder / (name + "." + std::to_string(::getpid()));
    ASSERT_TRUE(image.save(QString::fromStdString(partial.string()), "PNG")) << partial;
    std::filesystem::rename(partial, folder / name);
}

/// A double click as the window system gives it, ending with the button released (QTest's
/// double click on a widget leaves the button held).
inline void DoubleClick(QWidget* widget, Qt::MouseButton button,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPoint at = QPoint())
{
    QTest::mouseDClick(widget, button, modifiers, at);
    QTest::mouseRelease(widget, button, modifiers, at);
}

/// Renders a window into `name` (a PNG) in the test output folder.
inline void SavePng(QWidget& widget, const std::string& name)
{
    SaveImagePng(widget.grab().toImage(), name);
}

} // namespace resivo::test
