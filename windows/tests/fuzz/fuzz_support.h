// SPDX-License-Identifier: Apache-2.0
// Helpers shared by the fuzz targets: reading typed values off the fuzzer's
// input, and output buffers framed by guard bytes that the targets check after
// every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Stops the run with a message; libFuzzer then saves the input as a crash.
#define FUZZ_CHECK(condition, ...)                                                                 \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            fprintf(stderr, "fuzz check failed: %s (%s:%d)\n  ", #condition, __FILE__, __LINE__);  \
            fprintf(stderr, __VA_ARGS__);                                                          \
            fprintf(stderr, "\n");                                                                 \
            abort();                                                                               \
        }                                                                                          \
    } while (0)

// Reads the input front to back; past its end every value reads as 0.
class FuzzInput {
  public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t Remaining() const { return size_ - position_; }

    uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }

    uint16_t Word() {
        uint16_t low = Byte();
        return static_cast<uint16_t>(low | (Byte() << 8));
    }

    // A buffer size: mostly small and near the edges, sometimes large or invalid.
    int Size(int largest) {
        uint16_t raw = Word();
        switch (raw >> 14) {
        case 0:
            return raw % 8 - 2; // -2 .. 5
        case 1:
            return raw % 64;
        default:
            return (raw & 0x3FFF) % (largest + 1);
        }
    }

    // The rest of the input as a zero-terminated text of at most capacity - 1
    // bytes; an embedded zero ends the text early, as it would for the program.
    const char* RestAsText(char* buffer, size_t capacity) {
        size_t length = size_ - position_;
        if (length > capacity - 1)
            length = capacity - 1;
        memcpy(buffer, data_ + position_, length);
        buffer[length] = 0;
        position_ += length;
        return buffer;
    }

    // Up to capacity - 1 bytes of the input, ending at the first byte equal to stop.
    const char* TextUntil(char stop, char* buffer, size_t capacity) {
        size_t length = 0;
        while (position_ < size_ && length < capacity - 1) {
            char ch = static_cast<char>(data_[position_++]);
            if (ch == stop)
                break;
            buffer[length++] = ch;
        }
        buffer[length] = 0;
        return buffer;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// size bytes the routine may write, framed by guard bytes on both sides. The
// whole frame is one heap block, so AddressSanitizer also sees a write past it.
class GuardedBuffer {
  public:
    static const int kGuard = 32;
    static const unsigned char kGuardByte = 0xA5;
    static const unsigned char kFillByte = 0xCC;

    explicit GuardedBuffer(int size) : size_(size < 0 ? 0 : size) {
        frame_ = static_cast<unsigned char*>(malloc(size_ + 2 * kGuard));
        memset(frame_, kGuardByte, kGuard);
        memset(frame_ + kGuard, kFillByte, size_);
        memset(frame_ + kGuard + size_, kGuardByte, kGuard);
    }
    ~GuardedBuffer() { free(frame_); }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    char* Data() { return reinterpret_cast<char*>(frame_ + kGuard); }
    int Size() const { return size_; }

    // Puts a text into the buffer (cut to fit), as a caller's starting content.
    void Preset(const char* text) {
        if (size_ < 1)
            return;
        size_t length = strlen(text);
        if (length > static_cast<size_t>(size_ - 1))
            length = size_ - 1;
        memcpy(Data(), text, length);
        Data()[length] = 0;
    }

    bool GuardsIntact() const {
        for (int i = 0; i < kGuard; ++i) {
            if (frame_[i] != kGuardByte || frame_[kGuard + size_ + i] != kGuardByte)
                return false;
        }
        return true;
    }

    // The length of the text inside the buffer, or -1 when no zero lies inside it.
    int TerminatedLength() const {
        const void* zero = memchr(frame_ + kGuard, 0, size_);
        if (!zero)
            return -1;
        return static_cast<int>(static_cast<const unsigned char*>(zero) - (frame_ + kGuard));
    }

    bool Untouched() const {
        for (int i = 0; i < size_; ++i) {
            if (frame_[kGuard + i] != kFillByte)
                return false;
        }
        return true;
    }

    bool Equals(const unsigned char* snapshot) const {
        return memcmp(frame_ + kGuard, snapshot, size_) == 0;
    }
    void CopyTo(unsigned char* snapshot) const { memcpy(snapshot, frame_ + kGuard, size_); }

  private:
    int size_;
    unsigned char* frame_;
};
