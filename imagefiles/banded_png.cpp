// The banded PNG's bytes: the chunks framed by hand, each band's rows with
// filter byte 0 deflated on their own and ended by a full flush (so no later
// band refers back into them), the stream's check value combined from the
// bands' own, and a band copied from an earlier file read from where it lies.
#include "imagefiles/banded_png.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

void putBigEndian(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// Writes a PNG chunk; false on a failed write.
bool putChunk(std::FILE* file, const char* type, const uint8_t* data, size_t size) {
    uint8_t head[8];
    putBigEndian(head, static_cast<uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
    uint8_t tail[4];
    putBigEndian(tail, static_cast<uint32_t>(crc));
    return std::fwrite(head, 1, 8, file) == 8 && (size == 0 || std::fwrite(data, 1, size, file) == size) &&
           std::fwrite(tail, 1, 4, file) == 4;
}

}  // namespace

BandedPngWriter::BandedPngWriter(std::FILE* file, int width, int height, int bandRows, int zlibLevel)
    : file_(file),
      width_(width),
      height_(height),
      bandRows_(bandRows),
      zlibLevel_(zlibLevel),
      filteredRow_(1 + static_cast<size_t>(width) * 3),
      adler_(adler32(0, nullptr, 0)) {}

BandedPngWriter::~BandedPngWriter() {
    if (zOpen_) deflateEnd(z_.get());
}

bool BandedPngWriter::begin() {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t header[13];
    putBigEndian(header, static_cast<uint32_t>(width_));
    putBigEndian(header + 4, static_cast<uint32_t>(height_));
    header[8] = 8;   // bits a channel
    header[9] = 2;   // red, green, blue
    header[10] = header[11] = header[12] = 0;
    // The zlib stream's two bytes; they name the fastest level, which is
    // only a hint to a reader.
    static const uint8_t kZlibHeader[2] = {0x78, 0x01};
    if (!(std::fwrite(kSignature, 1, 8, file_) == 8 && putChunk(file_, "IHDR", header, 13) &&
          putChunk(file_, "IDAT", kZlibHeader, 2)))
        return false;
    z_ = std::make_unique<z_stream>();
    zOpen_ = deflateInit2(z_.get(), zlibLevel_, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    return zOpen_;
}

int BandedPngWriter::nextBandRows() const {
    return std::min(bandRows_, height_ - static_cast<int>(bands_.size()) * bandRows_);
}

bool BandedPngWriter::addBand(const BandRowSource& row) {
    const int rows = nextBandRows();
    const size_t rawBytes = filteredBytes(rows);
    raw_.resize(filteredBytes(bandRows_));
    for (int y = 0; y < rows; ++y) {
        raw_[filteredRow_ * y] = 0;
        row(y, &raw_[filteredRow_ * y + 1]);
    }
    PngBand band;
    band.offset = std::ftell(file_);
    band.adler = static_cast<uint32_t>(adler32(1, raw_.data(), static_cast<uInt>(rawBytes)));
    bool good = deflateReset(z_.get()) == Z_OK;
    packed_.resize(deflateBound(z_.get(), rawBytes) + 16);
    z_->next_in = raw_.data();
    z_->avail_in = static_cast<uInt>(rawBytes);
    z_->next_out = packed_.data();
    z_->avail_out = static_cast<uInt>(packed_.size());
    good = good && deflate(z_.get(), Z_FULL_FLUSH) == Z_OK && z_->avail_in == 0;
    const size_t size = packed_.size() - z_->avail_out;
    band.length = static_cast<uint32_t>(size + 12);
    good = good && putChunk(file_, "IDAT", packed_.data(), size);
    adler_ = adler32_combine(adler_, band.adler, static_cast<z_off_t>(rawBytes));
    bands_.push_back(band);
    return good;
}

bool BandedPngWriter::copyBand(int from, const PngBand& was) {
    const size_t rawBytes = filteredBytes(nextBandRows());
    PngBand band = was;
    band.offset = std::ftell(file_);
    moved_.resize(1 << 16);
    bool good = true;
    for (uint32_t done = 0; good && done < was.length;) {
        const size_t n = std::min<size_t>(moved_.size(), was.length - done);
        good = pread(from, moved_.data(), n, was.offset + done) == static_cast<ssize_t>(n) &&
               std::fwrite(moved_.data(), 1, n, file_) == n;
        done += static_cast<uint32_t>(n);
    }
    adler_ = adler32_combine(adler_, band.adler, static_cast<z_off_t>(rawBytes));
    bands_.push_back(band);
    return good;
}

bool BandedPngWriter::end() {
    // The stream's last block, empty, and its check value.
    uint8_t last[16];
    bool good = deflateReset(z_.get()) == Z_OK;
    z_->next_in = nullptr;
    z_->avail_in = 0;
    z_->next_out = last;
    z_->avail_out = sizeof last - 4;
    good = good && deflate(z_.get(), Z_FINISH) == Z_STREAM_END;
    const size_t size = sizeof last - 4 - z_->avail_out;
    putBigEndian(last + size, static_cast<uint32_t>(adler_));
    return good && putChunk(file_, "IDAT", last, size + 4) && putChunk(file_, "IEND", nullptr, 0);
}
