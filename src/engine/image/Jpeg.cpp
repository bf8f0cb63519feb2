/*
 * Decodes JPEG bytes into an RGBA bitmap with a libjpeg opened on first use. decodeJpeg checks the
 * signature, fetches the function table and hands decode a bitmap and an ErrorManager that it owns
 * itself. Fatal library errors reach onError, which jumps back into decode; data warnings reach
 * onMessage, which counts them. The outcome is errors.message: any text there makes decodeJpeg log
 * it and return nullopt.
 */
#include "engine/image/Jpeg.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "engine/core/Log.h"
#include "engine/core/RuntimeLibrary.h"
#include "engine/image/ImageLimits.h"

namespace engine {
namespace {

// libjpeg opened at run time, by the first JPEG decoded (a downloaded picture): not before main() in
// every start.
struct LibJpeg : RuntimeLoaded<LibJpeg> {
    // decltype takes the signature from jpeglib.h without using the function, so these pointers
    // need no link to the library.
    decltype(&jpeg_std_error) std_error = nullptr;
    decltype(&jpeg_CreateDecompress) create_decompress = nullptr;
    decltype(&jpeg_destroy_decompress) destroy_decompress = nullptr;
    decltype(&jpeg_mem_src) mem_src = nullptr;
    decltype(&jpeg_read_header) read_header = nullptr;
    decltype(&jpeg_start_decompress) start_decompress = nullptr;
    decltype(&jpeg_read_scanlines) read_scanlines = nullptr;
    decltype(&jpeg_finish_decompress) finish_decompress = nullptr;

    static const char* name() { return "libjpeg"; }
    static const std::vector<std::string>& defaultNames() {
        static const std::vector<std::string> names = {"libjpeg.so.62", "libjpeg.so"};
        return names;
    }
    static bool bind(void* handle, LibJpeg& lib, std::string& error) {
        bool all = bindSymbol(handle, name(), "jpeg_std_error", lib.std_error, error);
        all &= bindSymbol(handle, name(), "jpeg_CreateDecompress", lib.create_decompress, error);
        all &= bindSymbol(handle, name(), "jpeg_destroy_decompress", lib.destroy_decompress, error);
        all &= bindSymbol(handle, name(), "jpeg_mem_src", lib.mem_src, error);
        all &= bindSymbol(handle, name(), "jpeg_read_header", lib.read_header, error);
        all &= bindSymbol(handle, name(), "jpeg_start_decompress", lib.start_decompress, error);
        all &= bindSymbol(handle, name(), "jpeg_read_scanlines", lib.read_scanlines, error);
        all &= bindSymbol(handle, name(), "jpeg_finish_decompress", lib.finish_decompress, error);
        return all;
    }
};

// The decoder's working memory beyond the picture itself (progressive files keep coefficients).
constexpr long kMaxDecoderMemory = 256L << 20;

// base must stay the first member: the library knows only the jpeg_error_mgr pointer, which the
// handlers cast back to the whole struct.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int corruptions;  // warnings about the data: the library patches over them (a cut file ends grey)
};

// The library expects error_exit not to return, so the message is formatted first and control then
// jumps to the setjmp in decode.
[[noreturn]] void onError(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Negative levels are libjpeg's warnings about corrupt data; zero and above are trace messages and
// are dropped.
void onMessage(j_common_ptr info, int level) {
    if (level < 0) ++reinterpret_cast<ErrorManager*>(info->err)->corruptions;
}

// Decodes into `out` (made by the caller, so nothing of the C++ side lives in this frame across the
// long jump the library's errors take). Empty message: decoded.
void decode(const LibJpeg& lib, std::span<const std::uint8_t> bytes, Bitmap& out, ErrorManager& errors) {
    jpeg_decompress_struct info{};
    info.err = lib.std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    errors.message[0] = '\0';
    errors.corruptions = 0;
    // setjmp gives 0 on the first pass and 1 after onError jumps, so this block cleans up after a
    // failed library call below.
    if (setjmp(errors.jump)) {
        lib.destroy_decompress(&info);
        if (!errors.message[0]) std::snprintf(errors.message, sizeof errors.message, "decoder error");
        return;
    }
    // info.err is set before this call because creation itself can fail, for instance when the
    // loaded library's version differs from the header's.
    lib.create_decompress(&info, JPEG_LIB_VERSION, sizeof info);
    info.mem->max_memory_to_use = kMaxDecoderMemory;
    lib.mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    lib.read_header(&info, TRUE);
    // The header alone gives the size, so an oversized picture is refused before the resize below
    // allocates for it: 16384 x 2048 just passes, 16384 x 2049 does not.
    if (!imageSizeAllowed(info.image_width, info.image_height)) {
        std::snprintf(errors.message, sizeof errors.message, "%u x %u is over the size limits",
                      static_cast<unsigned>(info.image_width), static_cast<unsigned>(info.image_height));
        lib.destroy_decompress(&info);
        return;
    }
    // Must sit between read_header, which picks a default, and start_decompress. The fourth byte
    // of each pixel is filled with 255; CMYK has no conversion to this format and ends in onError.
    info.out_color_space = JCS_EXT_RGBA;
    lib.start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgba.data() + static_cast<std::size_t>(info.output_scanline) * out.width * 4;
        lib.read_scanlines(&info, &row, 1);
    }
    lib.finish_decompress(&info);
    lib.destroy_decompress(&info);
    // Tested after finish_decompress, since reading on to the end of the file can still add
    // warnings.
    if (errors.corruptions > 0)
        std::snprintf(errors.message, sizeof errors.message, "damaged or cut-off data");
}

}  // namespace

std::optional<Bitmap> decodeJpeg(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) {
        logWarn("JPEG not decoded: not a JPEG");
        return std::nullopt;
    }
    const LibJpeg* lib = LibJpeg::get();
    if (!lib) {
        logf(LogLevel::Warn, "JPEG not decoded: {}", LibJpeg::loadError());
        return std::nullopt;
    }
    auto bitmap = std::make_unique<Bitmap>();
    auto errors = std::make_unique<ErrorManager>();
    decode(*lib, bytes, *bitmap, *errors);
    if (errors->message[0] || !bitmap->valid() || bitmap->width <= 0 || bitmap->height <= 0) {
        logf(LogLevel::Warn, "JPEG not decoded: {}", errors->message[0] ? errors->message : "no picture");
        return std::nullopt;
    }
    return std::move(*bitmap);
}

}  // namespace engine
