// korvel-picture-tool: the build's helper for the pictures compiled into the program.
//
//   korvel-picture-tool opaque IN.png OUT.png
//       Writes IN (as rsvg-convert made it, with an alpha channel) again without one. Every
//       pixel must be opaque already: a see-through pixel in a picture meant to be opaque is a
//       fault of its drawing, and painting it over some ground would hide that.
//   korvel-picture-tool table IN.pixels OUT.png
//       Draws a picture given as a table of rows (see art/README.md).
//   korvel-picture-tool check FILE.png WIDTH HEIGHT rgba|rgb
//       Fails unless FILE is a PNG of that size, 8 bits per channel, not interlaced, with (rgba)
//       or without (rgb) an alpha channel.
//
// Each command prints one line saying what is wrong and exits with 1 on failure, which fails
// the build step that ran it.

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

int fail(const std::string& what) {
    std::fprintf(stderr, "korvel-picture-tool: %s\n", what.c_str());
    return 1;
}

// Premultiplied ARGB32, as Cairo keeps it.
std::uint32_t premultiplied(std::uint32_t rgb, unsigned alpha) {
    auto channel = [alpha](std::uint32_t c) { return (c * alpha + 127) / 255; };
    return (std::uint32_t(alpha) << 24) | (channel((rgb >> 16) & 0xFF) << 16) | (channel((rgb >> 8) & 0xFF) << 8) |
           channel(rgb & 0xFF);
}

int writePng(cairo_surface_t* surface, const std::string& out) {
    cairo_surface_mark_dirty(surface);
    const auto status = cairo_surface_write_to_png(surface, out.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) return fail(out + ": cannot be written: " + cairo_status_to_string(status));
    return 0;
}

int opaque(const std::string& in, const std::string& out) {
    cairo_surface_t* source = cairo_image_surface_create_from_png(in.c_str());
    if (cairo_surface_status(source) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(source);
        return fail(in + ": not a PNG that can be read");
    }
    const int w = cairo_image_surface_get_width(source), h = cairo_image_surface_get_height(source);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    const bool hasAlpha = cairo_image_surface_get_format(source) == CAIRO_FORMAT_ARGB32;
    cairo_surface_flush(source);
    cairo_surface_flush(target);
    for (int y = 0; y < h; ++y) {
        auto* from = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(source) +
                                                            y * cairo_image_surface_get_stride(source));
        auto* to = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(target) +
                                                    y * cairo_image_surface_get_stride(target));
        for (int x = 0; x < w; ++x) {
            if (hasAlpha && (from[x] >> 24) != 0xFF) {
                cairo_surface_destroy(source);
                cairo_surface_destroy(target);
                return fail(in + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") is not opaque in a picture meant to have no alpha channel");
            }
            to[x] = from[x] | 0xFF000000u;
        }
    }
    cairo_surface_destroy(source);
    return writePng(target, out);
}

// The table: comments (#) and blank lines aside, first "size WIDTH HEIGHT rgba|rgb", then one
// line per row from the top, "row 0xRRGGBB [ALPHA]", the colour of every pixel of that row
// (ALPHA 0 to 255, opaque when left out; only rgba tables may give one).
int table(const std::string& in, const std::string& out) {
    std::ifstream file(in);
    if (!file) return fail(in + ": cannot be opened");
    int width = 0, height = 0;
    bool rgba = true, sized = false;
    std::vector<std::uint32_t> rows;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        const std::string where = in + ":" + std::to_string(number) + ": ";
        if (word == "size") {
            std::string format;
            if (sized || !(words >> width >> height >> format) || width <= 0 || height <= 0 ||
                (format != "rgba" && format != "rgb"))
                return fail(where + "expected one line \"size WIDTH HEIGHT rgba|rgb\"");
            rgba = format == "rgba";
            sized = true;
        } else if (word == "row") {
            std::string colour;
            unsigned alpha = 255;
            if (!sized || !(words >> colour) || colour.size() != 8 || colour.rfind("0x", 0) != 0)
                return fail(where + "expected \"row 0xRRGGBB [ALPHA]\" after the size line");
            if (words >> alpha) {
                if (!rgba || alpha > 255) return fail(where + "an alpha needs an rgba table and lies in 0 to 255");
            }
            rows.push_back(premultiplied(std::stoul(colour.substr(2), nullptr, 16), alpha));
        } else {
            return fail(where + "unknown line \"" + word + "\"");
        }
    }
    if (!sized || int(rows.size()) != height)
        return fail(in + ": the table needs a size line and exactly one row line per pixel row");
    cairo_surface_t* s = cairo_image_surface_create(rgba ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(s);
    for (int y = 0; y < height; ++y) {
        auto* px =
            reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
        for (int x = 0; x < width; ++x) px[x] = rgba ? rows[y] : rows[y] | 0xFF000000u;
    }
    return writePng(s, out);
}

std::uint32_t bigEndian(const std::string& b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

// Reads the header chunk itself rather than decoding: the decoder would report any PNG as
// 32-bit pixels and hide the format the file was written in.
int check(const std::string& path, const std::string& width, const std::string& height, const std::string& format) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return fail(path + ": cannot be opened");
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    static const std::string signature = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 33 || bytes.compare(0, 8, signature) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return fail(path + ": not a PNG file");
    const auto w = bigEndian(bytes, 16), h = bigEndian(bytes, 20);
    const int depth = std::uint8_t(bytes[24]), colourType = std::uint8_t(bytes[25]),
              interlace = std::uint8_t(bytes[28]);
    const int wantedType = format == "rgba" ? 6 : format == "rgb" ? 2 : -1;
    if (wantedType < 0) return fail("the format is rgba or rgb, not " + format);
    std::ostringstream problems;
    if (std::to_string(w) != width || std::to_string(h) != height)
        problems << " is " << w << " x " << h << ", not " << width << " x " << height << ";";
    if (depth != 8) problems << " has " << depth << " bits per channel, not 8;";
    if (colourType != wantedType)
        problems << " has colour type " << colourType << ", not " << wantedType << " (" << format << ");";
    if (interlace != 0) problems << " is interlaced;";
    if (!problems.str().empty()) return fail(path + problems.str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "opaque") return opaque(args[1], args[2]);
    if (args.size() == 3 && args[0] == "table") return table(args[1], args[2]);
    if (args.size() == 5 && args[0] == "check") return check(args[1], args[2], args[3], args[4]);
    return fail("usage: opaque IN OUT | table IN OUT | check FILE WIDTH HEIGHT rgba|rgb");
}
