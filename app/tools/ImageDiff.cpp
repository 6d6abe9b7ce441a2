// Compares a rectangle of two pictures (window tests: did the model draw, did
// the pose change). Prints the mean difference per channel (0..255) and exits 0
// when it is at least --min (and at most --max when given), 1 otherwise, 2 on
// bad arguments or unreadable files.
//   sf_image_diff A.png B.png X Y W H [--min D] [--max D]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/render/Image.hpp"

int main(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr, "usage: sf_image_diff A.png B.png X Y W H [--min D] [--max D]\n");
        return 2;
    }
    double lo = 0, hi = 256;
    for (int i = 7; i + 1 < argc; i += 2) {
        std::string opt = argv[i];
        if (opt == "--min") lo = std::atof(argv[i + 1]);
        else if (opt == "--max") hi = std::atof(argv[i + 1]);
        else {
            std::fprintf(stderr, "sf_image_diff: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    app::Image a, b;
    std::string err;
    if (!app::loadImageFile(argv[1], a, err) || !app::loadImageFile(argv[2], b, err)) {
        std::fprintf(stderr, "sf_image_diff: %s\n", err.c_str());
        return 2;
    }
    if (a.width != b.width || a.height != b.height) {
        std::fprintf(stderr, "sf_image_diff: sizes differ (%dx%d, %dx%d)\n", a.width, a.height, b.width, b.height);
        return 2;
    }
    const int x0 = std::atoi(argv[3]), y0 = std::atoi(argv[4]), w = std::atoi(argv[5]), h = std::atoi(argv[6]);
    if (w <= 0 || h <= 0 || x0 < 0 || y0 < 0 || x0 + w > a.width || y0 + h > a.height) {
        std::fprintf(stderr, "sf_image_diff: rectangle outside the %dx%d picture\n", a.width, a.height);
        return 2;
    }
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)) * 4 +
                                 static_cast<size_t>(c);
                sum += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
            }
    const double mean = sum / (static_cast<double>(w) * h * 3);
    std::printf("mean difference %.2f\n", mean);
    return mean >= lo && mean <= hi ? 0 : 1;
}
