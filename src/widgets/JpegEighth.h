#pragma once

#include "data/ArrivingBytes.h"

#include <QByteArray>
#include <QImage>

namespace tess {

// Decodes a JPEG at one eighth of its width and height, as the JPEG library's own 1/8 scaled
// decode does: every 8 × 8 block becomes one pixel of its mean (the block's DC coefficient),
// the colour converted from YCbCr.
//
// A camera's photo is a few megabytes of entropy-coded data that must be read whole even at
// this scale, one code after another. The work is split among up to `threads` threads: each
// starts reading its own stretch of the data at a guessed place; since the codes of a
// Huffman-coded stream fall back into step after a few dozen bits, each thread then reads on
// into the next one's stretch until both read the same block at the same bit, and from
// there the next thread's blocks are the true ones. Restart markers, where the file has them,
// divide the work exactly instead. Every block of the picture is still decoded, and the
// stitched result is checked against the picture's block count.
//
// Handles 8-bit sequential Huffman-coded pictures (baseline and extended) in one scan, grey
// or YCbCr. Returns a null image for anything else (progressive or arithmetic coding, CMYK,
// several scans) and for data it cannot decode whole: the caller then decodes as usual. The
// caller has checked the picture's size; this reads only the dimensions it decodes.
QImage decodeJpegEighth(const QByteArray &bytes, int threads);
// The same for bytes still arriving: the header is read as soon as it is there, and each
// thread starts on its stretch as soon as that has come, so that most of the decoding is
// done by the time the last bytes arrive. A null image too when the bytes stop coming.
QImage decodeJpegEighth(const ArrivingBytes &bytes, int threads);

} // namespace tess
