/*
 * Both calls inflate in one zlib uncompress step; only AllocAndUncompress also demands that the
 * output fill exactly the size given.
 */
#include "platform/inflate.h"

#include <zlib.h>

bool UncompressInto(const uint8_t* src, size_t srcLen, uint8_t* dst, size_t dstLen)
{
    uLongf outLen = dstLen;
    return uncompress(dst, &outLen, src, srcLen) == Z_OK;
}

std::vector<uint8_t> AllocAndUncompress(const uint8_t* src, size_t srcLen, size_t resultLen)
{
    std::vector<uint8_t> out(resultLen);
    uLongf outLen = resultLen;
    if (uncompress(out.data(), &outLen, src, srcLen) != Z_OK || outLen != resultLen)
        return {};
    return out;
}
