#include "jpeg_header.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <vector>

#include "block_reader.h"
#include "exif.h"
#include "jpeg_markers.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "platform/reasons.h"

namespace {

// The most profile data one APP2 segment carries (65535 less its 16-byte head),
// and the most chunks a profile can be split into (the sequence number is a byte).
constexpr std::uint32_t kIccChunkData = 65519;
constexpr std::uint32_t kMaxIccChunks = 255;
constexpr std::uint32_t kMaxEmbeddedProfile = kIccChunkData * kMaxIccChunks;

constexpr bool is_frame_marker(unsigned char code) {
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// Whether a frame of this marker code and sample precision is one every PDF
// reader must show; the file is refused otherwise.
constexpr bool is_drawable_frame(unsigned char code, int precision) {
    return (code == kJpegSof0 || code == kJpegSof1 || code == kJpegSof2) && precision == kJpegSamplePrecision;
}

// Markers without a length field: TEM and the restart markers.
constexpr bool is_lengthless_marker(unsigned char code) {
    return code == kJpegTem || (code >= kJpegRst0 && code <= kJpegRst7);
}

// Steps over the further lengthless markers that follow one in the block, as the
// walk would one by one, but without a call per marker: a run of millions costs
// what reading its bytes costs.
void skip_lengthless_run(BlockReader& in) {
    constexpr std::size_t kStride = 32;  // markers looked at together, without a branch each
    const unsigned char* block = in.block.get();
    std::size_t at = in.cursor;
    while (in.filled - at >= 2 * kStride) {
        unsigned all = 1;
        for (std::size_t k = 0; k < 2 * kStride; k += 2)
            all &= static_cast<unsigned>(block[at + k] == kJpegMarkerPrefix) &
                   static_cast<unsigned>(is_lengthless_marker(block[at + k + 1]));
        if (all == 0) break;
        at += 2 * kStride;
    }
    while (in.filled - at >= 2 && block[at] == kJpegMarkerPrefix && is_lengthless_marker(block[at + 1])) at += 2;
    in.cursor = at;
}

// The profile being reassembled; released unless it is handed out.
struct ProfileBlock {
    unsigned char* data = nullptr;
    std::uint32_t size = 0;
    ~ProfileBlock() { std::free(data); }
    void reset() {
        std::free(data);
        data = nullptr;
        size = 0;
    }
    unsigned char* release() {
        unsigned char* out = data;
        data = nullptr;
        size = 0;
        return out;
    }
};

// Reads up to the start-of-image marker, leaving the reader just after it. A
// 0xFF takes the next byte as its marker code, whatever that byte is.
bool find_start_of_image(BlockReader& in) {
    for (;;) {
        if (!block_fill(in)) return false;
        const unsigned char* block = in.block.get();
        const void* ff = std::memchr(block + in.cursor, kJpegMarkerPrefix, in.filled - in.cursor);
        if (ff == nullptr) {
            in.cursor = in.filled;
            continue;
        }
        in.cursor = static_cast<std::size_t>(static_cast<const unsigned char*>(ff) - block) + 1;
        unsigned char code = 0;
        if (!block_read_exact(in, &code, 1)) return false;
        if (code == kJpegSoi) return true;
    }
}

struct WalkState {
    int components = 0;
    bool drawable = false;  // the frame's kind and precision (the last frame header counts)
    int width = 0;
    int height = 0;
    int density_unit = 0;
    int x_density = 0;
    int y_density = 0;
    int orientation = kOrientationUpright;
    bool seen_exif = false;  // only the first Exif segment counts
    std::vector<unsigned char>* keep_exif = nullptr;  // where its data go, when wanted
};

constexpr std::size_t kExifSignature = 6;  // "Exif" and two zero bytes

// One APP1 segment whose length field has been read: the first Exif segment is
// read whole (at most 65533 bytes) for its orientation, any other passed over.
bool read_app1(BlockReader& in, std::uint32_t length, WalkState& state) {
    const std::int64_t body = static_cast<std::int64_t>(length) - 2;
    if (state.seen_exif || body < static_cast<std::int64_t>(kExifSignature))
        return block_skip(in, body);
    unsigned char signature[kExifSignature];
    if (!block_read_exact(in, signature, sizeof signature)) return false;
    if (std::memcmp(signature, "Exif\0\0", kExifSignature) != 0)
        return block_skip(in, body - static_cast<std::int64_t>(kExifSignature));
    state.seen_exif = true;
    std::vector<unsigned char> data(static_cast<std::size_t>(body));
    std::memcpy(data.data(), signature, kExifSignature);
    if (!block_read_exact(in, data.data() + kExifSignature, data.size() - kExifSignature)) return false;
    state.orientation = exif_orientation(data.data(), data.size());
    if (state.keep_exif != nullptr) *state.keep_exif = std::move(data);
    return true;
}

// One APP2 segment whose 16-byte head has been read. Returns false when the walk
// must end (a read or seek failed).
bool read_profile_chunk(BlockReader& in, const unsigned char* head, std::uint32_t length,
                        std::int64_t file_size, ProfileBlock& block) {
    const std::int64_t body = static_cast<std::int64_t>(length) - 16;
    const unsigned sequence = head[14];
    if (sequence == 1) {
        // A new first chunk starts the profile anew.
        block.reset();
        unsigned char size_field[4];
        if (!block_read_exact(in, size_field, sizeof size_field)) return false;
        if (!block_skip(in, -4)) return false;
        const std::uint32_t declared = plat::read_be32(size_field);
        // Too small for a header and tag count, or more than the file (or any
        // number of chunks) could carry: not a profile we can hold.
        if (declared >= kIccHeaderSize && declared <= kMaxEmbeddedProfile &&
            static_cast<std::int64_t>(declared) <= file_size) {
            block.data = static_cast<unsigned char*>(std::calloc(declared, 1));
            if (block.data == nullptr) {  // the photo cannot be read whole
                plat::note_reason(plat::Reason::no_memory);
                return false;
            }
            block.size = declared;
        }
    }
    if (block.data == nullptr || sequence == 0 || body <= 0) return block_skip(in, body);

    const std::uint64_t start = static_cast<std::uint64_t>(sequence - 1) * kIccChunkData;
    std::size_t wanted = 0;
    if (start < block.size) {
        const std::uint64_t room = block.size - start;
        wanted = static_cast<std::size_t>(room < static_cast<std::uint64_t>(body) ? room : body);
    }
    std::size_t got = 0;
    if (wanted > 0 && !block_read(in, block.data + start, wanted, &got)) got = 0;
    return block_skip(in, body - static_cast<std::int64_t>(got));
}

// Walks the marker segments from just after the start-of-image marker until the
// start of scan, the end of the file or anything that is not a marker.
void walk_markers(BlockReader& in, bool want_profile, std::int64_t file_size, WalkState& state,
                  ProfileBlock& block) {
    unsigned char marker[2];
    if (!block_read_exact(in, marker, 2)) return;
    while (marker[0] == 0xFF) {
        const unsigned char code = marker[1];
        if (code == 0x00 || code == 0xD8 || code == 0xD9 || code == 0xDA) return;
        if (is_frame_marker(code)) {
            unsigned char frame[8];
            if (!block_read_exact(in, frame, sizeof frame)) return;
            state.height = plat::read_be16(frame + 3);
            state.width = plat::read_be16(frame + 5);
            state.components = frame[7];
            state.drawable = is_drawable_frame(code, frame[2]);
            if (!block_skip(in, plat::read_be16(frame) - 8)) return;
        } else if (code == 0xE0) {
            unsigned char head[16];
            if (!block_read_exact(in, head, sizeof head)) return;
            if (std::memcmp(head + 2, "JFIF", 5) == 0) {
                state.density_unit = head[9];
                state.x_density = plat::read_be16(head + 10);
                state.y_density = plat::read_be16(head + 12);
            }
            if (!block_skip(in, plat::read_be16(head) - 16)) return;
        } else if (code == 0xE2) {
            unsigned char head[16];
            if (!block_read_exact(in, head, sizeof head)) return;
            const std::uint32_t length = plat::read_be16(head);
            if (want_profile && std::memcmp(head + 2, "ICC_PROFILE", 12) == 0) {
                if (!read_profile_chunk(in, head, length, file_size, block)) return;
            } else if (!block_skip(in, static_cast<std::int64_t>(length) - 16)) {
                return;
            }
        } else if (code == 0xE1) {
            unsigned char length[2];
            if (!block_read_exact(in, length, sizeof length)) return;
            if (!read_app1(in, plat::read_be16(length), state)) return;
        } else if (is_lengthless_marker(code)) {
            skip_lengthless_run(in);
        } else {
            unsigned char length[2];
            if (!block_read_exact(in, length, sizeof length)) return;
            if (!block_skip(in, plat::read_be16(length) - 2)) return;
        }
        if (!block_read_exact(in, marker, 2)) return;
    }
}

}  // namespace

bool is_jpeg_extension(const char16_t* ext) {
    return plat::equals_ignoring_case(ext, ".jpg") || plat::equals_ignoring_case(ext, ".jpeg");
}

bool has_jpeg_extension(const char16_t* path) {
    plat::PathParts parts;
    return plat::path_split(path, &parts) && is_jpeg_extension(parts.ext);
}

int jpeg_read_exif(const char16_t* path, std::vector<unsigned char>* exif, int* components) {
    plat::File file;
    plat::file_open(file, path, plat::OpenMode::read_existing);
    return jpeg_read_exif_from(file, exif, components);
}

int jpeg_read_exif_from(plat::File& file, std::vector<unsigned char>* exif, int* components) {
    exif->clear();
    *components = 0;
    WalkState state;
    state.keep_exif = exif;
    ProfileBlock block;
    if (!file.is_open()) return 0;
    BlockReader in;
    block_reader_begin(in, file);
    if (find_start_of_image(in)) walk_markers(in, false, plat::file_size(file), state, block);
    *components = state.components;
    return exif->empty() ? 0 : 1;
}

int jpeg_frame_in_memory(const unsigned char* data, std::size_t size, int* width, int* height, int* components) {
    const unsigned char* p = data;
    const unsigned char* end = data + size;
    if (size < 4 || p[0] != 0xFF || p[1] != 0xD8) return 0;
    p += 2;
    // Marker segments up to the first frame header, each bounded by the buffer.
    while (end - p >= 4 && p[0] == 0xFF) {
        const unsigned char code = p[1];
        if (code == 0xD9 || code == 0xDA) return 0;
        const std::size_t length = plat::read_be16(p + 2);
        if (length < 2 || static_cast<std::size_t>(end - p - 2) < length) return 0;
        if (is_frame_marker(code)) {
            if (length < 8) return 0;
            *height = plat::read_be16(p + 5);
            *width = plat::read_be16(p + 7);
            *components = p[9];
            return *components > 0 && is_drawable_frame(code, p[4]) ? 1 : 0;
        }
        p += 2 + length;
    }
    return 0;
}

int jpeg_read_info(const char16_t* path, JpegInfo* info, IccProfile* profile_out) {
    plat::File file;
    plat::file_open(file, path, plat::OpenMode::read_existing);
    return jpeg_read_info_from(file, info, profile_out);
}

int jpeg_read_info_from(plat::File& file, JpegInfo* info, IccProfile* profile_out) {
    WalkState state;
    ProfileBlock block;
    if (file.is_open()) {
        const std::int64_t file_size = plat::file_size(file);
        BlockReader in;
        block_reader_begin(in, file);
        if (find_start_of_image(in)) walk_markers(in, profile_out != nullptr, file_size, state, block);
    }
    if (profile_out != nullptr) {
        *profile_out = nullptr;
        if (block.data != nullptr && std::memcmp(block.data + 36, "acsp", 4) == 0) *profile_out = block.release();
    }
    if (state.components == 0) {
        plat::note_reason(plat::Reason::not_jpeg);  // after the layer's reason, when the file would not open
        return 0;
    }
    if (!state.drawable) {
        plat::note_reason(plat::Reason::jpeg_not_carried);
        return 0;
    }

    info->components = state.components;
    info->width = state.width;
    info->height = state.height;
    info->density_unit = state.density_unit;
    info->x_density = state.x_density;
    info->y_density = state.y_density;
    info->orientation = state.orientation;
    return 1;
}
