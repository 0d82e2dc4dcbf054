// Taking a document apart: every page's image to a file named after its label.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/path.h"
#include "platform/reasons.h"
#include "reader.h"
#include "scan.h"

namespace {

// Closes the document on every path out of the extraction.
struct CloseOnExit {
    ~CloseOnExit() { reader_close(); }
};

}  // namespace

int pdf_extract_pages(const char16_t* document, const char16_t* folder, int restricted, OverwriteQuestion ask) {
    CloseOnExit closer;
    int catalog = 0, pages = 0, first_page = 0, end_page = 0, first_image = 0, end_image = 0;
    // Whatever is refused below is no document of the suite (a file that would
    // not open has its reason noted already, and that one is kept).
    auto refuse = [] {
        plat::note_reason(plat::Reason::not_our_document);
        return 0;
    };
    if (!reader_open(document) || !reader_load_xref() || !reader_find_root(&catalog) ||
        !reader_find_pages(catalog, &pages) || !reader_kids_range(pages, &first_page, &end_page) ||
        !reader_image_range(pages, &first_image, &end_image))
        return refuse();
    int page_count = end_page - first_page;
    int image_count = end_image - first_image;
    if (restricted && page_count > 1 && image_count > 2) return refuse();
    // The writer makes no more pages than its object table holds; a document that
    // claims more was not made by it, and would only flood the folder.
    if (page_count > kMaxDocumentPages) return refuse();

    // A page that links elsewhere belongs to a contact sheet of thumbnails,
    // whose images are no photographs to give back.
    ByteSpan first_page_text;
    if (!reader_object_text(first_page, &first_page_text) ||
        scan_find(first_page_text.begin, first_page_text.end, "/Annots") != nullptr)
        return refuse();

    // One image per page, or one page showing the second of two images (a
    // photograph drawn through a mask).
    bool accepted = page_count >= 1 && (page_count == image_count || (page_count == 1 && image_count == 2));
    if (!accepted) return refuse();

    // Every file is created by its full path, so that the system's limit on a
    // path (259 units on Windows) holds for the file as others will name it.
    const std::u16string into = plat::path_without_final_dots(plat::full_path(folder[0] != 0 ? folder : u"."));
    if (into.empty()) return 0;

    std::vector<PageLabel> labels(static_cast<std::size_t>(page_count));
    if (!reader_page_labels(catalog, page_count, labels.data())) return refuse();

    // Every page must come back: a page that cannot is the argument's failure,
    // though the pages before and after it are still given back.
    int handled = 0;
    bool all_pages = true;
    // Until the document is done, an interruption takes away what it wrote.
    std::vector<plat::RemovalRecord> restored(static_cast<std::size_t>(page_count));
    std::vector<const char16_t*> names;  // the files of this document so far
    for (int i = 0; i < page_count && pdf_reader.view.intact(); ++i) {
        const int image = page_count == 1 ? end_image - 1 : first_image + i;
        const char16_t* name = label_file_name(labels[static_cast<std::size_t>(i)].data());
        // Two pages of one name would leave only one of them.
        const bool repeated = name && std::any_of(names.begin(), names.end(), [name](const char16_t* earlier) {
                                  return plat::same_file_name(earlier, name);
                              });
        if (!name || repeated) {
            all_pages = false;
            continue;
        }
        names.push_back(name);
        const std::u16string path = plat::path_in_folder(into, name);
        const std::u16string shown = plat::path_in_folder(folder, name);
        if (reader_save_stream(image, path.c_str(), shown.c_str(), ask, &restored[static_cast<std::size_t>(i)]) ==
            SaveResult::failed)
            all_pages = false;
        else
            ++handled;
    }
    // The document's files are forgotten together: a signal between two of the
    // forgets would take the later files away and leave the earlier ones, a
    // half-filled folder.
    plat::InterruptionsHeld held;
    for (plat::RemovalRecord& record : restored) plat::removal_forget(record);
    return all_pages && pdf_reader.view.intact() ? handled : 0;
}
