// JPEG decoding of small photos and encoding into memory, through the Windows
// Imaging Component. Nothing but the system is needed.
//
// Grey, colour and CMYK photos keep their components (8bppGray, 24bppBGR,
// 32bppCMYK). CMYK is given and taken in libjpeg's terms, the values a photo
// stores, which for a photo with an Adobe marker are inverted (0 is full ink).
// The imaging component's decoder undoes that inversion for such a photo, so it
// is done again here; its encoder's way is learnt once, from a probe.
#include <windows.h>
#include <wincodec.h>

#include <cstring>
#include <new>
#include <vector>

#include "jpeg_codec.h"
#include "platform.h"

namespace plat {

namespace {

constexpr float kQuality = 0.8f;
constexpr int kGrey = 1, kColour = 3, kCmyk = 4;
constexpr unsigned char kInvert = 0xFF;  // x ^ kInvert is 255 - x

// Releases a COM interface when it goes out of scope.
template <typename T>
struct Com {
    T* p = nullptr;
    ~Com() {
        if (p) p->Release();
    }
    T** out() { return &p; }
    T* operator->() const { return p; }
};

// COM on the calling thread for the length of one call: encoding runs on the
// thumbnail workers too, and each thread needs its own. A thread that already
// has COM in another mode keeps it.
struct ComScope {
    HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ~ComScope() {
        if (SUCCEEDED(result)) CoUninitialize();
    }
    bool ready() const { return SUCCEEDED(result) || result == RPC_E_CHANGED_MODE; }
};

// Whether a call failed. One that failed for want of memory is the run's
// failure, as any allocation's, and says nothing of the photo.
bool failed(HRESULT result) {
    if (result == E_OUTOFMEMORY) throw std::bad_alloc();
    return FAILED(result);
}

bool make_factory(Com<IWICImagingFactory>& factory) {
    return !failed(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                      reinterpret_cast<void**>(factory.out())));
}

// ---- The Adobe marker, which decides how the decoder gives CMYK.

// A JPEG's bytes in a file, read from its start.
struct FileBytes {
    File& file;
    bool read(unsigned char* out, std::size_t size) { return file_read_exact(file, out, size); }
    bool skip(std::size_t size) { return file_seek(file, static_cast<std::int64_t>(size), SeekFrom::current); }
};

// A JPEG's bytes in memory.
struct MemoryBytes {
    const unsigned char* p;
    const unsigned char* end;
    bool read(unsigned char* out, std::size_t size) {
        if (static_cast<std::size_t>(end - p) < size) return false;
        std::memcpy(out, p, size);
        p += size;
        return true;
    }
    bool skip(std::size_t size) {
        if (static_cast<std::size_t>(end - p) < size) return false;
        p += size;
        return true;
    }
};

// Whether an Adobe segment stands among the markers before the first scan, as
// libjpeg finds it (its 12 bytes starting "Adobe").
template <typename Bytes>
bool has_adobe_marker(Bytes& in) {
    constexpr unsigned char kPrefix = 0xFF, kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kApp14 = 0xEE, kTem = 0x01,
                            kRst0 = 0xD0, kRst7 = 0xD7;
    constexpr std::size_t kAdobeData = 12;
    unsigned char two[2];
    if (!in.read(two, 2) || two[0] != kPrefix || two[1] != kSoi) return false;
    for (;;) {
        if (!in.read(two, 1) || two[0] != kPrefix) return false;
        do {  // fill bytes before the code
            if (!in.read(two, 1)) return false;
        } while (two[0] == kPrefix);
        const unsigned char code = two[0];
        if (code == kSos || code == kEoi || code == 0) return false;
        if (code == kTem || code == kSoi || (code >= kRst0 && code <= kRst7)) continue;
        if (!in.read(two, 2)) return false;
        const std::size_t length = read_be16(two);
        if (length < 2) return false;
        std::size_t body = length - 2;
        if (code == kApp14 && body >= kAdobeData) {
            unsigned char data[kAdobeData];
            if (!in.read(data, sizeof data)) return false;
            if (std::memcmp(data, "Adobe", 5) == 0) return true;
            body -= kAdobeData;
        }
        if (!in.skip(body)) return false;
    }
}

// ---- Encoding.

// `pixels` in the encoder's own format (BGR, CMYK or grey), encoded as they are.
bool encode_as_given(IWICImagingFactory* factory, const unsigned char* pixels, UINT width, UINT height,
                     WICPixelFormatGUID wanted, UINT pixel_bytes, std::vector<unsigned char>* out) {
    const UINT stride = width * pixel_bytes;
    const UINT size = stride * height;
    Com<IStream> stream;
    if (failed(CreateStreamOnHGlobal(nullptr, TRUE, stream.out()))) return false;
    Com<IWICBitmapEncoder> encoder;
    if (failed(factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, encoder.out())) ||
        failed(encoder->Initialize(stream.p, WICBitmapEncoderNoCache)))
        return false;
    Com<IWICBitmapFrameEncode> frame;
    Com<IPropertyBag2> options;
    if (failed(encoder->CreateNewFrame(frame.out(), options.out()))) return false;
    PROPBAG2 quality = {};
    quality.pstrName = const_cast<LPOLESTR>(L"ImageQuality");
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_R4;
    value.fltVal = kQuality;
    options->Write(1, &quality, &value);
    WICPixelFormatGUID format = wanted;
    if (failed(frame->Initialize(options.p)) || failed(frame->SetSize(width, height)) ||
        failed(frame->SetPixelFormat(&format)) || !IsEqualGUID(format, wanted) ||
        failed(frame->WritePixels(height, stride, size, const_cast<BYTE*>(pixels))) || failed(frame->Commit()) ||
        failed(encoder->Commit()))
        return false;
    HGLOBAL memory = nullptr;
    STATSTG stat = {};
    if (failed(GetHGlobalFromStream(stream.p, &memory)) || failed(stream->Stat(&stat, STATFLAG_NONAME))) return false;
    const auto* bytes = static_cast<const unsigned char*>(GlobalLock(memory));
    if (bytes == nullptr) return false;
    out->assign(bytes, bytes + stat.cbSize.QuadPart);
    GlobalUnlock(memory);
    return !out->empty();
}

