/*
 * Finds the page's compiled-in files by exact URL path. The first lookup builds a map from the raw
 * assets, with each content type chosen by suffix; later lookups only read it. Its entries are
 * views, so the raw paths and bytes must outlive it.
 */
#include "web/web_assets.h"

#include <unordered_map>

namespace tolmark {

namespace {

struct Extension {
    std::string_view suffix;
    std::string_view content_type;
};

constexpr Extension content_types[] = {
    {".html", "text/html; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".json", "application/json"},
    {".map", "application/json"},
    {".webmanifest", "application/manifest+json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".ico", "image/x-icon"},
    {".woff2", "font/woff2"},
    {".wasm", "application/wasm"},
    {".txt", "text/plain; charset=utf-8"},
};

const std::unordered_map<std::string_view, WebAsset>& asset_table() {
    // Initialised once, even when several threads make the first call together; the map is never
    // deleted, so its entries last until the process ends.
    static const auto* table = [] {
        auto* assets = new std::unordered_map<std::string_view, WebAsset>();
        for (const RawAsset& raw : raw_web_assets()) {
            const std::string_view path(raw.path);
            const std::string_view body(reinterpret_cast<const char*>(raw.bytes), raw.size);
            // Null with size 0 gives an empty view, the mark for no compressed copy.
            const std::string_view gzipped(reinterpret_cast<const char*>(raw.gzip_bytes),
                                           raw.gzip_size);
            assets->emplace(path, WebAsset{path, content_type_for(path), body, gzipped});
        }
        return assets;
    }();
    return *table;
}

}  // namespace

std::string_view content_type_for(std::string_view path) {
    for (const Extension& extension : content_types) {
        // The suffix includes its dot, so "/a.mjs" does not match ".js"; case counts, so "/a.PNG"
        // falls through to plain bytes.
        if (path.ends_with(extension.suffix))
            return extension.content_type;
    }
    return "application/octet-stream";
}

std::optional<WebAsset> find_web_asset(std::string_view path) {
    if (path == "/")
        path = "/index.html";
    const auto& table = asset_table();
    const auto found = table.find(path);
    if (found == table.end())
        return std::nullopt;
    return found->second;
}

}  // namespace tolmark
