#include "jpeg_image.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "ansi_text.h"
#include "limits.h"
#include "photo/jpeg_header.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "platform/reasons.h"
#include "writer.h"

namespace {

// A refused image leaves the document one object short of its plan, so the
// document must fail rather than end with a reference to a missing object.
int refuse() {
    pdf_writer.ok = 0;
    return 0;
}

// Every CMYK JPEG is taken to store its inks inverted, as Adobe's do.
constexpr char kInvertedInks[] = " /Decode [ 1 0 1 0 1 0 1 0 ]";

const char* device_space(int components) {
    if (components == 1) return "/DeviceGray";
    if (components == 4) return "/DeviceCMYK";
    return "/DeviceRGB";
}

// snprintf into a fixed entry buffer; false when the text does not fit.
template <std::size_t N>
bool format_entry(char (&out)[N], const char* format, ...) __attribute__((format(printf, 2, 3)));
template <std::size_t N>
bool format_entry(char (&out)[N], const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(out, N, format, args);
    va_end(args);
    return n >= 0 && static_cast<std::size_t>(n) < N;
}

// The file entry of an image written by reference: its name without folder,
// in the ANSI code page, resolved by the viewer beside the PDF.
bool format_file_entry(char (&entry)[kImageEntryBuffer], const plat::PathParts& parts) {
    char16_t name[plat::kPathCapacity];
    if (!plat::path_join(name, parts.base, parts.ext)) return false;
    char escaped[kAnsiEscapedBuffer];
    pdf_escape_ansi_name(escaped, name);
    return format_entry(entry, "/F (%s)\r/FFilter /DCTDecode\r", escaped);
}

// The image dictionary up to its /Length, for a JPEG of this size and colour.
bool format_dictionary(char (&dictionary)[kImageEntryBuffer], int width, int height, int components,
                       int profile_object) {
    if (profile_object == kPageProfile)
        profile_object = pdf_writer.profile_components == components ? pdf_writer.profile_object : kDeviceColour;
    char space[kImageEntryBuffer];
    if (profile_object > 0) {
        if (!format_entry(space, "[ /ICCBased %d 0 R ]", profile_object)) return false;
    } else if (!format_entry(space, "%s", device_space(components))) {
        return false;
    }
    return format_entry(dictionary,
                        "<<\r/Type /XObject\r/Subtype /Image\r/Width %d /Height %d\r/BitsPerComponent 8\r"
                        "/ColorSpace %s%s\r",
                        width, height, space, components == 4 ? kInvertedInks : "");
}

}  // namespace

int pdf_write_jpeg_bytes(const unsigned char* data, std::size_t size, int width, int height, int components,
                         int profile_object) {
    if (!pdf_writer.ok) return 0;
    char dictionary[kImageEntryBuffer];
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(kMaxOffset) || width <= 0 || height <= 0 ||
        !format_dictionary(dictionary, width, height, components, profile_object))
        return refuse();
    pdf_begin_object();
    pdf_printf("%s/Filter /DCTDecode\r/Length %ld\r>>\rstream\r\n", dictionary, static_cast<long>(size));
    pdf_write_bytes(data, size);
    pdf_printf("\rendstream");
    pdf_end_object();
    return pdf_writer.ok;
}

int pdf_write_jpeg_image(const char16_t* path, int mask_offset, int by_reference, int profile_object) {
    if (!pdf_writer.ok) return 0;

    plat::PathParts parts;
    if (!plat::path_split(path, &parts) || !is_jpeg_extension(parts.ext)) return refuse();

    // One open for the header and the copy: the bytes copied are the photo judged.
    plat::File file;
    plat::file_open(file, path, plat::OpenMode::read_existing);
    JpegInfo info;
    // A frame of 0 lines (height given later by a DNL marker) or 0 columns
    // would make an image dictionary no reader accepts.
    if (!jpeg_read_info_from(file, &info, nullptr) || info.width == 0 || info.height == 0) return refuse();
    if (!plat::file_seek(file, 0, plat::SeekFrom::begin)) {
        plat::note_reason(plat::Reason::unreadable);
        return refuse();
    }

    char dictionary[kImageEntryBuffer];
    char mask_entry[kImageEntryBuffer] = "";
    if (!format_dictionary(dictionary, info.width, info.height, info.components, profile_object)) return refuse();
    if (mask_offset != 0 && !format_entry(mask_entry, "/SMask %d 0 R\r", pdf_writer.current_object + mask_offset))
        return refuse();

    if (by_reference) {
        plat::file_close(file);  // only the header was needed
        char file_entry[kImageEntryBuffer];
        if (!format_file_entry(file_entry, parts)) return refuse();
        pdf_begin_object();
        pdf_printf("%s%s%s/Length 0\r>>\rstream\r\nendstream", dictionary, mask_entry, file_entry);
        pdf_end_object();
        return pdf_writer.ok;
    }

    // Offsets are signed 32-bit: a file that would carry them past that fails.
    const std::int64_t size = plat::file_size(file);
    if (size < 0 || size > kMaxOffset) return refuse();

    pdf_begin_object();
    pdf_printf("%s%s%s/Length %ld\r>>\rstream\r\n", dictionary, mask_entry, "/Filter /DCTDecode\r",
               static_cast<long>(size));
    pdf_copy_file(file, size);
    plat::file_close(file);
    pdf_printf("\rendstream");
    pdf_end_object();
    return pdf_writer.ok;
}
