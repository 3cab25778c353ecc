#include "core/imaging/jpeg_decode.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

// jpeglib.h uses FILE and size_t without including their headers: it comes after <cstdio>.
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "core/imaging/dib.h"
#include "core/imaging/dib_palette.h"
#include "core/imaging/image_file.h"
#include "core/tiff/page_record.h"
#include "core/tiff/tif_tags.h"

namespace {

// libjpeg's error manager followed by where to jump back to: every library failure lands
// in the decoding call that caused it, never in exit() or on stderr.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    err->mgr.format_message(cinfo, err->message);  // kept for a debugger, shown nowhere
    std::longjmp(err->jump, 1);
}

void JpegSilentMessage(j_common_ptr) {}

// Everything one decode touches lives here, outside the frame that calls setjmp, so that
// nothing the jump comes back to is an indeterminate local.
struct JpegJob {
    jpeg_decompress_struct cinfo;
    JpegError err;
    std::FILE* file = nullptr;
    PageRecord* rec = nullptr;
    DcHandle hdc = nullptr;
    int mode = kDibBitsSection;
    bool infoOnly = false;
    int result = kJpegErrDecode;
};

void SetupRecord(jpeg_decompress_struct* cinfo, PageRecord* rec) {
    rec->width = int(cinfo->image_width);
    rec->height = int(cinfo->image_height);
    // JFIF density units: 1 dots per inch, 2 dots per centimetre, 0 an aspect ratio only.
    switch (cinfo->density_unit) {
        case 1:
            rec->resUnit = kTifResUnitInch;
            break;
        case 2:
            rec->resUnit = kTifResUnitCentimeter;
            break;
        default:
            rec->resUnit = 0;
            break;
    }
    rec->xRes = double(cinfo->X_density);
    rec->yRes = double(cinfo->Y_density);
    rec->rawCompression = cinfo->num_components;
    rec->photometric = int(cinfo->jpeg_color_space);
    rec->bitsPerPixel = cinfo->num_components * 8;
    rec->bitsPerPixelBeforeReduction = rec->bitsPerPixel;
    rec->colorCount = DibColorCount(rec->bitsPerPixel);
    rec->colorCountBeforeReduction = rec->colorCount;
}

// Rejects output colour spaces that the row writer cannot store. A CMYK image is asked for
// as RGB, which the library then refuses at jpeg_start_decompress.
void CheckColourSpace(jpeg_decompress_struct* cinfo) {
    switch (cinfo->out_color_space) {
        case JCS_GRAYSCALE:
        case JCS_RGB:
            break;
        case JCS_CMYK:
            cinfo->out_color_space = JCS_RGB;
            break;
        default:
            cinfo->err->msg_code = JERR_CONVERSION_NOTIMPL;
            cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
    }
}

// Writes every scanline into the record's rows, first scanline into the top (last) DIB row.
void WriteRows(JpegJob* job, const uint8_t* map, bool remap) {
    jpeg_decompress_struct* cinfo = &job->cinfo;
    PageRecord* rec = job->rec;
    const int components = cinfo->output_components;
    const JDIMENSION width = cinfo->output_width;
    JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                 width * JDIMENSION(components), 1);
    int64_t y = rec->height - 1;
    while (cinfo->output_scanline < cinfo->output_height) {
        const JDIMENSION got = jpeg_read_scanlines(cinfo, row, 1);
        if (got != 1 || y < 0) break;  // the record holds exactly output_height rows
        uint8_t* dst = rec->bits + y * rec->rowBytes;
        const uint8_t* src = row[0];
        if (components == 3) {
            for (JDIMENSION x = 0; x < width; ++x, src += 3, dst += 3) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
            std::memset(dst, 0, size_t(rec->rowBytes - int64_t{width} * 3));
        } else {
            std::memcpy(dst, src, width);
            // Heap rows (mode 1) start uninitialised: the fill bytes are cleared as for colour.
            std::memset(dst + width, 0, size_t(rec->rowBytes - int64_t{width}));
            if (remap) DibRemapPixels(int(width), 1, rec->rowBytes, dst, map);
        }
        --y;
    }
}

