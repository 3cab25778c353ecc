/*
 * Compresses a bottom-up 24-bit or 256-colour image into a JPEG byte vector. JpegEncodeImage
 * checks the record and chooses grey or colour, then Encode drives libjpeg and fetches one row at
 * a time from SampleRow, which reuses a single row buffer. A library error jumps back into Encode,
 * which reports it as false.
 */
#include "core/imaging/jpeg_encode.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

// jpeglib.h uses FILE and size_t without including their headers: it comes after <cstdio>.
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "core/tiff/page_record.h"

namespace {

// mgr must stay first: the handler gets a pointer to it and casts that to the whole struct.
struct EncodeError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg requires that this does not return. The jump runs no destructors, so no frame it leaves
// may hold an object that needs one.
void EncodeErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<EncodeError*>(cinfo->err)->jump, 1);
}

void SilentMessage(j_common_ptr) {}

// Everything one encode touches lives here, outside the frame that calls setjmp, so that
// nothing the jump comes back to is an indeterminate local.
struct EncodeJob {
    jpeg_compress_struct cinfo;
    EncodeError err;
    unsigned char* data = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> row;
};

// One coloured entry makes the image colour, even if no pixel uses it.
bool GreyPalette(const PageRecord& image) {
    for (int i = 0; i < image.paletteEntries && i < 256; ++i) {
        const RgbQuad& c = image.palette[i];
        if (c.red != c.green || c.green != c.blue) return false;
    }
    return true;
}

// Row y (top down) of the image as the encoder's samples.
const uint8_t* SampleRow(const PageRecord& image, int y, bool grey, std::vector<uint8_t>& row) {
    // With height 100, y = 0 reads stored row 99, the top of the picture.
    const uint8_t* src = image.bits + int64_t(image.height - 1 - y) * image.rowBytes;
    uint8_t* dst = row.data();
    if (image.bitsPerPixel == 24) {
        for (int x = 0; x < image.width; ++x, src += 3, dst += 3) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
    } else if (grey) {
        for (int x = 0; x < image.width; ++x) dst[x] = image.palette[src[x]].red;
    } else {
        for (int x = 0; x < image.width; ++x, dst += 3) {
            const RgbQuad& c = image.palette[src[x]];
            dst[0] = c.red;
            dst[1] = c.green;
            dst[2] = c.blue;
        }
    }
    return row.data();
}

bool Encode(EncodeJob& job, const PageRecord& image, int quality, bool grey) {
    jpeg_compress_struct& c = job.cinfo;
    c.err = jpeg_std_error(&job.err.mgr);
    job.err.mgr.error_exit = EncodeErrorExit;
    job.err.mgr.output_message = SilentMessage;
    if (setjmp(job.err.jump) != 0) {
        jpeg_destroy_compress(&c);
        return false;
    }
    jpeg_create_compress(&c);
    // A null buffer makes the library allocate and grow its own; data and size are final only
    // after jpeg_finish_compress.
    jpeg_mem_dest(&c, &job.data, &job.size);
    c.image_width = JDIMENSION(image.width);
    c.image_height = JDIMENSION(image.height);
    c.input_components = grey ? 1 : 3;
    c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; they would also overwrite a
    // quality set earlier.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(SampleRow(image, int(c.next_scanline), grey, job.row));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return true;
}

}  // namespace

bool JpegEncodeImage(const PageRecord& image, int quality, std::vector<uint8_t>* out) {
    if (out == nullptr) return false;
    out->clear();
    // Pixel bytes index the palette unchecked, so all 256 entries must exist.
    const bool indexed = image.bitsPerPixel == 8 && image.palette != nullptr && image.paletteEntries == 256;
    if (image.bits == nullptr || image.width < 1 || image.height < 1 ||
        (image.bitsPerPixel != 24 && !indexed) ||
        image.rowBytes < int64_t(image.width) * image.bitsPerPixel / 8 || quality < 1 || quality > 100)
        return false;
    const bool grey = indexed && GreyPalette(image);
    // make_unique zeroes the job, so jpeg_destroy_compress finds a null memory manager if creation
    // itself fails.
    const auto job = std::make_unique<EncodeJob>();
    job->row.resize(size_t(image.width) * 3);
    const bool ok = Encode(*job, image, quality, grey);
    if (ok && job->data != nullptr) out->assign(job->data, job->data + job->size);
    std::free(job->data);  // libjpeg's memory destination allocates with malloc
    return ok && !out->empty();
}
