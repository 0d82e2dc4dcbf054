#include "hostile_jpeg.h"

void append_jpeg_segment(std::string& out, unsigned char code, const std::string& body) {
    out += '\xFF';
    out += static_cast<char>(code);
    const std::size_t length = body.size() + 2;
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(length & 0xFF);
    out += body;
}

std::string hostile_jpeg(const HostileJpeg& b) {
    std::string out = "\xFF\xD8";
    append_jpeg_segment(out, 0xDB, std::string(1, '\0') + std::string(64, '\x08'));  // quantization: DC step 8
    std::string dht(1, '\0');
    dht += static_cast<char>(b.dc_codes_of_length_1);
    dht += std::string(15, '\0');
    for (int i = 0; i < b.dc_codes_of_length_1; ++i) dht += static_cast<char>(i);
    append_jpeg_segment(out, 0xC4, dht);
    std::string sof;
    sof += static_cast<char>(b.precision);
    sof += static_cast<char>(b.height >> 8);
    sof += static_cast<char>(b.height & 0xFF);
    sof += static_cast<char>(b.width >> 8);
    sof += static_cast<char>(b.width & 0xFF);
    sof += static_cast<char>(b.components);
    for (int c = 0; c < b.components; ++c) {
        sof += static_cast<char>(c + 1);
        sof += static_cast<char>(c == 0 ? b.sampling : 0x11);
        sof += '\0';
    }
    append_jpeg_segment(out, b.frame, sof);
    if (b.scan && b.scan_per_component) {
        const int h = b.sampling >> 4, v = b.sampling & 0x0F;
        for (int k = 0; k < b.components; ++k) {
            const int c = b.last_first ? (k + b.components - 1) % b.components : k;
            std::string sos = "\x01";       // one component,
            sos += static_cast<char>(c + 1);  // this one, with tables 0;
            sos += std::string(4, '\0');      // DC alone: Ss = Se = 0, Ah = Al = 0
            sos[5] = static_cast<char>(b.ah << 4);
            append_jpeg_segment(out, 0xDA, sos);
            // A scan of one component walks its own blocks, without MCU padding.
            const int hc = c == 0 ? h : 1, vc = c == 0 ? v : 1;
            const long long across = ((static_cast<long long>(b.width) * hc + h - 1) / h + 7) / 8;
            const long long down = ((static_cast<long long>(b.height) * vc + v - 1) / v + 7) / 8;
            out += std::string(b.data_bytes != 0 ? b.data_bytes : static_cast<std::size_t>((across * down + 7) / 8),
                               static_cast<char>(b.dc_data));
        }
    } else if (b.scan) {
        std::string sos;
        sos += static_cast<char>(b.scan_components);
        for (int c = 0; c < b.scan_components; ++c) {
            sos += static_cast<char>(c + 1);
            sos += '\0';
        }
        sos += static_cast<char>(b.ss);
        sos += static_cast<char>(b.se);
        sos += static_cast<char>(b.ah << 4);
        append_jpeg_segment(out, 0xDA, sos);
        const int h = b.sampling >> 4, v = b.sampling & 0x0F;
        const long long mcus = static_cast<long long>((b.width + 8 * h - 1) / (8 * h)) * ((b.height + 8 * v - 1) / (8 * v));
        const long long bits = mcus * (h * v + b.components - 1);
        out += std::string(b.data_bytes != 0 ? b.data_bytes : static_cast<std::size_t>((bits + 7) / 8), static_cast<char>(b.dc_data));
        for (int i = 0; i < b.later_scans; ++i) {
            append_jpeg_segment(out, 0xDA, std::string("\x01\x01\x00\x01\x05\x10", 6));  // a refinement of the first AC band
            out += '\0';
        }
    }
    out += "\xFF\xD9";
    return out;
}

std::string with_frame(const std::string& jpeg, unsigned char frame, int precision, int declared_width,
                       int declared_height) {
    std::string out = jpeg;
    const std::size_t sof = out.find("\xFF\xC0");
    if (sof == std::string::npos || out.size() < sof + 9) return out;
    out[sof + 1] = static_cast<char>(frame);
    out[sof + 4] = static_cast<char>(precision);
    if (declared_width != 0) {
        out[sof + 5] = static_cast<char>(declared_height >> 8);
        out[sof + 6] = static_cast<char>(declared_height & 0xFF);
        out[sof + 7] = static_cast<char>(declared_width >> 8);
        out[sof + 8] = static_cast<char>(declared_width & 0xFF);
    }
    return out;
}

std::string without_scan(const std::string& jpeg) { return jpeg.substr(0, jpeg.find("\xFF\xDA")) + "\xFF\xD9"; }
