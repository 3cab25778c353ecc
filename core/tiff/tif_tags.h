// Every TIFF tag the readers know, by name: its number, the field types its decoder takes,
// the count it requires, and the name the tag dump shows. The decoders, the fast scanner and
// the dump all take their tag facts from here.
#pragma once

#include <cstdint>

#include "core/tiff/tif_reader.h"

enum TifTag : uint16_t {
    kTagNewSubfileType = 254,
    kTagSubfileType = 255,
    kTagImageWidth = 256,
    kTagImageLength = 257,
    kTagBitsPerSample = 258,
    kTagCompression = 259,
    kTagPhotometric = 262,  // PhotometricInterpretation
    kTagThreshholding = 263,
    kTagCellWidth = 264,
    kTagCellLength = 265,
    kTagFillOrder = 266,
    kTagDocumentName = 269,
    kTagImageDescription = 270,
    kTagMake = 271,
    kTagModel = 272,
    kTagStripOffsets = 273,
    kTagOrientation = 274,
    kTagSamplesPerPixel = 277,
    kTagRowsPerStrip = 278,
    kTagStripByteCounts = 279,
    kTagMinSampleValue = 280,
    kTagMaxSampleValue = 281,
    kTagXResolution = 282,
    kTagYResolution = 283,
    kTagPlanarConfiguration = 284,
    kTagPageName = 285,
    kTagXPosition = 286,
    kTagYPosition = 287,
    kTagFreeOffsets = 288,
    kTagFreeByteCounts = 289,
    kTagGrayResponseUnit = 290,
    kTagGrayResponseCurve = 291,
    kTagT4Options = 292,
    kTagT6Options = 293,
    kTagResolutionUnit = 296,
    kTagPageNumber = 297,
    kTagColorResponseUnit = 300,
    kTagTransferFunction = 301,
    kTagSoftware = 305,
    kTagDateTime = 306,
    kTagArtist = 315,
    kTagHostComputer = 316,
    kTagPredictor = 317,
    kTagWhitePoint = 318,
    kTagPrimaryChromaticities = 319,
    kTagColorMap = 320,
    kTagHalftoneHints = 321,
    kTagTileWidth = 322,
    kTagTileLength = 323,
    kTagTileOffsets = 324,
    kTagTileByteCounts = 325,
    kTagInkSet = 332,
    kTagInkNames = 333,
    kTagNumberOfInks = 334,
    kTagDotRange = 336,
    kTagTargetPrinter = 337,
    kTagExtraSamples = 338,
    kTagSampleFormat = 339,
    kTagSMinSampleValue = 340,
    kTagSMaxSampleValue = 341,
    kTagTransferRange = 342,
    kTagJpegTables = 347,
    kTagGlobalParametersIfd = 400,
    kTagJpegProc = 512,
    kTagJpegInterchangeFormat = 513,
    kTagJpegInterchangeFormatLength = 514,
    kTagJpegRestartInterval = 515,
    kTagJpegLosslessPredictors = 517,
    kTagJpegPointTransforms = 518,
    kTagJpegQTables = 519,
    kTagJpegDcTables = 520,
    kTagJpegAcTables = 521,
    kTagYCbCrCoefficients = 529,
    kTagYCbCrSubSampling = 530,
    kTagYCbCrPositioning = 531,
    kTagReferenceBlackWhite = 532,
    kTagStripRowCounts = 559,
    kTagWangAnnotation = 32932,
    kTagWangT4 = 32934,
    kTagCopyright = 33432,
};

