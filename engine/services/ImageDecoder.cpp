#include "engine/services/ImageDecoder.hpp"

#include <png.h>
// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <cstring>

namespace eng {
namespace {

// Downloads are outside input: only the two formats the feeds use are decoded,
// by the system's maintained libraries, and only when the bytes say so.
enum class Format { Png, Jpeg, Other };

Format sniff(std::string_view b) {
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() >= 8 && std::memcmp(b.data(), png, 8) == 0) return Format::Png;
    if (b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
        static_cast<unsigned char>(b[2]) == 0xFF)
        return Format::Jpeg;
    return Format::Other;
}

std::string sizeProblem(long w, long h, int maxSide) {
    if (w <= 0 || h <= 0) return "image has no pixels";
    if (w > maxSide || h > maxSide)
        return "image is " + std::to_string(w) + "x" + std::to_string(h) + ", larger than the " +
               std::to_string(maxSide) + "x" + std::to_string(maxSide) + " limit";
    return {};
}

bool decodePng(std::string_view bytes, DecodedImage& out, std::string& error, int maxSide) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
        error = std::string("not a readable PNG (") + img.message + ")";
        png_image_free(&img);
        return false;
    }
    // The header is read; nothing the size of the picture is allocated yet.
    if (std::string why = sizeProblem(img.width, img.height, maxSide); !why.empty()) {
        error = why;
        png_image_free(&img);
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) {
        error = std::string("PNG could not be decoded (") + img.message + ")";
        png_image_free(&img);
        return false;
    }
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.rgba = std::move(rgba);
    png_image_free(&img);
    return true;
}

// libjpeg reports fatal errors through a callback that must not return.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegFail(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings would go to stderr, and are let pass, except the one for data that ends
// early: libjpeg would fill the rest of a cut-off download with grey.
void jpegWarning(j_common_ptr cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
        auto* err = reinterpret_cast<JpegError*>(cinfo->err);
        std::snprintf(err->message, sizeof err->message, "the data ends early");
        std::longjmp(err->jump, 1);
    }
}

// A progressive picture may hold thousands of tiny scans, each a pass over the whole
// image; past this many the download is treated as hostile.
constexpr int kMaxJpegScans = 100;

struct ScanLimit {
    jpeg_progress_mgr mgr;
};

void jpegProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor) {
        auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > kMaxJpegScans) {
            auto* err = reinterpret_cast<JpegError*>(cinfo->err);
            std::snprintf(err->message, sizeof err->message, "more than %d scans", kMaxJpegScans);
            std::longjmp(err->jump, 1);
        }
    }
}

bool decodeJpeg(std::string_view bytes, DecodedImage& out, std::string& error, int maxSide) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    ScanLimit progress;
    std::memset(&cinfo, 0, sizeof cinfo);
    err.message[0] = '\0';
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegWarning;
    // Everything below that lives across the jump is either plain data or freed here.
    std::vector<std::uint8_t>* rgba = new std::vector<std::uint8_t>();
    if (setjmp(err.jump)) {
        error = std::string("JPEG could not be decoded (") + err.message + ")";
        jpeg_destroy_decompress(&cinfo);
        delete rgba;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    progress.mgr.progress_monitor = jpegProgress;
    cinfo.progress = &progress.mgr;
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (std::string why = sizeProblem(cinfo.image_width, cinfo.image_height, maxSide); !why.empty()) {
        error = why;
        jpeg_destroy_decompress(&cinfo);
        delete rgba;
        return false;
    }
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = static_cast<std::size_t>(cinfo.output_width) * 4u;
    rgba->resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = rgba->data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    out.rgba = std::move(*rgba);
    jpeg_destroy_decompress(&cinfo);
    delete rgba;
    return true;
}

}  // namespace

bool ImageDecoder::decode(std::string_view bytes, DecodedImage& out, std::string& error, int maxSide) {
    out = DecodedImage{};
    if (bytes.empty()) {
        error = "image data is empty";
        return false;
    }
    bool ok = false;
    switch (sniff(bytes)) {
        case Format::Png: ok = decodePng(bytes, out, error, maxSide); break;
        case Format::Jpeg: ok = decodeJpeg(bytes, out, error, maxSide); break;
        case Format::Other: error = "not a PNG or JPEG picture"; break;
    }
    if (!ok) out = DecodedImage{};
    return ok;
}

}  // namespace eng
