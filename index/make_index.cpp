#include "make_index.h"

#include <string>
#include <vector>

#include "contact_sheet.h"
#include "pdfwriter/jpeg_image.h"
#include "pdfwriter/limits.h"
#include "pdfwriter/link_annotation.h"
#include "pdfwriter/photo_folder.h"
#include "pdfwriter/skeleton.h"
#include "pdfwriter/writer.h"
#include "photo/exif.h"
#include "photo/jpeg_header.h"
#include "photo/thumbnail.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "platform/reasons.h"
#include "platform/workers.h"

namespace {

// One white pixel, stretched over the cell of a photo that gives no picture.
constexpr char kBlankImage[] =
    "<<\r/Type /XObject\r/Subtype /Image\r/Width 1 /Height 1\r/BitsPerComponent 8\r/ColorSpace /DeviceGray\r"
    "/Length %ld\r>>";
constexpr unsigned char kBlankPixel[] = {0xFF};
// Finished thumbnails that may wait for their turn, per worker: a few kilobytes each.
constexpr int kThumbnailsAheadPerWorker = 4;

// Each photo's thumbnail, made on a worker; written, then dropped, in order.
struct ThumbnailJobs final : plat::OrderedJobs {
    const PageEntry* images;
    const PhotoFacts* facts;
    const ProfilePlan& plan;
    std::vector<ThumbnailImage> made;
    std::vector<char> drawn;

    ThumbnailJobs(const PageEntry* table, const PhotoFacts* fact_table, const ProfilePlan& profiles)
        : images(table), facts(fact_table), plan(profiles) {}
    void prepare(int count) {
        made.resize(static_cast<std::size_t>(count));
        drawn.assign(static_cast<std::size_t>(count), 0);
    }
    void produce(int i) override {
        const std::size_t at = static_cast<std::size_t>(i);
        drawn[at] = photo_thumbnail(images[at].name, facts[at].width, facts[at].height, &made[at]) ? 1 : 0;
        plat::clear_reason();  // a photo drawn white is reported by name, not as the sheet's failure
    }
    void consume(int i) override {
        const std::size_t at = static_cast<std::size_t>(i);
        if (drawn[at])
            pdf_write_jpeg_bytes(made[at].jpeg.data(), made[at].jpeg.size(), made[at].width, made[at].height,
                                 made[at].components, photo_profile_object(plan, i));
        else  // a photo that cannot be decoded at all (named by the caller): its cell stays white
            pdf_write_stream_object(kBlankImage, kBlankPixel, sizeof kBlankPixel);
        made[at] = ThumbnailImage();
    }
};

}  // namespace

int make_index(const char16_t* title, const char16_t* output_name, const char16_t* folder,
               const DataProfiles& profiles, FolderLeftOut* left_out, int workers) {
    // Everything below uses bare names; a folder that cannot be entered must not
    // leave them to resolve anywhere else.
    if (!plat::dir_change(folder)) return 0;

    std::vector<PageEntry> images(static_cast<std::size_t>(kMaxPhotos));
    std::vector<PhotoFacts> facts(static_cast<std::size_t>(kMaxPhotos));
    const int count = collect_folder_photos(images.data(), facts.data(), kMaxPhotos, left_out);
    if (count <= 0) return 0;
    images.resize(static_cast<std::size_t>(count));
    facts.resize(static_cast<std::size_t>(count));
    const ProfilePlan plan = plan_photo_profiles(facts.data(), count, profiles);

    PageEntry sheet{};
    sheet.width = kSheetWidth;
    sheet.height = kSheetHeight;
    plat::wide_copy(sheet.name, kPageNameUnits, title);
    const SheetGrid grid = sheet_grid(sheet.width, sheet.height, count);

    // By its full path, so that the system's limit on a path holds for the sheet.
    const std::u16string output_path = plat::path_in_folder(folder, output_name);
    PdfDocumentSpec spec;
    spec.source_path = nullptr;
    spec.output_path = output_path.c_str();
    spec.title = title;
    spec.subject = icc_description(profiles.rgb);
    spec.profile = profiles.rgb;
    spec.font_flags = FONT_GOTHIC;
    spec.page_count = grid.pages;
    spec.image_count = count;
    spec.shared_page = 1;
    spec.pages = &sheet;
    spec.proportional_latin = 1;
    spec.trailing_helvetica = 1;  // /F1, for captions within Latin-1
    // Every thumbnail is also a link that opens its photo.
    spec.annotation_count = count;
    spec.annotations_per_page = grid.per_page;
    spec.extra_profile_count = static_cast<int>(plan.streams.size());
    if (!pdf_begin_document(&spec)) return 0;

    std::vector<int> orientations(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) orientations[i] = facts[i].orientation;

    for (int page = 0; page < grid.pages; ++page) {
        const std::string content =
            sheet_page_content(grid, images.data(), orientations.data(), count, page * grid.per_page);
        pdf_write_stream_object("<< /Length %ld >>", content.data(), static_cast<long>(content.size()));
    }
    // Thumbnails are made on the workers and written here in image order, so
    // the sheet is the same whatever the number of workers.
    ThumbnailJobs jobs(images.data(), facts.data(), plan);
    jobs.prepare(count);
    plat::run_in_order(jobs, count, workers, workers * kThumbnailsAheadPerWorker);
    // A photo drawn white is named with the others the sheet could not show, in name order.
    if (left_out) {
        for (int i = 0; i < count; ++i)
            if (!jobs.drawn[static_cast<std::size_t>(i)])
                left_out->photos.push_back({images[static_cast<std::size_t>(i)].name, plat::Reason::cannot_be_drawn});
        sort_left_out(left_out);
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
        const Thumbnail t = thumbnail_at(grid, static_cast<int>(i), images[i].width, images[i].height);
        pdf_write_file_link(t.x, t.y, t.x + t.width, t.y + t.height, images[i].name);
    }
    write_planned_profiles(plan, images.data());
    pdf_write_trailing_fonts();
    return pdf_end_document();
}
