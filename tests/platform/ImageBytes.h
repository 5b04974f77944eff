#pragma once
// Small PNG and JPEG files written with libpng and libjpeg, for the image readers' tests and seeds.
#include "platform/engine/Files.h"

// A grey RGB picture of that size.
engine::Bytes pngBytes(int width, int height);
engine::Bytes jpegBytes(int width, int height);
