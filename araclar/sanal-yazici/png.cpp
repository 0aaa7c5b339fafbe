/*
 * Writes the paper's dots as an 8-bit grey PNG with libpng's simplified API, turning a failure
 * into a Hata that holds the path and libpng's reason.
 */
#include "araclar/sanal-yazici/png.hpp"

#include <png.h>

namespace zentrik::sanal {

Hata pngYaz(const std::string& yol, const Kagit& k) {
    if (k.genislik == 0 || k.yukseklik == 0) return Hata("bos kagit cizilmez");
    png_image resim{};
    resim.version = PNG_IMAGE_VERSION;
    resim.width = static_cast<png_uint_32>(k.genislik);
    resim.height = static_cast<png_uint_32>(k.yukseklik);
    resim.format = PNG_FORMAT_GRAY;
    if (png_image_write_to_file(&resim, yol.c_str(), 0, k.pikseller.data(), 0, nullptr) == 0) {
        // The text lives inside resim, so it is copied before release.
        const std::string neden = resim.message;
        png_image_free(&resim);
        return Hata("png yazilamadi (" + yol + "): " + neden);
    }
    return {};
}

}  // namespace zentrik::sanal
