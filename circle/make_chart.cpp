#include "make_chart.h"

#include <string>

#include "chart_content.h"
#include "chart_data.h"
#include "chart_geometry.h"
#include "pdfwriter/skeleton.h"
#include "pdfwriter/writer.h"
#include "platform/path.h"
#include "platform/reasons.h"

int make_chart(const char16_t* data_path, const char16_t* title, const char16_t* output_path) {
    ChartData data;
    if (!read_chart_data(data, data_path)) {
        plat::note_reason(plat::Reason::not_chart_data);  // after the layer's, when the file would not open
        return 0;
    }

    PageEntry page;
    if (!make_page(&page, kChartPageWidth, kChartPageHeight, title)) return 0;
    PdfDocumentSpec spec = one_page_document(data_path, output_path, &page, nullptr, FONT_HELVETICA | FONT_GOTHIC, 0);
    // Latin letters and digits in Japanese text take their own widths, as the layout measures them.
    spec.proportional_latin = 1;
    if (!pdf_begin_document(&spec)) return 0;

    const std::string content = chart_content(data, page.width, page.height);
    pdf_write_stream_object("<< /Length %ld >>", content.data(), static_cast<long>(content.size()));
    return pdf_end_document();
}