// Whether the encoder stores CMYK as the complement of what it is given: a
// flat block encoded, decoded again and read in libjpeg's terms. The decoder's
// way with an Adobe marker is known; the encoder's is not documented.
bool encoder_inverts_cmyk(IWICImagingFactory* factory) {
    constexpr UINT kSide = 8;
    constexpr unsigned char kProbe[kCmyk] = {40, 90, 160, 220};
    std::vector<unsigned char> block(kSide * kSide * kCmyk);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = kProbe[i % kCmyk];
    std::vector<unsigned char> jpeg;
    if (!encode_as_given(factory, block.data(), kSide, kSide, GUID_WICPixelFormat32bppCMYK, kCmyk, &jpeg))
        return false;
    Com<IWICStream> stream;
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    WICPixelFormatGUID format = {};
    unsigned char pixel[kCmyk] = {};
    const WICRect first = {0, 0, 1, 1};
    if (failed(factory->CreateStream(stream.out())) ||
        failed(stream->InitializeFromMemory(jpeg.data(), static_cast<DWORD>(jpeg.size()))) ||
        failed(factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand, decoder.out())) ||
        failed(decoder->GetFrame(0, frame.out())) || failed(frame->GetPixelFormat(&format)) ||
        !IsEqualGUID(format, GUID_WICPixelFormat32bppCMYK) ||
        failed(frame->CopyPixels(&first, kCmyk, sizeof pixel, pixel)))
        return false;
    MemoryBytes bytes{jpeg.data(), jpeg.data() + jpeg.size()};
    const unsigned char flip = has_adobe_marker(bytes) ? kInvert : 0;
    int as_given = 0, inverted = 0;
    for (int k = 0; k < kCmyk; ++k) {
        const int stored = pixel[k] ^ flip;
        as_given += stored > kProbe[k] ? stored - kProbe[k] : kProbe[k] - stored;
        const int complement = kProbe[k] ^ kInvert;
        inverted += stored > complement ? stored - complement : complement - stored;
    }
    return inverted < as_given;
}

}  // namespace

