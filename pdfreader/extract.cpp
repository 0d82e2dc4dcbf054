// Taking a document apart: every page's image to a file named after its label.
#include "reader.h"

namespace {

// Closes the document on every path out of the extraction.
struct CloseOnExit {
    ~CloseOnExit() { reader_close(); }
};

}  // namespace

int pdf_extract_pages(const char16_t* document, const char16_t* folder, int restricted) {
    CloseOnExit closer;
    int catalog = 0, pages = 0, first_page = 0, end_page = 0, first_image = 0, end_image = 0;
    if (!reader_open(document) || !reader_load_xref() || !reader_find_root(&catalog) ||
        !reader_find_pages(catalog, &pages) || !reader_kids_range(pages, &first_page, &end_page) ||
        !reader_image_range(pages, &first_image, &end_image))
        return 0;
    int page_count = end_page - first_page;
    int image_count = end_image - first_image;
    if (restricted && page_count > 1 && image_count > 2) return 0;

    // Files go into the folder by their bare names; if it cannot be made current
    // they would land wherever the process happens to be, so nothing is written.
    if (folder[0] != 0 && !plat::dir_change(folder)) return 0;

    // One image per page, or one page showing the second of two images (a
    // photograph drawn through a mask).
    bool accepted = page_count >= 1 && (page_count == image_count || (page_count == 1 && image_count == 2));
    if (!accepted) return 0;

    int handled = 0;
    char16_t label[kPageNameUnits];
    for (int i = 0; i < page_count; ++i) {
        int image = page_count == 1 ? end_image - 1 : first_image + i;
        if (!reader_page_label(catalog, i, label)) break;
        const char16_t* name = label_file_name(label);
        if (name && reader_save_stream(image, name)) ++handled;
    }
    return handled;
}
