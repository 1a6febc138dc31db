#pragma once

/// Marks what the shared library orvintalib exports; everything else in the engine is built
/// with hidden visibility.
#define ORVINTALIB_API __attribute__((visibility("default")))
