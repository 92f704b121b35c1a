/*
 * Encodes a bitmap as JPEG in memory through TurboJPEG: the picture is copied to 32 bits, then
 * compressed, and an empty vector stands for failure at either step.
 */
#include "graphics/jpeg_encode.h"

#include <turbojpeg.h>

#include "graphics/dib.h"

std::vector<std::uint8_t> EncodeJpeg(CDIB& picture, int quality) {
    CDIB quad;
    if (!quad.CopyFrom(&picture, CSize(), 32) || quad.GetBitCount() != 32) return {};
    const int width = quad.GetWidth();
    const int height = quad.GetHeight();
    if (width <= 0 || height <= 0) return {};
    tjhandle tj = tjInitCompress();
    if (!tj) return {};
    // Null lets the library allocate the output, which goes back through tjFree once the bytes are
    // copied.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int subsamp = quality >= 90 ? TJSAMP_444 : TJSAMP_420;
    // Our rows lie bottom-up as bytes blue, green, red, extra.
    const int rc = tjCompress2(tj, quad.GetBits(), width, width * 4, height, TJPF_BGRX, &out, &size,
                               subsamp, quality, TJFLAG_BOTTOMUP);
    std::vector<std::uint8_t> bytes;
    if (rc == 0 && out) bytes.assign(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    return bytes;
}