// Compression values (TIFF 6.0 and the later registrations the reader names).
enum TifCompression : uint16_t {
    kTifCompressionNone = 1,
    kTifCompressionCcittRle = 2,  // modified Huffman
    kTifCompressionG3 = 3,
    kTifCompressionG4 = 4,
    kTifCompressionLzw = 5,
    kTifCompressionOldJpeg = 6,  // JPEG in the TIFF 6.0 scheme, rebuilt by extraction
    kTifCompressionJpeg = 7,     // each strip a JPEG stream
    kTifCompressionZip = 8,
    kTifCompressionJbig = 32661,
    kTifCompressionNext = 32766,
    kTifCompressionCcittRleW = 32771,
    kTifCompressionPackBits = 32773,
    kTifCompressionThunderScan = 32809,
    kTifCompressionDeflate = 32946,
};

// PhotometricInterpretation values.
enum TifPhotometric : uint16_t {
    kTifPhotometricWhiteIsZero = 0,
    kTifPhotometricBlackIsZero = 1,
    kTifPhotometricRgb = 2,
    kTifPhotometricPalette = 3,
    kTifPhotometricMask = 4,
    kTifPhotometricCmyk = 5,
    kTifPhotometricYCbCr = 6,
    kTifPhotometricCieLab = 8,
};

// ResolutionUnit values.
enum TifResUnit : uint16_t {
    kTifResUnitNone = 1,
    kTifResUnitInch = 2,
    kTifResUnitCentimeter = 3,
};

// Field types a decoder accepts, one bit per type (1 << type).
inline constexpr uint16_t kTifTypesNone = 0;  // the readers keep nothing of the tag
inline constexpr uint16_t kTifTypesAny = 0xFFFF;
inline constexpr uint16_t kTifTypesShort = 1u << kTifShort;
inline constexpr uint16_t kTifTypesLong = 1u << kTifLong;
inline constexpr uint16_t kTifTypesShortLong = kTifTypesShort | kTifTypesLong;
inline constexpr uint16_t kTifTypesRational = 1u << kTifRational;
inline constexpr uint16_t kTifTypesByte = 1u << kTifByte;

struct TifTagInfo {
    uint16_t tag;
    const char* name;   // the name the tag dump shows
    uint16_t types;     // field types the decoder takes; another gives kTifErrType
    uint16_t count;     // the count the decoder requires (0: any); another gives kTifErrType
    uint32_t maxCount;  // the most values the decoder takes (0: no limit); more give
                        // kTifErrTooManyStrips
};