// The library part of a decode; returns through the jump on any library error.
void RunJob(JpegJob* job) {
    jpeg_decompress_struct* cinfo = &job->cinfo;
    jpeg_create_decompress(cinfo);
    // A progressive stream keeps every coefficient of the image; a damaged header must not
    // make the library ask for more than this.
    cinfo->mem->max_memory_to_use = 1L << 30;
    jpeg_stdio_src(cinfo, job->file);
    jpeg_read_header(cinfo, TRUE);
    DibInit(job->hdc, job->rec);
    SetupRecord(cinfo, job->rec);
    if (job->infoOnly) {
        CheckColourSpace(cinfo);
        job->result = 0;
        return;
    }
    CheckColourSpace(cinfo);
    jpeg_calc_output_dimensions(cinfo);
    if (job->rec->bitsPerPixel != 8 && job->rec->bitsPerPixel != 24) return;  // CMYK and others
    if (int64_t{cinfo->output_width} != job->rec->width || int64_t{cinfo->output_height} != job->rec->height)
        return;
    if (DibAllocInfo(job->rec, job->mode) != 0 || job->rec->bits == nullptr) return;
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components * 8 != job->rec->bitsPerPixel) return;
    uint8_t map[256];
    bool remap = false;
    const int pal = JpegSetPalette(job->rec);
    if (pal != 0) return;
    if (job->rec->paletteEntries > 0) {
        const int r = DibCreatePalette(job->hdc, job->rec, map);
        if (r < 0) return;
        remap = r > 0;
    }
    WriteRows(job, map, remap);
    if (cinfo->output_scanline < cinfo->output_height) return;
    jpeg_finish_decompress(cinfo);
    job->result = 0;
}

int RunGuarded(JpegJob* job) {
    job->cinfo.err = jpeg_std_error(&job->err.mgr);
    job->err.mgr.error_exit = JpegErrorExit;
    job->err.mgr.output_message = JpegSilentMessage;
    if (setjmp(job->err.jump) == 0) RunJob(job);
    jpeg_destroy_decompress(&job->cinfo);
    std::fclose(job->file);
    job->file = nullptr;
    return job->result;
}

// A job that reads the file at `path` into `rec`; null when memory runs out or the path is
// not a regular file that can be opened.
JpegJob* OpenJob(const char* path, PageRecord* rec) {
    JpegJob* job = new (std::nothrow) JpegJob;
    if (job == nullptr) return nullptr;
    std::memset(&job->cinfo, 0, sizeof job->cinfo);
    job->file = ImgOpenRegularStream(path);
    if (job->file == nullptr) {
        delete job;
        return nullptr;
    }
    job->rec = rec;
    return job;
}

}  // namespace

int JpegSetPalette(PageRecord* rec) {
    if (rec == nullptr) return kJpegErrPalette;
    if (rec->paletteBytes <= 0) return 0;
    if (rec->palette == nullptr) return kJpegErrPalette;
    for (int i = 0; i < rec->paletteEntries && i < 256; ++i)
        rec->palette[i] = RgbQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    return 0;
}

int JpegDecode(DcHandle hdc, PageRecord* rec, const char* path, int, int mode) {
    if (rec == nullptr || path == nullptr) return kJpegErrDecode;
    JpegJob* job = OpenJob(path, rec);
    if (job == nullptr) return kJpegErrDecode;
    job->hdc = hdc;
    job->mode = mode;
    const int r = RunGuarded(job);
    delete job;
    if (r != 0) DibFree(rec);
    return r;
}

int JpegLoadFile(DcHandle hdc, PageRecord* rec, const char* path) {
    if (rec == nullptr || path == nullptr) return kJpegErrOpen;
    std::FILE* f = ImgOpenRegularStream(path);
    if (f == nullptr) return kJpegErrOpen;
    std::fclose(f);
    DibInit(hdc, rec);
    return JpegDecode(hdc, rec, path, 0, kDibBitsSection);
}

int JpegReadInfo(PageRecord* rec, const char* path) {
    if (rec == nullptr || path == nullptr) return kJpegErrDecode;
    DibInit(nullptr, rec);
    JpegJob* job = OpenJob(path, rec);
    if (job == nullptr) {
        DibFree(rec);
        return kJpegErrDecode;
    }
    job->infoOnly = true;
    const int r = RunGuarded(job);
    delete job;
    return r;
}
