// Loaded by zodikon-cli only when a script exports a picture or a report, so
// that batch runs that only compute never pay for loading Qt.
#include <string>

#include "cli/wheel_export.h"
#include "render/paint.h"
#include "render/report_page.h"

ZK_MODULE_ABI(kExportModuleAbi);

extern "C" __attribute__((visibility("default"))) void zk_export_wheel(const DisplayList* list, const char* file,
                                                                        int size_px, std::string* error) {
    *error = export_wheel(*list, file, size_px);
}

// The report is laid out by the program (it holds the chart); the module
// measures its texts in the fonts it paints them in, then writes the page.
extern "C" __attribute__((visibility("default"))) bool zk_measure_text(const std::string* font, double size_pt,
                                                                        const std::string* text, TextExtent* out) {
    if (!ensure_gui_application()) return false;
    static const PaintedTextMeasure measure;
    *out = measure.measure(*font, size_pt, *text);
    return true;
}

extern "C" __attribute__((visibility("default"))) void zk_export_report(const ChartReport* report, const char* file,
                                                                         const std::string* title,
                                                                         std::string* error) {
    *error = export_report(*report, file, *title);
}