// In ascending tag order, as the dump lists them. A tag not here is dumped as "?" and not
// decoded; kTifTypesNone marks a tag that is named but not decoded.
inline constexpr TifTagInfo TifTagTable[] = {
    {kTagNewSubfileType, "ファイルの構成(1)", kTifTypesNone, 0, 0},
    {kTagSubfileType, "ファイルの構成(2)", kTifTypesNone, 0, 0},
    {kTagImageWidth, "x方向のピクセル数", kTifTypesShortLong, 0, 0},
    {kTagImageLength, "y方向のピクセル数", kTifTypesShortLong, 0, 0},
    {kTagBitsPerSample, "サンプル当りのビット数", kTifTypesShort, 0, 0},
    {kTagCompression, "圧縮方式", kTifTypesShort, 0, 0},
    {kTagPhotometric, "白/黒/rgbの別", kTifTypesShort, 0, 0},
    {kTagThreshholding, "ビットマップの形式", kTifTypesNone, 0, 0},
    {kTagCellWidth, "ディザ配列次元数", kTifTypesNone, 0, 0},
    {kTagCellLength, "ディザ配列次元数", kTifTypesNone, 0, 0},
    {kTagFillOrder, "充填順序", kTifTypesShort, 0, 0},
    {kTagDocumentName, "文書名", kTifTypesAny, 0, 0},
    {kTagImageDescription, "画像説明", kTifTypesAny, 0, 0},
    {kTagMake, "スキャナのメーカ名", kTifTypesAny, 0, 0},
    {kTagModel, "スキャナの名称/型番", kTifTypesAny, 0, 0},
    {kTagStripOffsets, "イメージポインタ", kTifTypesShortLong, 0, kTifMaxStrips},
    {kTagOrientation, "原点位置", kTifTypesNone, 0, 0},
    {kTagSamplesPerPixel, "ピクセル当りのサンプル数", kTifTypesShort, 0, 0},
    {kTagRowsPerStrip, "Strip当りの行数", kTifTypesShortLong, 0, 0},
    {kTagStripByteCounts, "Strip毎のバイト数", kTifTypesShortLong, 0, kTifMaxStrips},
    {kTagMinSampleValue, "サンプル最小値", kTifTypesNone, 0, 0},
    {kTagMaxSampleValue, "サンプル最大値", kTifTypesNone, 0, 0},
    {kTagXResolution, "x方向解像度", kTifTypesRational, 0, 0},
    {kTagYResolution, "y方向解像度", kTifTypesRational, 0, 0},
    {kTagPlanarConfiguration, "rgbの配列順序", kTifTypesNone, 0, 0},
    {kTagPageName, "ページの名称", kTifTypesAny, 0, 0},
    {kTagXPosition, "読込範囲の左角の位置", kTifTypesNone, 0, 0},
    {kTagYPosition, "読込範囲の左角の位置", kTifTypesNone, 0, 0},
    {kTagFreeOffsets, "空領域へのポインタ", kTifTypesNone, 0, 0},
    {kTagFreeByteCounts, "空領域のサイズ", kTifTypesNone, 0, 0},
    {kTagGrayResponseUnit, "グレイレスポンス", kTifTypesShort, 0, 0},
    {kTagGrayResponseCurve, "グレイレスポンスカ-ブ", kTifTypesShort, 0, 0},
    {kTagT4Options, "G3 Option", kTifTypesLong, 0, 0},
    {kTagT6Options, "G4 Option", kTifTypesLong, 0, 0},
    {kTagResolutionUnit, "解像度単位", kTifTypesShortLong, 0, 0},
    {kTagPageNumber, "ページ番号", kTifTypesShort, 2, 0},
    {kTagColorResponseUnit, "カラーレスポンス", kTifTypesNone, 0, 0},
    {kTagTransferFunction, "XferFunction", kTifTypesNone, 0, 0},
    {kTagSoftware, "作成ソフト名", kTifTypesAny, 0, 0},
    {kTagDateTime, "作成日時", kTifTypesAny, 0, 0},
    {kTagArtist, "作者", kTifTypesAny, 0, 0},
    {kTagHostComputer, "HostComputer", kTifTypesAny, 0, 0},
    {kTagPredictor, "Predictor", kTifTypesNone, 0, 0},
    {kTagWhitePoint, "WhitPoint", kTifTypesRational, 0, 0},
    {kTagPrimaryChromaticities, "PrimaryChroma", kTifTypesRational, 0, 0},
    {kTagColorMap, "カラーマップ", kTifTypesShort, 0, 0},
    {kTagHalftoneHints, "HalftoneHInts", kTifTypesNone, 0, 0},
    {kTagTileWidth, "TileWidth", kTifTypesShortLong, 0, 0},
    {kTagTileLength, "TileLength", kTifTypesShortLong, 0, 0},
    {kTagTileOffsets, "TileOffsets", kTifTypesLong, 0, kTifMaxStrips},
    {kTagTileByteCounts, "TileByteCounts", kTifTypesShortLong, 0, kTifMaxStrips},
    {kTagInkSet, "InkSet", kTifTypesNone, 0, 0},
    {kTagInkNames, "InkNames", kTifTypesAny, 0, 0},
    {kTagNumberOfInks, "NumberOfInks", kTifTypesShort, 0, 0},
    {kTagDotRange, "DotRange", kTifTypesShortLong, 0, 0},
    {kTagTargetPrinter, "TargetPrinter", kTifTypesAny, 0, 0},
    {kTagExtraSamples, "ExtraSamples", kTifTypesNone, 0, 0},
    {kTagSampleFormat, "SampleFormat", kTifTypesNone, 0, 0},
    {kTagSMinSampleValue, "SMinSampleValue", kTifTypesNone, 0, 0},
    {kTagSMaxSampleValue, "SMaxSampleValue", kTifTypesNone, 0, 0},
    {kTagTransferRange, "TransferRange", kTifTypesAny, 0, 0},
    {kTagJpegTables, "JPEG Tables", kTifTypesAny, 0, 0},
    {kTagGlobalParametersIfd, "Global Parms IFD ptr", kTifTypesAny, 0, 0},
    {kTagJpegProc, "JPEG Proc", kTifTypesAny, 0, 0},
    {kTagJpegInterchangeFormat, "JPEG 交換形式", kTifTypesAny, 0, 0},
    {kTagJpegInterchangeFormatLength, "JPEG 交換形式バイト数", kTifTypesLong, 0, 0},
    {kTagJpegRestartInterval, "JPEG 再起動間隔", kTifTypesAny, 0, 0},
    {kTagJpegLosslessPredictors, "JPEG LossLessPredictor", kTifTypesAny, 0, 0},
    {kTagJpegPointTransforms, "JPEG PointTransforms", kTifTypesAny, 0, 0},
    {kTagJpegQTables, "JPEG 量子表", kTifTypesAny, 0, 0},
    {kTagJpegDcTables, "JPEG DC変換表", kTifTypesAny, 0, 0},
    {kTagJpegAcTables, "JPEG AC変換表", kTifTypesAny, 0, 0},
    {kTagYCbCrCoefficients, "RGB→YCbCr", kTifTypesAny, 0, 0},
    {kTagYCbCrSubSampling, "YCbCrSubSampling", kTifTypesShort, 2, 0},
    {kTagYCbCrPositioning, "YCbCrPositioning", kTifTypesAny, 0, 0},
    {kTagReferenceBlackWhite, "ReferBlackWhite", kTifTypesAny, 0, 0},
    {kTagStripRowCounts, "Strip Rows", kTifTypesNone, 0, 0},
    {kTagWangAnnotation, "WangAnnotations", kTifTypesByte, 0, 0},
    {kTagWangT4, "WangT4", kTifTypesNone, 0, 0},
    {kTagCopyright, "Copyright", kTifTypesAny, 0, 0},
};
inline constexpr int32_t kTifTagTableRows = int32_t(sizeof TifTagTable / sizeof TifTagTable[0]);
static_assert(kTifTagTableRows == 80, "the tag dump names 80 tags");

