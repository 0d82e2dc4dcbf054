// Thumbnails through the Windows Imaging Component: the JPEG decoder scales
// while it decodes (the scaler asks it for the reduced size), and the JPEG
// encoder writes into memory. Nothing but the system is needed.
#include <windows.h>
#include <wincodec.h>

#include "platform.h"
#include "thumbnail.h"

namespace plat {

namespace {

// WIC's ImageQuality option takes a fraction from 0 to 1.
constexpr float kThumbnailQuality = 0.8f;

// Releases a COM interface when it goes out of scope.
template <typename T>
struct Com {
    // Null until a creating call fills it through out(). A copy would release the same interface
    // twice, so a holder is never copied.
    T* p = nullptr;
    ~Com() {
        if (p) p->Release();
    }
    T** out() { return &p; }
    T* operator->() const { return p; }
};

// COM for this thread, kept for the rest of the process.
bool com_ready() {
    // Being a static, it runs once, on the first call. RPC_E_CHANGED_MODE means the thread already
    // has COM in the other threading model, which still serves.
    static const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    return SUCCEEDED(result) || result == RPC_E_CHANGED_MODE;
}

bool encode(IWICImagingFactory* factory, IWICBitmapSource* source, UINT width, UINT height, ThumbnailImage* out) {
    Com<IStream> stream;
    // TRUE frees the memory with the stream, so the bytes are copied out before `stream` leaves
    // scope.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.out()))) return false;
    Com<IWICBitmapEncoder> encoder;
    if (FAILED(factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, encoder.out())) ||
        FAILED(encoder->Initialize(stream.p, WICBitmapEncoderNoCache)))
        return false;
    Com<IWICBitmapFrameEncode> frame;
    Com<IPropertyBag2> options;
    // The quality must sit in the encoder's option bag before frame->Initialize reads it. A Write
    // the bag refuses leaves the encoder's default quality.
    if (FAILED(encoder->CreateNewFrame(frame.out(), options.out()))) return false;
    PROPBAG2 quality = {};
    quality.pstrName = const_cast<LPOLESTR>(L"ImageQuality");
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_R4;
    value.fltVal = kThumbnailQuality;
    options->Write(1, &quality, &value);
    // SetPixelFormat may change `format` to what the encoder accepts. The converter already gives
    // 24bpp BGR.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    // The order is fixed. The stream holds the whole JPEG only after encoder->Commit.
    if (FAILED(frame->Initialize(options.p)) || FAILED(frame->SetSize(width, height)) ||
        FAILED(frame->SetPixelFormat(&format)) || FAILED(frame->WriteSource(source, nullptr)) ||
        FAILED(frame->Commit()) || FAILED(encoder->Commit()))
        return false;
    HGLOBAL memory = nullptr;
    STATSTG stat = {};
    // The HGLOBAL can be larger than the data, so the copy is bounded by the stream's size from
    // Stat.
    if (FAILED(GetHGlobalFromStream(stream.p, &memory)) || FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return false;
    const auto* bytes = static_cast<const unsigned char*>(GlobalLock(memory));
    if (bytes == nullptr) return false;
    out->jpeg.assign(bytes, bytes + stat.cbSize.QuadPart);
    GlobalUnlock(memory);
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    // An empty result counts as a failure.
    return !out->jpeg.empty();
}

}  // namespace

bool make_thumbnail(const char16_t* path, int long_side, ThumbnailImage* out) {
    if (long_side <= 0 || !com_ready()) return false;
    // Only a regular file is ever read: the layer's open decides.
    {
        // The file is opened and closed at once, only to let the layer refuse it. WIC then opens
        // the path itself.
        File file;
        if (!file_open(file, path, OpenMode::read_existing)) return false;
    }
    Com<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.out()))))
        return false;
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    UINT width = 0, height = 0;
    // The UTF-16 path is passed as wchar_t, which is 16-bit on Windows. Only frame 0 is read, and
    // a zero size is refused before the divisions below.
    if (FAILED(factory->CreateDecoderFromFilename(reinterpret_cast<const wchar_t*>(path), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, decoder.out())) ||
        FAILED(decoder->GetFrame(0, frame.out())) || FAILED(frame->GetSize(&width, &height)) || width == 0 ||
        height == 0)
        return false;
    const UINT longer = width > height ? width : height;
    const UINT target = longer < static_cast<UINT>(long_side) ? longer : static_cast<UINT>(long_side);
    // For example, 4000x3000 with long_side 256 gives 256 and (3000*256+2000)/4000 = 192. A 100x50
    // photo stays 100x50 because target is 100. A square uses the first branch for tw and gets
    // target for th.
    UINT tw = width >= height ? target : static_cast<UINT>((static_cast<unsigned long long>(width) * target + height / 2) / height);
    UINT th = height > width ? target : static_cast<UINT>((static_cast<unsigned long long>(height) * target + width / 2) / width);
    // A thin photo can round to 0. For example, 5000x5 gives (5*256+2500)/5000 = 0, which is
    // raised to 1.
    if (tw == 0) tw = 1;
    if (th == 0) th = 1;

    Com<IWICBitmapScaler> scaler;
    Com<IWICFormatConverter> converter;
    // Fant averages the source area. The converter delivers the pixel format the encoder frame is
    // set to.
    if (FAILED(factory->CreateBitmapScaler(scaler.out())) ||
        FAILED(scaler->Initialize(frame.p, tw, th, WICBitmapInterpolationModeFant)) ||
        FAILED(factory->CreateFormatConverter(converter.out())) ||
        FAILED(converter->Initialize(scaler.p, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom)))
        return false;
    // Nothing is decoded until WriteSource pulls pixels through the converter and the scaler.
    // Their holders live in this scope until encode returns.
    return encode(factory.p, converter.p, tw, th, out);
}

}  // namespace plat
