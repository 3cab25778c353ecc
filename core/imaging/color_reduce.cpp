#include "core/imaging/color_reduce.h"

#include "core/imaging/dib.h"
#include "core/imaging/dib_palette.h"
#include "core/imaging/quantize.h"

namespace {

// Devices that cannot show an 8-bit palette image better than the 24-bit one they get.
bool SkipsReduction(int deviceDepth) {
    return deviceDepth == 1 || deviceDepth == 2 || deviceDepth == 4 || deviceDepth == 16;
}

}  // namespace

int DibReduceForDisplay(DcHandle hdc, PageRecord* rec, int method) {
    if (rec == nullptr) return -1;
    if (rec->compression != 0 || rec->bits == nullptr || method < 1) return 0;
    if (SkipsReduction(DibDeviceDepth(hdc)) || rec->bitsPerPixel != 24) return 0;

    const int colorCount = rec->colorCount;
    PageRecord target;
    int rc = DibInit(hdc, &target);
    if (rc != 0) return rc;
    target.width = rec->width;
    target.height = rec->height;
    target.bitsPerPixel = 8;
    // Describing the 8-bit bitmap fills these only while they are unset: they keep the
    // depth and colours that the page had before this reduction.
    target.bitsPerPixelBeforeReduction = rec->bitsPerPixel;
    target.colorCountBeforeReduction = colorCount;
    DibCopyResolution(rec, &target);

    ReduceJob job;
    job.kind = kReduceKindInMemory;
    job.source = rec;
    job.target = &target;
    job.method = method;
    job.targetBits = 8;
    rc = DibAllocInfo(&target, kDibBitsSection);
    if (rc == 0) rc = DibReduce(&job);

    // The quantizers leave the source in R G B order, so it is of no further use.
    DibRelease(rec);
    if (rc != 0) {
        DibRelease(&target);
        return rc;
    }
    *rec = target;
    rec->colorCount = colorCount;  // lists and captions keep showing the page's own colours
    return 0;
}

int DibReduce(ReduceJob* job) {
    if (job == nullptr || job->kind != kReduceKindInMemory) return -1;
    return DibReduceDepth(job);
}

int DibReduceDepth(ReduceJob* job) {
    if (job == nullptr || job->source == nullptr || job->target == nullptr) return -1;
    if (job->source->bitsPerPixel != 24) return -1;
    if (job->targetBits != 8 || job->target->bitsPerPixel != 8) return -2;
    return DibQuantize24To8(job);
}

int DibQuantize24To8(ReduceJob* job) {
    if (job == nullptr) return -1;
    return job->method == kReduceOnePass ? QuantizeOnePass(job) : QuantizeTwoPass(job);
}
