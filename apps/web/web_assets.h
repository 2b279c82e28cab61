#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace tolmark {

// One file of the page as compiled in: its URL path ("/index.html") and its bytes, with the
// same compressed by gzip when the build wrote such a copy (else null and 0).
struct RawAsset {
    const char* path;
    const unsigned char* bytes;
    std::size_t size;
    const unsigned char* gzip_bytes;
    std::size_t gzip_size;
};

// Every file of the page at build time, and of the engine when the site was built (generated
// unit).
std::span<const RawAsset> raw_web_assets();

struct WebAsset {
    std::string_view path;
    std::string_view content_type;
    std::string_view body;
    std::string_view gzipped;  // empty: no compressed copy
};

// The asset served at a URL path; "/" serves "/index.html".
std::optional<WebAsset> find_web_asset(std::string_view path);

// The Content-Type for a file name, by its extension; unknown ones are served as bytes.
std::string_view content_type_for(std::string_view path);

}  // namespace tolmark
