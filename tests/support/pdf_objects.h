// Finding objects and streams in the bytes of a PDF the suite wrote (objects
// one after another, each "N 0 obj" CR ... CR "endobj" CR).
#pragma once

#include <string>

// The text of object `number` from its header line to its "endobj", or empty.
inline std::string pdf_object_text(const std::string& pdf, int number) {
    const std::string header = std::to_string(number) + " 0 obj\r";
    for (std::size_t at = pdf.find(header); at != std::string::npos; at = pdf.find(header, at + 1)) {
        if (at != 0 && pdf[at - 1] != '\r' && pdf[at - 1] != '\n') continue;
        const std::size_t end = pdf.find("\rendobj\r", at);
        if (end == std::string::npos) return std::string();
        return pdf.substr(at, end + 8 - at);
    }
    return std::string();
}

// The data of a stream object's text, between "stream" CR LF and CR "endstream".
inline std::string pdf_stream_data(const std::string& object_text) {
    const std::size_t begin = object_text.find("stream\r\n");
    const std::size_t end = object_text.rfind("\rendstream");
    if (begin == std::string::npos || end == std::string::npos || end < begin + 8) return std::string();
    return object_text.substr(begin + 8, end - begin - 8);
}

// The value of "/Size" in the trailer, or -1.
inline int pdf_trailer_size(const std::string& pdf) {
    const std::size_t trailer = pdf.rfind("trailer\r");
    if (trailer == std::string::npos) return -1;
    const std::size_t size = pdf.find("/Size ", trailer);
    if (size == std::string::npos) return -1;
    return std::stoi(pdf.substr(size + 6, 10));
}
