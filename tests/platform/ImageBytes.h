#pragma once
// Small PNG and JPEG files written with libpng and libjpeg, for the image readers' tests and seeds.
#include "platform/engine/Files.h"

// A grey RGB picture of that size.
engine::Bytes pngBytes(int width, int height);
engine::Bytes jpegBytes(int width, int height);
// 64 bytes: the signature and header of a 1 x 1 PNG, then a text chunk whose length field reads
// 2,052,348,020 and what fits of its data.
engine::Bytes pngWithAnOversizedChunk();
