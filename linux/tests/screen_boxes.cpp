// SPDX-License-Identifier: Apache-2.0
// The Wayland tests' eyes: takes screenshots with grim and prints where the
// test colours are on them, as key=value fields on one line per screenshot.
//
//   screen_boxes once         one screenshot
//   screen_boxes sample MS    screenshots one after another for MS milliseconds
//   screen_boxes wait RRGGBB MS
//                             screenshots one after another until one holds a
//                             pixel of the colour, for MS milliseconds at most;
//                             prints t= of the first that does (exit code 1
//                             when none did)
//
// Fields: t (ms of the wall clock), popup (the bounding box of every pixel that
// is neither the background, taken at the output's centre, nor the panels'
// green: a popup drawn over a panel shows there), red and blue (the test
// page's body and its band); each box is x,y,width,height or "none".
// Exit code 0, 1 when no screenshot could be read, 2 on usage errors.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <vector>

namespace {

struct Box {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    void Add(int x, int y) {
        if (right < left) {
            left = right = x;
            top = bottom = y;
            return;
        }
        left = x < left ? x : left;
        right = x > right ? x : right;
        top = y < top ? y : top;
        bottom = y > bottom ? y : bottom;
    }
};

struct Shot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

unsigned long long NowMs() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<unsigned long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A binary PPM of 8-bit samples, as grim writes it: "P6 W H 255" and a byte
// of white space.
bool ReadShot(FILE* in, Shot* shot) {
    int maximum = 0;
    if (fscanf(in, "P6 %d %d %d", &shot->width, &shot->height, &maximum) != 3)
        return false;
    if (maximum != 255 || shot->width <= 0 || shot->height <= 0 || shot->width > 16384 ||
        shot->height > 16384 || fgetc(in) == EOF)
        return false;
    const size_t size = static_cast<size_t>(shot->width) * static_cast<size_t>(shot->height) * 3;
    shot->pixels.resize(size);
    return fread(shot->pixels.data(), 1, size, in) == size;
}

bool TakeShot(Shot* shot) {
    FILE* grim = popen("grim -t ppm -", "r");
    if (grim == nullptr)
        return false;
    const bool read = ReadShot(grim, shot);
    return pclose(grim) == 0 && read;
}

unsigned int Colour(const unsigned char* pixel) {
    return (static_cast<unsigned int>(pixel[0]) << 16) | (pixel[1] << 8) | pixel[2];
}

void PrintBox(const char* name, const Box& box) {
    if (box.right < box.left) {
        printf(" %s=none", name);
        return;
    }
    printf(" %s=%d,%d,%d,%d", name, box.left, box.top, box.right - box.left + 1,
           box.bottom - box.top + 1);
}

void PrintShot(unsigned long long ms, const Shot& shot) {
    const unsigned char* centre =
        &shot.pixels[(static_cast<size_t>(shot.height / 2) * shot.width + shot.width / 2) * 3];
    const unsigned int background = Colour(centre);
    Box popup, red, blue;
    for (int y = 0; y < shot.height; ++y) {
        const unsigned char* row = &shot.pixels[static_cast<size_t>(y) * shot.width * 3];
        for (int x = 0; x < shot.width; ++x) {
            const unsigned int colour = Colour(row + x * 3);
            if (colour != 0x00ff00 && colour != background)
                popup.Add(x, y);
            if (colour == 0xff0000)
                red.Add(x, y);
            if (colour == 0x0000ff)
                blue.Add(x, y);
        }
    }
    printf("t=%llu", ms);
    PrintBox("popup", popup);
    PrintBox("red", red);
    PrintBox("blue", blue);
    printf("\n");
    fflush(stdout);
}

bool HasColour(const Shot& shot, unsigned int colour) {
    for (size_t i = 0; i + 2 < shot.pixels.size(); i += 3) {
        if (Colour(&shot.pixels[i]) == colour)
            return true;
    }
    return false;
}

int WaitForColour(const char* colourText, const char* msText) {
    const unsigned int colour = static_cast<unsigned int>(strtoul(colourText, nullptr, 16));
    const unsigned long long end = NowMs() + strtoull(msText, nullptr, 10);
    Shot shot;
    while (NowMs() < end) {
        const unsigned long long ms = NowMs();
        if (!TakeShot(&shot))
            return 1;
        if (HasColour(shot, colour)) {
            printf("t=%llu\n", ms);
            return 0;
        }
    }
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "wait") == 0)
        return WaitForColour(argv[2], argv[3]);
    const bool once = argc == 2 && strcmp(argv[1], "once") == 0;
    const bool sample = argc == 3 && strcmp(argv[1], "sample") == 0;
    if (!once && !sample) {
        fprintf(stderr, "usage: screen_boxes once | sample MS | wait RRGGBB MS\n");
        return 2;
    }
    const unsigned long long end = NowMs() + (sample ? strtoull(argv[2], nullptr, 10) : 0);
    Shot shot;
    do {
        const unsigned long long ms = NowMs();
        if (!TakeShot(&shot))
            return 1;
        PrintShot(ms, shot);
    } while (NowMs() < end);
    return 0;
}