// The row of `tag`, or null when the table has none. Linear, as the table is short; usable
// in constant expressions, so a decoder's row costs nothing at run time.
constexpr const TifTagInfo* TifFindTagInfo(uint32_t tag) {
    for (const TifTagInfo& row : TifTagTable) {
        if (row.tag == tag) {
            return &row;
        }
    }
    return nullptr;
}

// The row of a tag known at compile time; a tag without a row does not compile.
template <TifTag T>
inline constexpr const TifTagInfo& kTifTagRow = *TifFindTagInfo(T);

// Whether a field meets its tag's row: 0, kTifErrType (type or required count) or
// kTifErrTooManyStrips (more values than the row takes).
constexpr int32_t TifCheckField(const TifTagInfo& row, const TifField* f) {
    const bool typeOk = row.types == kTifTypesAny || (f->type < 16 && ((row.types >> f->type) & 1u) != 0);
    if (!typeOk || (row.count != 0 && f->count != row.count)) {
        return kTifErrType;
    }
    return (row.maxCount != 0 && f->count > row.maxCount) ? kTifErrTooManyStrips : 0;
}

// The text tags, in the order of TifDir::texts.
inline constexpr uint16_t kTifTextTags[12] = {
    kTagDocumentName, kTagImageDescription, kTagMake,         kTagModel,    kTagPageName,      kTagSoftware,
    kTagDateTime,     kTagArtist,           kTagHostComputer, kTagInkNames, kTagTargetPrinter, kTagCopyright,
};
