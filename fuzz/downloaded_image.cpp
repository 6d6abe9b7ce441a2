// Feeds arbitrary bytes to the decoder of downloaded pictures (promotion tiles and
// mission cards come from the network) and keeps what decodes the way the game keeps
// a thumbnail. Must never crash, hang or allocate past the size limits.
//
//   build-fuzz/bin/fuzz_downloaded_image -max_len=65536 fuzz-corpus/images fuzz/seeds/images
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/services/DecodedImage.hpp"
#include "engine/services/ImageDecoder.hpp"
#include "game/promotion/RemoteList.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    eng::DecodedImage img;
    std::string error;
    // The tiles' own limit, as the download service is set up for them.
    if (!eng::ImageDecoder::decode(bytes, img, error, sf::remote::kMaxPictureSide)) {
        if (error.empty() || !img.empty()) std::abort();  // a refusal says why and leaves nothing
        return 0;
    }
    if (img.empty() || img.width > sf::remote::kMaxPictureSide || img.height > sf::remote::kMaxPictureSide ||
        img.rgba.size() != static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4u)
        std::abort();
    if (sf::remote::RemotePictures::put("https://cdn.example/fuzz.png", std::move(img), error).empty()) std::abort();
    sf::remote::RemotePictures::clear();
    return 0;
}
