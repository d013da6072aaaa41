// The export module's door (see export/export_door.h).
#include <string>

#include "export/export_door.h"
#include "render/paint.h"
#include "render/report_page.h"

namespace {

void export_wheel_entry(const DisplayList* list, const char* file, int size_px, std::string* error) {
    *error = export_wheel(*list, file, size_px);
}

// The report is laid out by the program (it holds the chart); the module
// measures its texts in the fonts it paints them in, then writes the page.
bool measure_text(const std::string* font, double size_pt, const std::string* text, TextExtent* out) {
    if (!ensure_gui_application()) return false;
    static const PaintedTextMeasure measure;
    *out = measure.measure(*font, size_pt, *text);
    return true;
}

void export_report_entry(const ChartReport* report, const char* file, const std::string* title,
                         std::string* error) {
    *error = export_report(*report, file, *title);
}

constexpr ExportDoor kDoor{export_wheel_entry, measure_text, export_report_entry};

}  // namespace

ZK_MODULE_ABI(kExportModuleAbi);

ZK_DOOR_EXPORT const ExportDoor* zk_export_door() { return &kDoor; }
