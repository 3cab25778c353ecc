// Old-style JPEG pages made from real streams: libjpeg encodes an image with restart
// markers, the stream is cut into a TIFF header block and strips, extraction rebuilds it and
// libjpeg must decode the rebuilt stream to the same pixels.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <string>
#include <vector>

#include "core/tiff/tif_extract.h"
#include "tests/core/tiff/tif_test_util.h"

namespace {

using Bytes = std::vector<uint8_t>;
using tiftest::OldJpegPage;
using tiftest::ReadFileBytes;

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void OnJpegError(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// Baseline JPEG of `components` 1 (grey) or 3 (RGB, stored as YCbCr with 2 x 2 luminance
// sampling) with a restart marker after every `restartRows` MCU rows.
Bytes EncodeJpeg(const Bytes& pixels, int w, int h, int components, int restartRows) {
    jpeg_compress_struct c{};
    JpegError err{};
    c.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&c);
        free(mem);
        return {};
    }
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    c.restart_in_rows = restartRows;
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(&pixels[size_t(c.next_scanline) * size_t(w) * size_t(components)]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(mem, mem + size);
    free(mem);
    return out;
}

// Decoded pixels (grey or RGB as `components` says), or empty when libjpeg refuses the stream.
Bytes DecodeJpeg(const Bytes& stream, int components, int* w, int* h) {
    jpeg_decompress_struct d{};
    JpegError err{};
    d.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    Bytes pixels;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&d);
        return {};
    }
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, stream.data(), static_cast<unsigned long>(stream.size()));
    jpeg_read_header(&d, TRUE);
    d.out_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&d);
    *w = int(d.output_width);
    *h = int(d.output_height);
    pixels.resize(size_t(*w) * size_t(*h) * size_t(components));
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = &pixels[size_t(d.output_scanline) * size_t(*w) * size_t(components)];
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return pixels;
}

uint32_t Be16At(const Bytes& b, size_t p) {
    return uint32_t(b[p] << 8 | b[p + 1]);
}

// Split a baseline stream with restart markers into the old-style JPEG layout: the header
// block up to the end of the scan header (DRI left out when asked) and one strip per
// restart interval, markers removed.
// With sosInStrip the block ends before the scan header, which then opens strip 0.
void SplitForOldJpeg(const Bytes& jpeg, bool keepDri, bool sosInStrip, Bytes* header,
                     std::vector<Bytes>* strips) {
    size_t p = 2;
    header->assign(jpeg.begin(), jpeg.begin() + 2);
    Bytes current;
    for (;;) {
        const uint8_t marker = jpeg[p + 1];
        const size_t end = p + 2 + Be16At(jpeg, p + 2);
        Bytes* to = (marker == 0xDA && sosInStrip) ? &current : header;
        if (marker != 0xDD || keepDri)
            to->insert(to->end(), jpeg.begin() + long(p), jpeg.begin() + long(end));
        p = end;
        if (marker == 0xDA) break;
    }
    for (; p + 1 < jpeg.size(); ++p) {
        if (jpeg[p] == 0xFF && jpeg[p + 1] >= 0xD0 && jpeg[p + 1] <= 0xD7) {
            strips->push_back(current);
            current.clear();
            ++p;
        } else if (jpeg[p] == 0xFF && jpeg[p + 1] == 0xD9) {
            break;
        } else {
            current.push_back(jpeg[p]);
        }
    }
    strips->push_back(current);
}

class TifOldJpegRoundTripTest : public ::testing::Test {
protected:
    std::string out() const { return dir.File("out.jpg"); }
    TempDir dir;
};

// A test image: smooth ramps and a hard edge, grey or RGB.
Bytes TestImage(int w, int h, int components) {
    Bytes px(size_t(w) * size_t(h) * size_t(components));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[size_t((y * w + x) * components)];
            const uint8_t v[3] = {uint8_t(x * 4), uint8_t(y * 5), uint8_t(x < 32 ? 200 : 40)};
            for (int k = 0; k < components; ++k) p[k] = components == 1 ? uint8_t(v[0] / 2 + v[1] / 2) : v[k];
        }
    }
    return px;
}

TEST_F(TifOldJpegRoundTripTest, RebuiltStreamDecodesToTheOriginal) {
    const int w = 64, h = 48;
    // The restart interval counts MCUs as the frame header defines them: 16 x 16 pixels for
    // the 2 x 2 sampled colour image, one 8 x 8 block for a grey image, whose page still
    // carries the default YCbCrSubSampling 2 x 2 (no restart interval from the tag fits).
    struct Encoding {
        int components;
        uint32_t rowsPerStrip;  // one MCU row, one restart interval per strip
        const char* why;
    };
    struct Shape {
        bool keepDri;
        bool sosInStrip;
        const char* why;
    };
    for (const Encoding& e : {Encoding{3, 16, "colour, 2 x 2 sampling"}, Encoding{1, 8, "grey"}}) {
        SCOPED_TRACE(e.why);
        const Bytes image = TestImage(w, h, e.components);
        const Bytes jpeg = EncodeJpeg(image, w, h, e.components, 1);
        ASSERT_FALSE(jpeg.empty());
        int ow = 0, oh = 0;
        const Bytes reference = DecodeJpeg(jpeg, e.components, &ow, &oh);
        ASSERT_EQ(reference.size(), image.size());
        for (const Shape& shape : {Shape{false, false, "DRI rebuilt from the strip geometry"},
                                   Shape{true, false, "header keeps its DRI"},
                                   Shape{false, true, "scan header in strip 0, DRI rebuilt"}}) {
            SCOPED_TRACE(shape.why);
            OldJpegPage page;
            SplitForOldJpeg(jpeg, shape.keepDri, shape.sosInStrip, &page.header, &page.strips);
            ASSERT_EQ(page.strips.size(), size_t(h) / e.rowsPerStrip);
            page.width = w;
            page.length = h;
            page.rps = e.rowsPerStrip;
            const std::string in = page.Write(dir);
            ASSERT_EQ(TifExtractPage(in.c_str(), out().c_str(), 0), 0);
            int dw = 0, dh = 0;
            const Bytes decoded = DecodeJpeg(ReadFileBytes(out()), e.components, &dw, &dh);
            EXPECT_EQ(dw, w);
            EXPECT_EQ(dh, h);
            EXPECT_EQ(decoded, reference) << "the rebuilt stream decodes to the same pixels";
            // And those are the original pixels, within what the JPEG quantisation changes.
            long diff = 0;
            for (size_t k = 0; k < image.size() && k < decoded.size(); ++k)
                diff += std::abs(int(image[k]) - int(decoded[k]));
            EXPECT_LT(double(diff) / double(image.size()), 12.0);
        }
    }
}

}  // namespace
