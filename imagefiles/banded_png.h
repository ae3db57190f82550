// Writes an 8-bit RGB PNG whose rows are compressed in bands, each on its own
// and in an IDAT chunk of its own, so that a band whose rows did not change
// can be taken as it stands from an earlier such file of the same picture.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

struct z_stream_s;

// Where a band's chunk lies in a banded PNG.
struct PngBand {
    long offset = 0;
    uint32_t length = 0;  // of the whole chunk
    uint32_t adler = 0;   // of the band's filtered rows
};

// Fills the width * 3 red, green and blue bytes of the band's row y.
using BandRowSource = std::function<void(int y, uint8_t* rgb)>;

// Writes to an open stream, at its start, in order: begin(), then each band
// from top to bottom by addBand() or copyBand(), then end(). Each returns
// false on a failed write or read; the caller stops there, and flushes and
// closes the stream itself. Touches nothing shared.
class BandedPngWriter {
public:
    // bandRows rows a band (the last may hold fewer); zlibLevel 0..9.
    BandedPngWriter(std::FILE* file, int width, int height, int bandRows, int zlibLevel);
    ~BandedPngWriter();
    BandedPngWriter(const BandedPngWriter&) = delete;
    BandedPngWriter& operator=(const BandedPngWriter&) = delete;

    // The signature, the header and the head of the compressed stream.
    bool begin();
    // The next band, compressed from the rows that row gives.
    bool addBand(const BandRowSource& row);
    // The next band as it stands in the banded PNG open as from, of the same
    // width, height and bandRows, where it lies at band.
    bool copyBand(int from, const PngBand& band);
    // The end of the compressed stream and of the file.
    bool end();
    // The bands written so far, in order.
    const std::vector<PngBand>& bands() const { return bands_; }

private:
    // The rows of the next band, as they are compressed.
    int nextBandRows() const;
    size_t filteredBytes(int rows) const { return filteredRow_ * static_cast<size_t>(rows); }

    std::FILE* file_;
    int width_;
    int height_;
    int bandRows_;
    int zlibLevel_;
    size_t filteredRow_;           // a row's bytes with its filter byte
    std::unique_ptr<z_stream_s> z_;  // the compressor, once begun
    bool zOpen_ = false;
    unsigned long adler_;          // of all the filtered rows so far
    std::vector<uint8_t> raw_;     // a band's filtered rows
    std::vector<uint8_t> packed_;  // and compressed
    std::vector<uint8_t> moved_;   // a band on its way from an earlier file
    std::vector<PngBand> bands_;
};