bool decode_small_jpeg(const char16_t* path, int long_side, PixelRows& rows) {
    if (long_side <= 0) return false;
    // Only a regular file is ever read: the layer's open decides.
    bool adobe = false;
    {
        File file;
        if (!file_open(file, path, OpenMode::read_existing)) return false;
        FileBytes bytes{file};
        adobe = has_adobe_marker(bytes);
    }
    ComScope com;
    if (!com.ready()) return false;
    Com<IWICImagingFactory> factory;
    if (!make_factory(factory)) return false;
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    UINT width = 0, height = 0;
    WICPixelFormatGUID format = {};
    if (failed(factory->CreateDecoderFromFilename(reinterpret_cast<const wchar_t*>(path), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, decoder.out())) ||
        failed(decoder->GetFrame(0, frame.out())) || failed(frame->GetSize(&width, &height)) || width == 0 ||
        height == 0 || static_cast<long long>(width) * height > kMaxSmallJpegPixels ||
        failed(frame->GetPixelFormat(&format)))
        return false;
    // The frame whole, in its own components; the caller shrinks it. Grey and
    // CMYK come as they are, colour through a converter to blue, green, red.
    int components = kColour;
    IWICBitmapSource* source = frame.p;
    Com<IWICFormatConverter> converter;
    if (IsEqualGUID(format, GUID_WICPixelFormat8bppGray)) {
        components = kGrey;
    } else if (IsEqualGUID(format, GUID_WICPixelFormat32bppCMYK)) {
        components = kCmyk;
    } else if (!IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
        if (failed(factory->CreateFormatConverter(converter.out())) ||
            failed(converter->Initialize(frame.p, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                         WICBitmapPaletteTypeCustom)))
            return false;
        source = converter.p;
    }
    // In one call: a decoder asked for a line at a time may decode from the top
    // for each. A small photo's pixels take at most a few megabytes.
    const UINT stride = width * static_cast<UINT>(components);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(stride) * height);
    if (failed(source->CopyPixels(nullptr, stride, static_cast<UINT>(pixels.size()), pixels.data()))) return false;
    rows.begin(static_cast<int>(width), static_cast<int>(height), components);
    for (UINT y = 0; y < height; ++y) {
        unsigned char* row = &pixels[static_cast<std::size_t>(y) * stride];
        if (components == kColour) {
            for (UINT x = 0; x < width; ++x) {
                const unsigned char blue = row[x * 3];
                row[x * 3] = row[x * 3 + 2];
                row[x * 3 + 2] = blue;
            }
        } else if (components == kCmyk && adobe) {
            for (UINT i = 0; i < stride; ++i) row[i] ^= kInvert;
        }
        rows.row(row, static_cast<int>(y));
    }
    return true;
}

bool encode_jpeg(const unsigned char* pixels, int width, int height, int components, std::vector<unsigned char>* out) {
    if (width <= 0 || height <= 0 || (components != kGrey && components != kColour && components != kCmyk))
        return false;
    ComScope com;
    if (!com.ready()) return false;
    Com<IWICImagingFactory> factory;
    if (!make_factory(factory)) return false;
    std::vector<unsigned char> given(pixels, pixels + static_cast<std::size_t>(width) * height * components);
    WICPixelFormatGUID format = GUID_WICPixelFormat8bppGray;
    if (components == kColour) {
        format = GUID_WICPixelFormat24bppBGR;  // the encoder takes blue, green, red
        for (std::size_t i = 0; i < given.size(); i += 3) {
            given[i] = pixels[i + 2];
            given[i + 2] = pixels[i];
        }
    } else if (components == kCmyk) {
        format = GUID_WICPixelFormat32bppCMYK;
        static const bool inverts = encoder_inverts_cmyk(factory.p);
        if (inverts)
            for (unsigned char& value : given) value ^= kInvert;
    }
    return encode_as_given(factory.p, given.data(), static_cast<UINT>(width), static_cast<UINT>(height), format,
                           static_cast<UINT>(components), out);
}

}  // namespace plat
